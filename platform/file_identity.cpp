#include "platform/file_identity.h"

#include <cerrno>

namespace platform {

FileStamp StampOfStatus(const struct stat& status) {
    return {true,
            {status.st_dev, status.st_ino},
            status.st_size,
            static_cast<long long>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

FileStamp StampOf(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? StampOfStatus(status) : FileStamp{};
}

std::optional<FileIdentity> FolderIdentityOf(const std::string& folder) {
    struct stat status {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &status) != 0)
        return std::nullopt;
    if (!S_ISDIR(status.st_mode)) {
        errno = ENOTDIR;
        return std::nullopt;
    }
    return FileIdentity{status.st_dev, status.st_ino};
}

} // namespace platform

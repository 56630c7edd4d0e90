#include "platform/file_identity.h"

#include <cerrno>
#include <sys/stat.h>

namespace platform {

namespace {

FileIdentity IdentityOfStatus(const struct stat& status, bool withTime) {
    return {status.st_dev, status.st_ino,
            withTime ? static_cast<long long>(status.st_ctim.tv_sec) * 1000000000 +
                           status.st_ctim.tv_nsec
                     : 0};
}

} // namespace

FileIdentity IdentityOf(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return {};
    return IdentityOfStatus(status, true);
}

std::optional<FileIdentity> FolderIdentityOf(const std::string& folder) {
    struct stat status {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &status) != 0)
        return std::nullopt;
    if (!S_ISDIR(status.st_mode)) {
        errno = ENOTDIR;
        return std::nullopt;
    }
    return IdentityOfStatus(status, false);
}

} // namespace platform

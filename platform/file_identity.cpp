/*
 * Turns stat results into values that can be compared: both StampOf forms look at the entry
 * itself, while FolderIdentityOf follows links to the folder behind them.
 */
#include "platform/file_identity.h"

#include <cerrno>
#include <fcntl.h>

namespace platform {

FileStamp StampOfStatus(const struct stat& status) {
    // The seconds are widened before the multiplication: 2 s and 5 ns give 2000000005.
    return {true,
            {status.st_dev, status.st_ino},
            status.st_size,
            static_cast<long long>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

FileStamp StampOf(const std::string& path) {
    return StampOf(AT_FDCWD, path);
}

FileStamp StampOf(int at, const std::string& name) {
    struct stat status {};
    // Every failure, not just a missing name, gives the empty stamp.
    return ::fstatat(at, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 ? StampOfStatus(status)
                                                                          : FileStamp{};
}

std::optional<FileIdentity> FolderIdentityOf(const std::string& folder) {
    struct stat status {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &status) != 0)
        return std::nullopt;
    if (!S_ISDIR(status.st_mode)) {
        // stat succeeded, so errno is set by hand.
        errno = ENOTDIR;
        return std::nullopt;
    }
    return FileIdentity{status.st_dev, status.st_ino};
}

} // namespace platform

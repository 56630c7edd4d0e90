/*
 * Walks a relative path one name at a time, each step working on the descriptor of the folder
 * reached before it, so that renaming or swapping an upper folder cannot redirect the later steps.
 * MakeFolder opens the base, then makes each name, opens it without following a link, checks its
 * owner and hands the descriptor to FolderHandle, which closes the previous one. Once the base is
 * open, the text path serves only messages and the result. A failure returns an empty path and
 * leaves the folders already made in place.
 */
#include "platform/folder_door.h"

#include "platform/planted_links.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Closes the folder it holds when it goes.
class FolderHandle {
public:
    explicit FolderHandle(int fd) : fd_(fd) {}
    ~FolderHandle() { Reset(-1); }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    int Get() const { return fd_; }
    // The new folder must be opened before this call, since the old descriptor it was reached
    // through closes here.
    void Reset(int fd) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Why the entry that stands under `name` in the folder `folder` is no folder to enter.
std::string WhatStandsAt(int folder, const std::string& name) {
    struct stat status {};
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::strerror(errno);
    if (S_ISLNK(status.st_mode))
        return "a link stands at the name, not a folder; please remove or rename it";
    if (S_ISFIFO(status.st_mode))
        return "a FIFO stands at the name, not a folder; please remove or rename it";
    if (S_ISREG(status.st_mode))
        return "a file stands at the name, not a folder; please remove or rename it";
    if (!S_ISDIR(status.st_mode))
        return "a device or socket stands at the name, not a folder; please remove or rename it";
    // Empty for a real folder: the open failed for another reason, and the caller reports that
    // error instead.
    return {};
}

MadeFolder Failure(std::string path, int code, const std::string& why) {
    return {{}, std::move(path) + ": " + why, code};
}

} // namespace

MadeFolder MakeFolder(const std::string& base, const std::string& relative, FolderUse use,
                      mode_t mode) {
    std::string path = base.empty() ? "." : base;
    if (PlantedLink planted; FindPlantedLink(path, true, planted))
        return Failure(path, EACCES, PlantedLinkReason(planted));
    FolderHandle folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0)
        return Failure(path, errno, std::strerror(errno));
    std::size_t start = 0;
    while (start < relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        const std::string name = relative.substr(start, end - start);
        // Steps over the slash; after the final name this passes the end and stops the loop.
        start = end + 1;
        if (name.empty() || name == ".")
            continue;
        if (!path.ends_with('/'))
            path += '/';
        path += name;
        if (name == "..")
            return Failure(path, EINVAL, "a folder's name may not lead out of its folder");
        // True when only slashes and dots remain: in "a/b/./" the name "b" is the last, while "a"
        // is not.
        const bool last = relative.find_first_not_of("/.", start) == std::string::npos;
        if (::mkdirat(folder.Get(), name.c_str(), mode) != 0) {
            // An existing entry is no failure yet: the open below decides whether it can be
            // entered.
            if (errno != EEXIST)
                return Failure(path, errno, std::strerror(errno));
            if (last && use == FolderUse::MakeNew)
                return Failure(path, EEXIST, "the name is taken");
        }
        // An entry that took the name since it was made is never followed either.
        const int next = ::openat(folder.Get(), name.c_str(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (next < 0) {
            // Saved first, because WhatStandsAt makes a call that may change errno.
            const int error = errno;
            const std::string why = WhatStandsAt(folder.Get(), name);
            return Failure(path, error, why.empty() ? std::strerror(error) : why);
        }
        folder.Reset(next);
        struct stat status {};
        if (::fstat(next, &status) != 0)
            return Failure(path, errno, std::strerror(errno));
        // Asked of the open descriptor, so the owner is that of the folder entered, whatever the
        // name holds by now. The base itself is not checked.
        if (status.st_uid != ::geteuid())
            return Failure(path, EPERM, "it is another user's folder");
    }
    return {path.ends_with('/') ? path : path + "/", {}, 0};
}

} // namespace platform

// The attribute flags of a file (chattr's immutable and append-only), for tests of files
// that cannot be replaced.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

namespace testsupport {

// Sets or clears a flag (FS_IMMUTABLE_FL, FS_APPEND_FL) of a file or folder; false when the
// file system or the user may not.
inline bool SetFileFlag(const std::filesystem::path& path, int flag, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | flag : flags & ~flag;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

} // namespace testsupport

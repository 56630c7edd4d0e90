/*
 * Both calls describe their bytes through one helper, so a range counts from the start of the
 * file, wherever the descriptor's offset stands.
 */
#include "platform/ofd_lock.h"

#include <fcntl.h>

namespace platform {

namespace {

struct flock Range(short type, off_t start, off_t length) {
    // The zeroed l_pid matters: the F_OFD_* commands fail with EINVAL for any other value.
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = start;
    range.l_len = length;
    return range;
}

} // namespace

int SetOfdLock(int fd, short type, off_t start, off_t length) {
    struct flock range = Range(type, start, length);
    return ::fcntl(fd, F_OFD_SETLK, &range);
}

int OfdLockInTheWay(int fd, short type, off_t start, off_t length) {
    struct flock range = Range(type, start, length);
    if (::fcntl(fd, F_OFD_GETLK, &range) != 0)
        return -1;
    return range.l_type;
}

} // namespace platform

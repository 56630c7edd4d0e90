// Byte-range locks of an open file description (F_OFD_*): a lock belongs to the description,
// not to the process, so it stays while any descriptor of that description is open, goes
// with the last, and meets the locks of every other description, this process's too. A
// network file system carries them to its server.
#pragma once

#include <sys/types.h>

namespace platform {

// Locks `length` bytes from `start` of the file open on `fd` for reading (F_RDLCK) or writing
// (F_WRLCK), without waiting: 0, or -1 with errno set (EAGAIN or EACCES while another
// description holds a lock in the way).
int SetOfdLock(int fd, short type, off_t start, off_t length = 1);

// The lock of another description that a lock of `type` on those bytes would meet: its type
// (F_RDLCK or F_WRLCK), F_UNLCK when none would, or -1 with errno set when it cannot be asked.
int OfdLockInTheWay(int fd, short type, off_t start, off_t length = 1);

} // namespace platform

// Locks for the runs of a test, loaded with LD_PRELOAD, as on file systems that lock little
// or nothing. TESSARY_TEST_FLOCK_ERRNO gives the way:
// - a number (ENOLCK when unset): every flock and every fcntl lock or lock question fails
//   with that error, as on a file system without a lock service;
// - "nfs": as the Linux NFS client does. A folder has no lock method there, so its locks
//   are local to one machine: modelled as taking nothing, a lock on a folder succeeds (a
//   write lock still needs a descriptor open for writing, which a folder never is) and
//   excludes no process, every process being on a machine of its own; a question finds
//   no lock. flock on a regular file becomes a whole-file byte-range lock (of the open file
//   description, as flock's is), whose exclusive form needs a descriptor open for writing
//   (EBADF otherwise). Byte-range and OFD locks on a regular file are real: the server
//   holds them for every machine.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

using Fcntl = int (*)(int, int, ...);
using Flock = int (*)(int, int);

Fcntl RealFcntl() {
    static const auto real = reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, "fcntl"));
    return real;
}

// The error every lock call fails with, or 0 in the NFS way.
int Failure() {
    const char* way = std::getenv("TESSARY_TEST_FLOCK_ERRNO");
    if (way == nullptr)
        return ENOLCK;
    return std::strcmp(way, "nfs") == 0 ? 0 : std::atoi(way);
}

bool IsKind(int fd, mode_t kind) {
    struct stat status {};
    return fstat(fd, &status) == 0 && (status.st_mode & S_IFMT) == kind;
}

bool IsLockCommand(int command) {
    return command == F_SETLK || command == F_SETLKW || command == F_GETLK ||
           command == F_OFD_SETLK || command == F_OFD_SETLKW || command == F_OFD_GETLK;
}

bool IsQuestion(int command) {
    return command == F_GETLK || command == F_OFD_GETLK;
}

// A lock on a folder, as the NFS client takes it: on this "machine" only, so on none.
int FolderLock(int fd, int command, struct flock* range) {
    if (IsQuestion(command)) {
        range->l_type = F_UNLCK;
        return 0;
    }
    if (range->l_type == F_WRLCK && (RealFcntl()(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return -1;
    }
    return 0;
}

int Lock(int fd, int command, void* argument) {
    if (!IsLockCommand(command))
        return RealFcntl()(fd, command, argument);
    if (const int error = Failure()) {
        errno = error;
        return -1;
    }
    if (IsKind(fd, S_IFDIR))
        return FolderLock(fd, command, static_cast<struct flock*>(argument));
    return RealFcntl()(fd, command, argument);
}

// flock on a regular file as the NFS client emulates it: a lock of the whole file.
int WholeFileLock(int fd, int operation) {
    struct flock range {};
    range.l_type = (operation & LOCK_UN) != 0   ? F_UNLCK
                   : (operation & LOCK_EX) != 0 ? F_WRLCK
                                                : F_RDLCK;
    range.l_whence = SEEK_SET;
    const int command = (operation & LOCK_NB) != 0 ? F_OFD_SETLK : F_OFD_SETLKW;
    if (RealFcntl()(fd, command, &range) == 0)
        return 0;
    if (errno == EACCES || errno == EAGAIN)
        errno = EWOULDBLOCK;
    return -1;
}

} // namespace

extern "C" int flock(int fd, int operation) {
    static const auto real = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
    if (const int error = Failure()) {
        errno = error;
        return -1;
    }
    if (IsKind(fd, S_IFDIR))
        return 0;
    if (IsKind(fd, S_IFREG))
        return WholeFileLock(fd, operation);
    return real(fd, operation);
}

extern "C" int fcntl(int fd, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return Lock(fd, command, argument);
}

extern "C" int fcntl64(int fd, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return Lock(fd, command, argument);
}

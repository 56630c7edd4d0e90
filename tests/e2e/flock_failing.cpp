// Locks for the runs of a test, loaded with LD_PRELOAD, failing as on file systems that lock
// little or nothing. TESSARY_TEST_FLOCK_ERRNO gives the way:
// - a number (ENOLCK when unset): every flock and every fcntl lock or lock question fails
//   with that error, as on a file system without locks;
// - "nfs": as on a Linux NFS client, a folder takes no lock (EBADF), nor does a descriptor
//   a write lock unless it is open for writing, or a read lock unless open for reading;
//   other locks are taken.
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

// Whether an NFS client refuses a lock on the descriptor.
bool NfsRefuses(int fd, bool exclusive) {
    struct stat status {};
    if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode))
        return true;
    const int access = RealFcntl()(fd, F_GETFL) & O_ACCMODE;
    return exclusive ? access == O_RDONLY : access == O_WRONLY;
}

bool IsLockCommand(int command) {
    return command == F_SETLK || command == F_SETLKW || command == F_GETLK ||
           command == F_OFD_SETLK || command == F_OFD_SETLKW || command == F_OFD_GETLK;
}

int Lock(int fd, int command, void* argument) {
    if (IsLockCommand(command)) {
        const auto* range = static_cast<const struct flock*>(argument);
        if (const int error = Failure()) {
            errno = error;
            return -1;
        }
        if (range->l_type != F_UNLCK && NfsRefuses(fd, range->l_type == F_WRLCK)) {
            errno = EBADF;
            return -1;
        }
    }
    return RealFcntl()(fd, command, argument);
}

} // namespace

extern "C" int flock(int fd, int operation) {
    static const auto real = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
    if (const int error = Failure()) {
        errno = error;
        return -1;
    }
    if ((operation & LOCK_UN) == 0 && NfsRefuses(fd, (operation & LOCK_EX) != 0)) {
        errno = EBADF;
        return -1;
    }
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

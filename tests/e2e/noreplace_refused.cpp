// A file system without renames that replace nothing (NFS), for the runs of a test, loaded
// with LD_PRELOAD: renameat2 with RENAME_NOREPLACE fails with EINVAL, as rename(2) says of a
// flag the file system does not support; every other renameat2 goes to the kernel. Another
// process that acts at that very moment is played by the same call, once each:
// TESSARY_TEST_AT_NOREPLACE_SOURCE=<file> renames <file> over the call's source,
// TESSARY_TEST_AT_NOREPLACE_TARGET=<file> to the call's target.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Renames the file that `variable` names to `path` below `folder`, once.
void PutAt(const char* variable, int folder, const char* path) {
    if (const char* file = std::getenv(variable)) {
        ::renameat(AT_FDCWD, file, folder, path);
        ::unsetenv(variable);
    }
}

} // namespace

extern "C" int renameat2(int oldFolder, const char* oldPath, int newFolder, const char* newPath,
                         unsigned int flags) {
    if ((flags & RENAME_NOREPLACE) == 0)
        return static_cast<int>(
            ::syscall(SYS_renameat2, oldFolder, oldPath, newFolder, newPath, flags));
    PutAt("TESSARY_TEST_AT_NOREPLACE_SOURCE", oldFolder, oldPath);
    PutAt("TESSARY_TEST_AT_NOREPLACE_TARGET", newFolder, newPath);
    errno = EINVAL;
    return -1;
}

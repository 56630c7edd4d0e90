// Second names for the runs of a test, loaded with LD_PRELOAD, as on file systems that give a
// file no second name (vfat, exFAT, many SMB mounts): every link and linkat fails with EPERM,
// as Linux's vfat answers them.
#include <cerrno>

extern "C" int link(const char*, const char*) {
    errno = EPERM;
    return -1;
}

extern "C" int linkat(int, const char*, int, const char*, int) {
    errno = EPERM;
    return -1;
}

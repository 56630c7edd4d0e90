// File handles for the runs of a test, loaded with LD_PRELOAD, as on file systems that give
// none (ramfs, exFAT, many SMB and 9P mounts): every name_to_handle_at fails with
// EOPNOTSUPP, as Linux answers there.
#include <cerrno>

struct file_handle;

extern "C" int name_to_handle_at(int, const char*, file_handle*, int*, int) {
    errno = EOPNOTSUPP;
    return -1;
}

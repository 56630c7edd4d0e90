#include "platform/remote_file_system.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <sys/vfs.h>

namespace platform {
namespace {

// statfs's f_type of the file systems whose inodes a server numbers.
constexpr std::array<std::uint32_t, 13> kRemoteTypes = {
    0x6969,     // NFS
    0x517B,     // SMB
    0xFF534D42, // CIFS
    0xFE534D42, // SMB2
    0x65735546, // FUSE
    0x00C36400, // Ceph
    0x01021997, // 9P
    0x5346414F, // AFS
    0x6B414653, // kAFS
    0x73757245, // Coda
    0x0BD00BD0, // Lustre
    0x01161970, // GFS2
    0x7461636F, // OCFS2
};

} // namespace

bool IsRemoteFileSystemType(unsigned long type) {
    return std::find(kRemoteTypes.begin(), kRemoteTypes.end(), static_cast<std::uint32_t>(type)) !=
           kRemoteTypes.end();
}

bool IsOnRemoteFileSystem(int fd, dev_t device) {
    static std::mutex lock;
    static dev_t lastDevice = 0;
    static bool lastRemote = false;
    static bool asked = false;
    const std::lock_guard<std::mutex> hold(lock);
    if (asked && device == lastDevice)
        return lastRemote;
    const int saved = errno;
    struct statfs mounted {};
    // Unknown is remote: a handle or a stamp then proves the file besides its descriptor.
    const bool remote = ::fstatfs(fd, &mounted) != 0 || IsRemoteFileSystemType(mounted.f_type);
    errno = saved;
    asked = true;
    lastDevice = device;
    lastRemote = remote;
    return remote;
}

} // namespace platform

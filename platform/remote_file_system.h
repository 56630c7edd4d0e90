// File systems whose files live on a server: there another client's removal frees an inode,
// and the server may give its number to a new file while this client still holds the old one
// open, so a held descriptor alone does not prove which file a name holds.
#pragma once

#include <sys/types.h>

namespace platform {

// Whether statfs's f_type `type` names such a file system (NFS, SMB, FUSE, Ceph, 9P, AFS...).
bool IsRemoteFileSystemType(unsigned long type);

// Whether the open file `fd`, which lies on `device`, lies on such a file system; asked of
// the kernel once for each new device in a row.
bool IsOnRemoteFileSystem(int fd, dev_t device);

} // namespace platform

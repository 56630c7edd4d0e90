// Which file or folder stands under a name: one identity for the window's files, the
// console's and the folder locks.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace platform {

// A file's device and inode, with the time of its last change, so that a new file that got
// the number of a removed one differs. The identity of a folder leaves the time out: a
// folder changes with every entry, and stays the same folder.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    long long changed = 0; // nanoseconds
    bool operator==(const FileIdentity&) const = default;
    // An order, for maps of folders.
    bool operator<(const FileIdentity& other) const {
        if (device != other.device)
            return device < other.device;
        return inode != other.inode ? inode < other.inode : changed < other.changed;
    }
};

// The identity of the entry `path` itself (never through a link); all zero when there is
// none.
FileIdentity IdentityOf(const std::string& path);

// The identity of the folder `folder` ("" is the current one), links followed, also of a
// folder that cannot be opened for reading; none, with errno set (ENOTDIR for another
// file), when it is no folder.
std::optional<FileIdentity> FolderIdentityOf(const std::string& folder);

} // namespace platform

// Which file or folder stands under a name, and whether a file changed: one judgement for the
// window's files, the console's and the folder locks.
#pragma once

#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

// Which file or folder: its device and inode.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
    // An order, for maps of folders.
    bool operator<(const FileIdentity& other) const {
        return device != other.device ? device < other.device : inode < other.inode;
    }
};

// What stands under a name as it was read or written: which file, its size and the time of
// the last change of its content, in nanoseconds; a name with nothing under it has a stamp
// too. Two stamps differ when another writer replaced the file or rewrote it in between, and
// when a new file took the name, also under the inode number of a removed one (its time is
// its own). The time of the file's last change of status is left out: keeping a mode, a
// second name or a rename changes it, and none of them changes what the file holds.
struct FileStamp {
    bool exists = false;
    FileIdentity file;
    off_t size = 0;
    long long modified = 0; // nanoseconds
    bool operator==(const FileStamp&) const = default;
};

// The stamp of a file's status as the system gave it.
FileStamp StampOfStatus(const struct stat& status);

// The stamp of what stands under `path` now: the entry itself, a link as the link.
FileStamp StampOf(const std::string& path);
// The same for the entry `name` of the folder open on `at`.
FileStamp StampOf(int at, const std::string& name);

// The identity of the folder `folder` ("" is the current one), links followed, also of a
// folder that cannot be opened for reading; none, with errno set (ENOTDIR for another
// file), when it is no folder.
std::optional<FileIdentity> FolderIdentityOf(const std::string& folder);

} // namespace platform

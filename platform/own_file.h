// A file that a process put under a name, known by what no other process can forge and no
// clock can blur. The process holds the file open until it lets go of every copy of its
// OwnFile: while one descriptor of a file is open, the kernel gives its inode number to no
// other file, so a name holds the very file exactly when its entry has the held file's
// identity, whatever the sizes and times say (a file system with times of one second, a
// writer that sets them back). Where the process can hold no more descriptors, the file is
// known by its file handle, which holds the inode's generation and so differs from any file
// that takes the number later; only where the file system gives no handles either does it
// fall back to its whole stamp with the time of its last change of status.
#pragma once

#include "platform/file_identity.h"

#include <memory>
#include <string>
#include <sys/stat.h>

namespace platform {

class OwnFile {
public:
    // No file: a name holds it when nothing stands there.
    OwnFile() = default;

    // The file open on `fd`, which the process made or opened; `fd` stays the caller's.
    static OwnFile Hold(int fd);
    // The file that stands at `path` now (the entry itself, never a link's target), opened
    // without being read; none, with errno set, when nothing can be held there.
    static OwnFile HoldAt(const std::string& path);

    bool Exists() const { return held_ != nullptr; }
    FileIdentity Identity() const;
    // The file's status as it was when it was held.
    const struct stat& Status() const;

    // Whether `path` holds this very file (the entry itself); without a file, whether
    // nothing stands there.
    bool StandsAt(const std::string& path) const;
    // The same, judged on a status of `path` the caller took (lstat), where the file is held
    // by a descriptor; otherwise as StandsAt.
    bool StandsAt(const std::string& path, const struct stat& entry) const;
    // Whether the descriptor `fd` is open on this very file.
    bool IsOpenOn(int fd) const;
    // Notes that the file was written through `fd`: where it is known by its stamp alone,
    // the stamp as written.
    void Rewritten(int fd);
    // Whether `path` holds this very file with the content and status it had when it was
    // held: neither rewritten, even with its times set back, nor given another mode since.
    bool StandsUnchangedAt(const std::string& path) const;
    // The descriptor the file is held by, or -1 where it is known by its handle or stamp: a
    // signal handler proves a name by it (fstat), with calls that are safe there.
    int Descriptor() const;

private:
    struct Held;
    std::shared_ptr<const Held> held_;
};

} // namespace platform

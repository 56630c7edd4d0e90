// A file known by what no other process can forge and no clock can blur: one the process
// wrote and put under a name, or one it found there (another run's kept decks, a plot script,
// a killed window's leftover) and must know again before it acts on that name. Whether a name
// holds the process's own file is a question asked of a held file (StandsAt), never what the
// file is. The process holds the file open until it lets go of every copy of its HeldFile:
// while one descriptor of a file is open, a local file system gives its inode number to no
// other file, so a name holds the very file exactly when its entry has the held file's
// identity, whatever the sizes and times say (a file system with times of one second, a
// writer that sets them back). Holding keeps a reserve of descriptors free (see
// platform/descriptor_reserve.h); past it, the file is known by its file handle, which holds
// the inode's generation and so differs from any file that takes the number later; only where
// the file system gives no handles either is it known by its stamp: a file kept as found by
// its size, modification time and the time of its last change of status, which no process
// can set back; a file the process wrote, whose own renames change that time, by its size and
// modification time as written. On a remote file system (platform/remote_file_system.h),
// whose server may give a held file's number to another file, a held file is compared by its
// handle too, or by its whole stamp as it is now.
#pragma once

#include "platform/file_identity.h"

#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace platform {

class HeldFile {
public:
    // No file: a name holds it when nothing stands there.
    HeldFile() = default;

    // The file open on `fd`, which the process made or opened; `fd` stays the caller's.
    static HeldFile Hold(int fd);
    // The file that stands at `name` in the folder `at` now (the entry itself, never a link's
    // target), opened without being read; none, with errno set, when nothing can be held
    // there. Every call that takes a name takes it, as here, in the folder open on `at`, or
    // from the current folder with AT_FDCWD; the forms without `at` take a path.
    static HeldFile HoldAt(int at, const std::string& name);
    static HeldFile HoldAt(const std::string& path) { return HoldAt(AT_FDCWD, path); }

    bool Exists() const { return held_ != nullptr; }
    // The descriptor the file is held by, which stays the HeldFile's; -1 where it is known by
    // its handle or its stamp alone (past the descriptor reserve).
    int Descriptor() const;
    FileIdentity Identity() const;
    // The file's status as it was when it was held or, for a file the process writes, as the
    // process last wrote, renamed or gave it a mode (Rewritten, NoteOwnChange); every copy of
    // an HeldFile keeps the one record of its file. Those two change the record in place, in
    // more than one step: a caller whose copy a signal handler may prove keeps the handler
    // waiting meanwhile.
    const struct stat& Status() const;

    // Whether `path` holds this very file (the entry itself); without a file, whether
    // nothing stands there. It only asks the system and allocates nothing, so a signal
    // handler may ask it.
    bool StandsAt(int at, const std::string& name) const;
    bool StandsAt(const std::string& path) const { return StandsAt(AT_FDCWD, path); }
    // The same, judged on a status of the name the caller took (lstat), where the file is
    // held by a descriptor; otherwise as StandsAt.
    bool StandsAt(int at, const std::string& name, const struct stat& entry) const;
    bool StandsAt(const std::string& path, const struct stat& entry) const {
        return StandsAt(AT_FDCWD, path, entry);
    }
    // Whether an entry (its status `entry`, lstat) has this file's identity while the file is
    // known by its stamp alone: the entry may be this file even where StandsAt denies it,
    // rewritten since its record, as well as another file that took its number.
    bool MayStandAt(const struct stat& entry) const;
    // Whether the descriptor `fd` is open on this very file, unchanged since its record
    // (Status).
    bool IsOpenOn(int fd) const;
    // Notes that the process has written the file through `fd`: its status now, taken
    // through `fd` when the writing ends, is the record every later proof compares.
    void Rewritten(int fd);
    // Notes that the process itself has just renamed the file to `path` or changed its mode,
    // which changes its time of last change of status: the status is taken anew (through
    // the held descriptor where there is one) when size and modification time are still
    // those recorded. Otherwise the file was rewritten meanwhile and keeps its record, so
    // that every later proof finds it changed.
    void NoteOwnChange(int at, const std::string& name);
    void NoteOwnChange(const std::string& path) { NoteOwnChange(AT_FDCWD, path); }
    // Whether `path` holds this very file with the content and status of its record: neither
    // rewritten, even with its times set back, nor given another mode since (no process can
    // set the time of a change of status back).
    bool StandsUnchangedAt(int at, const std::string& name) const;
    bool StandsUnchangedAt(const std::string& path) const {
        return StandsUnchangedAt(AT_FDCWD, path);
    }
    // The same, judged on a status of the name the caller took (lstat).
    bool StandsUnchangedAt(int at, const std::string& name, const struct stat& entry) const;
    bool StandsUnchangedAt(const std::string& path, const struct stat& entry) const {
        return StandsUnchangedAt(AT_FDCWD, path, entry);
    }

private:
    // Whether `status`, of an entry with the held file's identity, is the held file's where
    // no handle tells.
    bool HasStampOf(const struct stat& status) const;

    struct Held;
    std::shared_ptr<Held> held_;
};

} // namespace platform

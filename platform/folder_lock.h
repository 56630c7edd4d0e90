// Advisory locks on the folders that runs put results in, shared by the console programs
// and the window. Every process, whoever it runs as and on whichever machine, locks a folder
// on one object: the regular file ".tessary-lock" in it, opened for reading and writing,
// with open-file-description locks of one byte, which a network file system carries to its
// server. The folder itself is never locked (on NFS a lock on a folder holds on one machine
// only). The locks go with the process that holds them, and only the kernel's lock decides:
// no file's existence, content, age or owner, and no process id.
// - the rename lock (byte 0): held exclusively while a run puts its results in place or
//   clears a folder, shared while the window reads a result set, so that no reader sees a
//   set half renamed and the renames of two runs never interleave. It is an aid, not a
//   condition: a folder whose lock file cannot be opened for writing or locked is used
//   without it, and the run says so.
// - the run mark (a read lock on byte 1): held from a run's first temporary file in a folder
//   until the run ends, so that no other process takes that run's temporaries for
//   leftovers of a run that has ended.
// The lock file is made where missing, readable and writable by everyone (whatever the
// umask), so that every user who may write the folder locks the same file; a lock file
// that this process made and could not lock is removed again. A name that is anything but
// a regular file (a link, a FIFO, a folder, a device) is never opened for it.
#pragma once

#include "platform/file_identity.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// The name of a folder's lock file, which no listing of results or leftovers takes for one.
inline constexpr const char* kFolderLockFileName = ".tessary-lock";
// The bytes of the lock file that hold the rename lock and the run marks: apart, so that a
// run's own mark never stands in the way of its renames.
inline constexpr off_t kFolderRenameLockByte = 0;
inline constexpr off_t kFolderRunMarkByte = 1;

// One line for the user, said at once: which folder a run waits for, or that it goes on
// without a folder's lock, and why.
using FolderLockNotice = std::function<void(const std::string& line)>;

// How long a run waits for a folder that another process holds: two minutes
// (the test hook TESSARY_TEST_LOCK_WAIT_MS shortens it).
std::chrono::milliseconds FolderLockWaitBound();

class FolderLocks {
public:
    enum class Kind { Shared, Exclusive };

    FolderLocks() = default;
    ~FolderLocks();
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;

    // Locks each folder ("" is the current one) once, by its identity and in the order of
    // the identities, so that two runs never wait on each other. A folder whose lock file
    // cannot be opened or locked is used without its lock, with a notice. A folder
    // that another process holds gets a notice at once and is waited for up to
    // FolderLockWaitBound(). Returns 0, or ETIMEDOUT (the wait ran out) or another system error
    // code with `failed` the index of that folder; nothing is then held.
    int Lock(const std::vector<std::string>& folders, Kind kind, const FolderLockNotice& notice,
             std::size_t& failed);
    // As Lock, without waiting: EWOULDBLOCK, with nothing held and no notice of a wait,
    // when another process holds one of the folders.
    int LockWithoutWaiting(const std::vector<std::string>& folders, Kind kind,
                           const FolderLockNotice& notice, std::size_t& failed);
    // Releases every lock held.
    void Release();
    // Whether every folder asked for since the last Release is locked (none went without).
    bool LockedAll() const { return !unlocked_; }

private:
    int Take(const std::vector<std::string>& folders, Kind kind, const FolderLockNotice& notice,
             std::size_t& failed, bool wait);

    std::vector<int> descriptors_; // the lock files held
    bool unlocked_ = false;
};

// How many FolderLocks of this process hold a lock at this moment (the window shows no
// message while one does).
std::size_t HeldFolderLockCount();

// The folder as messages name it: ending with "/", "./" for the current one.
std::string FolderForMessage(const std::string& folder);

// The line that says a run waits for `folder`.
std::string FolderWaitLine(const std::string& folder);

// The message of a failed Lock or LockWithoutWaiting for `folder`, or of a wait for it that was
// cancelled (ECANCELED).
std::string FolderLockFailure(const std::string& folder, int error);

// Marks that this process may have temporaries in `folder` while the mark lives; a folder
// whose lock file cannot be opened or locked goes unmarked.
class RunMark {
public:
    explicit RunMark(const std::string& folder);
    ~RunMark();
    RunMark(const RunMark&) = delete;
    RunMark& operator=(const RunMark&) = delete;

private:
    int descriptor_ = -1;
};

// Marks `folder` from now until the process ends (once per folder): a console run's mark.
void MarkRunIn(const std::string& folder);

// Whether another process, live, has marked `folder` (a mark of this process held apart from
// MarkRunIn counts too), or whether that cannot be known (its lock file cannot be opened,
// or its file system keeps no such locks).
enum class RunPresence { None, Live, Unknown };
RunPresence OtherRunIn(const std::string& folder);

// Whether another process, live, has marked `folder`; true also when that cannot be
// known.
bool AnotherRunIn(const std::string& folder);

// Whether `path` is a regular file of the running user with no other name (never a link,
// a folder, another user's file or one name of a file that has more).
bool IsOwnFileOfOneName(const std::string& path);

// Whether the file `leaf` in `folder`, a temporary named for process `process`, is a
// leftover of an ended run that may be removed: a regular file of the running user with
// no other name, not named for this process, in a folder whose lock file no other live
// run marks. Where the marks cannot be asked, nothing is a leftover. The process in the
// name decides nothing else: on another machine or in another PID namespace the same
// number is another process.
bool IsEndedRunLeftover(const std::string& folder, const std::string& leaf, pid_t process);

// Removes the file when IsEndedRunLeftover says so; whether it did.
bool RemoveEndedRunLeftover(const std::string& folder, const std::string& leaf, pid_t process);

} // namespace platform

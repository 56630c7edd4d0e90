// Advisory locks on the folders that runs put results in, shared by the console programs
// and the window. Every process, whoever it runs as and on whichever machine, locks a folder
// on one object: the regular file ".tessary-lock" in it, opened for reading and writing (for
// reading only by a reader who may not write it), with open-file-description locks of one
// byte, which a network file system carries to its server. The folder itself is never locked
// (on NFS a lock on a folder holds on one machine only). The locks go with the process that
// holds them, and only the kernel's lock decides: no file's existence, content, age or owner,
// and no process id.
// - the rename lock (byte 0): held exclusively while a run puts its results in place or
//   clears a folder, shared while the window reads a result set, so that no reader sees a
//   set half renamed and the renames of two runs never interleave. It is an aid, not a
//   condition: a folder whose lock file cannot be opened or locked is used without it, and
//   the run says so.
// - the run mark (a read lock on byte 1): held from a run's first temporary file in a folder
//   until the run ends, so that no other process takes that run's temporaries for
//   leftovers of a run that has ended.
// A lock or a mark holds only while the name ".tessary-lock" holds the file it is on: each is
// taken again on the file the name holds whenever that has changed (the file was removed,
// renamed away or replaced) before anything relies on it.
// The lock file is made where missing with the write access of the folder (LockFileMode,
// whatever the umask), so that exactly those who may write the folder can hold it; one that
// the superuser makes in a folder of another's is given to the folder's owner. The mode,
// group or owner of what stands at the name changes only when it is a lock file of the
// process's own, proven through the open descriptor: an empty regular file with one name that
// it owns (a lock file of another mode, 0000 and 0200 too, is brought to the rule so), and
// for the superuser only one it made in that very call. Anything else there (a private file
// renamed to the name, a file of more names, another user's file) is used as it stands, or
// the folder goes without its lock. A lock file that this process made and could not lock is
// removed again. A name that is anything but a regular file (a link, a FIFO, a folder, a
// device) is never opened for it. A folder whose lock file this process can neither use nor
// change is used without its lock, with a notice that names the cause and who in that folder
// can remove what stands at the name.
#pragma once

#include "platform/file_identity.h"
#include "platform/held_folder.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace platform {

// The name of a folder's lock file, which no listing of results or leftovers takes for one.
inline constexpr const char* kFolderLockFileName = ".tessary-lock";
// The bytes of the lock file that hold the rename lock and the run marks: apart, so that a
// run's own mark never stands in the way of its renames.
inline constexpr off_t kFolderRenameLockByte = 0;
inline constexpr off_t kFolderRunMarkByte = 1;

// The mode of a folder's lock file: readable by everyone, writable by its owner and by the
// group and the others that the folder's mode `folderMode` lets write (0755 gives 0644, 0775
// 0664, 0777, 0733 and 1777 0666).
mode_t LockFileMode(mode_t folderMode);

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
    // cannot be opened or locked is used without its lock, with a notice; for a shared lock
    // of a folder that this process may not write, without one (the lock is for writers,
    // and no advice about it can be followed by a reader). A folder
    // that another process holds gets a notice at once and is waited for up to
    // FolderLockWaitBound(), or until `keepWaiting`, asked as it waits, says false. Returns 0,
    // or ETIMEDOUT (the wait ran out), ECANCELED (`keepWaiting` ended it) or another system
    // error code with `failed` the index of that folder; nothing is then held.
    int Lock(const std::vector<std::string>& folders, Kind kind, const FolderLockNotice& notice,
             std::size_t& failed, const std::function<bool()>& keepWaiting = {});
    // The same for folders the caller holds, which every lock, check and lock file of them
    // then goes through, wherever they are moved (a folder that could not be opened goes
    // without its lock).
    int Lock(const std::vector<HeldFolder>& folders, Kind kind, const FolderLockNotice& notice,
             std::size_t& failed, const std::function<bool()>& keepWaiting = {});
    // As Lock, without waiting: EWOULDBLOCK, with nothing held and no notice of a wait,
    // when another process holds one of the folders.
    int LockWithoutWaiting(const std::vector<std::string>& folders, Kind kind,
                           const FolderLockNotice& notice, std::size_t& failed);
    int LockWithoutWaiting(const std::vector<HeldFolder>& folders, Kind kind,
                           const FolderLockNotice& notice, std::size_t& failed);
    // Releases every lock held.
    void Release();
    // Whether every folder asked for since the last Release is locked (none went without).
    bool LockedAll() const { return !unlocked_; }

    // Whether every lock held is still on the file that its folder's lock-file name holds:
    // false once that file was removed, renamed away or replaced since the lock was taken,
    // when another process may hold the folder through the file the name holds now.
    bool StillOnItsName() const;
    // The first folder whose lock is no longer on its name's file; none while every lock is.
    std::optional<std::string> FolderOffItsName() const;
    // Takes each lock that is no longer on its name's file again, without waiting, on the
    // file the name holds now. 0 when every lock is on its name; else the error (EWOULDBLOCK:
    // another process holds that file; -1: the name holds no regular file), with `lost` the
    // folder whose lock could not be had again.
    int TakeAgainWhereMoved(std::string& lost);
    // For a step that relies on locks of this process that it does not hold itself (a
    // commit of the window under its action's locks): TakeAgainWhereMoved for every lock
    // that this process holds of `folder`. 0 also when it holds none.
    static int KeepHeldLocksOf(const std::string& folder);
    // The same for the folder held, wherever it has been moved.
    static int KeepHeldLocksOf(const HeldFolder& folder);

private:
    struct Held {
        HeldFolder folder;
        int fd; // the lock file
    };

    int Take(const std::vector<HeldFolder>& folders, Kind kind, const FolderLockNotice& notice,
             std::size_t& failed, bool wait, const std::function<bool()>& keepWaiting);
    int TakeAgain(Held& held);
    static int KeepHeldLocksOf(const FileIdentity& identity);

    std::vector<Held> held_; // the lock files held
    Kind kind_ = Kind::Shared;
    bool unlocked_ = false;
};

// Whether this process may make and remove names in `folder` ("" is the current one): whether
// it is one of the folder's writers, for whom its lock is.
bool MayWriteFolder(const std::string& folder);
bool MayWriteFolder(const HeldFolder& folder);

// The name of the user `user`, or "user <number>" where it has none.
std::string UserName(uid_t user);
// What kind of entry `entry` (lstat) is, as messages name it: "a file", "a FIFO", ...
std::string EntryKind(const struct stat& entry);
// Who may `act` on ("remove", "rename") the entry `entry` (lstat) in `folder`, as a refusal
// names the remedy: "<act> it" where this user may; else, in a sticky folder, only the
// entry's owner, the folder's owner or root, otherwise those who may write the folder, with
// "ask them to".
std::string EntryRemedy(const std::string& folder, const struct stat& entry,
                        const std::string& act);
std::string EntryRemedy(const HeldFolder& folder, const struct stat& entry, const std::string& act);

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

// The lock files that this process makes on this thread while one lives (the innermost one
// records them), for a command whose write may be refused: one that ends without Keep
// removes each again, so that a refused write leaves the folder as it was. A descriptor
// held since the file was made proves which file it is; it goes, as a name, only while it is
// still as made, an empty regular file of one name on its name, and no process locks or
// marks it: else it stays, serving that process.
class LockFilesMade {
public:
    LockFilesMade();
    ~LockFilesMade();
    LockFilesMade(const LockFilesMade&) = delete;
    LockFilesMade& operator=(const LockFilesMade&) = delete;

    // The command wrote: the lock files made for it, and for the commands it is part of,
    // stay and serve the folder's writers.
    void Keep();

private:
    friend struct LockFileRecorder;
    friend void TakeBackLockFilesMade();
    struct Made {
        HeldFolder folder;
        int fd; // the file made, opened apart from its locks
    };
    // Removes each file made that is still as made and unused; one that another process
    // locks or marks now stays recorded, for a later try.
    void TakeBack();
    void Forget();

    LockFilesMade* outer_;
    std::vector<Made> made_;
};

// Takes back at once, as the end of each LockFilesMade living on this thread would, the lock
// files made for them and not kept: a box that waits for the user comes only after, since the
// process may be ended while the box is up, and a refused command must leave no lock file
// then either. A command that goes on after the box makes its lock file again.
void TakeBackLockFilesMade();

// Marks that this process may have temporaries in `folder` while the mark lives; a folder
// whose lock file cannot be opened or locked goes unmarked.
class RunMark {
public:
    explicit RunMark(const std::string& folder);
    explicit RunMark(const HeldFolder& folder);
    ~RunMark();
    RunMark(const RunMark&) = delete;
    RunMark& operator=(const RunMark&) = delete;

    // Whether the folder is marked (its lock file could be opened and locked).
    bool Held() const { return descriptor_ >= 0; }
    // Whether the mark is still on the file that the folder's lock-file name holds: false
    // once that file was removed, renamed away or replaced, when another process may find
    // the folder unmarked; false also when the folder was never marked.
    bool OnItsName() const;

private:
    HeldFolder folder_;
    int descriptor_ = -1;
};

// Marks `folder` from now until the process ends (once per folder): a console run's mark.
void MarkRunIn(const std::string& folder);
void MarkRunIn(const HeldFolder& folder);

// Whether another process, live, has marked `folder` (a mark of this process held apart from
// MarkRunIn counts too), or whether that cannot be known (its lock file cannot be opened,
// or its file system keeps no such locks).
enum class RunPresence { None, Live, Unknown };
RunPresence OtherRunIn(const std::string& folder);
RunPresence OtherRunIn(const HeldFolder& folder);

// Whether another process, live, has marked `folder`; true also when that cannot be
// known.
bool AnotherRunIn(const std::string& folder);

// Whether the file `leaf` in `folder`, a temporary of another run (never one of this run's,
// which its caller knows by the run's token, see RunToken), is a leftover of an ended run
// that may be removed: held, a regular file of the running user with no other name
// (platform::IsUsersRegularFile), in a folder whose lock file no other live run marks. Where the
// marks cannot be asked, nothing is a leftover. No process id decides: the same number is another
// process on another machine or in another PID namespace.
bool IsEndedRunLeftover(const std::string& folder, const std::string& leaf);

// Removes the file `leaf` of the folder held when IsEndedRunLeftover says so, as the very file
// judged; whether it did.
bool RemoveEndedRunLeftover(const HeldFolder& folder, const std::string& leaf);

// The sentence (without its full stop) that says the lock file of `folder` was removed or
// replaced while this process held it and `what` ("this run put its results in place").
std::string LockFileLostLine(const std::string& folder, const std::string& what);

} // namespace platform

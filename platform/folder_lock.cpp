#include "platform/folder_lock.h"

#include "platform/held_folder.h"
#include "platform/name_removal.h"
#include "platform/ofd_lock.h"
#include "platform/test_hooks.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace platform {

// Gives the innermost LockFilesMade of this thread each lock file made.
struct LockFileRecorder {
    static void Record(const HeldFolder& folder, int fd);
};

namespace {

constexpr std::chrono::milliseconds kWaitBound = std::chrono::minutes(2);
constexpr std::chrono::milliseconds kPollInterval(20);
// How often a lock file that another process makes or removes at the same moment is tried,
// and how often a lock is taken again, without waiting, on a name whose file changes.
constexpr int kOpenTries = 3;
// The errors of a lock file that is not used: a name under the lock file's that is no
// regular file (never opened), another user's lock file that this user may not open, a
// name whose file changed each time it was locked, the user's own file closed to them that
// is no lock file (it holds bytes or has more names: never changed), and the user's own lock
// file closed to them whose mode this system would not let the run change.
constexpr int kNotRegular = -1;
constexpr int kOthersFile = -2;
constexpr int kEverMoved = -3;
constexpr int kOwnFileLeftAsIs = -4;
constexpr int kModeUnchanged = -5;

// The kernel call that changes the mode of the file a descriptor stands for, also of a
// path descriptor (Linux 6.6 and later); none where its number is not known here.
#if defined(SYS_fchmodat2)
constexpr long kChangeModeCall = SYS_fchmodat2;
#elif defined(__linux__) && ((defined(__x86_64__) && !defined(__ILP32__)) || defined(__aarch64__))
constexpr long kChangeModeCall = 452;
#else
constexpr long kChangeModeCall = -1;
#endif

std::string FolderPath(const std::string& folder) {
    return folder.empty() ? "." : folder;
}

constexpr const char* kLockName = kFolderLockFileName;

// The folder's status, through its descriptor.
bool FolderStatus(const HeldFolder& folder, struct stat& place) {
    return ::fstat(folder.Descriptor(), &place) == 0;
}

// The folder's lock file, open; `made` when this process made it. Where it cannot be used,
// `found` describes what stood at its name.
struct LockFile {
    int fd = -1;
    bool made = false;
    struct stat found {};
};

bool DeniedError(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// Whether the name of the folder's lock file still holds the open file `fd`: the same file,
// not removed.
bool OnItsName(const HeldFolder& folder, int fd) {
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && held.st_nlink > 0 &&
           ::fstatat(folder.Descriptor(), kLockName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

// Gives the file `fd` (open, or a path descriptor of a file its owner may not open) the
// mode `mode` through the descriptor, never through a name that could be swapped for a link:
// by the kernel's call for a descriptor where it has one, else by fchmod, else (a path
// descriptor, which takes no fchmod) by its entry under /proc. 0, or the error code.
int ChangeMode(int fd, mode_t mode) {
    if (kChangeModeCall >= 0) {
        if (::syscall(kChangeModeCall, fd, "", mode, AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != ENOSYS && errno != EINVAL) // EINVAL: a kernel without AT_EMPTY_PATH there
            return errno;
    }
    if (::fchmod(fd, mode) == 0)
        return 0;
    if (errno != EBADF)
        return errno;
    return ::chmod(("/proc/self/fd/" + std::to_string(fd)).c_str(), mode) == 0 ? 0 : errno;
}

// Whether the file `file` (as fstat gave it for a descriptor) is a lock file that this process
// may bring to the rule: an empty regular file of one name, its own; for the superuser only
// one it `made` in this very call. Anything else (a private file renamed to the lock file's
// name, a file of more names, another user's) keeps its mode, group and owner.
bool IsOwnLockFile(const struct stat& file, bool made) {
    const uid_t self = ::geteuid();
    return S_ISREG(file.st_mode) && file.st_nlink == 1 && file.st_size == 0 &&
           file.st_uid == self && (self != 0 || made);
}

// Brings the lock file `fd` (open, or a path descriptor) to the rule, so that exactly those
// who may write the folder can lock it: the mode LockFileMode and, where the user may give
// it, the folder's group. Only a lock file of its own (IsOwnLockFile), proven through the
// descriptor; one that the superuser made in a folder of another's is first given to the
// folder's owner and group (a run under sudo never shuts the owner out). 0, or the error of
// the change of its mode.
int FollowFolderAccess(const HeldFolder& folder, int fd, bool made) {
    struct stat file {
    }, place{};
    if (::fstat(fd, &file) != 0 || !IsOwnLockFile(file, made) || !FolderStatus(folder, place))
        return 0;
    if (file.st_uid == 0 && place.st_uid != 0 &&
        ::fchownat(fd, "", place.st_uid, place.st_gid, AT_EMPTY_PATH) == 0)
        file.st_gid = place.st_gid;
    if (file.st_gid != place.st_gid) // a group the owner may not give stays
        ::fchownat(fd, "", static_cast<uid_t>(-1), place.st_gid, AT_EMPTY_PATH);
    const mode_t mode = LockFileMode(place.st_mode);
    return (file.st_mode & 07777) != mode ? ChangeMode(fd, mode) : 0;
}

// Whether the open file `fd` is the file `status` describes.
bool SameFile(int fd, const struct stat& status) {
    struct stat now {};
    return ::fstat(fd, &now) == 0 && now.st_dev == status.st_dev && now.st_ino == status.st_ino;
}

// Opens the existing lock file for reading and writing or, where `reading` and the
// user may not write it, for reading only. The owner of a lock file closed to them, of any
// mode, brings it to the rule on a path descriptor (which opens nothing) and opens it again.
// -1 with `error` set and `found` the file when it cannot be opened (kOthersFile: another
// user's file that this one may not write; kOwnFileLeftAsIs: the user's own file, closed to
// them, that is no lock file of theirs; kModeUnchanged: their lock file whose mode the run
// could not change).
int OpenExisting(const HeldFolder& folder, bool reading, int& error, struct stat& found) {
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int at = folder.Descriptor();
    int fd = ::openat(at, kLockName, O_RDWR | flags);
    if (fd >= 0)
        return fd;
    error = errno;
    if (!DeniedError(error))
        return -1;
    const int named = ::openat(at, kLockName, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (named < 0 && errno == ENOENT) {
        error = ENOENT; // removed by another process just now
        return -1;
    }
    const bool seen = named >= 0 && ::fstat(named, &found) == 0;
    const bool own = seen && S_ISREG(found.st_mode) && found.st_uid == ::geteuid();
    const bool lockFile = own && IsOwnLockFile(found, false);
    int modeError = 0;
    if (lockFile && error != EROFS) {
        modeError = FollowFolderAccess(folder, named, false);
        fd = ::openat(at, kLockName, O_RDWR | flags);
        if (fd >= 0 && !SameFile(fd, found)) {
            ::close(fd); // replaced meanwhile
            fd = -1;
        }
    }
    if (named >= 0)
        ::close(named);
    if (fd < 0 && reading)
        fd = ::openat(at, kLockName, O_RDONLY | flags);
    if (fd >= 0)
        return fd;
    if (error != EROFS && seen)
        error = !own             ? kOthersFile
                : !lockFile      ? kOwnFileLeftAsIs
                : modeError != 0 ? kModeUnchanged
                                 : error;
    return -1;
}

// The innermost record of the lock files made on this thread (LockFilesMade), or none.
thread_local LockFilesMade* madeRecord = nullptr;

// Opens the folder's lock file for reading and writing, made when missing: exclusively,
// then given the folder's write access (whatever the umask) so that exactly those who may
// write the folder can lock it (a lock file of the user's of another mode is brought to that
// rule). With `reading`, a file the user may not write is opened for reading, which a
// shared lock and a mark need. An existing file is opened without O_CREAT, which a sticky
// folder refuses for another user's file. A name that is no regular file is never opened:
// no link is followed, and nothing that could block or become a terminal. No descriptor,
// with `error` set (kNotRegular for such a name, kOthersFile for another user's file closed
// to this one, ...) and `found` what stands at the name, when it cannot be.
LockFile OpenLockFile(const HeldFolder& folder, bool reading, int& error) {
    const int at = folder.Descriptor();
    constexpr int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    error = ENOENT;
    LockFile file;
    for (int attempt = 0; attempt < kOpenTries; ++attempt) {
        struct stat status {};
        if (::fstatat(at, kLockName, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                error = errno;
                return {};
            }
            struct stat place {};
            const mode_t mode = FolderStatus(folder, place) ? LockFileMode(place.st_mode) : 0644;
            if (const int fd = ::openat(at, kLockName, flags | O_CREAT | O_EXCL, mode); fd >= 0) {
                FollowFolderAccess(folder, fd, true);
                LockFileRecorder::Record(folder, fd);
                return {fd, true, {}};
            }
            error = errno;
            if (error != EEXIST)
                return {};
            continue; // made by another process just now
        }
        file.found = status;
        if (!S_ISREG(status.st_mode)) {
            error = kNotRegular;
            return file;
        }
        file.fd = OpenExisting(folder, reading, error, file.found);
        if (file.fd < 0) {
            if (error == ENOENT || error == ELOOP)
                continue; // removed, or replaced by a link, by another process just now
            return file;
        }
        if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(file.fd);
            error = kNotRegular;
            return {-1, false, status};
        }
        FollowFolderAccess(folder, file.fd, false);
        return file;
    }
    return {};
}

// Whether a lock call's error says that the file system keeps no locks (none can stand).
bool LocksNothing(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

// Removes the lock file `fd` of `folder`, which this process made (a descriptor held since
// it made it proves which file that is), as a name, while it is still a lock file as made,
// unused: an empty regular file of one name, on its name, that no process locks or marks.
// This process's own lock of both bytes shows that none does, and keeps any other from
// locking or marking it until it is gone; a process that opened it meanwhile finds it gone
// from its name and starts again on a new one. False only while another holder locks or
// marks it, which may leave it unused later; true once it is gone, or is no longer as made.
bool RemoveMade(const HeldFolder& folder, int fd) {
    if (SetOfdLock(fd, F_WRLCK, 0, std::max(kFolderRenameLockByte, kFolderRunMarkByte) + 1) != 0 &&
        !LocksNothing(errno))
        return false;
    // Still as made: empty, with its one name.
    const HeldFile made = HeldFile::Hold(fd);
    if (IsUsersRegularFile(made) && made.Status().st_size == 0)
        RemoveOwnName(folder.Descriptor(), kLockName, made);
    return true;
}

// Closes the lock file; one that this process made is removed again (RemoveMade) when
// `unused` (no lock on it could be had).
void CloseLockFile(const HeldFolder& folder, const LockFile& file, bool unused) {
    if (file.fd < 0)
        return;
    if (file.made && unused)
        RemoveMade(folder, file.fd);
    ::close(file.fd);
}

// Whether a lock call's error says that another process holds the lock.
bool HeldElsewhere(int error) {
    return error == EWOULDBLOCK || error == EAGAIN;
}

// Takes the rename lock without waiting: 0, or the error code.
int TryLock(int fd, FolderLocks::Kind kind) {
    if (SetOfdLock(fd, kind == FolderLocks::Kind::Shared ? F_RDLCK : F_WRLCK,
                   kFolderRenameLockByte) == 0)
        return 0;
    return errno == EACCES ? EAGAIN : errno; // both say that the lock is held
}

// Takes the folder's rename lock on the file its lock-file name holds, waiting up to the bound
// when `wait` (with `sayWait` called once as it begins), while `keepWaiting` allows. Returns
// 0 with `file` open, an error of HeldElsewhere (without `wait`), ETIMEDOUT or ECANCELED
// with `file` the lock file waited on, or the error with nothing open.
int TakeOnItsName(const HeldFolder& folder, FolderLocks::Kind kind, bool wait,
                  const std::function<void()>& sayWait, const std::function<bool()>& keepWaiting,
                  LockFile& file) {
    const auto end = std::chrono::steady_clock::now() + FolderLockWaitBound();
    bool waiting = false;
    for (int moved = 0;;) {
        int error = 0;
        file = OpenLockFile(folder, kind == FolderLocks::Kind::Shared, error);
        if (file.fd < 0)
            return error;
        error = TryLock(file.fd, kind);
        bool onName = true;
        while (HeldElsewhere(error) && wait) {
            if (!waiting && sayWait)
                sayWait();
            waiting = true;
            if (std::chrono::steady_clock::now() >= end)
                return ETIMEDOUT;
            if (keepWaiting && !keepWaiting())
                return ECANCELED;
            std::this_thread::sleep_for(kPollInterval);
            // The file waited on is the one the name holds, or the wait starts again there.
            onName = OnItsName(folder, file.fd);
            if (!onName)
                break;
            error = TryLock(file.fd, kind);
        }
        if (error != 0 && onName) {
            if (!HeldElsewhere(error)) {
                CloseLockFile(folder, file, true);
                file = {};
            }
            return error;
        }
        if (error == 0 && OnItsName(folder, file.fd))
            return 0;
        // The name no longer holds the file locked: removed, renamed away or replaced. A
        // lock there excludes no one.
        CloseLockFile(folder, file, false);
        file = {};
        if (++moved >= kOpenTries && (!wait || std::chrono::steady_clock::now() >= end))
            return kEverMoved;
    }
}

// A mode as the notices give it: "0644".
std::string ModeText(mode_t mode) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "%04o", static_cast<unsigned>(mode & 07777));
    return text.data();
}

// Why the folder goes without its lock, with a remedy the folder allows, for `error` of
// OpenLockFile or a lock call; `found` is what stood at the lock file's name.
std::string WithoutLockReason(const HeldFolder& folder, int error, const struct stat& found) {
    const std::string file = kFolderLockFileName;
    if (error == kNotRegular)
        return file + " there is " + EntryKind(found) +
               ", not a regular file: " + EntryRemedy(folder, found, "remove");
    if (error == kEverMoved)
        return file + " there was removed or replaced each time it was locked";
    if (error == kOthersFile) {
        const std::string remedy = EntryRemedy(folder, found, "remove");
        const std::string owner = UserName(found.st_uid);
        const std::string opening = " to let those who may write the folder write it";
        return remedy == "remove it"
                   ? "its lock file " + file +
                         " belongs to another user and may not be written by you: remove it, "
                         "or ask its owner" +
                         opening
                   : "its lock file " + file + " belongs to " + owner +
                         " and may not be written by you; " + remedy + ", or ask " + owner +
                         opening;
    }
    if (error == kOwnFileLeftAsIs) {
        // A file of more names loses nothing by this one; one that holds bytes is given
        // back a name of its own.
        const bool names = found.st_nlink > 1;
        return "its lock file " + file + " is closed to you and " +
               (names ? "has more than one name" : "is not empty") + ", so it is left as it is: " +
               EntryRemedy(folder, found, names ? "remove" : "rename");
    }
    if (error == kModeUnchanged) {
        struct stat place {};
        const mode_t rule = FolderStatus(folder, place) ? LockFileMode(place.st_mode) : 0644;
        const bool proc = ::access("/proc/self/fd", F_OK) == 0;
        return "its lock file " + file + " has mode " + ModeText(found.st_mode) +
               ", which shuts you out, and the run could not change it" +
               (proc ? std::string() : " (this system has no /proc)") + ": give it mode " +
               ModeText(rule) + ", or " + EntryRemedy(folder, found, "remove");
    }
    return std::strerror(error);
}

std::string WithoutLock(const HeldFolder& folder, int error, const struct stat& found) {
    return "The folder \"" + FolderForMessage(folder.Name()) + "\" cannot be locked (" +
           WithoutLockReason(folder, error, found) + "): going on without its lock.";
}

std::atomic<std::size_t> heldLocks{0};

// The FolderLocks of this process that hold a lock (FolderLocks::KeepHeldLocksOf).
struct LockHolders {
    std::mutex mutex;
    std::vector<FolderLocks*> locks;
};

LockHolders& Holders() {
    static LockHolders* holders = new LockHolders; // used until the process ends
    return *holders;
}

// The marks this process holds until it ends (MarkRunIn): the lock file of each folder, by
// folder identity.
struct ProcessMarks {
    std::mutex mutex;
    std::map<FileIdentity, int> marks;
};

ProcessMarks& Marks() {
    static ProcessMarks* marks = new ProcessMarks; // held until the process ends
    return *marks;
}

// Marks the folder on the file its lock-file name holds: the lock file it stays on, or no
// descriptor when it cannot be marked.
int PutMark(const HeldFolder& folder) {
    for (int attempt = 0; attempt < kOpenTries; ++attempt) {
        int error = 0;
        const LockFile file = OpenLockFile(folder, true, error);
        if (file.fd < 0)
            return -1;
        if (SetOfdLock(file.fd, F_RDLCK, kFolderRunMarkByte) != 0) {
            // Only a process that removes a lock file it made locks the mark's byte for
            // writing, for as long as the removal takes: the name holds a new file then.
            const bool removed = errno == EAGAIN || errno == EACCES;
            CloseLockFile(folder, file, !removed);
            if (!removed)
                return -1;
            std::this_thread::sleep_for(kPollInterval);
            continue;
        }
        if (OnItsName(folder, file.fd))
            return file.fd;
        CloseLockFile(folder, file, false); // the name holds another file now
    }
    return -1;
}

// "120", or "0.3" for a bound that tests shorten.
std::string SecondsText(std::chrono::milliseconds span) {
    const long long count = span.count();
    std::string text = std::to_string(count / 1000);
    if (count % 1000 != 0) {
        const std::string fraction = std::to_string(1000 + count % 1000).substr(1);
        text += "." + fraction.substr(0, fraction.find_last_not_of('0') + 1);
    }
    return text;
}

} // namespace

std::chrono::milliseconds FolderLockWaitBound() {
    return std::chrono::milliseconds(TestHookNumber("TESSARY_TEST_LOCK_WAIT_MS", kWaitBound.count())
                                         .value_or(kWaitBound.count()));
}

mode_t LockFileMode(mode_t folderMode) {
    return 0644 | (folderMode & 0022);
}

FolderLocks::~FolderLocks() {
    Release();
}

void FolderLocks::Release() {
    if (!held_.empty()) {
        --heldLocks;
        const std::lock_guard guard(Holders().mutex);
        std::erase(Holders().locks, this);
    }
    for (const Held& held : held_)
        ::close(held.fd); // which releases its lock
    held_.clear();
    unlocked_ = false;
}

bool MayWriteFolder(const std::string& folder) {
    return ::faccessat(AT_FDCWD, FolderPath(folder).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool MayWriteFolder(const HeldFolder& folder) {
    return ::faccessat(folder.Descriptor(), ".", W_OK | X_OK, AT_EACCESS) == 0;
}

std::string UserName(uid_t user) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::array<char, 4096> buffer{};
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return found->pw_name;
    return "user " + std::to_string(user);
}

std::string EntryKind(const struct stat& entry) {
    switch (entry.st_mode & S_IFMT) {
    case S_IFREG:
        return "a file";
    case S_IFLNK:
        return "a symbolic link";
    case S_IFDIR:
        return "a folder";
    case S_IFIFO:
        return "a FIFO";
    case S_IFSOCK:
        return "a socket";
    default:
        return "a device";
    }
}

std::string EntryRemedy(const std::string& folder, const struct stat& entry,
                        const std::string& act) {
    return EntryRemedy(HeldFolder::Open(folder), entry, act);
}

std::string EntryRemedy(const HeldFolder& folder, const struct stat& entry,
                        const std::string& act) {
    struct stat status {};
    if (!folder.Exists() || !FolderStatus(folder, status))
        return act + " it";
    const uid_t self = ::geteuid();
    const bool sticky = (status.st_mode & S_ISVTX) != 0;
    if (MayWriteFolder(folder) &&
        (!sticky || self == 0 || self == entry.st_uid || self == status.st_uid))
        return act + " it";
    if (!sticky)
        return "only those who may write the folder, such as its owner, " +
               UserName(status.st_uid) + ", can " + act + " it: ask them to";
    std::string who = UserName(entry.st_uid);
    const bool third = entry.st_uid != 0 && status.st_uid != 0; // the superuser besides
    if (status.st_uid != entry.st_uid)
        who += std::string(third ? ", " : " or ") + "the folder's owner, " +
               UserName(status.st_uid) + ",";
    if (third)
        who += " or root";
    return "in this sticky folder only " + who + " can " + act + " it: ask them to";
}

std::size_t HeldFolderLockCount() {
    return heldLocks;
}

namespace {

// The folders named, each opened once.
std::vector<HeldFolder> OpenFolders(const std::vector<std::string>& folders) {
    std::vector<HeldFolder> opened;
    for (const std::string& folder : folders)
        opened.push_back(HeldFolder::Open(folder));
    return opened;
}

} // namespace

int FolderLocks::Lock(const std::vector<std::string>& folders, Kind kind,
                      const FolderLockNotice& notice, std::size_t& failed,
                      const std::function<bool()>& keepWaiting) {
    return Take(OpenFolders(folders), kind, notice, failed, true, keepWaiting);
}

int FolderLocks::Lock(const std::vector<HeldFolder>& folders, Kind kind,
                      const FolderLockNotice& notice, std::size_t& failed,
                      const std::function<bool()>& keepWaiting) {
    return Take(folders, kind, notice, failed, true, keepWaiting);
}

int FolderLocks::LockWithoutWaiting(const std::vector<std::string>& folders, Kind kind,
                                    const FolderLockNotice& notice, std::size_t& failed) {
    return Take(OpenFolders(folders), kind, notice, failed, false, {});
}

int FolderLocks::LockWithoutWaiting(const std::vector<HeldFolder>& folders, Kind kind,
                                    const FolderLockNotice& notice, std::size_t& failed) {
    return Take(folders, kind, notice, failed, false, {});
}

int FolderLocks::Take(const std::vector<HeldFolder>& folders, Kind kind,
                      const FolderLockNotice& notice, std::size_t& failed, bool wait,
                      const std::function<bool()>& keepWaiting) {
    // Each folder once (two locks of one folder would wait on each other), in the order of
    // the identities.
    std::map<FileIdentity, std::size_t> byIdentity;
    auto say = [&](const std::string& line) {
        if (notice)
            notice(line);
    };
    auto goWithout = [&](std::size_t index, int error, const struct stat& found) {
        unlocked_ = true;
        if (kind == Kind::Exclusive || MayWriteFolder(folders[index]))
            say(WithoutLock(folders[index], error, found));
    };
    kind_ = kind;
    for (std::size_t index = 0; index < folders.size(); ++index) {
        if (folders[index].Exists())
            byIdentity.try_emplace(folders[index].Identity(), index);
        else
            goWithout(index, folders[index].OpenError(), {});
    }
    for (const auto& [identity, index] : byIdentity) {
        LockFile file;
        const HeldFolder& folder = folders[index];
        const int error = TakeOnItsName(
            folder, kind, wait, [&] { say(FolderWaitLine(folder.Name())); }, keepWaiting, file);
        if (error == 0) {
            if (held_.empty()) {
                ++heldLocks;
                const std::lock_guard guard(Holders().mutex);
                Holders().locks.push_back(this);
            }
            held_.push_back({folder, file.fd});
            continue;
        }
        const bool taken = HeldElsewhere(error) || error == ETIMEDOUT || error == ECANCELED;
        CloseLockFile(folder, file, !taken);
        if (!taken) {
            goWithout(index, error, file.found); // or a file system without locks
            continue;
        }
        Release();
        failed = index;
        return HeldElsewhere(error) ? EWOULDBLOCK : error;
    }
    return 0;
}

bool FolderLocks::StillOnItsName() const {
    return !FolderOffItsName();
}

std::optional<std::string> FolderLocks::FolderOffItsName() const {
    for (const Held& held : held_)
        if (!OnItsName(held.folder, held.fd))
            return held.folder.Name();
    return std::nullopt;
}

int FolderLocks::TakeAgain(Held& held) {
    if (OnItsName(held.folder, held.fd))
        return 0;
    LockFile file;
    const int error = TakeOnItsName(held.folder, kind_, false, {}, {}, file);
    if (error != 0) {
        CloseLockFile(held.folder, file, !HeldElsewhere(error));
        return HeldElsewhere(error) ? EWOULDBLOCK : error;
    }
    ::close(held.fd);
    held.fd = file.fd;
    return 0;
}

int FolderLocks::TakeAgainWhereMoved(std::string& lost) {
    for (Held& held : held_)
        if (const int error = TakeAgain(held)) {
            lost = held.folder.Name();
            return error;
        }
    return 0;
}

int FolderLocks::KeepHeldLocksOf(const std::string& folder) {
    const auto identity = FolderIdentityOf(folder);
    return identity ? KeepHeldLocksOf(*identity) : 0;
}

int FolderLocks::KeepHeldLocksOf(const HeldFolder& folder) {
    return folder.Exists() ? KeepHeldLocksOf(folder.Identity()) : 0;
}

int FolderLocks::KeepHeldLocksOf(const FileIdentity& identity) {
    const std::lock_guard guard(Holders().mutex);
    for (FolderLocks* locks : Holders().locks)
        for (Held& held : locks->held_)
            if (held.folder.Identity() == identity)
                if (const int error = locks->TakeAgain(held))
                    return error;
    return 0;
}

std::string LockFileLostLine(const std::string& folder, const std::string& what) {
    return "the folder's lock file \"" + FolderForMessage(folder) + kFolderLockFileName +
           "\" was removed or replaced while " + what +
           ", so that another run may have written the folder meanwhile";
}

std::string FolderForMessage(const std::string& folder) {
    if (folder.empty())
        return "./";
    return folder.ends_with('/') ? folder : folder + "/";
}

std::string FolderWaitLine(const std::string& folder) {
    return "Waiting for another run to finish with the folder \"" + FolderForMessage(folder) +
           "\"...";
}

std::string FolderLockFailure(const std::string& folder, int error) {
    if (error == ECANCELED)
        return "the wait for the folder \"" + FolderForMessage(folder) + "\" was cancelled";
    if (error == EWOULDBLOCK)
        return "another run is at work in the folder \"" + FolderForMessage(folder) + "\"";
    if (error == ETIMEDOUT)
        return "another run has held the folder \"" + FolderForMessage(folder) +
               "\" for too long: gave up after " + SecondsText(FolderLockWaitBound()) + " seconds";
    return "the folder \"" + FolderForMessage(folder) +
           "\" cannot be locked: " + std::strerror(error);
}

RunMark::RunMark(const std::string& folder) : RunMark(HeldFolder::Open(folder)) {}

RunMark::RunMark(const HeldFolder& folder)
    : folder_(folder), descriptor_(folder.Exists() ? PutMark(folder) : -1) {}

bool RunMark::OnItsName() const {
    return descriptor_ >= 0 && platform::OnItsName(folder_, descriptor_);
}

RunMark::~RunMark() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

LockFilesMade::LockFilesMade() : outer_(madeRecord) {
    madeRecord = this;
}

LockFilesMade::~LockFilesMade() {
    madeRecord = outer_;
    TakeBack();
    Forget();
}

void LockFilesMade::TakeBack() {
    std::erase_if(made_, [](const Made& made) {
        if (!RemoveMade(made.folder, made.fd))
            return false;
        ::close(made.fd);
        return true;
    });
}

void LockFilesMade::Keep() {
    for (LockFilesMade* record = this; record != nullptr; record = record->outer_)
        record->Forget();
}

void LockFilesMade::Forget() {
    for (const Made& made : made_)
        ::close(made.fd);
    made_.clear();
}

void TakeBackLockFilesMade() {
    for (LockFilesMade* record = madeRecord; record != nullptr; record = record->outer_)
        record->TakeBack();
}

void LockFileRecorder::Record(const HeldFolder& folder, int fd) {
    if (madeRecord == nullptr)
        return;
    // A description of its own, which holds none of the locks taken on `fd`: they go
    // when `fd` closes.
    const int own = ::openat(folder.Descriptor(), kLockName,
                             O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat made {};
    if (own >= 0 && ::fstat(fd, &made) == 0 && SameFile(own, made))
        madeRecord->made_.push_back({folder, own});
    else if (own >= 0)
        ::close(own);
}

void MarkRunIn(const std::string& folder) {
    if (const HeldFolder held = HeldFolder::Open(folder); held.Exists())
        MarkRunIn(held);
}

void MarkRunIn(const HeldFolder& folder) {
    ProcessMarks& marks = Marks();
    const std::lock_guard guard(marks.mutex);
    if (marks.marks.contains(folder.Identity()))
        return;
    if (const int fd = PutMark(folder); fd >= 0)
        marks.marks.emplace(folder.Identity(), fd);
}

RunPresence OtherRunIn(const std::string& folder) {
    const HeldFolder held = HeldFolder::Open(folder);
    return held.Exists() ? OtherRunIn(held) : RunPresence::Unknown;
}

RunPresence OtherRunIn(const HeldFolder& folder) {
    // Asked on the descriptor of this process's own mark, where it has one, which never
    // conflicts with itself; a mark whose file the name no longer holds is put again on the
    // file it holds now.
    int own = -1;
    {
        ProcessMarks& marks = Marks();
        const std::lock_guard guard(marks.mutex);
        if (const auto found = marks.marks.find(folder.Identity()); found != marks.marks.end()) {
            if (!OnItsName(folder, found->second)) {
                ::close(found->second);
                found->second = PutMark(folder);
            }
            own = found->second;
            if (own < 0)
                marks.marks.erase(found);
        }
    }
    for (int attempt = 0; attempt < kOpenTries; ++attempt) {
        LockFile file{own, false};
        int error = 0;
        if (own < 0)
            file = OpenLockFile(folder, true, error);
        if (file.fd < 0)
            return RunPresence::Unknown;
        const int inTheWay = OfdLockInTheWay(file.fd, F_WRLCK, kFolderRunMarkByte);
        const bool known = inTheWay >= 0;
        // Asked of the file the name holds, or asked again there.
        const bool onName = !known || own >= 0 || OnItsName(folder, file.fd);
        if (own < 0)
            CloseLockFile(folder, file, !known);
        if (!known)
            return RunPresence::Unknown;
        if (onName)
            return inTheWay != F_UNLCK ? RunPresence::Live : RunPresence::None;
    }
    return RunPresence::Unknown; // the name's file changed each time it was asked
}

bool AnotherRunIn(const std::string& folder) {
    return OtherRunIn(folder) != RunPresence::None;
}

namespace {

// What stands at `leaf` in `folder`, held, when it is a leftover of an ended run
// (IsEndedRunLeftover); else no file.
HeldFile EndedRunLeftover(const HeldFolder& folder, const std::string& leaf) {
    HeldFile file = HeldFile::HoldAt(folder.Descriptor(), leaf);
    if (!IsUsersRegularFile(file) || OtherRunIn(folder) != RunPresence::None)
        return {};
    return file;
}

} // namespace

bool IsEndedRunLeftover(const std::string& folder, const std::string& leaf) {
    const HeldFolder held = HeldFolder::Open(folder);
    return held.Exists() && EndedRunLeftover(held, leaf).Exists();
}

bool RemoveEndedRunLeftover(const HeldFolder& folder, const std::string& leaf) {
    const HeldFile leftover = EndedRunLeftover(folder, leaf);
    return leftover.Exists() && RemoveNameOf(folder, leaf, leftover) == 0;
}

} // namespace platform

#include "platform/folder_lock.h"

#include "platform/test_hooks.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kWaitBound = std::chrono::minutes(2);
constexpr std::chrono::milliseconds kPollInterval(20);
// How often a lock file that another process makes or removes at the same moment is tried,
// and how often a lock is taken again, without waiting, on a name whose file changes.
constexpr int kOpenTries = 3;
// The errors of a lock file that is not used: a name under the lock file's that is no
// regular file (never opened), another user's lock file that this user may not open, a
// name whose file changed each time it was locked, and the user's own file closed to them
// that has more names (never changed).
constexpr int kNotRegular = -1;
constexpr int kOthersFile = -2;
constexpr int kEverMoved = -3;
constexpr int kOwnFileOfNames = -4;

std::string FolderPath(const std::string& folder) {
    return folder.empty() ? "." : folder;
}

std::string LockFilePath(const std::string& folder) {
    return FolderPath(folder) + "/" + kFolderLockFileName;
}

// The folder's lock file, open; `made` when this process made it.
struct LockFile {
    int fd = -1;
    bool made = false;
};

bool DeniedError(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// Whether the name of the folder's lock file still holds the open file `fd`: the same file,
// not removed.
bool OnItsName(const std::string& folder, int fd) {
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && held.st_nlink > 0 &&
           ::lstat(LockFilePath(folder).c_str(), &named) == 0 && named.st_dev == held.st_dev &&
           named.st_ino == held.st_ino;
}

// Gives the file `fd` (open, or a path descriptor of a file its owner may not open) the
// mode `mode`: on the descriptor, never through a name that could be swapped for a link.
void ChangeMode(int fd, mode_t mode) {
    if (::fchmod(fd, mode) == 0 || errno != EBADF)
        return;
    // A path descriptor takes no fchmod: its entry under /proc leads to the very file.
    ::chmod(("/proc/self/fd/" + std::to_string(fd)).c_str(), mode);
}

// Brings the lock file `fd` to the rule, so that exactly those who may write the folder can
// lock it: the mode LockFileMode and, where the user may give it, the folder's group. Its
// owner does so; a lock file of the superuser's in a folder of another's is first given to
// the folder's owner and group (a run under sudo never shuts the owner out). Only a regular
// file whose one name is the lock file's is changed: never another user's file, nor a file
// of more names (a hard link to a private file never opens it to anyone).
void FollowFolderAccess(const std::string& folder, int fd) {
    struct stat file {
    }, place{};
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) || file.st_nlink != 1 ||
        !OnItsName(folder, fd) || ::stat(FolderPath(folder).c_str(), &place) != 0)
        return;
    const uid_t self = ::geteuid();
    if (self == 0 && file.st_uid == 0 && place.st_uid != 0) {
        if (::fchownat(fd, "", place.st_uid, place.st_gid, AT_EMPTY_PATH) != 0)
            return;
        file.st_gid = place.st_gid;
    } else if (file.st_uid != self) {
        return;
    }
    if (file.st_gid != place.st_gid) // a group the owner may not give stays
        ::fchownat(fd, "", static_cast<uid_t>(-1), place.st_gid, AT_EMPTY_PATH);
    const mode_t mode = LockFileMode(place.st_mode);
    if ((file.st_mode & 07777) != mode)
        ChangeMode(fd, mode);
}

// Whether the open file `fd` is the file `status` describes.
bool SameFile(int fd, const struct stat& status) {
    struct stat now {};
    return ::fstat(fd, &now) == 0 && now.st_dev == status.st_dev && now.st_ino == status.st_ino;
}

// Opens the existing lock file `path` for reading and writing or, where `reading` and the
// user may not write it, for reading only. The owner of a file closed to them, of any mode,
// brings it to the rule on a path descriptor (which opens nothing) and opens it again. -1
// with `error` set when it cannot be opened (kOthersFile: another user's file that this one
// may not write; kOwnFileOfNames: the user's own file, closed to them, with more names).
int OpenExisting(const std::string& folder, const std::string& path, bool reading, int& error) {
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(path.c_str(), O_RDWR | flags);
    if (fd >= 0)
        return fd;
    error = errno;
    if (!DeniedError(error))
        return -1;
    const int named = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (named < 0 && errno == ENOENT) {
        error = ENOENT; // removed by another process just now
        return -1;
    }
    struct stat status {};
    const bool own = named >= 0 && ::fstat(named, &status) == 0 && S_ISREG(status.st_mode) &&
                     status.st_uid == ::geteuid();
    if (own && error != EROFS) {
        FollowFolderAccess(folder, named);
        fd = ::open(path.c_str(), O_RDWR | flags);
        if (fd >= 0 && !SameFile(fd, status)) {
            ::close(fd); // replaced meanwhile
            fd = -1;
        }
    }
    if (named >= 0)
        ::close(named);
    if (fd < 0 && reading)
        fd = ::open(path.c_str(), O_RDONLY | flags);
    if (fd >= 0)
        return fd;
    if (error != EROFS)
        error = !own ? kOthersFile : status.st_nlink > 1 ? kOwnFileOfNames : error;
    return -1;
}

// Opens the folder's lock file for reading and writing, made when missing: exclusively,
// then given the folder's write access (whatever the umask) so that exactly those who may
// write the folder can lock it (a file of the user's of another mode is brought to that
// rule). With `reading`, a file the user may not write is opened for reading, which a
// shared lock and a mark need. An existing file is opened without O_CREAT, which a sticky
// folder refuses for another user's file. A name that is no regular file is never opened:
// no link is followed, and nothing that could block or become a terminal. No descriptor,
// with `error` set (kNotRegular for such a name, kOthersFile for another user's file closed
// to this one), when it cannot be.
LockFile OpenLockFile(const std::string& folder, bool reading, int& error) {
    const std::string path = LockFilePath(folder);
    constexpr int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    error = ENOENT;
    for (int attempt = 0; attempt < kOpenTries; ++attempt) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) {
            if (errno != ENOENT) {
                error = errno;
                return {};
            }
            struct stat place {};
            const mode_t mode = ::stat(FolderPath(folder).c_str(), &place) == 0
                                    ? LockFileMode(place.st_mode)
                                    : 0644;
            if (const int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, mode); fd >= 0) {
                FollowFolderAccess(folder, fd);
                return {fd, true};
            }
            error = errno;
            if (error != EEXIST)
                return {};
            continue; // made by another process just now
        }
        if (!S_ISREG(status.st_mode)) {
            error = kNotRegular;
            return {};
        }
        const int fd = OpenExisting(folder, path, reading, error);
        if (fd < 0) {
            if (error == ENOENT)
                continue; // removed by another process just now
            return {};
        }
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(fd);
            error = kNotRegular;
            return {};
        }
        FollowFolderAccess(folder, fd);
        return {fd, false};
    }
    return {};
}

// Closes the lock file; one that this process made is removed again, as a name and only
// while it is still the file made, when `unused` (no lock on it could be had).
void CloseLockFile(const std::string& folder, const LockFile& file, bool unused) {
    if (file.fd < 0)
        return;
    if (file.made && unused) {
        const std::string path = LockFilePath(folder);
        struct stat made {
        }, now{};
        if (::fstat(file.fd, &made) == 0 && ::lstat(path.c_str(), &now) == 0 &&
            made.st_dev == now.st_dev && made.st_ino == now.st_ino)
            ::unlink(path.c_str());
    }
    ::close(file.fd);
}

// Whether a lock call's error says that another process holds the lock.
bool HeldElsewhere(int error) {
    return error == EWOULDBLOCK || error == EAGAIN;
}

// A lock of one byte of the lock file.
struct flock ByteRange(short type, off_t byte) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = byte;
    range.l_len = 1;
    return range;
}

// Takes the rename lock without waiting: 0, or the error code.
int TryLock(int fd, FolderLocks::Kind kind) {
    struct flock range =
        ByteRange(kind == FolderLocks::Kind::Shared ? F_RDLCK : F_WRLCK, kFolderRenameLockByte);
    if (::fcntl(fd, F_OFD_SETLK, &range) == 0)
        return 0;
    return errno == EACCES ? EAGAIN : errno; // both say that the lock is held
}

// Takes the folder's rename lock on the file its lock-file name holds, waiting up to the bound
// when `wait` (with `sayWait` called once as it begins), while `keepWaiting` allows. Returns
// 0 with `file` open, an error of HeldElsewhere (without `wait`), ETIMEDOUT or ECANCELED
// with `file` the lock file waited on, or the error with nothing open.
int TakeOnItsName(const std::string& folder, FolderLocks::Kind kind, bool wait,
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

// The name of the user `user`, or its number where it has none.
std::string UserName(uid_t user) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::array<char, 4096> buffer{};
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return found->pw_name;
    return "user " + std::to_string(user);
}

// Why another user's lock file that this user may neither use nor change leaves the folder
// unlocked, with a remedy the folder allows: in a sticky folder only the file's owner or the
// folder's may remove it.
std::string OthersFileReason(const std::string& folder) {
    const std::string file = kFolderLockFileName;
    const std::string owner = "ask its owner to let those who may write the folder write it";
    struct stat lockFile {
    }, place{};
    const uid_t self = ::geteuid();
    if (::lstat(LockFilePath(folder).c_str(), &lockFile) != 0 ||
        ::stat(FolderPath(folder).c_str(), &place) != 0 || (place.st_mode & S_ISVTX) == 0 ||
        self == 0 || self == place.st_uid)
        return "its lock file " + file +
               " belongs to another user and may not be written by you: " + "remove it, or " +
               owner;
    const std::string fileOwner = UserName(lockFile.st_uid);
    const std::string removers =
        place.st_uid == lockFile.st_uid
            ? fileOwner
            : fileOwner + " or the folder's owner, " + UserName(place.st_uid) + ",";
    return "its lock file " + file + " belongs to " + fileOwner +
           " and may not be written by you; in this sticky folder only " + removers +
           " can remove it: ask them to, or ask " + fileOwner +
           " to let those who may write the folder write it";
}

std::string WithoutLock(const std::string& folder, int error) {
    const std::string file = std::string(kFolderLockFileName);
    const std::string why =
        error == kNotRegular   ? file + " there is no regular file"
        : error == kOthersFile ? OthersFileReason(folder)
        : error == kEverMoved  ? file + " there was removed or replaced each time it was locked"
        : error == kOwnFileOfNames
            ? "its lock file " + file +
                  " is closed to you and has more than one name, so it is left as it is: "
                  "remove it"
            : std::strerror(error);
    return "The folder \"" + FolderForMessage(folder) + "\" cannot be locked (" + why +
           "): going on without its lock.";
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
int PutMark(const std::string& folder) {
    for (int attempt = 0; attempt < kOpenTries; ++attempt) {
        int error = 0;
        const LockFile file = OpenLockFile(folder, true, error);
        if (file.fd < 0)
            return -1;
        struct flock mark = ByteRange(F_RDLCK, kFolderRunMarkByte);
        if (::fcntl(file.fd, F_OFD_SETLK, &mark) != 0) {
            CloseLockFile(folder, file, true);
            return -1;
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

std::size_t HeldFolderLockCount() {
    return heldLocks;
}

int FolderLocks::Lock(const std::vector<std::string>& folders, Kind kind,
                      const FolderLockNotice& notice, std::size_t& failed,
                      const std::function<bool()>& keepWaiting) {
    return Take(folders, kind, notice, failed, true, keepWaiting);
}

int FolderLocks::LockWithoutWaiting(const std::vector<std::string>& folders, Kind kind,
                                    const FolderLockNotice& notice, std::size_t& failed) {
    return Take(folders, kind, notice, failed, false, {});
}

int FolderLocks::Take(const std::vector<std::string>& folders, Kind kind,
                      const FolderLockNotice& notice, std::size_t& failed, bool wait,
                      const std::function<bool()>& keepWaiting) {
    // Each folder once (two locks of one folder would wait on each other), in the order of
    // the identities.
    std::map<FileIdentity, std::size_t> byIdentity;
    auto say = [&](const std::string& line) {
        if (notice)
            notice(line);
    };
    auto goWithout = [&](std::size_t index, int error) {
        unlocked_ = true;
        say(WithoutLock(folders[index], error));
    };
    kind_ = kind;
    for (std::size_t index = 0; index < folders.size(); ++index) {
        if (const auto identity = FolderIdentityOf(folders[index]))
            byIdentity.try_emplace(*identity, index);
        else
            goWithout(index, errno);
    }
    for (const auto& [identity, index] : byIdentity) {
        LockFile file;
        const std::string& folder = folders[index];
        const int error = TakeOnItsName(
            folder, kind, wait, [&] { say(FolderWaitLine(folder)); }, keepWaiting, file);
        if (error == 0) {
            if (held_.empty()) {
                ++heldLocks;
                const std::lock_guard guard(Holders().mutex);
                Holders().locks.push_back(this);
            }
            held_.push_back({folder, identity, file.fd});
            continue;
        }
        const bool taken = HeldElsewhere(error) || error == ETIMEDOUT || error == ECANCELED;
        CloseLockFile(folder, file, !taken);
        if (!taken) {
            goWithout(index, error); // a file system without locks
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
            return held.folder;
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
            lost = held.folder;
            return error;
        }
    return 0;
}

int FolderLocks::KeepHeldLocksOf(const std::string& folder) {
    const auto identity = FolderIdentityOf(folder);
    if (!identity)
        return 0;
    const std::lock_guard guard(Holders().mutex);
    for (FolderLocks* locks : Holders().locks)
        for (Held& held : locks->held_)
            if (held.identity == *identity)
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

RunMark::RunMark(const std::string& folder) : folder_(folder), descriptor_(PutMark(folder)) {}

bool RunMark::OnItsName() const {
    return descriptor_ >= 0 && platform::OnItsName(folder_, descriptor_);
}

RunMark::~RunMark() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

void MarkRunIn(const std::string& folder) {
    const auto identity = FolderIdentityOf(folder);
    if (!identity)
        return;
    ProcessMarks& marks = Marks();
    const std::lock_guard guard(marks.mutex);
    if (marks.marks.contains(*identity))
        return;
    if (const int fd = PutMark(folder); fd >= 0)
        marks.marks.emplace(*identity, fd);
}

RunPresence OtherRunIn(const std::string& folder) {
    // Asked on the descriptor of this process's own mark, where it has one, which never
    // conflicts with itself; a mark whose file the name no longer holds is put again on the
    // file it holds now.
    int own = -1;
    if (const auto identity = FolderIdentityOf(folder)) {
        ProcessMarks& marks = Marks();
        const std::lock_guard guard(marks.mutex);
        if (const auto found = marks.marks.find(*identity); found != marks.marks.end()) {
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
        struct flock probe = ByteRange(F_WRLCK, kFolderRunMarkByte);
        const bool known = ::fcntl(file.fd, F_OFD_GETLK, &probe) == 0;
        // Asked of the file the name holds, or asked again there.
        const bool onName = !known || own >= 0 || OnItsName(folder, file.fd);
        if (own < 0)
            CloseLockFile(folder, file, !known);
        if (!known)
            return RunPresence::Unknown;
        if (onName)
            return probe.l_type != F_UNLCK ? RunPresence::Live : RunPresence::None;
    }
    return RunPresence::Unknown; // the name's file changed each time it was asked
}

bool AnotherRunIn(const std::string& folder) {
    return OtherRunIn(folder) != RunPresence::None;
}

bool IsOwnFileOfOneName(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1 &&
           status.st_uid == ::geteuid();
}

bool IsEndedRunLeftover(const std::string& folder, const std::string& leaf) {
    const fs::path path = fs::path(FolderPath(folder)) / leaf;
    return IsOwnFileOfOneName(path) && !AnotherRunIn(folder);
}

bool RemoveEndedRunLeftover(const std::string& folder, const std::string& leaf) {
    if (!IsEndedRunLeftover(folder, leaf))
        return false;
    const fs::path path = fs::path(FolderPath(folder)) / leaf;
    return ::unlink(path.c_str()) == 0;
}

} // namespace platform

#include "platform/folder_lock.h"

#include "platform/test_hooks.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

namespace fs = std::filesystem;

using Identity = std::pair<dev_t, ino_t>;

constexpr std::chrono::milliseconds kWaitBound = std::chrono::minutes(2);
constexpr std::chrono::milliseconds kPollInterval(20);
// The bytes of the lock file that hold the rename lock and the run marks: apart, so that a
// run's own mark never stands in the way of its renames.
constexpr off_t kRenameByte = 0;
constexpr off_t kMarkByte = 1;

std::string FolderPath(const std::string& folder) {
    return folder.empty() ? "." : folder;
}

int OpenFolder(const std::string& folder) {
    return ::open(FolderPath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The folder's identity, also of a folder that cannot be opened for reading.
bool IdentityOf(const std::string& folder, Identity& identity) {
    struct stat status {};
    if (::stat(FolderPath(folder).c_str(), &status) != 0)
        return false;
    if (!S_ISDIR(status.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    identity = {status.st_dev, status.st_ino};
    return true;
}

bool IsOwnRegularFile(const struct stat& status) {
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
}

// Opens the folder's lock file for reading and writing, made when `make` and missing; -1
// when it cannot be. A name that is anything but a regular file of the running user is
// never opened: no link is followed, and nothing that could block or become a terminal.
int OpenLockFile(const std::string& folder, bool make) {
    const std::string path = FolderPath(folder) + "/" + kFolderLockFileName;
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) {
        if (!IsOwnRegularFile(status)) {
            errno = EPERM;
            return -1;
        }
    } else if (!make) {
        return -1; // with the error of lstat: ENOENT where there is none
    }
    const int fd = ::open(
        path.c_str(),
        O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (make ? O_CREAT : 0), 0600);
    if (fd >= 0 && (::fstat(fd, &status) != 0 || !IsOwnRegularFile(status))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// How a lock is taken on a descriptor: flock, or a lock of one byte on the open file
// description (which an NFS client takes on the server, on a descriptor open for writing).
enum class Way { Flock, Range };

// A lock taken, or the one to wait for.
struct Hold {
    int fd = -1;
    Way way = Way::Flock;
};

// Whether a lock call's error says that another process holds the lock.
bool HeldElsewhere(int error) {
    return error == EWOULDBLOCK || error == EAGAIN;
}

// Takes the lock without waiting: 0, or the error code.
int TryLock(const Hold& hold, FolderLocks::Kind kind) {
    const bool shared = kind == FolderLocks::Kind::Shared;
    if (hold.way == Way::Flock) {
        while (::flock(hold.fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0)
            if (errno != EINTR)
                return errno;
        return 0;
    }
    struct flock range {};
    range.l_type = shared ? F_RDLCK : F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = kRenameByte;
    range.l_len = 1;
    if (::fcntl(hold.fd, F_OFD_SETLK, &range) == 0)
        return 0;
    return errno == EACCES ? EAGAIN : errno; // both say that the lock is held
}

// Takes the folder's lock without waiting, the first way that works: flock on the folder,
// or, where the folder refuses (it cannot be read, or its file system locks no folders),
// a lock of one byte or flock on the lock file. Returns 0 with `hold` set, an error of
// HeldElsewhere with `hold` the lock to wait for, or the folder's own error with nothing
// held.
int TryTake(const std::string& folder, FolderLocks::Kind kind, Hold& hold) {
    int folderError = 0;
    if (const int fd = OpenFolder(folder); fd >= 0) {
        hold = {fd, Way::Flock};
        folderError = TryLock(hold, kind);
        if (folderError == 0 || HeldElsewhere(folderError))
            return folderError;
        ::close(fd);
        hold = {};
    } else {
        folderError = errno;
    }
    const int fd = OpenLockFile(folder, true);
    if (fd < 0)
        return folderError;
    for (const Way way : {Way::Range, Way::Flock}) {
        hold = {fd, way};
        const int error = TryLock(hold, kind);
        if (error == 0 || HeldElsewhere(error))
            return error;
    }
    ::close(fd);
    hold = {};
    return folderError;
}

// Waits for another process's lock, up to the bound: 0 or ETIMEDOUT or the error code.
int WaitForLock(const Hold& hold, FolderLocks::Kind kind) {
    const auto end = std::chrono::steady_clock::now() + FolderLockWaitBound();
    for (;;) {
        const int error = TryLock(hold, kind);
        if (!HeldElsewhere(error))
            return error;
        if (std::chrono::steady_clock::now() >= end)
            return ETIMEDOUT;
        std::this_thread::sleep_for(kPollInterval);
    }
}

std::string WithoutLock(const std::string& folder, int error) {
    return "The folder \"" + FolderForMessage(folder) + "\" cannot be locked (" +
           std::strerror(error) + "): going on without its lock.";
}

std::atomic<std::size_t> heldLocks{0};

// A run's mark: a read lock on an open file description, of the whole folder or, where the
// folder refuses it, of the mark's byte of the lock file.
struct Mark {
    int fd = -1;
    bool onLockFile = false;
};

// The marks this process holds until it ends, by folder identity.
struct ProcessMarks {
    std::mutex mutex;
    std::map<Identity, Mark> marks;
};

ProcessMarks& Marks() {
    static ProcessMarks* marks = new ProcessMarks; // held until the process ends
    return *marks;
}

// The lock that marks a run, or that asks for marks (a write lock).
struct flock MarkRange(short type, bool onLockFile) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = onLockFile ? kMarkByte : 0;
    range.l_len = onLockFile ? 1 : 0;
    return range;
}

// Marks the folder; no descriptor when it can be marked neither way.
Mark PutMark(const std::string& folder) {
    if (const int fd = OpenFolder(folder); fd >= 0) {
        struct flock mark = MarkRange(F_RDLCK, false);
        if (::fcntl(fd, F_OFD_SETLK, &mark) == 0)
            return {fd, false};
        ::close(fd);
    }
    const int fd = OpenLockFile(folder, true);
    struct flock mark = MarkRange(F_RDLCK, true);
    if (fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &mark) == 0)
        return {fd, true};
    if (fd >= 0)
        ::close(fd);
    return {};
}

// Whether a mark other than this process's own (asked on `own`, which never conflicts
// with itself, where it is one of that kind) stands on the folder or its lock file: 1 or 0,
// -1 when that cannot be asked (no lock file either).
int MarkSeen(const std::string& folder, bool onLockFile, const Mark& own) {
    int fd = own.fd >= 0 && own.onLockFile == onLockFile ? own.fd : -1;
    const bool fresh = fd < 0;
    if (fresh)
        fd = onLockFile ? OpenLockFile(folder, false) : OpenFolder(folder);
    if (fd < 0)
        return -1;
    struct flock probe = MarkRange(F_WRLCK, onLockFile);
    const bool known = ::fcntl(fd, F_OFD_GETLK, &probe) == 0;
    if (fresh)
        ::close(fd);
    return !known ? -1 : probe.l_type != F_UNLCK ? 1 : 0;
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

FolderLocks::~FolderLocks() {
    Release();
}

void FolderLocks::Release() {
    if (!descriptors_.empty())
        --heldLocks;
    for (const int fd : descriptors_)
        ::close(fd); // which releases its lock
    descriptors_.clear();
    unlocked_ = false;
}

std::size_t HeldFolderLockCount() {
    return heldLocks;
}

int FolderLocks::Lock(const std::vector<std::string>& folders, Kind kind,
                      const FolderLockNotice& notice, std::size_t& failed) {
    return Take(folders, kind, notice, failed, true);
}

int FolderLocks::LockWithoutWaiting(const std::vector<std::string>& folders, Kind kind,
                                    const FolderLockNotice& notice, std::size_t& failed) {
    return Take(folders, kind, notice, failed, false);
}

int FolderLocks::Take(const std::vector<std::string>& folders, Kind kind,
                      const FolderLockNotice& notice, std::size_t& failed, bool wait) {
    // Each folder once (two locks of one folder would wait on each other), in the order of
    // the identities.
    std::map<Identity, std::size_t> byIdentity;
    auto say = [&](const std::string& line) {
        if (notice)
            notice(line);
    };
    auto goWithout = [&](std::size_t index, int error) {
        unlocked_ = true;
        say(WithoutLock(folders[index], error));
    };
    for (std::size_t index = 0; index < folders.size(); ++index) {
        Identity identity;
        if (IdentityOf(folders[index], identity))
            byIdentity.try_emplace(identity, index);
        else
            goWithout(index, errno);
    }
    for (const auto& [identity, index] : byIdentity) {
        Hold hold;
        int error = TryTake(folders[index], kind, hold);
        if (HeldElsewhere(error) && wait) {
            say(FolderWaitLine(folders[index]));
            error = WaitForLock(hold, kind);
        }
        if (error == 0) {
            if (descriptors_.empty())
                ++heldLocks;
            descriptors_.push_back(hold.fd);
            continue;
        }
        if (hold.fd >= 0)
            ::close(hold.fd);
        if (error != ETIMEDOUT && !HeldElsewhere(error)) {
            goWithout(index, error); // a file system without locks
            continue;
        }
        Release();
        failed = index;
        return HeldElsewhere(error) ? EWOULDBLOCK : error;
    }
    return 0;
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

RunMark::RunMark(const std::string& folder) : descriptor_(PutMark(folder).fd) {}

RunMark::~RunMark() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

void MarkRunIn(const std::string& folder) {
    Identity identity;
    if (!IdentityOf(folder, identity))
        return;
    ProcessMarks& marks = Marks();
    const std::lock_guard guard(marks.mutex);
    if (marks.marks.contains(identity))
        return;
    if (const Mark mark = PutMark(folder); mark.fd >= 0)
        marks.marks.emplace(identity, mark);
}

RunPresence OtherRunIn(const std::string& folder) {
    Mark own;
    if (Identity identity; IdentityOf(folder, identity)) {
        ProcessMarks& marks = Marks();
        const std::lock_guard guard(marks.mutex);
        if (const auto found = marks.marks.find(identity); found != marks.marks.end())
            own = found->second;
    }
    const int onFolder = MarkSeen(folder, false, own);
    const int onLockFile = MarkSeen(folder, true, own);
    if (onFolder == 1 || onLockFile == 1)
        return RunPresence::Live;
    return onFolder < 0 && onLockFile < 0 ? RunPresence::Unknown : RunPresence::None;
}

bool AnotherRunIn(const std::string& folder) {
    return OtherRunIn(folder) != RunPresence::None;
}

bool ProcessHasEnded(pid_t process) {
    return process > 0 && process != ::getpid() && ::kill(process, 0) != 0 && errno == ESRCH;
}

bool IsOwnFileOfOneName(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1 &&
           status.st_uid == ::geteuid();
}

bool IsEndedRunLeftover(const std::string& folder, const std::string& leaf, pid_t process) {
    const fs::path path = fs::path(folder.empty() ? "." : folder) / leaf;
    return IsOwnFileOfOneName(path) && ProcessHasEnded(process) && !AnotherRunIn(folder);
}

bool RemoveEndedRunLeftover(const std::string& folder, const std::string& leaf, pid_t process) {
    if (!IsEndedRunLeftover(folder, leaf, process))
        return false;
    const fs::path path = fs::path(folder.empty() ? "." : folder) / leaf;
    return ::unlink(path.c_str()) == 0;
}

} // namespace platform

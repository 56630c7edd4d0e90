#include "platform/folder_lock.h"

#include "platform/test_hooks.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kWaitBound = std::chrono::minutes(2);
constexpr std::chrono::milliseconds kPollInterval(20);
// How often a lock file that another process makes or removes at the same moment is tried.
constexpr int kOpenTries = 3;
// The error of a name under the lock file's that is no regular file: never opened.
constexpr int kNotRegular = -1;

std::string FolderPath(const std::string& folder) {
    return folder.empty() ? "." : folder;
}

std::string LockFilePath(const std::string& folder) {
    return FolderPath(folder) + "/" + kFolderLockFileName;
}

// The folder's lock file, open for reading and writing; `made` when this process made it.
struct LockFile {
    int fd = -1;
    bool made = false;
};

// Opens the folder's lock file for reading and writing, made when missing: exclusively,
// then opened to everyone (whatever the umask) so that every user who may write the folder
// can lock it. An existing file is opened without O_CREAT, which a sticky folder refuses
// for another user's file. A name that is no regular file is never opened: no link is
// followed, and nothing that could block or become a terminal. No descriptor, with
// `error` set (kNotRegular for such a name), when it cannot be.
LockFile OpenLockFile(const std::string& folder, int& error) {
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
            if (const int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666); fd >= 0) {
                ::fchmod(fd, 0666); // a file of mode 0600 would still lock for its maker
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
        const int fd = ::open(path.c_str(), flags);
        if (fd < 0) {
            error = errno;
            if (error == ENOENT)
                continue; // removed by another process just now
            return {};
        }
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(fd);
            error = kNotRegular;
            return {};
        }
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

// Takes the folder's rename lock without waiting. Returns 0 with `file` open, an error of
// HeldElsewhere with `file` the lock file to wait on, or the error with nothing open.
int TryTake(const std::string& folder, FolderLocks::Kind kind, LockFile& file) {
    int error = 0;
    file = OpenLockFile(folder, error);
    if (file.fd < 0)
        return error;
    error = TryLock(file.fd, kind);
    if (error != 0 && !HeldElsewhere(error)) {
        CloseLockFile(folder, file, true);
        file = {};
    }
    return error;
}

// Waits for another process's lock, up to the bound: 0 or ETIMEDOUT or the error code.
int WaitForLock(int fd, FolderLocks::Kind kind) {
    const auto end = std::chrono::steady_clock::now() + FolderLockWaitBound();
    for (;;) {
        const int error = TryLock(fd, kind);
        if (!HeldElsewhere(error))
            return error;
        if (std::chrono::steady_clock::now() >= end)
            return ETIMEDOUT;
        std::this_thread::sleep_for(kPollInterval);
    }
}

std::string WithoutLock(const std::string& folder, int error) {
    const std::string why = error == kNotRegular
                                ? std::string(kFolderLockFileName) + " there is no regular file"
                                : std::strerror(error);
    return "The folder \"" + FolderForMessage(folder) + "\" cannot be locked (" + why +
           "): going on without its lock.";
}

std::atomic<std::size_t> heldLocks{0};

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

// Marks the folder: the lock file it stays on, or no descriptor when it cannot be marked.
int PutMark(const std::string& folder) {
    int error = 0;
    const LockFile file = OpenLockFile(folder, error);
    if (file.fd < 0)
        return -1;
    struct flock mark = ByteRange(F_RDLCK, kFolderRunMarkByte);
    const bool marked = ::fcntl(file.fd, F_OFD_SETLK, &mark) == 0;
    if (!marked)
        CloseLockFile(folder, file, true);
    return marked ? file.fd : -1;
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
    std::map<FileIdentity, std::size_t> byIdentity;
    auto say = [&](const std::string& line) {
        if (notice)
            notice(line);
    };
    auto goWithout = [&](std::size_t index, int error) {
        unlocked_ = true;
        say(WithoutLock(folders[index], error));
    };
    for (std::size_t index = 0; index < folders.size(); ++index) {
        if (const auto identity = FolderIdentityOf(folders[index]))
            byIdentity.try_emplace(*identity, index);
        else
            goWithout(index, errno);
    }
    for (const auto& [identity, index] : byIdentity) {
        LockFile file;
        int error = TryTake(folders[index], kind, file);
        if (HeldElsewhere(error) && wait) {
            say(FolderWaitLine(folders[index]));
            error = WaitForLock(file.fd, kind);
        }
        if (error == 0) {
            if (descriptors_.empty())
                ++heldLocks;
            descriptors_.push_back(file.fd);
            continue;
        }
        const bool taken = HeldElsewhere(error) || error == ETIMEDOUT;
        CloseLockFile(folders[index], file, !taken);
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

RunMark::RunMark(const std::string& folder) : descriptor_(PutMark(folder)) {}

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
    // conflicts with itself.
    int own = -1;
    if (const auto identity = FolderIdentityOf(folder)) {
        ProcessMarks& marks = Marks();
        const std::lock_guard guard(marks.mutex);
        if (const auto found = marks.marks.find(*identity); found != marks.marks.end())
            own = found->second;
    }
    LockFile file{own, false};
    int error = 0;
    if (own < 0)
        file = OpenLockFile(folder, error);
    if (file.fd < 0)
        return RunPresence::Unknown;
    struct flock probe = ByteRange(F_WRLCK, kFolderRunMarkByte);
    const bool known = ::fcntl(file.fd, F_OFD_GETLK, &probe) == 0;
    if (own < 0)
        CloseLockFile(folder, file, !known);
    return !known                    ? RunPresence::Unknown
           : probe.l_type != F_UNLCK ? RunPresence::Live
                                     : RunPresence::None;
}

bool AnotherRunIn(const std::string& folder) {
    return OtherRunIn(folder) != RunPresence::None;
}

bool IsOwnFileOfOneName(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1 &&
           status.st_uid == ::geteuid();
}

bool IsEndedRunLeftover(const std::string& folder, const std::string& leaf, pid_t process) {
    const fs::path path = fs::path(FolderPath(folder)) / leaf;
    return process != ::getpid() && IsOwnFileOfOneName(path) && !AnotherRunIn(folder);
}

bool RemoveEndedRunLeftover(const std::string& folder, const std::string& leaf, pid_t process) {
    if (!IsEndedRunLeftover(folder, leaf, process))
        return false;
    const fs::path path = fs::path(FolderPath(folder)) / leaf;
    return ::unlink(path.c_str()) == 0;
}

} // namespace platform

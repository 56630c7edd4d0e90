#include "platform/folder_lock.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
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

int OpenFolder(const std::string& folder) {
    return ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool SameIdentity(int fd, Identity& identity) {
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return false;
    identity = {status.st_dev, status.st_ino};
    return true;
}

// Whether flock's error says that another process holds the lock.
bool HeldElsewhere(int error) {
    return error == EWOULDBLOCK || error == EAGAIN;
}

// Takes the lock without waiting: 0, or the error code.
int TryLock(int fd, int operation) {
    while (::flock(fd, operation | LOCK_NB) != 0)
        if (errno != EINTR)
            return errno;
    return 0;
}

// Waits for another process's lock, up to the bound: 0 or ETIMEDOUT or the error code.
int WaitForLock(int fd, int operation) {
    const auto end = std::chrono::steady_clock::now() + FolderLockWaitBound();
    for (;;) {
        const int error = TryLock(fd, operation);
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

// The marks this process holds until it ends, by folder identity.
struct ProcessMarks {
    std::mutex mutex;
    std::map<Identity, int> descriptors;
};

ProcessMarks& Marks() {
    static ProcessMarks* marks = new ProcessMarks; // held until the process ends
    return *marks;
}

// A read lock of the whole folder on this open file description.
bool PutMark(int fd) {
    struct flock mark {};
    mark.l_type = F_RDLCK;
    mark.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &mark) == 0;
}

bool ProcessHasEnded(pid_t process) {
    return process > 0 && process != ::getpid() && ::kill(process, 0) != 0 && errno == ESRCH;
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
    if (const char* text = std::getenv("TESSARY_TEST_LOCK_WAIT_MS")) {
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && value >= 0)
            return std::chrono::milliseconds(value);
    }
    return kWaitBound;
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
    const int operation = kind == Kind::Shared ? LOCK_SH : LOCK_EX;
    // Each folder once (two descriptors of one folder would wait on each other), in the
    // order of the identities.
    std::map<Identity, std::pair<int, std::size_t>> byIdentity;
    auto say = [&](const std::string& line) {
        if (notice)
            notice(line);
    };
    for (std::size_t index = 0; index < folders.size(); ++index) {
        const int fd = OpenFolder(folders[index]);
        Identity identity;
        if (fd < 0 || !SameIdentity(fd, identity)) {
            const int error = errno;
            if (fd >= 0)
                ::close(fd);
            say(WithoutLock(folders[index], error));
            continue;
        }
        if (!byIdentity.try_emplace(identity, fd, index).second)
            ::close(fd);
    }
    for (const auto& [identity, folder] : byIdentity) {
        const auto [fd, index] = folder;
        int error = TryLock(fd, operation);
        if (HeldElsewhere(error) && wait) {
            say(FolderWaitLine(folders[index]));
            error = WaitForLock(fd, operation);
        }
        if (error == 0) {
            if (descriptors_.empty())
                ++heldLocks;
            descriptors_.push_back(fd);
            continue;
        }
        ::close(fd);
        if (error != ETIMEDOUT && !HeldElsewhere(error)) {
            say(WithoutLock(folders[index], error)); // a file system without flock
            continue;
        }
        for (const auto& [otherIdentity, other] : byIdentity)
            if (otherIdentity > identity)
                ::close(other.first);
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

RunMark::RunMark(const std::string& folder) : descriptor_(OpenFolder(folder)) {
    if (descriptor_ >= 0 && !PutMark(descriptor_)) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

RunMark::~RunMark() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

void MarkRunIn(const std::string& folder) {
    const int fd = OpenFolder(folder);
    Identity identity;
    if (fd < 0)
        return;
    ProcessMarks& marks = Marks();
    const std::lock_guard guard(marks.mutex);
    if (!SameIdentity(fd, identity) || marks.descriptors.contains(identity) || !PutMark(fd)) {
        ::close(fd);
        return;
    }
    marks.descriptors.emplace(identity, fd);
}

RunPresence OtherRunIn(const std::string& folder) {
    const int fd = OpenFolder(folder);
    Identity identity;
    if (fd < 0 || !SameIdentity(fd, identity)) {
        if (fd >= 0)
            ::close(fd);
        return RunPresence::Unknown;
    }
    // Asked on this process's own mark, which never conflicts with itself; otherwise on a
    // descriptor that holds none.
    int asked = fd;
    {
        ProcessMarks& marks = Marks();
        const std::lock_guard guard(marks.mutex);
        if (const auto own = marks.descriptors.find(identity); own != marks.descriptors.end())
            asked = own->second;
    }
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool known = ::fcntl(asked, F_OFD_GETLK, &probe) == 0;
    ::close(fd);
    if (!known)
        return RunPresence::Unknown;
    return probe.l_type != F_UNLCK ? RunPresence::Live : RunPresence::None;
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

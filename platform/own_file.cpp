#include "platform/own_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// A file's handle as the file system gives it: its inode and the inode's generation.
struct Handle {
    int type = 0;
    int mount = 0;
    std::vector<unsigned char> bytes;
    bool operator==(const Handle&) const = default;
};

// The handle of the open file `fd` or, with fd AT_FDCWD, of the entry `path` itself.
std::optional<Handle> HandleOf(int fd, const char* path) {
    union {
        file_handle head;
        unsigned char room[sizeof(file_handle) + MAX_HANDLE_SZ];
    } buffer{};
    buffer.head.handle_bytes = MAX_HANDLE_SZ;
    int mount = 0;
    if (::name_to_handle_at(fd, path, &buffer.head, &mount, fd == AT_FDCWD ? 0 : AT_EMPTY_PATH) !=
        0)
        return std::nullopt;
    const unsigned char* bytes = buffer.head.f_handle;
    return Handle{buffer.head.handle_type, mount, {bytes, bytes + buffer.head.handle_bytes}};
}

// Lets the process hold as many descriptors as its hard limit allows, once: a run that
// places many files holds each of them.
bool RaiseDescriptorLimit() {
    static bool raised = false;
    if (raised)
        return false;
    raised = true;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max)
        return false;
    limit.rlim_cur = limit.rlim_max;
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// A descriptor of the file open on `fd` (a new one of the same file), or -1 with errno set.
int Duplicate(int fd) {
    const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (held < 0 && errno == EMFILE && RaiseDescriptorLimit())
        return ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    return held;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

struct OwnFile::Held {
    int fd = -1;                  // the file held open, or -1
    std::optional<Handle> handle; // where it could not be held
    struct stat status {};
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (fd >= 0)
            ::close(fd);
    }
};

OwnFile OwnFile::Hold(int fd) {
    auto held = std::make_shared<Held>();
    if (::fstat(fd, &held->status) != 0)
        return {};
    held->fd = Duplicate(fd);
    if (held->fd < 0)
        held->handle = HandleOf(fd, "");
    OwnFile file;
    file.held_ = std::move(held);
    return file;
}

OwnFile OwnFile::HoldAt(const std::string& path) {
    int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == EMFILE && RaiseDescriptorLimit())
        fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        auto held = std::make_shared<Held>();
        held->fd = fd;
        if (::fstat(fd, &held->status) != 0)
            return {};
        OwnFile file;
        file.held_ = std::move(held);
        return file;
    }
    if (errno != EMFILE && errno != ENFILE)
        return {};
    auto held = std::make_shared<Held>();
    held->handle = HandleOf(AT_FDCWD, path.c_str());
    if (::lstat(path.c_str(), &held->status) != 0)
        return {};
    OwnFile file;
    file.held_ = std::move(held);
    return file;
}

FileIdentity OwnFile::Identity() const {
    return held_ ? FileIdentity{held_->status.st_dev, held_->status.st_ino} : FileIdentity{};
}

const struct stat& OwnFile::Status() const {
    static const struct stat none {};
    return held_ ? held_->status : none;
}

bool OwnFile::StandsAt(const std::string& path) const {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0)
        return !held_ && errno == ENOENT;
    return StandsAt(path, entry);
}

bool OwnFile::StandsAt(const std::string& path, const struct stat& entry) const {
    if (!held_)
        return false;
    if (entry.st_dev != held_->status.st_dev || entry.st_ino != held_->status.st_ino)
        return false;
    if (held_->fd >= 0)
        return true; // a held file's number is no other file's
    if (held_->handle)
        return HandleOf(AT_FDCWD, path.c_str()) == held_->handle;
    return entry.st_size == held_->status.st_size && SameTime(entry.st_mtim, held_->status.st_mtim);
}

bool OwnFile::IsOpenOn(int fd) const {
    struct stat status {};
    if (!held_ || ::fstat(fd, &status) != 0 || status.st_dev != held_->status.st_dev ||
        status.st_ino != held_->status.st_ino)
        return false;
    if (held_->fd >= 0)
        return true;
    if (held_->handle)
        return HandleOf(fd, "") == held_->handle;
    return status.st_size == held_->status.st_size &&
           SameTime(status.st_mtim, held_->status.st_mtim);
}

void OwnFile::Rewritten(int fd) {
    if (held_ && held_->fd < 0 && !held_->handle)
        *this = Hold(fd);
}

bool OwnFile::StandsUnchangedAt(const std::string& path) const {
    struct stat entry {};
    if (!held_ || ::lstat(path.c_str(), &entry) != 0 || !StandsAt(path, entry))
        return false;
    // No process can set the time of a change of status back: a rewrite with its times
    // restored, and a new mode, change it.
    return entry.st_size == held_->status.st_size &&
           SameTime(entry.st_mtim, held_->status.st_mtim) &&
           SameTime(entry.st_ctim, held_->status.st_ctim);
}

int OwnFile::Descriptor() const {
    return held_ ? held_->fd : -1;
}

} // namespace platform

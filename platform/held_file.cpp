#include "platform/held_file.h"

#include "platform/descriptor_reserve.h"
#include "platform/remote_file_system.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace platform {

namespace {

// A file's handle as the file system gives it: its inode and the inode's generation. One
// found is kept on the stack, so that a signal handler can compare it with one held.
struct Handle {
    int type = 0;
    int mount = 0;
    unsigned size = 0;
    std::array<unsigned char, MAX_HANDLE_SZ> bytes{};
    bool operator==(const Handle&) const = default;
};

// The handle of the entry `name` itself in the folder `at` or, with an empty name, of the
// open file `at`.
std::optional<Handle> HandleOf(int at, const char* name) {
    union {
        file_handle head;
        unsigned char room[sizeof(file_handle) + MAX_HANDLE_SZ];
    } buffer{};
    buffer.head.handle_bytes = MAX_HANDLE_SZ;
    int mount = 0;
    if (::name_to_handle_at(at, name, &buffer.head, &mount, *name == '\0' ? AT_EMPTY_PATH : 0) != 0)
        return std::nullopt;
    Handle handle{buffer.head.handle_type, mount, buffer.head.handle_bytes, {}};
    std::copy_n(buffer.head.f_handle, handle.size, handle.bytes.begin());
    return handle;
}

// A handle kept in a record, apart: few files are known by theirs.
std::unique_ptr<const Handle> Kept(const std::optional<Handle>& handle) {
    return handle ? std::make_unique<const Handle>(*handle) : nullptr;
}

bool IsHandle(const std::optional<Handle>& found, const Handle& held) {
    return found && *found == held;
}

// A close-on-exec descriptor of the file open on `fd` that leaves the descriptor reserve
// free, or -1; errno stays as it was.
int Duplicate(int fd) {
    const int saved = errno;
    int held = LeavesDescriptorReserve(3) ? ::fcntl(fd, F_DUPFD_CLOEXEC, 3) : -1;
    if (held >= 0 && !LeavesDescriptorReserve(held)) {
        ::close(held);
        held = -1;
    }
    if (held < 0)
        held = HoldAboveStartingLimit(fd);
    errno = saved;
    return held;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether two statuses of one file show the same content: size and modification time.
bool SameContent(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && SameTime(a.st_mtim, b.st_mtim);
}

// The same, and no change of status between them: a rewrite with its times set back, or a
// new mode, changes the time of the last change of status, which no process can set back.
bool Unchanged(const struct stat& now, const struct stat& recorded) {
    return SameContent(now, recorded) && SameTime(now.st_ctim, recorded.st_ctim);
}

} // namespace

struct HeldFile::Held {
    int fd = -1;                          // the file held open, or -1
    bool remote = false;                  // on a file system whose server numbers its files
    bool written = false;                 // made or opened by the process, which may rename it
    std::unique_ptr<const Handle> handle; // where it is not held, or remote
    struct stat status {};
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (fd >= 0)
            ::close(fd);
    }
    // Takes what tells the file open on `open` from a file that takes its number later,
    // where the held descriptor does not: its handle, where it is not held or is remote.
    void KnowBeyondItsNumber(int open) {
        remote = IsOnRemoteFileSystem(open, status.st_dev);
        if (fd < 0 || remote)
            handle = Kept(HandleOf(open, ""));
    }
};

HeldFile HeldFile::Hold(int fd) {
    const int saved = errno;
    auto held = std::make_shared<Held>();
    if (::fstat(fd, &held->status) != 0)
        return {};
    held->written = true;
    held->fd = Duplicate(fd);
    held->KnowBeyondItsNumber(fd);
    errno = saved;
    HeldFile file;
    file.held_ = std::move(held);
    return file;
}

HeldFile HeldFile::HoldAt(int at, const std::string& name) {
    const int fd = ::openat(at, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno != EMFILE && errno != ENFILE)
        return {};
    auto held = std::make_shared<Held>();
    if (fd >= 0) {
        const bool status = ::fstat(fd, &held->status) == 0;
        held->fd = !status ? -1 : LeavesDescriptorReserve(fd) ? fd : HoldAboveStartingLimit(fd);
        if (status)
            held->KnowBeyondItsNumber(fd);
        if (held->fd != fd)
            ::close(fd);
        if (!status)
            return {};
    } else {
        // No descriptor to be had: the entry is known by its handle, or by its stamp.
        held->handle = Kept(HandleOf(at, name.c_str()));
        if (::fstatat(at, name.c_str(), &held->status, AT_SYMLINK_NOFOLLOW) != 0)
            return {};
    }
    HeldFile file;
    file.held_ = std::move(held);
    return file;
}

int HeldFile::Descriptor() const {
    return held_ ? held_->fd : -1;
}

FileIdentity HeldFile::Identity() const {
    return held_ ? FileIdentity{held_->status.st_dev, held_->status.st_ino} : FileIdentity{};
}

const struct stat& HeldFile::Status() const {
    static const struct stat none {};
    return held_ ? held_->status : none;
}

bool HeldFile::StandsAt(int at, const std::string& name) const {
    struct stat entry {};
    if (::fstatat(at, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return !held_ && errno == ENOENT;
    return StandsAt(at, name, entry);
}

bool HeldFile::StandsAt(int at, const std::string& name, const struct stat& entry) const {
    if (!held_ || entry.st_dev != held_->status.st_dev || entry.st_ino != held_->status.st_ino)
        return false;
    if (held_->handle)
        return IsHandle(HandleOf(at, name.c_str()), *held_->handle);
    return HasStampOf(entry);
}

bool HeldFile::MayStandAt(const struct stat& entry) const {
    return held_ && held_->fd < 0 && !held_->handle && entry.st_dev == held_->status.st_dev &&
           entry.st_ino == held_->status.st_ino;
}

bool HeldFile::IsOpenOn(int fd) const {
    struct stat status {};
    if (!held_ || ::fstat(fd, &status) != 0 || status.st_dev != held_->status.st_dev ||
        status.st_ino != held_->status.st_ino || !Unchanged(status, held_->status))
        return false;
    if (held_->handle)
        return IsHandle(HandleOf(fd, ""), *held_->handle);
    return HasStampOf(status);
}

bool HeldFile::HasStampOf(const struct stat& status) const {
    // A rename changes the time of a change of status: the process's own renames change
    // that of a file it wrote, which is known by its size and modification time as written.
    if (held_->fd < 0)
        return held_->written ? SameContent(status, held_->status)
                              : Unchanged(status, held_->status);
    if (!held_->remote)
        return true; // on a local file system, a held file's number is no other file's
    struct stat now {};
    return ::fstat(held_->fd, &now) == 0 && Unchanged(status, now);
}

void HeldFile::Rewritten(int fd) {
    struct stat written {};
    if (held_ && ::fstat(fd, &written) == 0 && written.st_dev == held_->status.st_dev &&
        written.st_ino == held_->status.st_ino)
        held_->status = written;
}

void HeldFile::NoteOwnChange(int at, const std::string& name) {
    struct stat now {};
    if (!held_ || (held_->fd >= 0 ? ::fstat(held_->fd, &now)
                                  : ::fstatat(at, name.c_str(), &now, AT_SYMLINK_NOFOLLOW)) != 0)
        return;
    if ((held_->fd >= 0 || StandsAt(at, name, now)) && SameContent(now, held_->status))
        held_->status = now;
}

bool HeldFile::StandsUnchangedAt(int at, const std::string& name) const {
    struct stat entry {};
    return held_ && ::fstatat(at, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
           StandsUnchangedAt(at, name, entry);
}

bool HeldFile::StandsUnchangedAt(int at, const std::string& name, const struct stat& entry) const {
    return StandsAt(at, name, entry) && Unchanged(entry, held_->status);
}

} // namespace platform

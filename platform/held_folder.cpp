/*
 * Opens a folder once and hands out copies that share one descriptor. Open records the descriptor
 * or the error, the message name and the identity in one Held; the accessors read them back, with
 * fallbacks for an object that has none. NamesIn lists the entries through a second descriptor of
 * its own.
 */
#include "platform/held_folder.h"

#include "platform/planted_links.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

struct HeldFolder::Held {
    int fd = -1;
    int error = 0;
    std::string name;
    FileIdentity identity;
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    // Runs when the last HeldFolder sharing this record goes: a number taken from Descriptor()
    // must not be used after that.
    ~Held() {
        if (fd >= 0)
            ::close(fd);
    }
};

HeldFolder HeldFolder::Open(const std::string& folder, const std::string& named) {
    auto held = std::make_shared<Held>();
    held->name = named;
    // Reached past no link another user planted (platform/planted_links.h); the current folder
    // is reached through none.
    const NameWalk walk(folder.empty() ? std::string(".") : folder + "/", true);
    const int at = walk.Folder();
    const char* last = walk.Last().c_str();
    const int flags = O_DIRECTORY | O_CLOEXEC | walk.NoFollow();
    // When the walk failed no open is tried, and the error recorded below is then the walk's.
    errno = walk.Error();
    if (walk.Error() == 0) {
        held->fd = ::openat(at, last, O_RDONLY | flags);
        // O_PATH needs no read permission on the folder itself; such a descriptor serves as a
        // start for openat, but its entries cannot be listed through it.
        if (held->fd < 0 && (errno == EACCES || errno == EPERM))
            held->fd = ::openat(at, last, O_PATH | flags);
    }
    struct stat status {};
    if (held->fd >= 0 && ::fstat(held->fd, &status) != 0) {
        const int error = errno;
        ::close(held->fd);
        held->fd = -1;
        errno = error;
    }
    if (held->fd < 0)
        held->error = errno;
    held->identity = {status.st_dev, status.st_ino};
    HeldFolder result;
    result.held_ = std::move(held);
    return result;
}

// The leaf "a" gives "a" in "", "/a" in "/" and "out/a" in "out".
std::string HeldFolder::EntryName(const std::string& leaf) const {
    const std::string& folder = Name();
    return folder.empty() || folder.back() == '/' ? folder + leaf : folder + "/" + leaf;
}

int HeldFolder::Descriptor() const {
    return held_ ? held_->fd : -1;
}

int HeldFolder::OpenError() const {
    return held_ ? held_->error : ENOENT;
}

const std::string& HeldFolder::Name() const {
    static const std::string none;
    return held_ ? held_->name : none;
}

FileIdentity HeldFolder::Identity() const {
    return held_ ? held_->identity : FileIdentity{};
}

std::vector<std::string> NamesIn(const HeldFolder& folder) {
    std::vector<std::string> names;
    // A fresh open has its own read position, so each listing starts at the first entry. For a
    // folder that is not held, the descriptor -1 makes it fail and the list is empty.
    const int listing = ::openat(folder.Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return names;
    alignas(dirent64) char entries[32768];
    for (ssize_t size; (size = ::getdents64(listing, entries, sizeof entries)) > 0;)
        for (ssize_t at = 0; at < size;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..")
                names.emplace_back(name);
        }
    ::close(listing);
    return names;
}

} // namespace platform

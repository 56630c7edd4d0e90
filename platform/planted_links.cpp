/*
 * Follows a name one entry at a time, so that a link is judged by its owner and folder before it
 * is followed. The NameWalk constructor does the whole walk: entries wait in a queue, the folder
 * reached is held open, and a link's text goes back to the front of the queue. It ends with an
 * error, a refused link, or a folder and last entry to be used together. FolderShownFreeOfLinks
 * compares text alone, without a walk.
 */
#include "platform/planted_links.h"

#include "platform/folder_lock.h"
#include "platform/name_replacement.h"

#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// How many links a walk follows, as the kernel does.
constexpr int kLinkHops = 40;

// Puts the entries of `text` before `entries`; a text that ends in "/" ends in ".", so that
// the entry before it is followed.
void PushEntries(const std::string& text, std::deque<std::string>& entries) {
    // Repeated slashes give no entry: "a//b/" becomes a, b and ".".
    std::vector<std::string> parts;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (text.ends_with('/'))
        parts.push_back(".");
    entries.insert(entries.begin(), parts.begin(), parts.end());
}

std::string Joined(const std::string& folder, const std::string& entry) {
    return folder.empty() ? entry : folder.ends_with('/') ? folder + entry : folder + "/" + entry;
}

// Whether the rule lets the link `link` in the folder `folder` be followed.
bool MayFollow(const struct stat& link, const struct stat& folder) {
    const uid_t user = ::geteuid();
    // Both bits must be set for the owner to matter. In a folder of mode 1777 owned by root, user
    // 1000 may follow links of 1000 and root but not of 1001; in one of mode 0755, any link.
    return link.st_uid == user || (folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH) ||
           link.st_uid == folder.st_uid;
}

bool IsProc(int folder) {
    struct statfs mounted {};
    return (folder == AT_FDCWD ? ::statfs(".", &mounted) : ::fstatfs(folder, &mounted)) == 0 &&
           mounted.f_type == PROC_SUPER_MAGIC;
}

} // namespace

NameWalk::NameWalk(const std::string& path, bool followLast) {
    if (path.empty()) {
        error_ = ENOENT;
        return;
    }
    std::deque<std::string> entries;
    PushEntries(path, entries);
    if (entries.empty())
        entries.push_back("."); // "/"
    std::string walked = path.front() == '/' ? "/" : "";
    // A name of the current folder alone needs no folder opened: no link leads there.
    if (!walked.empty() || entries.size() > 1) {
        folder_ = ::open(walked.empty() ? "." : "/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder_ < 0) {
            error_ = errno;
            return;
        }
    }
    int hops = 0;
    while (!entries.empty()) {
        std::string entry = std::move(entries.front());
        entries.pop_front();
        const bool last = entries.empty();
        if (last && entry == ".") {
            last_ = std::move(entry);
            return;
        }
        if (entry == ".")
            continue;
        // The last entry is only looked at, unless it is a link to follow: the opener opens it,
        // never through a link (NoFollow).
        struct stat status {};
        // A name where nothing stands also ends here, without an error, so the walk serves a file
        // still to be made.
        if (last &&
            (!followLast || ::fstatat(folder_, entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
             !S_ISLNK(status.st_mode))) {
            last_ = std::move(entry);
            return;
        }
        // This opens the link itself. Its owner is judged and its text read through the one
        // descriptor, so a swap of the name in between changes nothing.
        const int next = ::openat(folder_, entry.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 || ::fstat(next, &status) != 0) {
            error_ = errno;
            if (next >= 0)
                ::close(next);
            return;
        }
        if (last && !S_ISLNK(status.st_mode)) {
            // Swapped for another entry since it was looked at: the opener meets it as it is.
            ::close(next);
            last_ = std::move(entry);
            return;
        }
        if (!S_ISLNK(status.st_mode)) {
            if (!S_ISDIR(status.st_mode)) {
                ::close(next);
                error_ = ENOTDIR;
                return;
            }
            // Enter takes over the descriptor, so it must not be closed here. A ".." comes this
            // way too, and leads to the real parent of the folder reached.
            Enter(next);
            walked = Joined(walked, entry);
            continue;
        }
        struct stat folder {};
        if ((folder_ == AT_FDCWD ? ::stat(".", &folder) : ::fstat(folder_, &folder)) != 0) {
            error_ = errno;
            ::close(next);
            return;
        }
        if (!MayFollow(status, folder)) {
            ::close(next);
            planted_ = true;
            error_ = EACCES;
            link_ = {Joined(walked, entry), walked.empty() ? "." : walked, status};
            return;
        }
        // Links in proc can lead to open files that their text does not name, so the kernel must
        // follow them. For /proc/self/fd/3 the walk stops at the link "self": the folder is /proc,
        // the last entry "self/fd/3", and NoFollow gives 0, since the 3 is a link as well.
        if (IsProc(folder_)) {
            ::close(next);
            leftToSystem_ = true;
            last_ = std::move(entry);
            for (const std::string& rest : entries)
                last_ += "/" + rest;
            return;
        }
        char text[PATH_MAX];
        const ssize_t size = ::readlinkat(next, "", text, sizeof text);
        const int error = errno;
        ::close(next);
        // The 41st link gives ELOOP. A text that fills the buffer may have been cut short, so it
        // is refused rather than followed to a wrong place.
        if (++hops > kLinkHops || size <= 0 || static_cast<std::size_t>(size) == sizeof text) {
            error_ = hops > kLinkHops ? ELOOP
                     : size < 0       ? error
                     : size == 0      ? ENOENT
                                      : ENAMETOOLONG;
            return;
        }
        const std::string target(text, static_cast<std::size_t>(size));
        // A relative target goes on from the folder that holds the link, which is still folder_;
        // an absolute one starts again at the root.
        if (target.front() == '/') {
            const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (root < 0) {
                error_ = errno;
                return;
            }
            Enter(root);
            walked = "/";
        }
        PushEntries(target, entries);
    }
}

NameWalk::~NameWalk() {
    // AT_FDCWD is negative, so the current folder is never closed.
    if (folder_ >= 0)
        ::close(folder_);
}

void NameWalk::Enter(int folder) {
    if (folder_ >= 0)
        ::close(folder_);
    folder_ = folder;
}

int NameWalk::NoFollow() const {
    return leftToSystem_ ? 0 : O_NOFOLLOW;
}

bool FindPlantedLink(const std::string& path, bool followLast, PlantedLink& found) {
    const NameWalk walk(path, followLast);
    if (walk.Refused())
        found = walk.Planted();
    return walk.Refused();
}

// True only when the folder's own text, made whole, equals the resolved name: from /home/u,
// "out/./a.txt" gives /home/u/out, and a wholeFolder of /data/out shows that a link led away.
// False means only that the text does not settle it.
bool FolderShownFreeOfLinks(const std::string& path, const std::string& wholeFolder) {
    const std::string folder = FolderOf(path);
    if (folder.empty())
        return true; // the current folder, which is reached without a link
    if (wholeFolder.empty())
        return false;
    std::string made;
    if (folder.front() != '/') {
        char current[PATH_MAX];
        if (::getcwd(current, sizeof current) == nullptr)
            return false;
        made = current;
    }
    for (std::size_t start = 0; start < folder.size();) {
        std::size_t end = folder.find('/', start);
        if (end == std::string::npos)
            end = folder.size();
        const std::string entry = folder.substr(start, end - start);
        start = end + 1;
        // After a link, ".." leads to the parent of its target, which the text cannot tell.
        if (entry == "..")
            return false;
        if (!entry.empty() && entry != ".")
            made = Joined(made.empty() ? "/" : made, entry);
    }
    return (made.empty() ? "/" : made) == wholeFolder;
}

std::string PlantedLinkReason(const PlantedLink& link) {
    return "it passes through the link \"" + link.name + "\", which belongs to " +
           UserName(link.link.st_uid) + ", in the sticky folder \"" +
           FolderForMessage(link.folder) +
           "\" that others may write; a link there is followed only when it belongs to this "
           "user or to the folder's owner; " +
           EntryRemedy(link.folder, link.link, "remove");
}

} // namespace platform

#include "platform/name_replacement.h"

#include "platform/folder_lock.h"
#include "platform/standard_streams.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace platform {

namespace {

// How many links a chain may hold, as the kernel allows.
constexpr int kLinkHops = 40;

bool IsAllDigits(const std::string& text) {
    return !text.empty() && text.size() <= 9 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

bool IsUnder(const std::string& folder, const std::string& top) {
    return folder == top || (folder.starts_with(top) && folder[top.size()] == '/');
}

bool IsSystemFolder(const std::string& wholeFolder) {
    return IsUnder(wholeFolder, "/dev") || IsUnder(wholeFolder, "/proc") ||
           IsUnder(wholeFolder, "/sys");
}

// The folder of the name made whole without following anything, when no link could be.
std::string LexicalWholeFolder(const std::string& path) {
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(path, error);
    return error ? std::string() : whole.lexically_normal().parent_path().string();
}

std::string LeafOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The program's own descriptor that the entry `leaf` of `wholeFolder` is, as
// /proc/<this process>/fd/<n> or /proc/<this process>/task/<thread>/fd/<n>; -1 for none.
int OwnDescriptorAt(const std::string& wholeFolder, const std::string& leaf) {
    if (!IsAllDigits(leaf) || !wholeFolder.starts_with("/proc/"))
        return -1;
    // This process as /proc names it, found afresh: a forked process is another.
    const std::string own = WholeFolderOf("/proc/self/.");
    if (own.empty() || !wholeFolder.starts_with(own + "/"))
        return -1;
    const std::string rest = wholeFolder.substr(own.size());
    const bool inTask = rest.starts_with("/task/") && rest.ends_with("/fd") &&
                        IsAllDigits(rest.substr(6, rest.size() - 9));
    if (rest != "/fd" && !inTask)
        return -1;
    const int fd = std::atoi(leaf.c_str());
    return ::fcntl(fd, F_GETFD) != -1 ? fd : -1;
}

// The program's own descriptor that the link `path` leads to, link by link; -1 for none.
int DescriptorLedTo(std::string path, std::string wholeFolder) {
    for (int hop = 0; hop <= kLinkHops; ++hop) {
        if (const int fd = OwnDescriptorAt(wholeFolder, LeafOf(path)); fd >= 0)
            return fd;
        char link[PATH_MAX];
        const ssize_t size = ::readlink(path.c_str(), link, sizeof link);
        if (size <= 0 || static_cast<std::size_t>(size) == sizeof link)
            return -1;
        const std::string next(link, static_cast<std::size_t>(size));
        path = next.front() == '/' ? next : FolderOf(path) + next;
        wholeFolder = WholeFolderOf(path);
    }
    return -1;
}

// Whether the name is a folder's lock file: by its own last part, or, for a given name that
// leads somewhere, by the last part of where it finally leads (through every link,
// /dev/fd/<n> and /dev/stdout among them).
bool IsLockFileName(const std::string& path, bool given, bool leadsSomewhere) {
    if (LeafOf(path) == kFolderLockFileName)
        return true;
    if (!given || !leadsSomewhere)
        return false;
    const std::unique_ptr<char, decltype(&std::free)> whole(::realpath(path.c_str(), nullptr),
                                                            &std::free);
    return whole && LeafOf(whole.get()) == kFolderLockFileName;
}

// Whether a FIFO, device or socket `target`, which `path` finally leads to, stands in a sticky
// folder that others may write and belongs to neither the user nor the folder's owner;
// `folder` gets that folder. False, with `error` set, where the folder cannot be found.
bool InOthersStickyFolder(const std::string& path, const struct stat& target, std::string& folder,
                          int& error) {
    const std::unique_ptr<char, decltype(&std::free)> whole(::realpath(path.c_str(), nullptr),
                                                            &std::free);
    struct stat status {};
    if (!whole || ::stat((folder = FolderOf(whole.get())).c_str(), &status) != 0) {
        error = errno;
        return false;
    }
    const uid_t user = ::geteuid();
    return (status.st_mode & S_ISVTX) != 0 && (status.st_mode & (S_IWGRP | S_IWOTH)) != 0 &&
           target.st_uid != user && target.st_uid != status.st_uid;
}

// What stands at a name where nothing was `found` (`error` the look's, `system` and `lockFile`
// what its name is) or a folder was.
StandingName NothingOrFolder(StandingName standing, bool found, int error, bool system,
                             bool lockFile) {
    if (found) {
        standing.holder = NameHolder::Folder;
        return standing;
    }
    standing.error = error == ENOENT ? 0 : error;
    standing.holder = system     ? NameHolder::System
                      : lockFile ? NameHolder::LockFile
                                 : NameHolder::Nothing;
    return standing;
}

std::string SpecialKind(mode_t mode) {
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    return S_ISBLK(mode) ? "a block device" : "a character device";
}

} // namespace

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string WholeFolderOf(const std::string& path) {
    const std::string folder = FolderOf(path);
    const std::unique_ptr<char, decltype(&std::free)> whole(
        ::realpath(folder.empty() ? "." : folder.c_str(), nullptr), &std::free);
    return whole ? std::string(whole.get()) : std::string();
}

StandingName WhatStandsAt(const std::string& path, const std::string& wholeFolder,
                          NameOrigin origin) {
    StandingName standing;
    const bool system =
        IsSystemFolder(wholeFolder.empty() ? LexicalWholeFolder(path) : wholeFolder);
    const bool given = origin == NameOrigin::Given;
    const bool found = ::lstat(path.c_str(), &standing.status) == 0;
    const int error = errno;
    // A given name's own link is followed; a derived name's is replaced as a name.
    const bool followed = found && given && S_ISLNK(standing.status.st_mode);
    if ((followed || !FolderShownFreeOfLinks(path, wholeFolder)) &&
        FindPlantedLink(path, followed, standing.planted)) {
        standing.holder = NameHolder::PlantedLink;
        return standing;
    }
    if (!found || S_ISDIR(standing.status.st_mode))
        return NothingOrFolder(standing, found, error, system, LeafOf(path) == kFolderLockFileName);
    const mode_t type = standing.status.st_mode;
    standing.leadsSomewhere = ::stat(path.c_str(), &standing.target) == 0;
    // A derived name's link goes as a name, whatever stands behind it.
    if (!standing.leadsSomewhere && errno != ENOENT && (given || !S_ISLNK(type))) {
        standing.error = errno;
        return standing;
    }
    const mode_t final = standing.target.st_mode;
    if (standing.leadsSomewhere && S_ISLNK(type) && !S_ISDIR(final))
        standing.descriptor = DescriptorLedTo(path, wholeFolder);
    if (IsLockFileName(path, given, standing.leadsSomewhere))
        standing.holder = NameHolder::LockFile;
    else if (given && standing.descriptor > STDERR_FILENO &&
             !IsCallersDescriptor(standing.descriptor))
        standing.holder = NameHolder::OwnDescriptor;
    else if (given && (standing.descriptor >= 0 ||
                       (standing.leadsSomewhere && !S_ISREG(final) && !S_ISDIR(final))))
        standing.holder =
            standing.descriptor < 0 && InOthersStickyFolder(path, standing.target,
                                                            standing.targetFolder, standing.error)
                ? NameHolder::OthersSpecial
                : NameHolder::Special;
    else if (system)
        standing.holder = NameHolder::System;
    else if (S_ISREG(type))
        standing.holder = NameHolder::File;
    else
        standing.holder = S_ISLNK(type) ? NameHolder::Link : NameHolder::Special;
    return standing;
}

StandingName WhatStandsAt(const std::string& path, NameOrigin origin) {
    return WhatStandsAt(path, WholeFolderOf(path), origin);
}

StandingName WhatStandsAt(const HeldFolder& folder, const std::string& leaf,
                          const std::string& wholeFolder) {
    StandingName standing;
    const int at = folder.Descriptor();
    const bool found =
        at >= 0 && ::fstatat(at, leaf.c_str(), &standing.status, AT_SYMLINK_NOFOLLOW) == 0;
    const int error = at >= 0 ? errno : folder.OpenError();
    const bool system = IsSystemFolder(wholeFolder);
    const bool lockFile = leaf == kFolderLockFileName;
    if (!found || S_ISDIR(standing.status.st_mode))
        return NothingOrFolder(standing, found, error, system, lockFile);
    const mode_t type = standing.status.st_mode;
    // The name's own link goes as a name, whatever stands behind it.
    standing.leadsSomewhere = ::fstatat(at, leaf.c_str(), &standing.target, 0) == 0;
    if (!standing.leadsSomewhere && errno != ENOENT && !S_ISLNK(type)) {
        standing.error = errno;
        return standing;
    }
    standing.holder = lockFile        ? NameHolder::LockFile
                      : system        ? NameHolder::System
                      : S_ISREG(type) ? NameHolder::File
                      : S_ISLNK(type) ? NameHolder::Link
                                      : NameHolder::Special;
    return standing;
}

int ReplacementRefusal(const StandingName& standing) {
    if (standing.error != 0)
        return standing.error;
    switch (standing.holder) {
    case NameHolder::Folder:
        return EISDIR;
    case NameHolder::Special:
    case NameHolder::OwnDescriptor:
    case NameHolder::OthersSpecial:
    case NameHolder::System:
    case NameHolder::LockFile:
        return EPERM;
    case NameHolder::PlantedLink:
        return EACCES;
    default:
        return 0;
    }
}

std::string RefusalReason(const StandingName& standing, int error) {
    if (error == standing.error)
        return std::strerror(error);
    switch (standing.holder) {
    case NameHolder::Folder:
        return "it is a folder";
    case NameHolder::Special:
        return "it is a FIFO, device or socket, which is never replaced";
    case NameHolder::OwnDescriptor:
        return "it leads to the program's own open file (descriptor " +
               std::to_string(standing.descriptor) + "), which no result is written into";
    case NameHolder::OthersSpecial:
        return "it leads to " + SpecialKind(standing.target.st_mode) + " that belongs to " +
               UserName(standing.target.st_uid) + ", in the sticky folder \"" +
               FolderForMessage(standing.targetFolder) +
               "\" that others may write; no result goes into a FIFO, device or socket there "
               "that belongs to neither this user nor the folder's owner; " +
               EntryRemedy(standing.targetFolder, standing.target, "remove");
    case NameHolder::PlantedLink:
        return PlantedLinkReason(standing.planted);
    case NameHolder::System:
        return "nothing under /dev, /proc or /sys is made, replaced or removed";
    case NameHolder::LockFile:
        return std::string("it is the folder's lock file (") + kFolderLockFileName +
               "), on which every run and the window lock the folder; no result takes its place";
    default:
        return std::strerror(error);
    }
}

std::string NameErrorReason(const std::string& path, int error) {
    const StandingName standing = WhatStandsAt(path);
    return ReplacementRefusal(standing) == error ? RefusalReason(standing, error)
                                                 : std::strerror(error);
}

bool IsEarlierFile(const StandingName& standing) {
    return standing.holder == NameHolder::File;
}

} // namespace platform

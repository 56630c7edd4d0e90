#include "platform/run_input_file.h"

#include "platform/input_file.h"
#include "platform/name_replacement.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

const std::string THERE = "a file of that name is there already";

std::string UserName(uid_t uid) {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return found->pw_name;
    return "user " + std::to_string(uid);
}

std::string GroupName(gid_t gid) {
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return found->gr_name;
    return "group " + std::to_string(gid);
}

// "a FIFO of alice", "a file of yours".
std::string EntryOf(const struct stat& entry) {
    const mode_t type = entry.st_mode & S_IFMT;
    const char* kind = type == S_IFREG    ? "a file"
                       : type == S_IFLNK  ? "a symbolic link"
                       : type == S_IFDIR  ? "a folder"
                       : type == S_IFIFO  ? "a FIFO"
                       : type == S_IFSOCK ? "a socket"
                                          : "a device";
    return std::string(kind) + " of " +
           (entry.st_uid == ::geteuid() ? std::string("yours") : UserName(entry.st_uid));
}

// Who may remove the entry `entry` from the folder `folder` (status `folderStatus`), and
// whether the running user may.
std::string WhoMayRemove(const std::string& folder, const struct stat& folderStatus,
                         const struct stat& entry) {
    const uid_t self = ::geteuid();
    const bool sticky = (folderStatus.st_mode & S_ISVTX) != 0;
    const uid_t owner = entry.st_uid;
    const uid_t folderOwner = folderStatus.st_uid;
    std::vector<std::string> who;
    if (sticky) {
        who.push_back("its owner " + UserName(owner) +
                      (owner == folderOwner ? ", who owns the folder," : ""));
        if (folderOwner != owner && folderOwner != 0)
            who.push_back("the folder's owner " + UserName(folderOwner));
        if (owner != 0)
            who.push_back(folderOwner == 0 ? "root, who owns the folder," : "root");
    } else {
        who.push_back("its owner " + UserName(folderOwner));
        if ((folderStatus.st_mode & S_IWGRP) != 0)
            who.push_back("the members of its group " + GroupName(folderStatus.st_gid));
        if ((folderStatus.st_mode & S_IWOTH) != 0)
            who.push_back("every user");
        if (folderOwner != 0)
            who.push_back("root");
    }
    std::string list = who.front();
    for (std::size_t i = 1; i < who.size(); ++i)
        list += (i + 1 == who.size() ? " or " : ", ") + who[i];
    const std::string text = sticky ? "Only " + list + " can remove it, as the folder is sticky"
                                    : "Whoever may write the folder can remove it: " + list;
    const bool mayWrite = ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 &&
                          (!sticky || self == 0 || self == owner || self == folderOwner);
    return text + (mayWrite ? ". You may remove it yourself" : ". You may not remove it yourself");
}

// The other name in the folder of the run input `path` (status `status`): a fresh file's
// temporary of the very same file.
std::optional<std::string> SecondNameOf(const std::string& folder, const struct stat& status) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        struct stat other {};
        if (ParseSideFileName(name) && ::lstat(entry.path().c_str(), &other) == 0 &&
            other.st_dev == status.st_dev && other.st_ino == status.st_ino)
            return entry.path().string();
    }
    return std::nullopt;
}

// The refusal of a name where `status` stands, which is no RunInputFile that an ended
// process of the running user left.
std::string StandingRefusal(const std::string& folder, const struct stat& status) {
    struct stat folderStatus {};
    const std::string who = ::stat(folder.c_str(), &folderStatus) == 0
                                ? ". " + WhoMayRemove(folder, folderStatus, status)
                                : std::string();
    return THERE + ", " + EntryOf(status) +
           ", which is no leftover of a window of yours: the window never overwrites it" + who;
}

// Whether a live process holds a lock on the file at `path` (status `status`), as every
// RunInputFile holds one on its file while it stands; true also when that cannot be known.
bool HeldByLiveProcess(const std::string& path, const struct stat& status) {
    std::FILE* file = nullptr;
    OpenInputFile(path, file);
    if (file == nullptr)
        return true;
    const int fd = ::fileno(file);
    struct stat opened {};
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 1;
    const bool known = ::fstat(fd, &opened) == 0 && opened.st_dev == status.st_dev &&
                       opened.st_ino == status.st_ino && ::fcntl(fd, F_OFD_GETLK, &probe) == 0;
    std::fclose(file);
    return !known || probe.l_type != F_UNLCK;
}

} // namespace

std::string ClearRunInputName(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return errno == ENOENT ? std::string() : std::strerror(errno);
    const std::string folder = FolderOf(path).empty() ? "./" : FolderOf(path);
    const bool ownPair =
        S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && status.st_nlink == 2;
    if (const auto second = ownPair ? SecondNameOf(folder, status) : std::nullopt) {
        // Held from here on, the file judged is the file removed under both names.
        const OwnFile left = OwnFile::HoldAt(path);
        if (!left.StandsAt(path, status) || HeldByLiveProcess(path, status) ||
            !left.StandsAt(*second))
            return THERE + ", put there by a window of yours for a run that may still be at " +
                   "work in the folder: it stays as it is. If no run is at work there, remove it";
        if (const int failed = RemoveNameOf(path, left); failed != 0)
            return THERE + ", left by a window of yours, and cannot be removed: " +
                   NameErrorReason(path, failed);
        RemoveNameOf(*second, left);
        return {};
    }
    return StandingRefusal(folder, status);
}

RunInputFile::RunInputFile(std::string path) : path_(std::move(path)) {}

RunInputFile::~RunInputFile() {
    Remove();
}

bool RunInputFile::Place(std::string_view text) {
    Remove();
    refusal_ = ClearRunInputName(path_);
    if (!refusal_.empty())
        return false;
    FreshFile file(path_);
    if (file.Create() && file.Write(text)) {
        // The lock goes on before the file takes the name, and stays with the open file
        // description after the fresh file closes its descriptor. Where no lock can be had,
        // the file goes without its second name, so that it is never taken for a leftover.
        lock_ = ::fcntl(file.Descriptor(), F_DUPFD_CLOEXEC, 0);
        struct flock hold {};
        hold.l_type = F_RDLCK;
        hold.l_whence = SEEK_SET;
        hold.l_start = 0;
        hold.l_len = 1;
        const bool locked = lock_ >= 0 && ::fcntl(lock_, F_OFD_SETLK, &hold) == 0;
        if (locked ? file.PlaceKeepingTemporary() : file.Place(false)) {
            if (locked)
                temporary_ = file.Temporary();
            placed_ = file.Own();
            return true;
        }
    }
    // A name taken since it was judged is refused as it stands now.
    struct stat status {};
    refusal_ = ::lstat(path_.c_str(), &status) == 0
                   ? StandingRefusal(FolderOf(path_).empty() ? "./" : FolderOf(path_), status)
                   : file.Reason();
    Remove();
    return false;
}

void RunInputFile::Remove() {
    if (placed_.Exists()) {
        RemoveNameOf(path_, placed_);
        if (!temporary_.empty())
            RemoveNameOf(temporary_, placed_);
    }
    placed_ = {};
    temporary_.clear();
    if (lock_ >= 0)
        ::close(lock_);
    lock_ = -1;
}

} // namespace platform

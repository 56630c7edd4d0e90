#include "platform/run_input_file.h"

#include "platform/folder_lock.h"
#include "platform/input_file.h"
#include "platform/name_removal.h"
#include "platform/name_replacement.h"
#include "platform/ofd_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

const std::string THERE = "a file of that name is there already";

// "a FIFO of alice", "a file of yours".
std::string EntryOf(const struct stat& entry) {
    return EntryKind(entry) + " of " +
           (entry.st_uid == ::geteuid() ? std::string("yours") : UserName(entry.st_uid));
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
    return THERE + ", " + EntryOf(status) +
           ", which is no leftover of a window of yours: the window never overwrites it; " +
           EntryRemedy(folder, status, "remove");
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
    const bool known = ::fstat(fd, &opened) == 0 && opened.st_dev == status.st_dev &&
                       opened.st_ino == status.st_ino;
    const int inTheWay = known ? OfdLockInTheWay(fd, F_WRLCK, 0) : -1;
    std::fclose(file);
    return inTheWay != F_UNLCK;
}

// A file an ended process left at a run input's name: held, with its second name.
struct Leftover {
    HeldFile file;
    std::string second;
};

// RunInputNameRefusal, with the leftover that stands at `path`, held, in `left` (none where
// nothing stands).
std::string JudgeRunInputName(const std::string& path, Leftover& left) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return errno == ENOENT ? std::string() : std::strerror(errno);
    const std::string folder = FolderOf(path).empty() ? "./" : FolderOf(path);
    // Held from here on, the file judged is the file removed under both names.
    const HeldFile found = HeldFile::HoldAt(path);
    const bool ownPair = found.StandsAt(path, status) && IsUsersRegularFile(found, 2);
    if (const auto second = ownPair ? SecondNameOf(folder, status) : std::nullopt) {
        left.file = found;
        if (HeldByLiveProcess(path, status) || !left.file.StandsAt(*second)) {
            left = {};
            return THERE + ", put there by a window of yours for a run that may still be at " +
                   "work in the folder: it stays as it is. If no run is at work there, remove it";
        }
        left.second = *second;
        return {};
    }
    return StandingRefusal(folder, status);
}

} // namespace

std::string RunInputNameRefusal(const std::string& path, RunInputName rule) {
    if (rule == RunInputName::Replaceable) {
        const StandingName standing = WhatStandsAt(path);
        const int error = ReplacementRefusal(standing);
        return error != 0 ? RefusalReason(standing, error) : std::string();
    }
    Leftover left;
    return JudgeRunInputName(path, left);
}

std::string ClearRunInputName(const std::string& path) {
    Leftover left;
    if (std::string refusal = JudgeRunInputName(path, left); !refusal.empty())
        return refusal;
    if (!left.file.Exists())
        return {};
    if (const int failed = RemoveNameOf(path, left.file); failed != 0)
        return THERE + ", left by a window of yours, and cannot be removed: " +
               NameErrorReason(path, failed);
    RemoveNameOf(left.second, left.file);
    return {};
}

RunInputFile::RunInputFile(std::string path, RunInputName rule)
    : path_(std::move(path)), rule_(rule) {}

RunInputFile::~RunInputFile() {
    Remove();
}

bool RunInputFile::Place(std::string_view text) {
    Remove();
    if (rule_ == RunInputName::Free) {
        refusal_ = ClearRunInputName(path_);
        if (!refusal_.empty())
            return false;
    }
    FreshFile file(path_);
    if (file.Create() && file.Write(text) && PutInPlace(file)) {
        placed_ = file.Own();
        return true;
    }
    // A free name taken since it was judged is refused as it stands now.
    struct stat status {};
    refusal_ = rule_ == RunInputName::Free && ::lstat(path_.c_str(), &status) == 0
                   ? StandingRefusal(FolderOf(path_).empty() ? "./" : FolderOf(path_), status)
                   : file.Reason();
    Remove();
    return false;
}

bool RunInputFile::PutInPlace(FreshFile& file) {
    // The descriptor kept stays open after the fresh file closes its own: the child reads it.
    held_ = ::fcntl(file.Descriptor(), F_DUPFD_CLOEXEC, 0);
    if (held_ < 0)
        return false;
    if (rule_ == RunInputName::Replaceable)
        return file.Place(true);
    // The lock goes on before the file takes the name, and stays with the open file
    // description. Where no lock can be had, the file goes without its second name, so that
    // it is never taken for a leftover; so does it where the file system has no second names.
    const bool locked = SetOfdLock(held_, F_RDLCK, 0) == 0;
    if (!(locked ? file.PlaceKeepingTemporary() : file.Place(false)))
        return false;
    if (file.KeptTemporary())
        temporary_ = file.Temporary();
    return true;
}

void RunInputFile::Remove() {
    if (placed_.Exists()) {
        RemoveNameOf(path_, placed_);
        if (!temporary_.empty())
            RemoveNameOf(temporary_, placed_);
    }
    LetGo();
}

void RunInputFile::EndRun(bool kept) {
    if (kept)
        Keep();
    else
        Remove();
}

void RunInputFile::Keep() {
    if (placed_.Exists() && !temporary_.empty())
        RemoveNameOf(temporary_, placed_);
    LetGo();
}

void RunInputFile::LetGo() {
    placed_ = {};
    temporary_.clear();
    if (held_ >= 0)
        ::close(held_);
    held_ = -1;
}

} // namespace platform

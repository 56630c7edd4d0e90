#include "app/document/staged_files.h"

#include "platform/descriptor_write.h"
#include "platform/fresh_file.h"
#include "platform/project_folder_lock.h"
#include "platform/test_hooks.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view SAVE_PREFIX = ".tessary-save-";
constexpr std::string_view NEW_SUFFIX = ".new";
constexpr std::string_view KEPT_SUFFIX = ".old";

std::string FolderOf(const std::string& target) {
    const std::size_t slash = target.find_last_of('/');
    return slash == std::string::npos ? "" : target.substr(0, slash + 1);
}

// A short name in the target's folder that no project file uses, whatever the length of
// the target's own name: ".tessary-save-<process>-<number>" + `suffix`.
std::string SideName(const std::string& target, std::size_t number, std::string_view suffix) {
    return FolderOf(target) + platform::MakeTemporaryName(SAVE_PREFIX, number, suffix);
}

bool NameIsTaken(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// The reason a side name cannot be used: something has taken it since it was chosen.
std::string TakenReason(const std::string& path) {
    return "something else has taken the name " + path;
}

FileStamp StampOfStatus(const struct stat& status) {
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.modified = status.st_mtim;
    return stamp;
}

// SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, Ctrl+C) wait while this object
// lives, in every thread of the program: each that comes is noted and raised again, with
// the program's own handling, when the object ends. A signal the program ignores stays
// ignored.
class TerminationsDeferred {
public:
    TerminationsDeferred() {
        struct sigaction noting {};
        noting.sa_handler = &Note;
        sigfillset(&noting.sa_mask);
        for (std::size_t i = 0; i < SIGNALS.size(); ++i) {
            struct sigaction current {};
            installed_[i] = ::sigaction(SIGNALS[i], nullptr, &current) == 0 &&
                            current.sa_handler != SIG_IGN &&
                            ::sigaction(SIGNALS[i], &noting, &previous_[i]) == 0;
        }
    }
    ~TerminationsDeferred() {
        for (std::size_t i = 0; i < SIGNALS.size(); ++i) {
            if (!installed_[i])
                continue;
            ::sigaction(SIGNALS[i], &previous_[i], nullptr);
            if (noted_[i].exchange(false))
                ::raise(SIGNALS[i]);
        }
    }
    TerminationsDeferred(const TerminationsDeferred&) = delete;
    TerminationsDeferred& operator=(const TerminationsDeferred&) = delete;

private:
    static constexpr std::array<int, 3> SIGNALS = {SIGTERM, SIGHUP, SIGINT};
    static void Note(int signal) {
        for (std::size_t i = 0; i < SIGNALS.size(); ++i)
            if (SIGNALS[i] == signal)
                noted_[i] = true;
    }
    static inline std::array<std::atomic<bool>, 3> noted_{};
    std::array<struct sigaction, 3> previous_{};
    std::array<bool, 3> installed_{};
};

// A test stops the window at a chosen point of a save's renames, just before the n-th
// rename or, at their number, after the last one before the kept copies go:
// TESSARY_TEST_KILL_AT_SAVE_RENAME=n kills it, TESSARY_TEST_STOP_AT_SAVE_RENAME=n stops it
// (SIGSTOP) until it is continued.
void SavePointForTests(std::size_t point) {
    for (const auto& [variable, signal] :
         {std::pair{"TESSARY_TEST_KILL_AT_SAVE_RENAME", SIGKILL},
          std::pair{"TESSARY_TEST_STOP_AT_SAVE_RENAME", SIGSTOP}}) {
        const auto at = platform::TestHookNumber(variable, 1 << 20);
        if (at && static_cast<std::size_t>(*at) == point)
            ::kill(::getpid(), signal);
    }
}

// The leftovers of one process's save in a folder.
struct SaveLeftoverGroup {
    std::vector<std::string> fresh; // ".new": files it had not put in place
    std::vector<std::string> kept;  // ".old": earlier files of the targets it had replaced
};

std::string InterruptedSaveMessage(const std::string& folder, pid_t process,
                                   const SaveLeftoverGroup& group) {
    auto listed = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names)
            text += (text.empty() ? "" : ", ") + name;
        return text;
    };
    return "The last save in " + platform::FolderForMessage(folder) + " (process " +
           std::to_string(process) +
           ") was stopped between its renames: of the files it writes, some are from that save "
           "and the others from the save before it. The earlier files that it had already "
           "replaced are kept as " +
           listed(group.kept) + "; the files of that save that it had not put in place yet, as " +
           listed(group.fresh) +
           ". They stay in the folder until the next save there; compare them with the "
           "project's files before you save.";
}

} // namespace

bool FileStamp::operator==(const FileStamp& other) const {
    if (exists != other.exists)
        return false;
    return !exists ||
           (device == other.device && inode == other.inode && size == other.size &&
            modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec);
}

FileStamp StampOf(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? StampOfStatus(status) : FileStamp{};
}

std::optional<SaveFileName> ParseSaveFileName(const std::string& leaf) {
    for (const bool kept : {false, true})
        if (const auto name =
                platform::ParseTemporaryName(leaf, SAVE_PREFIX, kept ? KEPT_SUFFIX : NEW_SUFFIX))
            return SaveFileName{name->process, name->number, kept};
    return std::nullopt;
}

void StagedFileSet::Fail(const std::string& target, const std::string& why) {
    failed_ = target;
    why_ = why;
}

std::string RemoveStaleSaveFiles(const std::string& folder, SaveLeftovers mode) {
    std::string message;
    const platform::ProjectFolderLock lock(folder, platform::FolderLocks::Kind::Exclusive);
    if (!lock.Failure().empty())
        return message; // the leftovers wait for another time
    std::error_code error;
    std::vector<std::pair<std::string, pid_t>> sideFiles;
    std::map<pid_t, SaveLeftoverGroup> saves;
    for (const auto& entry : fs::directory_iterator(folder.empty() ? "." : folder, error)) {
        const std::string name = entry.path().filename().string();
        if (const auto side = platform::ParseSideFileName(name))
            sideFiles.emplace_back(name, side->process);
        else if (const auto save = ParseSaveFileName(name))
            (save->kept ? saves[save->process].kept : saves[save->process].fresh).push_back(name);
    }
    for (const auto& [name, process] : sideFiles)
        platform::RemoveEndedRunLeftover(folder, name, process);
    for (auto& [saver, group] : saves) {
        const pid_t process = saver; // a binding no lambda may capture
        std::sort(group.fresh.begin(), group.fresh.end());
        std::sort(group.kept.begin(), group.kept.end());
        // Kept copies with no other name beside files not put in place: the save had
        // renamed some of its files and not the others.
        const bool interrupted =
            !group.fresh.empty() &&
            std::any_of(group.kept.begin(), group.kept.end(), [&](const std::string& name) {
                return platform::IsEndedRunLeftover(folder, name, process);
            });
        if (interrupted && mode == SaveLeftovers::ReportInterrupted) {
            message +=
                (message.empty() ? "" : "\n\n") + InterruptedSaveMessage(folder, process, group);
            continue;
        }
        for (const auto* names : {&group.fresh, &group.kept})
            for (const std::string& name : *names)
                platform::RemoveEndedRunLeftover(folder, name, process);
    }
    return message;
}

StagedFileSet::~StagedFileSet() {
    RemoveLeftovers();
}

std::vector<std::string> StagedFileSet::Targets() const {
    std::vector<std::string> targets;
    for (const Entry& entry : entries_)
        targets.push_back(entry.target);
    return targets;
}

bool StagedFileSet::Has(const std::string& target) const {
    for (const Entry& entry : entries_)
        if (entry.target == target)
            return true;
    return false;
}

StagedFileSet::Entry StagedFileSet::MakeEntry(const std::string& target) {
    const std::string folder = FolderOf(target);
    if (std::none_of(marks_.begin(), marks_.end(),
                     [&](const auto& mark) { return mark.first == folder; }))
        marks_.emplace_back(folder, std::make_unique<platform::RunMark>(folder));
    Entry entry;
    entry.target = target;
    // A name something already has (another process's, a leftover) is passed over.
    do {
        entry.temporary = SideName(target, nextNumber_, ".new");
        entry.kept = SideName(target, nextNumber_, ".old");
        ++nextNumber_;
    } while (NameIsTaken(entry.temporary) || NameIsTaken(entry.kept));
    return entry;
}

void StagedFileSet::Clear() {
    entries_.clear();
    marks_.clear();
}

bool StagedFileSet::Stage(const std::string& target, const std::string& bytes) {
    const Entry entry = MakeEntry(target);
    // Made fresh: never written through a link or into a file that was there.
    const int fd =
        ::open(entry.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        Fail(target, error == EEXIST ? TakenReason(entry.temporary) : std::strerror(error));
        return false;
    }
    // Registered as soon as it exists, so that a failure removes it.
    entries_.push_back(entry);
    int error = platform::WriteAll(fd, bytes);
    if (struct stat status{}; error == 0 && ::fstat(fd, &status) == 0)
        entries_.back().stamp = StampOfStatus(status);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        Fail(target, std::strerror(error));
    return error == 0;
}

bool StagedFileSet::StageCopyOf(const std::string& target, const std::string& source) {
    const Entry entry = MakeEntry(target);
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(source, error))) {
        Fail(target, source + " is no regular file");
        return false;
    }
    // Neither a link nor a copy replaces anything that has taken the name.
    fs::create_hard_link(source, entry.temporary, error);
    if (error && error != std::errc::file_exists) {
        error.clear();
        fs::copy_file(source, entry.temporary, error);
    }
    if (error) {
        Fail(target,
             error == std::errc::file_exists ? TakenReason(entry.temporary) : error.message());
        return false;
    }
    entries_.push_back(entry);
    entries_.back().stamp = StampOf(entry.temporary);
    return true;
}

void StagedFileSet::StageRemoval(const std::string& target) {
    Entry entry = MakeEntry(target);
    entry.temporary.clear();
    entries_.push_back(entry);
}

bool StagedFileSet::Place(Entry& entry, std::string& why) {
    std::error_code error;
    why = "it is a folder";
    const fs::file_status status = fs::symlink_status(entry.target, error);
    entry.existed = fs::exists(status);
    if (entry.temporary.empty()) {
        // A removal: the target steps aside under its kept name, from which the end of
        // the commit removes it.
        if (entry.existed) {
            if (fs::is_directory(status))
                return false;
            if (NameIsTaken(entry.kept)) {
                why = TakenReason(entry.kept);
                return false;
            }
            fs::rename(entry.target, entry.kept, error);
            if (error) {
                why = error.message();
                return false;
            }
            entry.keptMade = true;
        }
        entry.placed = true;
        return true;
    }
    if (entry.existed) {
        if (fs::is_directory(status))
            return false;
        // A second name for the old file keeps it while the new one takes its place; the
        // file of another user is kept as a copy of the user's own, which the next open or
        // save can remove should the save be stopped (a second name of another user's file
        // in a sticky folder could never be).
        struct stat targetStatus {};
        if (::lstat(entry.target.c_str(), &targetStatus) == 0 && targetStatus.st_uid == ::geteuid())
            fs::create_hard_link(entry.target, entry.kept, error);
        else
            error = std::make_error_code(std::errc::operation_not_permitted);
        if (error && error != std::errc::file_exists) {
            error.clear();
            fs::copy_file(entry.target, entry.kept, error);
        }
        if (error) {
            why = error == std::errc::file_exists ? TakenReason(entry.kept) : error.message();
            return false;
        }
        entry.keptMade = true;
    }
    fs::rename(entry.temporary, entry.target, error);
    if (error) {
        why = error.message();
        return false;
    }
    entry.placed = true;
    return true;
}

void StagedFileSet::PutBack() {
    std::error_code error;
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        if (!entry->placed)
            continue;
        if (entry->keptMade)
            fs::rename(entry->kept, entry->target, error);
        else if (!entry->temporary.empty())
            fs::remove(entry->target, error);
        entry->placed = false;
    }
}

bool StagedFileSet::Commit() {
    placed_.clear();
    // A logout or a closed terminal waits until the files are all in place or all back.
    const TerminationsDeferred deferred;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        SavePointForTests(i);
        if (std::string why; !Place(entries_[i], why)) {
            Fail(entries_[i].target, why);
            PutBack();
            RemoveLeftovers();
            Clear();
            return false;
        }
    }
    SavePointForTests(entries_.size());
    for (const Entry& entry : entries_)
        placed_.emplace_back(entry.target, entry.temporary.empty() ? FileStamp{} : entry.stamp);
    RemoveLeftovers();
    Clear();
    return true;
}

void StagedFileSet::Discard() {
    RemoveLeftovers();
    Clear();
}

void StagedFileSet::RemoveLeftovers() {
    std::error_code error;
    for (const Entry& entry : entries_) {
        if (!entry.placed && !entry.temporary.empty())
            fs::remove(entry.temporary, error);
        if (entry.keptMade)
            fs::remove(entry.kept, error);
    }
}

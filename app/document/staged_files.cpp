#include "app/document/staged_files.h"

#include "app/document/workflow/result_folder.h"
#include "platform/descriptor_write.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string FolderOf(const std::string& target) {
    const std::size_t slash = target.find_last_of('/');
    return slash == std::string::npos ? "" : target.substr(0, slash + 1);
}

// A short name in the target's folder that no project file uses, whatever the length of
// the target's own name: ".tessary-save-<process>-<number>" + `suffix`.
std::string SideName(const std::string& target, std::size_t number, const char* suffix) {
    return FolderOf(target) + ".tessary-save-" + std::to_string(::getpid()) + "-" +
           std::to_string(number) + suffix;
}

bool NameIsTaken(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// The reason a side name cannot be used: something has taken it since it was chosen.
std::string TakenReason(const std::string& path) {
    return "something else has taken the name " + path;
}

// The process a save temporary's name, or a side file's (platform::FreshFile), gives, or 0
// when `name` is no such name.
pid_t SaverOf(const std::string& name) {
    static const std::regex leftover(R"(\.tessary-(?:save|side)-([0-9]{1,9})-[0-9]+\.new)");
    std::smatch match;
    if (!std::regex_match(name, match, leftover))
        return 0;
    return static_cast<pid_t>(std::stol(match[1].str()));
}

} // namespace

void StagedFileSet::Fail(const std::string& target, const std::string& why) {
    failed_ = target;
    why_ = why;
}

void RemoveStaleSaveFiles(const std::string& folder) {
    const results::ResultFolderLock lock(folder, platform::FolderLocks::Kind::Exclusive);
    if (!lock.Failure().empty())
        return; // the leftovers wait for another time
    std::error_code error;
    std::vector<std::pair<std::string, pid_t>> stale;
    for (const auto& entry : fs::directory_iterator(folder.empty() ? "." : folder, error)) {
        const std::string name = entry.path().filename().string();
        if (const pid_t saver = SaverOf(name); saver > 0)
            stale.emplace_back(name, saver);
    }
    for (const auto& [name, saver] : stale)
        platform::RemoveEndedRunLeftover(folder, name, saver);
}

StagedFileSet::~StagedFileSet() {
    RemoveLeftovers();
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
        // A second name for the old file keeps it while the new one takes its place.
        fs::create_hard_link(entry.target, entry.kept, error);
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
    for (Entry& entry : entries_) {
        if (std::string why; !Place(entry, why)) {
            Fail(entry.target, why);
            PutBack();
            RemoveLeftovers();
            Clear();
            return false;
        }
    }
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

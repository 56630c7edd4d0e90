#include "app/document/staged_files.h"

#include "app/model/file_utils.h"

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <regex>

#include <signal.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A short name in the target's folder that no project file uses, whatever the length of
// the target's own name: ".tessary-save-<process>-<number>" + `suffix`.
std::string SideName(const std::string& target, std::size_t number, const char* suffix) {
    const std::size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    return folder + ".tessary-save-" + std::to_string(::getpid()) + "-" + std::to_string(number) +
           suffix;
}

// Removes a file (never a folder) left at `path`; false when something else stays there.
bool ClearName(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (!fs::exists(status))
        return true;
    if (fs::is_directory(status))
        return false;
    return fs::remove(path, error);
}

// Whether the process `text` names is this one or has ended, so that its save can no
// longer be running.
bool SaverIsGone(const std::string& text) {
    long long process = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), process);
    if (error != std::errc() || end != text.data() + text.size() || process <= 0 ||
        process != static_cast<pid_t>(process))
        return false;
    if (process == ::getpid())
        return true;
    return ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

} // namespace

void StagedFileSet::Fail(const std::string& target, const std::string& why) {
    failed_ = target;
    why_ = why;
}

void RemoveStaleSaveFiles(const std::string& folder) {
    static const std::regex leftover(R"(\.tessary-save-([0-9]+)-[0-9]+\.new)");
    std::error_code error;
    std::vector<fs::path> stale;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        std::smatch match;
        if (std::regex_match(name, match, leftover) && entry.is_regular_file(error) &&
            !entry.is_symlink(error) && SaverIsGone(match[1].str()))
            stale.push_back(entry.path());
    }
    for (const fs::path& path : stale)
        fs::remove(path, error);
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

StagedFileSet::Entry StagedFileSet::MakeEntry(const std::string& target) const {
    Entry entry;
    entry.target = target;
    entry.temporary = SideName(target, entries_.size(), ".new");
    entry.kept = SideName(target, entries_.size(), ".old");
    return entry;
}

bool StagedFileSet::Stage(const std::string& target, const std::string& bytes) {
    const Entry entry = MakeEntry(target);
    bool written = ClearName(entry.temporary);
    std::string why = "a folder stands at " + entry.temporary;
    if (written) {
        errno = 0;
        std::ofstream out(entry.temporary, std::ios::binary | std::ios::trunc);
        written = static_cast<bool>(out);
        if (written) {
            // Registered as soon as it exists, so that a failure removes it.
            entries_.push_back(entry);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            out.close();
            written = static_cast<bool>(out);
        }
        why = LastSystemError();
    }
    if (!written)
        Fail(target, why);
    return written;
}

bool StagedFileSet::StageCopyOf(const std::string& target, const std::string& source) {
    const Entry entry = MakeEntry(target);
    std::string why = source + " is no regular file, or a folder stands at " + entry.temporary;
    std::error_code error;
    bool staged =
        fs::is_regular_file(fs::symlink_status(source, error)) && ClearName(entry.temporary);
    if (staged) {
        fs::create_hard_link(source, entry.temporary, error);
        if (error) {
            error.clear();
            fs::copy_file(source, entry.temporary, error);
        }
        staged = !error;
        if (staged) {
            entries_.push_back(entry);
        } else {
            why = error.message();
            fs::remove(entry.temporary, error);
        }
    }
    if (!staged)
        Fail(target, why);
    return staged;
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
            if (fs::is_directory(status) || !ClearName(entry.kept))
                return false;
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
        if (fs::is_directory(status) || !ClearName(entry.kept))
            return false;
        // A second name for the old file keeps it while the new one takes its place.
        fs::create_hard_link(entry.target, entry.kept, error);
        if (error) {
            error.clear();
            fs::copy_file(entry.target, entry.kept, error);
            if (error) {
                why = error.message();
                return false;
            }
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
            entries_.clear();
            return false;
        }
    }
    RemoveLeftovers();
    entries_.clear();
    return true;
}

void StagedFileSet::Discard() {
    RemoveLeftovers();
    entries_.clear();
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

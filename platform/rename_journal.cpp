/*
 * Records a set of result renames in a journal file, and later completes, or gives up, the sets
 * whose process ended before finishing. WriteRenameJournal stores each temporary and final name
 * with the file identities that prove them. FinishInterruptedRuns scans a folder for journals of
 * ended processes, reads them back, checks every rename, does those still waiting, and removes the
 * journal. When a set cannot be completed, DropUnfinishedSet removes its markers and leftover
 * temporaries, and InterruptedRunText puts the outcome into words. The journal has to be written
 * before the first rename, since it captures what the final names hold at that moment.
 */
#include "platform/rename_journal.h"

#include "platform/descriptor_write.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

namespace fs = std::filesystem;

// A journal's name joins these parts around program and process, as in
// "tessary-renames.a-42.journal", with ".part" added while it is being written. RenameJournalPath
// builds the name and ParseJournalName takes it apart, so both depend on the same constants.
const std::string kJournalStart = "tessary-renames.";
const std::string kJournalEnd = ".journal";
const std::string kUnfinishedEnd = ".part";
const std::string kFirstLine = "tessary rename journal 1";
// Stands at the end of the text, so a journal that lacks its tail is refused by ReadJournalText.
const std::string kLastLine = "end";
// No run writes a journal near this size; a larger file is no journal of ours.
constexpr std::uintmax_t kJournalMax = std::uintmax_t(1) << 28;

std::string LeafOf(const std::string& path) {
    return fs::path(path).filename().string();
}

// A name as the journal holds it: the leaf of a file in the journal's folder, otherwise
// the whole name, so that a folder moved as a whole keeps its journal valid.
std::string StoredName(const std::string& name, const fs::path& folder) {
    // With the folder "/p", "/p/a.msh" is stored as "a.msh", while "/q/a.msh" stays whole. The
    // comparison is of the written paths; links are not resolved.
    const fs::path path(name);
    return path.parent_path() == folder ? path.filename().string() : name;
}

// Undoes StoredName against the folder where the journal is found now, so "a.msh" read in "/r"
// becomes "/r/a.msh" even if it was written in "/p".
std::string ResolvedName(const std::string& stored, const std::string& folder) {
    if (!stored.empty() && stored.front() == '/')
        return stored;
    return (fs::path(folder.empty() ? "." : folder) / stored).string();
}

// Device and inode identify the file whatever its name, so a different file put under the same
// name does not match. lstat keeps a link from standing in for its target.
bool IsFileOf(const std::string& path, dev_t device, ino_t inode) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_dev == device && status.st_ino == inode;
}

// A regular file of the running user with no other name.
bool IsOwnFile(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_uid == ::geteuid() && status.st_nlink == 1;
}

// Whether the final name holds what it held when the journal was written.
bool StandsAsLeft(const ResultRename& rename) {
    struct stat status {};
    // Only ENOENT proves that the name is free; after another error its state is unknown and
    // counts as changed.
    if (::lstat(rename.final.c_str(), &status) != 0)
        return !rename.earlierExists && errno == ENOENT;
    // A file replaced since then has another inode and fails here; one edited in place keeps its
    // inode and passes.
    return rename.earlierExists && status.st_dev == rename.earlierDevice &&
           status.st_ino == rename.earlierInode;
}

bool HasEnded(long process) {
    if (process == ::getpid())
        return true; // a process of that number that has ended before this one
    // Signal 0 delivers nothing and only tests for the process. EPERM means that it exists under
    // another user, so only ESRCH counts as ended.
    return ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

// The sizes precede the names, which follow each other without a separator: "a.tmp" and "a.msh"
// give "5 5" and then "a.tmpa.msh". Names holding spaces or line breaks are therefore read back
// unchanged.
std::string JournalText(const std::vector<ResultRename>& renames, const fs::path& folder) {
    std::ostringstream text;
    text << kFirstLine << '\n' << renames.size() << '\n';
    for (const ResultRename& rename : renames) {
        const std::string temporary = StoredName(rename.temporary, folder);
        const std::string final = StoredName(rename.final, folder);
        struct stat earlier {};
        // The state of the final name is taken from the disk here; the earlier fields of the given
        // rename are not used.
        const bool earlierExists = ::lstat(rename.final.c_str(), &earlier) == 0;
        text << (rename.marker ? 1 : 0) << ' ' << rename.device << ' ' << rename.inode << ' '
             << (earlierExists ? 1 : 0) << ' ' << (earlierExists ? earlier.st_dev : 0) << ' '
             << (earlierExists ? earlier.st_ino : 0) << ' ' << temporary.size() << ' '
             << final.size() << '\n'
             << temporary << final << '\n';
    }
    text << kLastLine << '\n';
    return text.str();
}

// The renames of a journal's text, names resolved in `folder`; false when the text is not
// a whole journal.
bool ReadJournalText(const std::string& text, const std::string& folder,
                     std::vector<ResultRename>& renames) {
    std::istringstream in(text);
    std::string line;
    std::size_t count = 0;
    // The line break after the count is consumed here, so that with a count of 0 the getline at
    // the end reads the closing line and not an empty rest.
    if (!std::getline(in, line) || line != kFirstLine || !(in >> count) || in.get() != '\n')
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        int marker = 0, earlierExists = 0;
        std::size_t temporarySize = 0, finalSize = 0;
        ResultRename rename;
        if (!(in >> marker >> rename.device >> rename.inode >> earlierExists >>
              rename.earlierDevice >> rename.earlierInode >> temporarySize >> finalSize) ||
            in.get() != '\n' || temporarySize + finalSize > text.size())
            return false;
        std::string names(temporarySize + finalSize, '\0');
        if (!in.read(names.data(), static_cast<std::streamsize>(names.size())) || in.get() != '\n')
            return false;
        rename.marker = marker != 0;
        rename.earlierExists = earlierExists != 0;
        rename.temporary = ResolvedName(names.substr(0, temporarySize), folder);
        rename.final = ResolvedName(names.substr(temporarySize), folder);
        renames.push_back(std::move(rename));
    }
    // Records read before a failure stay in `renames`, so the caller must not use the list after
    // false.
    return std::getline(in, line) && line == kLastLine;
}

bool ReadJournal(const std::string& path, const std::string& folder,
                 std::vector<ResultRename>& renames) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size > kJournalMax)
        return false;
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // A size that differs from the one asked first means a short read or a file that changed
    // meanwhile.
    return !in.bad() && text.size() == size && ReadJournalText(text, folder, renames);
}

// Finishes the renames of a journal; false, with the reason, when not every result can
// have its name.
bool FinishRenames(const std::vector<ResultRename>& renames, std::string& reason) {
    // A result is either named already or waiting as the temporary file the run made, with
    // its final name as the run left it; otherwise the set cannot be completed and nothing
    // is renamed.
    std::vector<bool> waiting(renames.size(), false);
    // Every rename is checked before one is made. Results that already have their names pass, so a
    // set interrupted halfway can be taken up again.
    for (std::size_t i = 0; i < renames.size(); ++i) {
        const ResultRename& rename = renames[i];
        if (IsFileOf(rename.final, rename.device, rename.inode))
            continue;
        if (!IsFileOf(rename.temporary, rename.device, rename.inode)) {
            reason = "the finished file for \"" + LeafOf(rename.final) + "\" is gone";
            return false;
        }
        if (!StandsAsLeft(rename)) {
            reason = "\"" + LeafOf(rename.final) + "\" has changed since";
            return false;
        }
        waiting[i] = true;
    }
    // A failure in this pass does not undo the renames made before it; the caller then drops the
    // set's markers.
    for (std::size_t i = 0; i < renames.size(); ++i) {
        const ResultRename& rename = renames[i];
        if (!waiting[i] || ::rename(rename.temporary.c_str(), rename.final.c_str()) == 0)
            continue;
        // Kept before IsFileOf, whose lstat may overwrite errno.
        const int error = errno;
        if (IsFileOf(rename.final, rename.device, rename.inode))
            continue; // another run finished this one meanwhile
        reason = "\"" + LeafOf(rename.final) + "\" could not get its name: " + std::strerror(error);
        return false;
    }
    return true;
}

struct JournalName {
    std::string program;
    long process = 0;
    bool unfinished = false; // the journal's own temporary name
};

bool ParseJournalName(const std::string& leaf, JournalName& name) {
    std::string rest = leaf;
    if (!rest.starts_with(kJournalStart))
        return false;
    rest.erase(0, kJournalStart.size());
    name.unfinished = rest.ends_with(kJournalEnd + kUnfinishedEnd);
    const std::string end = name.unfinished ? kJournalEnd + kUnfinishedEnd : kJournalEnd;
    if (!rest.ends_with(end))
        return false;
    rest.erase(rest.size() - end.size());
    // The last dash separates the process, so a program's name may hold dashes: "a-b-42" gives
    // "a-b" and 42. The length limit counts the dash and so allows nine digits, at most 999999999,
    // which fits a long and keeps std::stol from throwing.
    const std::size_t dash = rest.rfind('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == rest.size() ||
        rest.size() - dash > 10)
        return false;
    const std::string digits = rest.substr(dash + 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    name.program = rest.substr(0, dash);
    name.process = std::stol(digits);
    // Zero names no single process: kill would take it as the caller's process group.
    return name.process > 0;
}

} // namespace

std::string RenameJournalPath(const std::string& folder, const std::string& program,
                              pid_t process) {
    return (fs::path(folder.empty() ? "." : folder) /
            (kJournalStart + program + "-" + std::to_string(process) + kJournalEnd))
        .string();
}

// Returns 0 or an errno value. The text is written under the ".part" name and then renamed, so the
// journal's own name appears only after the write and the close have succeeded.
int WriteRenameJournal(const std::string& path, const std::vector<ResultRename>& renames) {
    const std::string text = JournalText(renames, fs::path(path).parent_path());
    const std::string unfinished = path + kUnfinishedEnd;
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
    int fd = ::open(unfinished.c_str(), flags, 0666);
    if (fd < 0 && errno == EEXIST && IsOwnFile(unfinished)) {
        // Left by an ended process of this number: this process writes no other.
        ::unlink(unfinished.c_str());
        fd = ::open(unfinished.c_str(), flags, 0666);
    }
    if (fd < 0)
        return errno;
    int error = WriteAll(fd, text);
    // close can report a write error that came late; an error of WriteAll came first and is kept.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(unfinished.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(unfinished.c_str());
    return error;
}

// Only markers lose their final names; other results already in place stay. A marker is removed
// whichever run wrote it, but a temporary only if it is still the recorded file. The returned
// leaves are those really removed.
std::vector<std::string> DropUnfinishedSet(const std::vector<ResultRename>& renames) {
    std::vector<std::string> removed;
    for (const ResultRename& rename : renames) {
        struct stat status {};
        if (rename.marker && ::lstat(rename.final.c_str(), &status) == 0 &&
            S_ISREG(status.st_mode) && ::unlink(rename.final.c_str()) == 0)
            removed.push_back(LeafOf(rename.final));
        if (IsFileOf(rename.temporary, rename.device, rename.inode))
            ::unlink(rename.temporary.c_str());
    }
    return removed;
}

std::vector<InterruptedRun> FinishInterruptedRuns(const std::string& folder) {
    const std::string where = folder.empty() ? "." : folder;
    // The journals are gathered before they are worked on, because the renames and removals below
    // change the folder being listed.
    std::vector<std::pair<std::string, JournalName>> journals;
    std::error_code error;
    for (fs::directory_iterator entry(where, error), end; !error && entry != end;
         entry.increment(error)) {
        JournalName name;
        const std::string path = entry->path().string();
        if (ParseJournalName(entry->path().filename().string(), name) && IsOwnFile(path) &&
            HasEnded(name.process))
            journals.emplace_back(path, name);
    }
    // Directory order is unspecified; sorting by path makes it repeatable. It compares text, so
    // process 10 comes before process 9 of the same program.
    std::sort(journals.begin(), journals.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<InterruptedRun> runs;
    for (const auto& [path, name] : journals) {
        // A journal cut short: its run renamed nothing.
        if (name.unfinished) {
            ::unlink(path.c_str());
            continue;
        }
        std::vector<ResultRename> renames;
        // A journal that cannot be read whole is left where it is: nothing is renamed for it and
        // no run is reported.
        if (!ReadJournal(path, where, renames))
            continue;
        InterruptedRun run;
        run.program = name.program;
        run.process = name.process;
        // The journal is removed only after the set is finished or dropped, so an interruption in
        // between leaves it for a later call. Its removal in both cases keeps the run from being
        // reported again.
        run.completed = FinishRenames(renames, run.reason);
        if (!run.completed)
            run.removedMarkers = DropUnfinishedSet(renames);
        ::unlink(path.c_str());
        runs.push_back(std::move(run));
    }
    return runs;
}

std::string InterruptedRunText(const InterruptedRun& run) {
    std::string text = "The last run of " + run.program + " (process " +
                       std::to_string(run.process) +
                       ") was interrupted while it put its results in place";
    if (run.completed)
        return text + "; the rest of them have now been put in place.";
    text += ", and its results cannot be completed: " + run.reason + ".";
    if (run.removedMarkers.empty())
        return text + " No file of it marks a finished run.";
    // One marker gives "a has been removed", two give "a and b have been removed".
    std::string names;
    for (const std::string& marker : run.removedMarkers)
        names += (names.empty() ? "" : " and ") + marker;
    return text + " " + names + (run.removedMarkers.size() == 1 ? " has" : " have") +
           " been removed, so that its results are not taken for a finished run.";
}

} // namespace platform

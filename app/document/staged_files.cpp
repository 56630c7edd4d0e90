#include "app/document/staged_files.h"

#include "platform/converter_sets.h"
#include "platform/descriptor_write.h"
#include "platform/fresh_file.h"
#include "platform/held_terminations.h"
#include "platform/input_file.h"
#include "platform/name_removal.h"
#include "platform/name_replacement.h"
#include "platform/planted_links.h"
#include "platform/project_folder_lock.h"
#include "platform/test_hooks.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::FolderOf;

constexpr std::string_view SAVE_PREFIX = ".tessary-save-";
constexpr std::string_view NEW_SUFFIX = ".new";
constexpr std::string_view KEPT_SUFFIX = ".old";

// The name of `target` without its folder.
std::string LeafOf(const std::string& target) {
    return target.substr(target.find_last_of('/') + 1);
}

bool IsMarker(const std::string& target) {
    const std::string leaf = LeafOf(target);
    return leaf == platform::PLANES_MARKER || leaf == platform::PLOT_MARKER;
}

// A name in the target's folder that no project file uses, which names the target where
// the folder can hold a name that long: ".tessary-save-<tag>-<number>-<target>" + `suffix`,
// else without "-<target>".
std::string SideName(const std::string& target, std::size_t number, std::string_view suffix) {
    const std::string leaf = LeafOf(target);
    std::string name =
        platform::MakeTemporaryName(SAVE_PREFIX, number, "-" + leaf + std::string(suffix));
    if (name.size() > NAME_MAX)
        name = platform::MakeTemporaryName(SAVE_PREFIX, number, suffix);
    return FolderOf(target) + name;
}

// Whether something stands at the name `name` of the folder open on `at`.
bool NameIsTaken(int at, const std::string& name) {
    struct stat status {};
    return ::fstatat(at, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

// The reason an entry judged cannot be kept aside.
const std::string REPLACED_MEANWHILE =
    "it was replaced by another process while it was put in place";

// The reason a side name cannot be used: something has taken it since it was chosen.
std::string TakenReason(const std::string& path) {
    return "something else has taken the name " + path;
}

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

// The leftovers of one save in a folder, by their tag.
struct SaveLeftoverGroup {
    std::vector<std::pair<std::string, SaveFileName>> fresh; // ".new": not put in place
    std::vector<std::pair<std::string, SaveFileName>> kept;  // ".old": earlier entries
};

std::string InterruptedSaveMessage(const std::string& folder, const SaveLeftoverGroup& group) {
    auto project = [](const SaveFileName& name) {
        return name.target.empty() ? std::string("a project file whose name is too long to be kept")
                                   : name.target;
    };
    std::string text = "The last save in " + platform::FolderForMessage(folder) +
                       " was stopped between its renames: of the files it writes, some are from "
                       "that save and the others from the save before it. It left:";
    for (const auto& [name, parsed] : group.kept)
        text += "\n" + name + ": the earlier " + project(parsed) + ", which that save replaced";
    for (const auto& [name, parsed] : group.fresh)
        text += "\n" + name + ": " + project(parsed) + " of that save, not put in place";
    return text + "\nThey stay in the folder until a save there after this message; compare them "
                  "with the project's files before you save.";
}

// Whether the held entry `file`, found in a folder, is the user's own and may go as a
// leftover: a regular file with no other name, or a link.
bool IsOwnLeftover(const platform::HeldFile& file) {
    const struct stat& status = file.Status();
    return platform::IsUsersRegularFile(file) ||
           (file.Exists() && S_ISLNK(status.st_mode) && status.st_uid == ::geteuid());
}

// A test stops the window just before the n-th removal of a save's leftovers, once they are
// judged: TESSARY_TEST_STOP_AT_LEFTOVER_REMOVAL=n (a hook of platform/test_hooks.h).
void LeftoverRemovalPointForTests(std::size_t removal) {
    platform::StopAtTestPoint("TESSARY_TEST_STOP_AT_LEFTOVER_REMOVAL", removal);
}

// The whole of the file open on `fd`, read from its start; 0, or the system's error.
int ReadAllOf(int fd, std::string& bytes) {
    char piece[1 << 16];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, piece, sizeof piece, at);
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.append(piece, static_cast<std::size_t>(got));
        at += got;
    }
}

// A fresh file made at the name of `path` in `folder`, never through a link or into a file
// that was there: its descriptor, or -1 with `why` set.
int MakeFresh(const platform::HeldFolder& folder, const std::string& path, std::string& why) {
    if (!folder.Exists()) {
        why = std::strerror(folder.OpenError());
        return -1;
    }
    const int fd = ::openat(folder.Descriptor(), LeafOf(path).c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        why = errno == EEXIST ? TakenReason(path) : std::strerror(errno);
    return fd;
}

// Copies the file open on `source` into a fresh file made at the name of `temporary` in
// `folder`, which `own` then holds: its descriptor, or -1 with `why` set when it cannot.
int CopyInto(const platform::HeldFolder& folder, const std::string& temporary, int source,
             platform::HeldFile& own, std::string& why) {
    std::string bytes;
    if (const int error = ReadAllOf(source, bytes); error != 0) {
        why = std::strerror(error);
        return -1;
    }
    const int fd = MakeFresh(folder, temporary, why);
    if (fd < 0)
        return -1;
    own = platform::HeldFile::Hold(fd);
    if (const int error = platform::WriteAll(fd, bytes); error != 0) {
        ::close(fd);
        platform::RemoveOwnName(folder.Descriptor(), LeafOf(temporary), own);
        own = {};
        why = std::strerror(error);
        return -1;
    }
    // The copy's record is the file as written, which every later proof compares.
    own.Rewritten(fd);
    return fd;
}

// A descriptor of the regular file that `in` reads, as `opening` left it, `path` naming it;
// -1 with `why` set when there is none.
int ReadingDescriptor(std::FILE* in, const platform::InputOpening& opening, const std::string& path,
                      std::string& why) {
    if (in == nullptr) {
        why = path + ": " + opening.reason;
        return -1;
    }
    const int fd = ::fcntl(::fileno(in), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        why = path + ": " + std::strerror(errno);
    std::fclose(in);
    return fd;
}

// A descriptor of the regular file at `path` open for reading, never through a link; -1 with
// `why` set when there is none.
int OpenRegular(const std::string& path, std::string& why) {
    std::FILE* in = nullptr;
    const platform::InputOpening opening = platform::OpenInputFile(path, in);
    return ReadingDescriptor(in, opening, path, why);
}

// The same for the entry `leaf` of the held `folder`.
int OpenRegular(const platform::HeldFolder& folder, const std::string& leaf, std::string& why) {
    std::FILE* in = nullptr;
    const platform::InputOpening opening = platform::OpenInputFile(folder, leaf, in);
    return ReadingDescriptor(in, opening, folder.EntryName(leaf), why);
}

} // namespace

std::optional<SaveFileName> ParseSaveFileName(const std::string& leaf) {
    for (const bool kept : {false, true}) {
        const std::string_view suffix = kept ? KEPT_SUFFIX : NEW_SUFFIX;
        if (!leaf.starts_with(SAVE_PREFIX) || !leaf.ends_with(suffix))
            continue;
        // "<tag>-<number>", then "-<target>" where the name has it.
        const std::string middle =
            leaf.substr(SAVE_PREFIX.size(), leaf.size() - SAVE_PREFIX.size() - suffix.size());
        const std::size_t dash = middle.find('-');
        const std::size_t targetDash =
            dash == std::string::npos ? std::string::npos : middle.find('-', dash + 1);
        const std::string target =
            targetDash == std::string::npos ? std::string() : middle.substr(targetDash + 1);
        if (targetDash != std::string::npos && target.empty())
            continue;
        const auto name = platform::ParseTemporaryName(
            std::string(SAVE_PREFIX) + middle.substr(0, targetDash) + std::string(suffix),
            SAVE_PREFIX, suffix);
        if (name)
            return SaveFileName{name->run, name->number, target, kept};
    }
    return std::nullopt;
}

void StagedFileSet::Fail(const std::string& target, const std::string& why) {
    failed_ = target;
    why_ = why;
}

SaveLeftoverReport SweepSaveLeftovers(const std::string& folder,
                                      const std::vector<FileStamp>& told) {
    SaveLeftoverReport report;
    // What the sweep removes, the run marks prove ended, with or without the lock: a folder
    // used without it is said once, not at each open.
    const platform::ProjectFolderLock lock(folder, platform::FolderLocks::Kind::Exclusive,
                                           platform::ProjectFolderLock::UnlockedNotice::Once);
    if (!lock.Failure().empty()) {
        report.failure = lock.Failure();
        report.cancelled = lock.Cancelled();
        return report;
    }
    // Listed, stamped, held and removed in the folder the lock holds, wherever it is moved
    // meanwhile; its name serves the message.
    const platform::HeldFolder& held = lock.Folder();
    std::vector<std::string> sideFiles;
    std::map<std::string, SaveLeftoverGroup> saves;
    for (const std::string& name : platform::NamesIn(held)) {
        if (platform::ParseSideFileName(name))
            sideFiles.push_back(name);
        else if (const auto save = ParseSaveFileName(name))
            (save->kept ? saves[save->tag].kept : saves[save->tag].fresh).emplace_back(name, *save);
    }
    for (const std::string& name : sideFiles)
        platform::RemoveEndedRunLeftover(held, name);
    // A live save's temporaries stand while it stages and asks, its kept copies only while
    // it holds the lock: with the lock held here, no live save has any while none marks the
    // folder.
    const bool saveAtWork = platform::OtherRunIn(held) != platform::RunPresence::None;
    std::size_t removal = 0;
    for (auto& [tag, group] : saves) {
        for (auto* names : {&group.fresh, &group.kept})
            std::sort(names->begin(), names->end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<FileStamp> files;
        for (const auto* names : {&group.kept, &group.fresh})
            for (const auto& [name, parsed] : *names)
                files.push_back(StampOf(held.Descriptor(), name));
        // Kept copies beside files not put in place: the save had put some of its files in
        // place and not the others.
        const bool interrupted = !group.fresh.empty() && !group.kept.empty();
        if (interrupted && !std::all_of(files.begin(), files.end(), [&](const auto& file) {
                return std::find(told.begin(), told.end(), file) != told.end();
            })) {
            report.message +=
                (report.message.empty() ? "" : "\n\n") + InterruptedSaveMessage(folder, group);
            report.named.insert(report.named.end(), files.begin(), files.end());
            continue;
        }
        if (saveAtWork)
            continue;
        for (const auto* names : {&group.fresh, &group.kept})
            for (const auto& [name, parsed] : *names)
                if (const auto file = platform::HeldFile::HoldAt(held.Descriptor(), name);
                    IsOwnLeftover(file)) {
                    LeftoverRemovalPointForTests(++removal);
                    platform::RemoveNameOf(held, name, file);
                }
    }
    return report;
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
    auto place = std::find_if(places_.begin(), places_.end(),
                              [&](const TargetFolder& known) { return known.name == folder; });
    if (place == places_.end()) {
        const auto given = std::find_if(given_.begin(), given_.end(),
                                        [&](const auto& held) { return held.Name() == folder; });
        const platform::HeldFolder held =
            given != given_.end() ? *given : platform::HeldFolder::Open(folder);
        places_.push_back(
            {folder, held, std::make_unique<platform::RunMark>(held), given != given_.end()});
        place = places_.end() - 1;
    }
    Entry entry;
    entry.folder = place->folder;
    entry.target = target;
    // A name something already has (another process's, a leftover) is passed over.
    const int at = entry.folder.Descriptor();
    do {
        entry.temporary = SideName(target, nextNumber_, ".new");
        entry.kept = SideName(target, nextNumber_, ".old");
        ++nextNumber_;
    } while (NameIsTaken(at, LeafOf(entry.temporary)) || NameIsTaken(at, LeafOf(entry.kept)));
    return entry;
}

void StagedFileSet::Clear() {
    entries_.clear();
    places_.clear();
    proof_ = {};
}

StagedFileSet::Descriptor::~Descriptor() {
    if (fd >= 0)
        ::close(fd);
}

bool StagedFileSet::Stage(const std::string& target, const std::string& bytes) {
    const Entry entry = MakeEntry(target);
    std::string why;
    const int fd = MakeFresh(entry.folder, entry.temporary, why);
    if (fd < 0) {
        Fail(target, why);
        return false;
    }
    // Registered as soon as it exists, so that a failure removes it.
    entries_.push_back(entry);
    int error = platform::WriteAll(fd, bytes);
    entries_.back().own = platform::HeldFile::Hold(fd);
    // Held open past the close, which reports a write that failed late.
    entries_.back().file = std::make_shared<const Descriptor>(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (entries_.back().file->fd < 0 && error == 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        Fail(target, std::strerror(error));
    return error == 0;
}

bool StagedFileSet::StageCopyOf(const std::string& target, const std::string& source) {
    std::string why;
    const int original = OpenRegular(source, why);
    if (original < 0) {
        Fail(target, why);
        return false;
    }
    return StageOpenedCopy(target, original, AT_FDCWD, source, source);
}

bool StagedFileSet::StageCopyOf(const std::string& target, const platform::HeldFolder& folder,
                                const std::string& leaf) {
    std::string why;
    const int original = OpenRegular(folder, leaf, why);
    if (original < 0) {
        Fail(target, why);
        return false;
    }
    return StageOpenedCopy(target, original, folder.Descriptor(), leaf, folder.EntryName(leaf));
}

bool StagedFileSet::StageOpenedCopy(const std::string& target, int opened, int sourceAt,
                                    const std::string& name, const std::string& source) {
    const auto original = std::make_shared<const Descriptor>(opened);
    Entry entry = MakeEntry(target);
    std::string why;
    const platform::HeldFile held = platform::HeldFile::Hold(original->fd);
    // A test replaces the source here: TESSARY_TEST_STOP_AT_STAGE_LINK=n stops the n-th entry.
    platform::StopAtTestPoint("TESSARY_TEST_STOP_AT_STAGE_LINK", entries_.size());
    // Neither a second name nor a copy replaces anything that has taken the name; the second
    // name is the file held, whatever `source` holds by then.
    const int at = entry.folder.Descriptor();
    const std::string temporary = LeafOf(entry.temporary);
    const int error = platform::GiveSecondName(held, sourceAt, name, at, temporary);
    if (error == 0) {
        // A source that another entry stages too gets a new status with its second name.
        NoteOwnChangeOf(held.Identity(), at, temporary);
        // The second name is the commit's own only while it is the very file held; one that
        // another file took goes, while it is but a second name of what `source` holds now.
        if (!held.StandsAt(at, temporary)) {
            const platform::HeldFile linked = platform::HeldFile::HoldAt(at, temporary);
            if (linked.Exists() && linked.StandsAt(sourceAt, name))
                platform::RemoveNameOf(entry.folder, temporary, linked);
            Fail(target, source + " was replaced while it was staged");
            return false;
        }
        entry.own = held;
        entry.own.NoteOwnChange(at, temporary);
        entry.file = original;
    } else if (error != EEXIST) {
        // No second name where the file system gives none (platform::NoSecondNames), nor
        // across file systems, nor from a source name that no longer holds it: a copy of the
        // file held.
        const int copy = CopyInto(entry.folder, entry.temporary, original->fd, entry.own, why);
        if (copy < 0) {
            Fail(target, source + ": " + why);
            return false;
        }
        entry.file = std::make_shared<const Descriptor>(copy);
    } else {
        Fail(target, TakenReason(entry.temporary));
        return false;
    }
    entry.source = Closure{held.Status().st_mode, held.Status().st_gid};
    entries_.push_back(std::move(entry));
    return true;
}

void StagedFileSet::StageRemoval(const std::string& target) {
    Entry entry = MakeEntry(target);
    entry.temporary.clear();
    entries_.push_back(entry);
}

std::string StagedFileSet::PutBackFailures() const {
    if (notPutBack_.empty())
        return {};
    std::string text = "\nThese files could not be put back as they were:";
    for (const std::string& line : notPutBack_)
        text += "\n" + line;
    return text;
}

std::string StagedFileSet::WhyIrreplaceable(const Entry& entry) {
    // The rule of both sides (platform/name_replacement.h): a folder, a FIFO, device or
    // socket and any name under /dev, /proc or /sys are refused; a link goes as a name.
    const platform::StandingName standing = platform::WhatStandsAt(
        entry.folder, LeafOf(entry.target), platform::WholeFolderOf(entry.target));
    if (const int refusal = platform::ReplacementRefusal(standing))
        return platform::RefusalReason(standing, refusal);
    if (standing.holder == platform::NameHolder::Nothing)
        return {};
    const struct stat& status = standing.status;
    // In a sticky folder only the entry's owner, the folder's owner or the superuser may move
    // or replace an entry.
    struct stat folder {};
    const uid_t user = ::geteuid();
    if (::fstat(entry.folder.Descriptor(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 &&
        user != 0 && status.st_uid != user && folder.st_uid != user)
        return std::string(S_ISLNK(status.st_mode) ? "it is another user's link"
                                                   : "it is another user's file") +
               " in a folder where only its owner may move or replace it";
    return {};
}

int StagedFileSet::KeepEarlierMode(const Entry& entry, const struct stat& earlier) {
    if (!entry.file)
        return EBADF;
    int error = platform::TakeModeOf(entry.file->fd, earlier.st_mode, earlier.st_gid);
    if (error == 0 && entry.source)
        error = platform::NarrowModeTo(entry.file->fd, entry.source->mode, entry.source->group);
    return error;
}

bool StagedFileSet::KeepEarlier(Entry& entry, const struct stat& earlier, bool& movedAside,
                                std::string& why) {
    const int at = entry.folder.Descriptor();
    const std::string target = LeafOf(entry.target), kept = LeafOf(entry.kept);
    if (NameIsTaken(at, kept)) {
        why = TakenReason(entry.kept);
        return false;
    }
    // The entry judged, held before it is given the kept name.
    const platform::HeldFile held = platform::HeldFile::HoldAt(at, target);
    if (!held.Exists() || held.Status().st_dev != earlier.st_dev ||
        held.Status().st_ino != earlier.st_ino) {
        why = REPLACED_MEANWHILE;
        return false;
    }
    int error = 0;
    bool copied = false;
    if (entry.temporary.empty() || !S_ISREG(earlier.st_mode)) {
        // A removal's target, and a link or any other entry that is no regular file, steps
        // aside as it is: a link is kept as the link, never as a copy of what it points to.
        error =
            ::renameat2(at, target.c_str(), at, kept.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
        // A file system without the flag (NFS) takes a plain rename, proven just before it
        // acts: the entry is still the one held, and its kept name still free.
        if (error == EINVAL) {
            if (!held.StandsAt(at, target)) {
                why = REPLACED_MEANWHILE;
                return false;
            }
            if (NameIsTaken(at, kept)) {
                why = TakenReason(entry.kept);
                return false;
            }
            error = ::renameat(at, target.c_str(), at, kept.c_str()) == 0 ? 0 : errno;
        }
        movedAside = error == 0;
    } else {
        // A second name for the old file keeps it while the new one takes its place; the file
        // of another user is kept as a copy of the user's own, which the next open or save can
        // remove should the save be stopped (a second name of another user's file in a sticky
        // folder could never be), and so is a file where the file system gives no second name.
        error = earlier.st_uid == ::geteuid() ? platform::GiveSecondName(held, at, target, at, kept)
                                              : EPERM;
        if (error != 0 && error != EEXIST) {
            // Copied from the very file held.
            const int earlierFile =
                ::openat(at, target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (earlierFile < 0) {
                why = entry.target + ": " + std::strerror(errno);
                return false;
            }
            platform::HeldFile copy;
            const int fd = held.IsOpenOn(earlierFile)
                               ? CopyInto(entry.folder, entry.kept, earlierFile, copy, why)
                               : -1;
            ::close(earlierFile);
            if (fd < 0) {
                if (why.empty())
                    why = REPLACED_MEANWHILE;
                return false;
            }
            // Put back, the copy has the earlier file's mode and group.
            platform::TakeModeOf(fd, earlier.st_mode, earlier.st_gid);
            ::close(fd);
            entry.keptMade = true;
            entry.keptOwn = copy;
            copied = true;
            error = 0;
        }
    }
    if (error != 0) {
        why = error == EEXIST ? TakenReason(entry.kept) : std::strerror(error);
        return false;
    }
    if (copied)
        return true;
    // A test replaces the kept entry here: TESSARY_TEST_STOP_AT_SAVE_KEPT=n stops the n-th.
    platform::StopAtTestPoint("TESSARY_TEST_STOP_AT_SAVE_KEPT",
                              static_cast<std::size_t>(&entry - entries_.data()));
    // The kept name is the commit's only while it holds the entry judged.
    if (!held.StandsAt(at, kept)) {
        why = "its earlier file, kept as " + entry.kept +
              ", was removed or replaced by another process";
        return false;
    }
    entry.keptMade = true;
    entry.keptOwn = held;
    return true;
}

bool StagedFileSet::Place(Entry& entry, std::string& why) {
    // Replaced or removed as a name, by the one rule of both sides: a link goes, whatever it
    // leads to, never the file it leads to; a folder, a FIFO, device or socket and any name
    // under /dev, /proc or /sys are refused.
    const auto [folder, fresh] = wholeFolders_.try_emplace(platform::FolderOf(entry.target));
    if (fresh)
        folder->second = platform::WholeFolderOf(entry.target);
    const int at = entry.folder.Descriptor();
    const std::string target = LeafOf(entry.target);
    const platform::StandingName standing =
        platform::WhatStandsAt(entry.folder, target, folder->second);
    if (const int refusal = platform::ReplacementRefusal(standing)) {
        why = platform::RefusalReason(standing, refusal);
        return false;
    }
    const bool existed = standing.holder != platform::NameHolder::Nothing;
    const struct stat& earlier = standing.status;
    bool movedAside = false;
    if (existed && !KeepEarlier(entry, earlier, movedAside, why))
        return false;
    if (!entry.temporary.empty()) {
        // The mode changes through the staged file's descriptor; only the staged file is put
        // in place: a file another process put at its temporary name is not.
        int failed = existed && S_ISREG(earlier.st_mode) ? KeepEarlierMode(entry, earlier) : 0;
        const std::string temporary = LeafOf(entry.temporary);
        if (failed == 0 && !entry.own.StandsAt(at, temporary)) {
            why = "the temporary file " + entry.temporary +
                  " was removed or replaced by another process";
            entry.placed = movedAside;
            return false;
        }
        if (failed == 0 && ::renameat(at, temporary.c_str(), at, target.c_str()) != 0)
            failed = errno;
        if (failed != 0) {
            why = std::strerror(failed);
            // An entry moved aside goes back with the put-back.
            entry.placed = movedAside;
            return false;
        }
        NoteOwnChangeOf(entry.own.Identity(), at, target);
    }
    // Its second name and the rename over its name change the earlier file's status too: it
    // may be the file another entry stages (a deck renumbered).
    if (entry.keptMade)
        NoteOwnChangeOf({earlier.st_dev, earlier.st_ino}, at, LeafOf(entry.kept));
    entry.placed = true;
    return true;
}

void StagedFileSet::PutBack(bool markers) {
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        if (!entry->placed || (!markers && IsMarker(entry->target)))
            continue;
        entry->placed = false;
        const int at = entry->folder.Descriptor();
        const std::string target = LeafOf(entry->target), kept = LeafOf(entry->kept);
        // A target that another program has taken since keeps that program's file: its
        // earlier entry is not put back over it.
        if (NameIsTaken(at, target) && (entry->temporary.empty() || !HoldsOwnFile(*entry)))
            continue;
        int error = 0;
        if (entry->keptMade) {
            // Only the entry kept aside goes back: a file another program put at its name
            // does not.
            error = !entry->keptOwn.StandsAt(at, kept)                      ? ENOENT
                    : ::renameat(at, kept.c_str(), at, target.c_str()) == 0 ? 0
                                                                            : errno;
            // The rename changes the earlier file's status: it may be the file an entry put
            // back after this one staged (a deck renumbered).
            if (error == 0)
                NoteOwnChangeOf(entry->keptOwn.Identity(), at, target);
            // Put back, or left where it is kept for the user: no longer the commit's to remove.
            entry->keptMade = false;
        } else if (!entry->temporary.empty()) {
            error = platform::RemoveNameOf(entry->folder, target, entry->own);
        }
        if (error != 0)
            notPutBack_.push_back(entry->target +
                                  (NameIsTaken(at, kept)
                                       ? " (its earlier file is kept as " + entry->kept + ")"
                                       : std::string()) +
                                  ": " + std::strerror(error));
    }
}

bool StagedFileSet::Commit() {
    failedAfterPlacing_ = false;
    placed_.clear();
    notPutBack_.clear();
    wholeFolders_.clear();
    for (const Entry& entry : entries_) {
        if (const std::string why = WhyIrreplaceable(entry); !why.empty()) {
            Fail(entry.target, why);
            RemoveLeftovers();
            Clear();
            return false;
        }
    }
    for (const auto& [target, lost] :
         {MovedFolder(), LostFolderLock("the files of this change were staged")}) {
        if (lost.empty())
            continue;
        Fail(target, lost);
        RemoveLeftovers();
        Clear();
        return false;
    }
    // A logout or a closed terminal waits until the files are all in place or all back.
    const platform::TerminationsHeld held;
    bool markerReached = false;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        SavePointForTests(i);
        // Before the first success marker goes in place, the commit proves the set it vouches
        // for; what it cannot prove is taken back, nothing of the commit left.
        if (!markerReached && !entries_[i].temporary.empty() && IsMarker(entries_[i].target)) {
            markerReached = true;
            if (const auto [target, why] = Unproven(i, "the files of this change were staged");
                !why.empty()) {
                // The set is no longer the earlier one whole: its markers stay withdrawn.
                Fail(target, why + "; nothing of this change was kept, and no earlier " +
                                 "success marker is put back over the files another program "
                                 "changed");
                PutBack(false);
                RemoveLeftovers();
                Clear();
                return false;
            }
        }
        if (std::string why; !Place(entries_[i], why)) {
            Fail(entries_[i].target, why);
            PutBack(true);
            RemoveLeftovers();
            Clear();
            return false;
        }
    }
    SavePointForTests(entries_.size());
    if (const auto [target, why] =
            Unproven(entries_.size(), "the files of this change were put in place");
        !why.empty()) {
        Fail(target, why);
        failedAfterPlacing_ = true;
        RemoveLeftovers();
        Clear();
        return false;
    }
    for (const Entry& entry : entries_)
        placed_.emplace_back(entry.target, entry.temporary.empty()
                                               ? FileStamp{}
                                               : platform::StampOfStatus(entry.own.Status()));
    RemoveLeftovers();
    Clear();
    return true;
}

std::vector<std::string> StagedFileSet::Folders() const {
    std::vector<std::string> folders;
    for (const TargetFolder& place : places_)
        folders.push_back(place.name);
    return folders;
}

std::pair<std::string, std::string> StagedFileSet::LostFolderLock(const std::string& what) const {
    // The locks are the action's, taken once per folder by its identity: each folder of the
    // commit, by whichever name it was given, asks after the lock of that identity.
    for (const TargetFolder& place : places_) {
        if (platform::FolderLocks::KeepHeldLocksOf(place.folder) == 0)
            continue;
        return {FirstTargetIn(place.name), platform::LockFileLostLine(place.name, what)};
    }
    return {};
}

std::pair<std::string, std::string> StagedFileSet::MovedFolder() const {
    // The folder locked is found by its name: it must be the one the files were staged in. A
    // folder given held is the one locked, wherever it is.
    for (const TargetFolder& place : places_) {
        if (place.given)
            continue;
        const auto named = platform::FolderIdentityOf(place.name);
        const auto held =
            place.folder.Exists() ? std::optional(place.folder.Identity()) : std::nullopt;
        if (named != held)
            return {FirstTargetIn(place.name),
                    "the folder \"" + platform::FolderForMessage(place.name) +
                        "\" was moved or replaced while the files of this change were staged"};
    }
    return {};
}

std::string StagedFileSet::FirstTargetIn(const std::string& folder) const {
    const auto first = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return FolderOf(entry.target) == folder;
    });
    return first != entries_.end() ? first->target : folder;
}

void StagedFileSet::NoteOwnChangeOf(const platform::FileIdentity& file, int at,
                                    const std::string& name) {
    for (Entry& entry : entries_)
        if (!entry.temporary.empty() && entry.own.Exists() && entry.own.Identity() == file)
            entry.own.NoteOwnChange(at, name);
}

platform::PlacedFile StagedFileSet::PlacedFileOf(const Entry& entry,
                                                 const platform::HeldFile& file) {
    return {entry.target, file, entry.folder, LeafOf(entry.target)};
}

bool StagedFileSet::HoldsOwnFile(const Entry& entry) {
    return !entry.temporary.empty() && platform::HoldsOwnFile(PlacedFileOf(entry, entry.own));
}

std::vector<platform::PlacedFile> StagedFileSet::WrittenFiles() const {
    std::vector<platform::PlacedFile> written;
    for (const Entry& entry : entries_)
        if (!entry.temporary.empty())
            written.push_back(PlacedFileOf(entry, entry.own));
    return written;
}

std::vector<platform::PlacedFile> StagedFileSet::MarkerFiles() const {
    std::vector<platform::PlacedFile> markers;
    for (const Entry& entry : entries_) {
        if (!IsMarker(entry.target))
            continue;
        const auto known = std::find_if(markers.begin(), markers.end(),
                                        [&](const auto& m) { return m.path == entry.target; });
        const platform::HeldFile own = entry.temporary.empty() ? platform::HeldFile{} : entry.own;
        if (known == markers.end())
            markers.push_back(PlacedFileOf(entry, own));
        else if (own.Exists())
            known->file = own;
    }
    return markers;
}

std::pair<std::string, std::string> StagedFileSet::Unproven(std::size_t placed,
                                                            const std::string& what) const {
    using Fault = platform::SetVerdict::Fault;
    std::vector<platform::PlacedFile> written;
    for (std::size_t i = 0; i < placed; ++i)
        if (!entries_[i].temporary.empty())
            written.push_back(PlacedFileOf(entries_[i], entries_[i].own));
    // The window never takes a lost lock again: a lost lock fails the commit.
    std::string lostTarget;
    const platform::SetVerdict verdict = platform::ProveSetStage(
        [&] {
            const auto [target, lost] = LostFolderLock(what);
            lostTarget = target;
            return platform::LockCheck{lost};
        },
        written, proof_, MarkerFiles(), platform::VouchesFor);
    std::string target, why;
    switch (verdict.fault) {
    case Fault::None:
        return {};
    case Fault::LockLost:
        target = lostTarget;
        why = verdict.lockLossReason;
        break;
    case Fault::Mixed:
    case Fault::Replaced:
        target = verdict.firstReplaced;
        why = "another program put its files in the folder at the same time";
        break;
    case Fault::Unproven:
        target = placed < entries_.size() ? entries_[placed].target
                 : written.empty()        ? std::string()
                                          : written.back().path;
        why = verdict.unproven;
        break;
    }
    // Where another's set has replaced all that the commit placed, it stays as it is.
    const platform::MarkerWithdrawal& withdrawal = verdict.withdrawal;
    for (const std::string& marker : withdrawal.removed)
        why += "; " + marker + " is removed, so that it marks no set that cannot be vouched for";
    for (const std::string& marker : withdrawal.standing)
        why += "; " + marker + " could not be removed";
    for (const std::string& marker : withdrawal.kept)
        why += "; another program's " + marker + " stands over its own files only and stays";
    return {target, why};
}

bool StagedFileSet::LockAndCommit() {
    const platform::ProjectFolderLock lock(Folders(), platform::FolderLocks::Kind::Exclusive);
    if (!lock.Failure().empty()) {
        Fail(entries_.empty() ? std::string() : entries_.front().target, lock.Failure());
        RemoveLeftovers();
        Clear();
        return false;
    }
    return Commit();
}

void StagedFileSet::Discard() {
    RemoveLeftovers();
    Clear();
}

void StagedFileSet::RemoveLeftovers() {
    for (const Entry& entry : entries_) {
        const int at = entry.folder.Descriptor();
        if (!entry.placed && !entry.temporary.empty())
            platform::RemoveOwnName(at, LeafOf(entry.temporary), entry.own);
        if (entry.keptMade)
            platform::RemoveOwnName(at, LeafOf(entry.kept), entry.keptOwn);
    }
}

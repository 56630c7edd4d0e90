#include "tools/common/output_place.h"

#include "platform/held_terminations.h"
#include "platform/name_removal.h"
#include "platform/name_replacement.h"
#include "platform/run_temporary_name.h"
#include "platform/set_proof.h"
#include "platform/standard_streams.h"
#include "tools/common/run_terminations.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/capability.h>
#include <linux/fs.h>
#include <map>
#include <optional>
#include <set>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::FolderOf;

// The longest name of one folder entry.
constexpr std::size_t kNameMax = NAME_MAX;
// How many fresh temporary names a run tries, while files are in the way, before it gives up.
constexpr int kTemporaryTries = 100;

// What removes the run's temporary files when a signal ends it while it waits for a folder.
void (*temporaryCleanup)() = nullptr;

// The program's own name as it may stand in a file name.
const std::string& ProgramTag() {
    static const std::string tag = platform::RunTemporaryTag(program_invocation_short_name);
    return tag;
}

std::string LeafOf(const std::string& name) {
    return fs::path(name).filename().string();
}

// The name with its folder made whole, the name itself never followed: the entry that a
// rename replaces, as messages and keys name it.
std::string NameInWholeFolder(const std::string& name, const std::string& wholeFolder) {
    const std::string leaf = LeafOf(name);
    return wholeFolder == "/" ? "/" + leaf : wholeFolder + "/" + leaf;
}

// A temporary name of this program split up: the name it was made for (whole, or cut short
// and followed by "~<number>") and the token of the run that made it; no token when it is
// none.
struct TemporaryParts {
    std::string stem;
    std::string token;
};

TemporaryParts PartsOf(const std::string& leaf) {
    platform::RunTemporaryParts parts;
    if (!platform::ParseRunTemporaryName(leaf, parts) || parts.program != ProgramTag())
        return {};
    return {parts.stem, parts.token};
}

// Whether a stem "<prefix>~<number>" is the shortened form of a temporary of `leaf`, as
// TemporaryName makes it: the whole leaf followed by the number, or the leaf cut short so
// that the temporary name fills a folder entry (less the bytes of a UTF-8 character).
bool IsShortenedStem(const std::string& stem, const std::string& leaf, std::size_t entrySize) {
    const std::size_t tilde = stem.rfind('~');
    if (tilde == std::string::npos || tilde + 1 == stem.size() ||
        stem.find_first_not_of("0123456789", tilde + 1) != std::string::npos)
        return false;
    if (tilde == leaf.size())
        return stem.compare(0, tilde, leaf) == 0;
    return tilde > 0 && tilde < leaf.size() && leaf.compare(0, tilde, stem, 0, tilde) == 0 &&
           entrySize + 3 >= kNameMax;
}

// The temporary files of this program in one folder made by other processes, listed once
// per run: by the result name they were made for, and those of shortened names apart.
struct Leftovers {
    std::unordered_multimap<std::string, std::string> byStem; // stem -> file name
    std::vector<std::string> shortened;                       // file names
};

// What the check of a folder found: 0 or the system error code of why the running user may
// not make, rename and remove files in it, and what statx says of it.
struct FolderVerdict {
    int error = 0;
    struct statx status {};
};

// A folder the run writes in, held from the first name the run finds in it until the run
// has put its results in place or given them up (FORGET_RUN_FOLDERS): every call on its
// entries goes from its descriptor, so that the run acts in the folder it found, and locked,
// wherever that is moved meanwhile. Its whole name, found once, serves messages and keys.
struct RunFolder {
    platform::HeldFolder held;
    std::string whole;
    bool marked = false;                  // platform::MarkRunIn
    std::optional<FolderVerdict> verdict; // asked once while the run finds its places
    std::optional<Leftovers> leftovers;   // listed once
};

// The run's folders, by the folder as the program named it.
std::unordered_map<std::string, RunFolder>& RunFolders() {
    static auto* folders = new std::unordered_map<std::string, RunFolder>();
    return *folders;
}

// The run's folder of `name`, held from now on; none (errno set) where it is no folder.
RunFolder* RunFolderOf(const std::string& name) {
    const std::string folder = FolderOf(name);
    const auto known = RunFolders().find(folder);
    if (known != RunFolders().end())
        return &known->second;
    const std::string whole = platform::WholeFolderOf(name);
    if (whole.empty())
        return nullptr;
    RunFolder found{platform::HeldFolder::Open(folder, whole), whole, false, {}, {}};
    if (!found.held.Exists())
        return nullptr;
    return &RunFolders().emplace(folder, std::move(found)).first->second;
}

void RemoveLeftover(const platform::HeldFolder& folder, const std::string& leaf) {
    RemovalPointForTests();
    platform::RemoveEndedRunLeftover(folder, leaf);
}

// The temporaries of this program that other runs made in the folder held, read straight from
// its entries.
Leftovers ListLeftovers(const platform::HeldFolder& folder) {
    Leftovers leftovers;
    for (const std::string& leaf : platform::NamesIn(folder)) {
        const TemporaryParts parts = PartsOf(leaf);
        if (parts.token.empty() || parts.token == platform::RunToken())
            continue; // no temporary, or one of this run's
        leftovers.byStem.emplace(parts.stem, leaf);
        if (parts.stem.find('~') != std::string::npos)
            leftovers.shortened.push_back(leaf);
    }
    return leftovers;
}

// Removes the temporary files that ended runs of this program left for the place's result,
// and no other file.
void RemoveLeftoversOf(const OutputPlace& place) {
    RunFolder* runFolder = RunFolderOf(place.name);
    if (runFolder == nullptr || runFolder->held.Identity() != place.folder.Identity())
        return;
    if (!runFolder->leftovers)
        runFolder->leftovers = ListLeftovers(place.folder);
    Leftovers& leftovers = *runFolder->leftovers;
    const platform::HeldFolder& folder = place.folder;
    const std::string leaf = place.finalName.substr(place.leafFrom);
    const auto [first, last] = leftovers.byStem.equal_range(leaf);
    for (auto it = first; it != last; ++it)
        RemoveLeftover(folder, it->second);
    leftovers.byStem.erase(first, last);
    std::erase_if(leftovers.shortened, [&](const std::string& name) {
        if (!IsShortenedStem(PartsOf(name).stem, leaf, name.size()))
            return false;
        RemoveLeftover(folder, name);
        return true;
    });
}

// A temporary name beside `finalName`: the whole name with the program's end when it fits
// and `shortened` is false, otherwise the name cut short with a number new to this run.
std::string TemporaryName(const std::string& finalName, bool shortened) {
    static unsigned long serial = 0;
    return platform::MakeRunTemporaryName(finalName, ProgramTag(), platform::RunToken(), shortened,
                                          serial);
}

bool DeniedError(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// What statx says of the entry `name` in the folder open on `at` (the folder itself for an
// empty name), a last link not followed: 0 or the system error code.
int StatusOf(int at, const char* name, struct statx& status) {
    return ::statx(at, name, AT_SYMLINK_NOFOLLOW | (*name == '\0' ? AT_EMPTY_PATH : 0),
                   STATX_BASIC_STATS | STATX_MNT_ID, &status) == 0
               ? 0
               : errno;
}

bool HasAttribute(const struct statx& status, std::uint64_t attribute) {
    return (status.stx_attributes_mask & attribute) != 0 &&
           (status.stx_attributes & attribute) != 0;
}

// Whether a regular file or a folder (the entry `name` in the folder open on `at`, or that
// folder itself for an empty name) is immutable or append-only, so that no entry of it (a
// folder) or no name of it (a file) may be replaced or removed: as statx says, or, where the
// file system says it only in the file's flags, as those say.
bool Unchangeable(int at, const char* name, const struct statx& status) {
    constexpr std::uint64_t both = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;
    if ((status.stx_attributes_mask & both) == both)
        return (status.stx_attributes & both) != 0;
    if (!S_ISREG(status.stx_mode) && !S_ISDIR(status.stx_mode))
        return false;
    const int fd = ::openat(at, *name == '\0' ? "." : name,
                            O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false; // not known: the rename will say
    int flags = 0;
    const bool known = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    return known && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
}

// Whether the running user may replace and remove other users' files in a sticky folder.
bool ActsAsAnyOwner() {
    static const bool may = [] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
        return ::syscall(SYS_capget, &header, data) == 0 &&
               (data[CAP_TO_INDEX(CAP_FOWNER)].effective & CAP_TO_MASK(CAP_FOWNER)) != 0;
    }();
    return may;
}

// The round of checks before renames that is going on (OutputCheckRound), 0 outside any,
// and the number of the last round begun.
unsigned activeRound = 0;
unsigned roundsBegun = 0;

FolderVerdict Judge(const platform::HeldFolder& folder) {
    FolderVerdict verdict;
    const int at = folder.Descriptor();
    int error = StatusOf(at, "", verdict.status);
    if (error == 0 && ::faccessat(at, ".", W_OK | X_OK, AT_EACCESS) != 0)
        error = errno;
    if (error == 0 && Unchangeable(at, "", verdict.status))
        error = EPERM;
    verdict.error = error;
    return verdict;
}

// The verdict on the folder held: while the run finds its places, once for the whole run; in a
// round of checks, once afresh.
const FolderVerdict& VerdictOn(const OutputPlace& place) {
    static std::map<platform::FileIdentity, FolderVerdict> inRound;
    static unsigned roundChecked = 0;
    if (activeRound == 0) {
        RunFolder* runFolder = RunFolderOf(place.name);
        if (runFolder != nullptr && runFolder->held.Identity() == place.folder.Identity()) {
            if (!runFolder->verdict)
                runFolder->verdict = Judge(place.folder);
            return *runFolder->verdict;
        }
    }
    if (activeRound == 0) {
        static FolderVerdict alone; // a place whose folder the run no longer holds by its name
        return alone = Judge(place.folder);
    }
    if (roundChecked != activeRound) {
        inRound.clear();
        roundChecked = activeRound;
    }
    const auto [found, fresh] = inRound.try_emplace(place.folder.Identity());
    if (fresh)
        found->second = Judge(place.folder);
    return found->second;
}

// Whether the running user may make, rename and remove files in the folder of the final
// name: 0, or the system error code of why not, with what statx says of the folder.
int CheckFolder(OutputPlace& place, struct statx& folderStatus) {
    const FolderVerdict& verdict = VerdictOn(place);
    folderStatus = verdict.status;
    if (DeniedError(verdict.error))
        place.obstacle = OutputObstacle::FolderDenied;
    return verdict.error;
}

// The earlier file's checks of CHECK_EARLIER_FILE; with `taken` false, nothing has the name
// (no file, no link), and only its folder is asked.
int CheckEarlier(OutputPlace& place, bool taken) {
    place.obstacle = OutputObstacle::None;
    if (place.inPlace)
        return 0;
    struct statx folder {};
    if (const int error = CheckFolder(place, folder))
        return error;
    if (!taken)
        return 0;
    struct statx status {};
    if (const int error = StatusOf(place.At(), place.FinalEntry(), status))
        return error == ENOENT ? 0 : error;
    if (S_ISDIR(status.stx_mode))
        return EISDIR;
    auto stop = [&](OutputObstacle obstacle, int error) {
        place.obstacle = obstacle;
        return error;
    };
    // A FIFO, device or socket put at the name is never renamed over nor removed.
    if (!S_ISREG(status.stx_mode) && !S_ISLNK(status.stx_mode))
        return stop(OutputObstacle::SpecialFile, EPERM);
    if (HasAttribute(status, STATX_ATTR_MOUNT_ROOT))
        return stop(OutputObstacle::Mounted, EBUSY);
    if (Unchangeable(place.At(), place.FinalEntry(), status))
        return stop(OutputObstacle::Unchangeable, EPERM);
    // In a sticky folder only the owner of a file or of the folder may replace the file.
    const uid_t user = ::geteuid();
    if ((folder.stx_mode & S_ISVTX) != 0 && status.stx_uid != user && folder.stx_uid != user &&
        !ActsAsAnyOwner())
        return stop(OutputObstacle::OthersFile, EPERM);
    return 0;
}

// The part of a status that tells which file it is and how it was last written.
struct stat StatOf(const struct statx& status) {
    struct stat entry {};
    entry.st_dev = makedev(status.stx_dev_major, status.stx_dev_minor);
    entry.st_ino = status.stx_ino;
    entry.st_mode = status.stx_mode;
    entry.st_size = static_cast<off_t>(status.stx_size);
    entry.st_mtim = {status.stx_mtime.tv_sec, status.stx_mtime.tv_nsec};
    entry.st_ctim = {status.stx_ctime.tv_sec, status.stx_ctime.tv_nsec};
    return entry;
}

// Removes the place's temporary name while it holds the file the run made: a file another
// process put there stays.
void DropTemporary(const OutputPlace& place) {
    platform::RemoveOwnName(place.At(), place.WriteEntry(), place.own);
}

// Marks the folder of a temporary for the run (platform::MarkRunIn), once for each folder:
// the mark stays until the run ends.
void MarkRunInFolderOf(const OutputPlace& place) {
    RunFolder* runFolder = RunFolderOf(place.name);
    const bool known =
        runFolder != nullptr && runFolder->held.Identity() == place.folder.Identity();
    if (known && runFolder->marked)
        return;
    platform::MarkRunIn(place.folder);
    if (known)
        runFolder->marked = true;
}

// The new temporary file takes the earlier file's group, where the user may set it, and
// its permissions, so a replacement opens to no one the earlier file was closed to.
int KeepEarlierMode(const OutputPlace& place, int fd) {
    if (!place.replacesFile)
        return 0;
    // A group the user is no member of (EPERM) stays the user's own.
    if (::fchown(fd, static_cast<uid_t>(-1), place.group) != 0 && errno != EPERM)
        return errno;
    return ::fchmod(fd, place.mode) == 0 ? 0 : errno;
}

// Makes the temporary file: exclusively, under writeName or another fresh name.
int MakeTemporary(OutputPlace& place, int flags) {
    // Marked before the first temporary is there, so that no other run ever takes it for
    // a leftover.
    MarkRunInFolderOf(place);
    // Noted before a signal can find it there unnoted.
    const TerminationsBlocked blocked;
    for (int attempt = 0; attempt < kTemporaryTries; ++attempt) {
        if (attempt > 0)
            place.writeName = TemporaryName(place.finalName, true);
        const int fd =
            ::openat(place.At(), place.WriteEntry(), flags | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        if (fd < 0 && errno == EEXIST)
            continue; // something is there already: it is never written through
        if (fd < 0) {
            if (DeniedError(errno))
                place.obstacle = OutputObstacle::FolderDenied;
            return -1;
        }
        place.own = platform::HeldFile::Hold(fd);
        if (place.own.Exists())
            place.noted =
                NoteRunTemporary(place.writeName, place.folder, place.WriteEntry(), place.own);
        const int error = place.own.Exists() ? KeepEarlierMode(place, fd) : errno;
        if (error != 0) {
            // Removed while it is still the file just made.
            DropTemporary(place);
            ForgetRunTemporary(place.noted);
            place.own = {};
            ::close(fd);
            errno = error;
            return -1;
        }
        place.made = true;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

// Opens the temporary file made before, when it is still the very file the run wrote: it is
// opened as it stands, compared whole, and only then emptied.
int ReopenTemporary(OutputPlace& place, int flags) {
    const int fd = ::openat(place.At(), place.WriteEntry(), (flags & ~O_TRUNC) | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT)
            place.obstacle = OutputObstacle::TemporaryTaken;
        return -1;
    }
    if (!place.own.IsOpenOn(fd)) {
        ::close(fd);
        place.obstacle = OutputObstacle::TemporaryTaken;
        errno = ENOENT;
        return -1;
    }
    if ((flags & O_TRUNC) != 0 && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// The words of the rule of platform/name_replacement.h that refused the place.
std::string RefusalText(platform::NameHolder holder, const OutputPlace& place, int error) {
    platform::StandingName standing;
    standing.holder = holder;
    standing.descriptor = place.descriptor;
    return platform::RefusalReason(standing, error);
}

} // namespace

int FIND_OUTPUT_PLACE(const std::string& name, OutputPlace& place, platform::NameOrigin origin) {
    place = OutputPlace{};
    place.name = name;
    if (name.empty())
        return ENOENT;
    const RunFolder* runFolder = RunFolderOf(name);
    const int folderError = runFolder != nullptr ? 0 : errno != 0 ? errno : ENOENT;
    const std::string& wholeFolder = runFolder != nullptr ? runFolder->whole : std::string();
    const platform::StandingName standing = platform::WhatStandsAt(name, wholeFolder, origin);
    const bool special = standing.holder == platform::NameHolder::Special;
    // The file the name leads to, a link's target among them, is what a reader of the
    // name reads: its identity tells whether the name is one of the run's inputs. A link
    // into the program's own descriptors leads to nothing a later reader finds, and goes.
    if (standing.leadsSomewhere && (standing.descriptor < 0 || special)) {
        place.exists = true;
        place.device = standing.target.st_dev;
        place.inode = standing.target.st_ino;
    }
    if (special && origin == platform::NameOrigin::Given && standing.error == 0) {
        place.inPlace = true;
        place.owner = standing.target.st_uid;
        place.descriptor = standing.descriptor;
        place.finalName = name;
        place.writeName = name;
        return 0;
    }
    if (const int error = platform::ReplacementRefusal(standing)) {
        place.descriptor = standing.descriptor;
        if (standing.holder == platform::NameHolder::System)
            place.obstacle = OutputObstacle::SystemName;
        else if (special)
            place.obstacle = OutputObstacle::SpecialFile;
        else if (standing.holder == platform::NameHolder::OwnDescriptor)
            place.obstacle = OutputObstacle::OwnDescriptor;
        else if (standing.holder == platform::NameHolder::OthersSpecial)
            place.obstacle = OutputObstacle::OthersSpecial;
        else if (standing.holder == platform::NameHolder::LockFile)
            place.obstacle = OutputObstacle::LockFile;
        else if (standing.holder == platform::NameHolder::PlantedLink)
            place.obstacle = OutputObstacle::PlantedLink;
        return error;
    }
    if (platform::IsEarlierFile(standing)) {
        place.replacesFile = true;
        place.mode = standing.status.st_mode & 0777;
        place.group = standing.status.st_gid;
    }
    if (runFolder == nullptr)
        return folderError;
    place.folder = runFolder->held;
    place.finalName = NameInWholeFolder(name, wholeFolder);
    place.leafFrom = place.finalName.size() - LeafOf(name).size();
    if (const int error = CheckEarlier(place, standing.holder != platform::NameHolder::Nothing))
        return error;
    // A file the user may not write is not replaced either.
    if (place.replacesFile && ::faccessat(place.At(), place.FinalEntry(), W_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM))
        return errno;
    place.writeName = TemporaryName(place.finalName, false);
    return 0;
}

std::string OUTPUT_FINAL_NAME(const std::string& name) {
    const RunFolder* runFolder = RunFolderOf(name);
    return runFolder != nullptr ? NameInWholeFolder(name, runFolder->whole) : name;
}

int FIND_EARLIER_NAME(const std::string& name, OutputPlace& place) {
    place = OutputPlace{};
    place.name = name;
    const std::string leaf = LeafOf(name);
    if (leaf.empty() || leaf == "." || leaf == "..")
        return ENOENT;
    const RunFolder* runFolder = RunFolderOf(name);
    if (runFolder == nullptr)
        return errno != 0 ? errno : ENOENT;
    place.folder = runFolder->held;
    place.finalName = NameInWholeFolder(name, runFolder->whole);
    place.leafFrom = place.finalName.size() - leaf.size();
    struct stat status {};
    if (::fstatat(place.At(), leaf.c_str(), &status, 0) != 0)
        return errno;
    place.exists = true;
    place.device = status.st_dev;
    place.inode = status.st_ino;
    return CHECK_EARLIER_FILE(place);
}

void FORGET_RUN_FOLDERS() {
    RunFolders().clear();
}

int OPEN_OUTPUT_PLACE(OutputPlace& place, bool append) {
    const int flags = O_WRONLY | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    if (place.inPlace && place.descriptor >= 0) {
        // A standard stream, or another descriptor the caller gave, is written on as it
        // stands; a standard stream that was closed when the program started would take the
        // output nowhere.
        if (platform::WasClosedAtStart(place.descriptor)) {
            place.obstacle = OutputObstacle::ClosedStream;
            errno = EBADF;
            return -1;
        }
        if (const int status = ::fcntl(place.descriptor, F_GETFL);
            status != -1 && (status & O_ACCMODE) == O_RDONLY) {
            place.obstacle = OutputObstacle::ReadOnlyStream;
            errno = EBADF;
            return -1;
        }
        return ::fcntl(place.descriptor, F_DUPFD_CLOEXEC, 3);
    }
    if (place.inPlace) {
        // Opened as it stands, never emptied: only a FIFO, device, socket or terminal is
        // written through by its name, and nothing of those is there to empty. Only what the
        // name led to when it was judged is written: a link changed since, to a user's file or
        // one of the program's own, is opened, found to be another file, and closed untouched;
        // so is the file judged, should another owner have it now.
        // Opened below the folder that a walk of the name reached, past no planted link.
        const platform::NameWalk walk(place.writeName, true);
        if (walk.Error() != 0) {
            if (walk.Refused())
                place.obstacle = OutputObstacle::PlantedLink;
            errno = walk.Error();
            return -1;
        }
        const int fd = ::openat(walk.Folder(), walk.Last().c_str(),
                                (flags & ~O_TRUNC) | O_NONBLOCK | walk.NoFollow());
        if (fd < 0)
            return -1;
        struct stat status {};
        if (::fstat(fd, &status) != 0 || status.st_dev != place.device ||
            status.st_ino != place.inode || status.st_uid != place.owner) {
            ::close(fd);
            place.obstacle = OutputObstacle::Changed;
            errno = ESTALE;
            return -1;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }
    if (place.made)
        return ReopenTemporary(place, flags);
    RemoveLeftoversOf(place);
    return MakeTemporary(place, flags);
}

int CHECK_OUTPUT_PLACE(OutputPlace& place) {
    if (place.inPlace)
        return 0;
    struct statx made {};
    if (!place.made || StatusOf(place.At(), place.WriteEntry(), made) != 0 ||
        !S_ISREG(made.stx_mode) ||
        !place.own.StandsUnchangedAt(place.At(), place.WriteEntry(), StatOf(made))) {
        place.obstacle = OutputObstacle::TemporaryTaken;
        return ENOENT;
    }
    const FolderVerdict& folder = VerdictOn(place);
    if (folder.error == 0 && (made.stx_mask & STATX_MNT_ID) != 0 &&
        (folder.status.stx_mask & STATX_MNT_ID) != 0 && made.stx_mnt_id != folder.status.stx_mnt_id)
        return EXDEV;
    return CHECK_EARLIER_FILE(place);
}

int CHECK_EARLIER_FILE(OutputPlace& place) {
    return CheckEarlier(place, true);
}

OutputCheckRound::OutputCheckRound() : outer_(activeRound) {
    activeRound = ++roundsBegun;
}

OutputCheckRound::~OutputCheckRound() {
    activeRound = outer_;
}

int FINISH_OUTPUT_PLACE(OutputPlace& place) {
    if (place.inPlace)
        return 0;
    platform::FolderLocks locks;
    OutputPlace* failed = nullptr;
    if (const int error = LOCK_OUTPUT_FOLDERS(locks, {&place}, failed))
        return error;
    const TerminationsBlocked blocked;
    const OutputCheckRound round;
    if (const int error = CHECK_OUTPUT_PLACE(place))
        return error;
    return RENAME_OUTPUT_PLACE(place);
}

int RENAME_OUTPUT_PLACE(OutputPlace& place) {
    if (place.inPlace)
        return 0;
    // Proven just before it goes: only the very file the run wrote, as it wrote it, is
    // renamed; a file another process put at the temporary name, or the run's file rewritten
    // since, stays where it is.
    const int at = place.At();
    const char* temporary = place.WriteEntry();
    struct stat entry {};
    if (::fstatat(at, temporary, &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
        !place.own.StandsUnchangedAt(at, temporary, entry)) {
        place.obstacle = OutputObstacle::TemporaryTaken;
        return ENOENT;
    }
    // Renamed over the earlier file in one step, so that a kill at any moment leaves either
    // the earlier result or the new one under the name.
    if (::renameat(at, temporary, at, place.FinalEntry()) != 0)
        return errno;
    ForgetRunTemporary(place.noted);
    place.own.NoteOwnChange(at, place.FinalEntry());
    return 0;
}

int LOCK_OUTPUT_FOLDERS(platform::FolderLocks& locks, const std::vector<OutputPlace*>& places,
                        OutputPlace*& failed) {
    // Each folder held once; FolderLocks takes a folder held twice once too.
    std::vector<platform::HeldFolder> folders;
    std::vector<OutputPlace*> inFolder;
    std::set<platform::FileIdentity> held;
    for (OutputPlace* place : places) {
        if (place->inPlace || !held.insert(place->folder.Identity()).second)
            continue;
        folders.push_back(place->folder);
        inFolder.push_back(place);
    }
    std::size_t index = 0;
    // A SIGTERM, SIGHUP or SIGINT that comes while the run waits for a folder ends it there,
    // by that signal, with its temporaries removed.
    platform::TerminationsHeld signals;
    const int error = locks.Lock(
        folders, platform::FolderLocks::Kind::Exclusive,
        [](const std::string& line) { std::fprintf(stderr, " %s\n", line.c_str()); }, index,
        [&] { return signals.Pending() == 0; });
    if (error == ECANCELED) {
        const int signal = signals.Pending();
        std::printf(" Error: the run was ended (%s) while it waited for the folder \"%s\"\n",
                    TERMINATION_NAME(signal),
                    platform::FolderForMessage(folders[index].Name()).c_str());
        std::fflush(stdout);
        for (const OutputPlace* place : places)
            DROP_OUTPUT_PLACE(*place);
        if (temporaryCleanup != nullptr)
            temporaryCleanup();
        signals.EndBy(signal);
    }
    if (error != 0) {
        failed = inFolder[index];
        failed->obstacle = OutputObstacle::FolderHeld;
    }
    return error;
}

void SET_TEMPORARY_CLEANUP(void (*cleanup)()) {
    temporaryCleanup = cleanup;
}

const char* TERMINATION_NAME(int signal) {
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "SIGINT";
    }
}

const std::string& OUTPUT_PROGRAM_TAG() {
    return ProgramTag();
}

std::string OUTPUT_ERROR_TEXT(const OutputPlace& place, int error) {
    if (error == ENXIO && place.inPlace) {
        struct stat status {};
        return ::stat(place.writeName.c_str(), &status) == 0 && S_ISSOCK(status.st_mode)
                   ? "it is a socket, which takes no file"
                   : "no program reads from it";
    }
    const std::string folder = platform::FolderForMessage(FolderOf(place.finalName));
    switch (place.obstacle) {
    case OutputObstacle::FolderHeld:
        return platform::FolderLockFailure(FolderOf(place.finalName), error);
    case OutputObstacle::FolderDenied:
        return "the folder \"" + folder + "\" cannot be written: " + std::strerror(error);
    case OutputObstacle::OthersFile:
        return std::string(std::strerror(error)) +
               ": it belongs to another user, and in the folder \"" + folder +
               "\" only its owner may replace it";
    case OutputObstacle::Unchangeable:
        return std::string(std::strerror(error)) + ": it is immutable or append-only";
    case OutputObstacle::Mounted:
        return std::string(std::strerror(error)) + ": a file system is mounted on it";
    case OutputObstacle::SystemName:
        return RefusalText(platform::NameHolder::System, place, error);
    case OutputObstacle::SpecialFile:
        return RefusalText(platform::NameHolder::Special, place, error);
    case OutputObstacle::OwnDescriptor:
        return RefusalText(platform::NameHolder::OwnDescriptor, place, error);
    case OutputObstacle::OthersSpecial:
        return platform::RefusalReason(
            platform::WhatStandsAt(place.name, platform::NameOrigin::Given), error);
    case OutputObstacle::PlantedLink: {
        const platform::NameWalk walk(place.name, true);
        return walk.Refused() ? platform::PlantedLinkReason(walk.Planted())
                              : std::string(std::strerror(error));
    }
    case OutputObstacle::LockFile:
        return RefusalText(platform::NameHolder::LockFile, place, error);
    case OutputObstacle::Changed:
        return "what it leads to changed while the run began";
    case OutputObstacle::ClosedStream:
        return platform::ClosedAtStartReason(place.descriptor);
    case OutputObstacle::ReadOnlyStream:
        return "the program was started with it (descriptor " + std::to_string(place.descriptor) +
               ") open for reading only";
    case OutputObstacle::TemporaryTaken:
        return "the temporary file " + place.writeName +
               " that this run wrote it under was removed or replaced by another process, so "
               "this run's result is lost";
    case OutputObstacle::None:
        break;
    }
    return std::strerror(error);
}

void DROP_OUTPUT_PLACE(const OutputPlace& place) {
    if (place.inPlace || !place.made)
        return;
    const TerminationsBlocked blocked;
    RemovalPointForTests();
    DropTemporary(place);
    ForgetRunTemporary(place.noted);
}

void RECORD_OUTPUT_WRITTEN(OutputPlace& place, int fd) {
    if (place.inPlace || !place.made)
        return;
    // The signal list proves the temporary by this record: no signal finds it half taken.
    const TerminationsBlocked blocked;
    place.own.Rewritten(fd);
}

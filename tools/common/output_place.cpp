#include "tools/common/output_place.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The longest name of one folder entry.
constexpr std::size_t kNameMax = NAME_MAX;
constexpr int kLinkHops = 40;
// How many fresh temporary names a run tries, while files are in the way, before it gives up.
constexpr int kTemporaryTries = 100;
constexpr std::size_t kTagMax = 32;
const std::string kTemporaryEnd = ".part";

// The program's own name as it may stand in a file name.
const std::string& ProgramTag() {
    static const std::string tag = [] {
        std::string text;
        for (const char c : std::string(program_invocation_short_name))
            if ((std::isalnum(static_cast<unsigned char>(c)) || c == '_') && text.size() < kTagMax)
                text += c;
        return text.empty() ? std::string("run") : text;
    }();
    return tag;
}

std::string Whole(const std::string& name) {
    std::error_code error;
    const fs::path whole = fs::absolute(name, error);
    return error ? name : whole.string();
}

std::string FolderOf(const std::string& whole) {
    return fs::path(whole).parent_path().string();
}

std::string LeafOf(const std::string& whole) {
    return fs::path(whole).filename().string();
}

// A temporary name of this program split up: the name it was made for (whole, or cut short
// and followed by "~<number>") and the process that made it; no process when it is none.
struct TemporaryParts {
    std::string stem;
    pid_t process = 0;
};

TemporaryParts PartsOf(const std::string& leaf) {
    if (leaf.size() <= kTemporaryEnd.size() || !leaf.ends_with(kTemporaryEnd))
        return {};
    const std::string stem = leaf.substr(0, leaf.size() - kTemporaryEnd.size());
    const std::size_t dash = stem.rfind('-');
    const std::string mark = "." + ProgramTag();
    if (dash == std::string::npos || dash < mark.size() || dash + 1 == stem.size() ||
        stem.compare(dash - mark.size(), mark.size(), mark) != 0)
        return {};
    const std::string digits = stem.substr(dash + 1);
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return {};
    return {stem.substr(0, dash - mark.size()), static_cast<pid_t>(std::stol(digits))};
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

bool ProcessHasEnded(pid_t process) {
    return process != getpid() && ::kill(process, 0) != 0 && errno == ESRCH;
}

// The temporary files of this program in one folder whose process has ended, listed once
// per run: by the result name they were made for, and those of shortened names apart.
struct Leftovers {
    std::unordered_multimap<std::string, std::string> byStem; // stem -> file name
    std::vector<std::string> shortened;                       // file names
};

// Removes a leftover, when it is a file of the running user with no other name: a file of
// that form that is also known by another name (a link planted to an input) keeps its name.
void RemoveLeftover(const std::string& folder, const std::string& leaf) {
    const fs::path path = fs::path(folder.empty() ? "." : folder) / leaf;
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1 &&
        status.st_uid == ::geteuid()) {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
}

// Removes the temporary files that ended runs of this program left for the result
// `finalName`, and no other file.
void RemoveLeftoversOf(const std::string& finalName) {
    static std::unordered_map<std::string, Leftovers> folders;
    const std::string folder = FolderOf(finalName);
    const auto [found, fresh] = folders.try_emplace(folder);
    Leftovers& leftovers = found->second;
    if (fresh) {
        std::unordered_map<pid_t, bool> ended;
        std::error_code error;
        for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end;
             !error && entry != end; entry.increment(error)) {
            const std::string leaf = entry->path().filename().string();
            const TemporaryParts parts = PartsOf(leaf);
            if (parts.process <= 0)
                continue;
            const auto known = ended.try_emplace(parts.process, false);
            if (known.second)
                known.first->second = ProcessHasEnded(parts.process);
            if (!known.first->second)
                continue; // that run may still be writing
            leftovers.byStem.emplace(parts.stem, leaf);
            if (parts.stem.find('~') != std::string::npos)
                leftovers.shortened.push_back(leaf);
        }
    }
    const std::string leaf = LeafOf(finalName);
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
// and `shortened` is false, otherwise the name cut short with a number new to this process.
std::string TemporaryName(const std::string& finalName, bool shortened) {
    static unsigned long serial = 0;
    const std::string end = "." + ProgramTag() + "-" + std::to_string(getpid()) + kTemporaryEnd;
    const std::size_t slash = finalName.rfind('/');
    const std::size_t leafStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t leafSize = finalName.size() - leafStart;
    if (!shortened && leafSize + end.size() <= kNameMax)
        return finalName + end;
    const std::string number = "~" + std::to_string(++serial);
    std::size_t keep = std::min(leafSize, kNameMax - end.size() - number.size());
    // Never cut through the bytes of one UTF-8 character.
    while (keep > 0 && keep < leafSize &&
           (static_cast<unsigned char>(finalName[leafStart + keep]) & 0xC0) == 0x80)
        --keep;
    return finalName.substr(0, leafStart + keep) + number + end;
}

// The file that a chain of links ending nowhere would create.
int DanglingTarget(std::string path, std::string& target) {
    for (int hop = 0; hop < kLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            target = Whole(path);
            return 0;
        }
        std::error_code error;
        const fs::path link = fs::read_symlink(path, error);
        if (error)
            return error.value();
        path = link.is_absolute() ? link.string() : (fs::path(path).parent_path() / link).string();
    }
    return ELOOP;
}

bool DeniedError(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// Whether the running user may make and rename files in the folder of the final name; a
// folder that passed is not asked again in the same run.
int CheckFolder(OutputPlace& place) {
    static std::unordered_set<std::string> writable;
    const std::string folder = FolderOf(place.finalName);
    if (writable.contains(folder))
        return 0;
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ||
        !DeniedError(errno)) {
        writable.insert(folder);
        return 0;
    }
    place.folderDenied = true;
    return errno;
}

// The new temporary file takes the earlier file's group, where the user may set it, and
// its permissions, so a replacement opens to no one the earlier file was closed to.
int KeepEarlierMode(const OutputPlace& place, int fd) {
    if (!place.exists)
        return 0;
    // A group the user is no member of (EPERM) stays the user's own.
    if (::fchown(fd, static_cast<uid_t>(-1), place.group) != 0 && errno != EPERM)
        return errno;
    return ::fchmod(fd, place.mode) == 0 ? 0 : errno;
}

// Makes the temporary file: exclusively, under writeName or another fresh name.
int MakeTemporary(OutputPlace& place, int flags) {
    for (int attempt = 0; attempt < kTemporaryTries; ++attempt) {
        if (attempt > 0)
            place.writeName = TemporaryName(place.finalName, true);
        const int fd = ::open(place.writeName.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        if (fd < 0 && errno == EEXIST)
            continue; // something is there already: it is never written through
        if (fd < 0) {
            place.folderDenied = DeniedError(errno);
            return -1;
        }
        struct stat status {};
        const int error = ::fstat(fd, &status) == 0 ? KeepEarlierMode(place, fd) : errno;
        if (error != 0) {
            ::close(fd);
            ::unlink(place.writeName.c_str());
            errno = error;
            return -1;
        }
        place.made = true;
        place.madeDevice = status.st_dev;
        place.madeInode = status.st_ino;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

// Opens the temporary file made before, when it is still the one made.
int ReopenTemporary(const OutputPlace& place, int flags) {
    const int fd = ::open(place.writeName.c_str(), flags | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_dev != place.madeDevice ||
        status.st_ino != place.madeInode) {
        ::close(fd);
        errno = ENOENT;
        return -1;
    }
    return fd;
}

} // namespace

int FIND_OUTPUT_PLACE(const std::string& name, OutputPlace& place) {
    place = OutputPlace{};
    place.name = name;
    if (name.empty())
        return ENOENT;
    struct stat status {};
    if (::stat(name.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return EISDIR;
        place.exists = true;
        place.device = status.st_dev;
        place.inode = status.st_ino;
        if (!S_ISREG(status.st_mode)) {
            place.inPlace = true;
            place.finalName = name;
            place.writeName = name;
            return 0;
        }
        place.mode = status.st_mode & 0777;
        place.group = status.st_gid;
        std::error_code error;
        const fs::path target = fs::canonical(name, error);
        place.finalName = error ? Whole(name) : target.string();
        // A file the user may not write is not replaced either.
        if (::faccessat(AT_FDCWD, place.finalName.c_str(), W_OK, AT_EACCESS) != 0 &&
            (errno == EACCES || errno == EPERM))
            return errno;
    } else if (errno == ENOENT) {
        if (const int error = DanglingTarget(name, place.finalName))
            return error;
    } else {
        return errno;
    }
    if (const int error = CheckFolder(place))
        return error;
    place.writeName = TemporaryName(place.finalName, false);
    return 0;
}

int OPEN_OUTPUT_PLACE(OutputPlace& place, bool append) {
    const int flags = O_WRONLY | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    if (place.inPlace) {
        const int fd = ::open(place.writeName.c_str(), flags | O_NONBLOCK);
        if (fd >= 0)
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }
    if (place.made)
        return ReopenTemporary(place, flags);
    RemoveLeftoversOf(place.finalName);
    return MakeTemporary(place, flags);
}

int CHECK_OUTPUT_PLACE(const OutputPlace& place) {
    if (place.inPlace)
        return 0;
    struct stat status {};
    if (!place.made || ::lstat(place.writeName.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_dev != place.madeDevice || status.st_ino != place.madeInode)
        return ENOENT;
    if (::stat(place.finalName.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return EISDIR;
    return 0;
}

int FINISH_OUTPUT_PLACE(OutputPlace& place) {
    if (place.inPlace)
        return 0;
    OutputFolderLocks locks;
    OutputPlace* failed = nullptr;
    if (const int error = locks.Lock({&place}, failed))
        return error;
    if (const int error = CHECK_OUTPUT_PLACE(place))
        return error;
    return RENAME_OUTPUT_PLACE(place);
}

int RENAME_OUTPUT_PLACE(const OutputPlace& place) {
    if (place.inPlace)
        return 0;
    // Renamed over the earlier file in one step, so that a kill at any moment leaves either
    // the earlier result or the new one under the name.
    std::error_code error;
    fs::rename(place.writeName, place.finalName, error);
    return error.value();
}

OutputFolderLocks::~OutputFolderLocks() {
    for (const int fd : descriptors_)
        ::close(fd); // which releases its lock
}

int OutputFolderLocks::Lock(const std::vector<OutputPlace*>& places, OutputPlace*& failed) {
    // Each folder once, by its identity (two descriptors of one folder would wait on each
    // other), and in the order of the identities.
    std::map<std::pair<dev_t, ino_t>, std::pair<int, OutputPlace*>> folders;
    auto fail = [&](OutputPlace* place, int error) {
        place->lockFailed = true;
        failed = place;
        return error;
    };
    for (OutputPlace* place : places) {
        if (place->inPlace)
            continue;
        const std::string folder = FolderOf(place->finalName);
        const int fd =
            ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return fail(place, errno);
        struct stat status {};
        if (::fstat(fd, &status) != 0) {
            const int error = errno;
            ::close(fd);
            return fail(place, error);
        }
        // One descriptor a folder, however many results it gets.
        if (folders.try_emplace({status.st_dev, status.st_ino}, fd, place).second)
            descriptors_.push_back(fd);
        else
            ::close(fd);
    }
    for (const auto& [id, folder] : folders)
        while (::flock(folder.first, LOCK_EX) != 0)
            if (errno != EINTR)
                return fail(folder.second, errno);
    return 0;
}

const std::string& OUTPUT_PROGRAM_TAG() {
    return ProgramTag();
}

std::string OUTPUT_ERROR_TEXT(const OutputPlace& place, int error) {
    if (error == ENXIO && place.inPlace)
        return "no program reads from it";
    if (place.folderDenied || place.lockFailed) {
        std::string folder = FolderOf(place.finalName);
        if (!folder.ends_with('/'))
            folder += '/';
        return "the folder \"" + folder + "\" cannot be " +
               (place.lockFailed ? "locked" : "written") + ": " + std::strerror(error);
    }
    return std::strerror(error);
}

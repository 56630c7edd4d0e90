#include "tools/common/output_place.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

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

// The process id of a temporary name of this program, or 0 when it is none.
pid_t LeftoverProcess(const std::string& leaf) {
    if (leaf.size() <= kTemporaryEnd.size() ||
        leaf.compare(leaf.size() - kTemporaryEnd.size(), kTemporaryEnd.size(), kTemporaryEnd) != 0)
        return 0;
    const std::string stem = leaf.substr(0, leaf.size() - kTemporaryEnd.size());
    const std::size_t dash = stem.rfind('-');
    const std::string mark = "." + ProgramTag();
    if (dash == std::string::npos || dash < mark.size() || dash + 1 == stem.size() ||
        stem.compare(dash - mark.size(), mark.size(), mark) != 0)
        return 0;
    const std::string digits = stem.substr(dash + 1);
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return static_cast<pid_t>(std::stol(digits));
}

// Removes the temporary files that runs of this program, now ended, left in the folder.
// Only a file of the running user with no other name is taken for one: a file of that
// form that is also known by another name (a link planted to an input) keeps its name.
void RemoveLeftovers(const std::string& folder) {
    static std::set<std::string> swept;
    if (!swept.insert(folder).second)
        return;
    std::error_code error;
    for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end;
         !error && entry != end; entry.increment(error)) {
        const pid_t process = LeftoverProcess(entry->path().filename().string());
        if (process <= 0 || process == getpid())
            continue;
        if (::kill(process, 0) == 0 || errno != ESRCH)
            continue; // that run may still be writing
        struct stat status {};
        if (::lstat(entry->path().c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_nlink == 1 && status.st_uid == ::geteuid()) {
            std::error_code ignored;
            fs::remove(entry->path(), ignored);
        }
    }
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

// Whether the running user may make and rename files in the folder of the final name.
int CheckFolder(OutputPlace& place) {
    if (::faccessat(AT_FDCWD, FolderOf(place.finalName).c_str(), W_OK | X_OK, AT_EACCESS) == 0 ||
        !DeniedError(errno))
        return 0;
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
    RemoveLeftovers(FolderOf(place.finalName));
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

int FINISH_OUTPUT_PLACE(const OutputPlace& place) {
    if (place.inPlace)
        return 0;
    if (const int error = CHECK_OUTPUT_PLACE(place))
        return error;
    // Renamed over the earlier file in one step, so that a kill at any moment leaves either
    // the earlier result or the new one under the name.
    std::error_code error;
    fs::rename(place.writeName, place.finalName, error);
    return error.value();
}

std::string OUTPUT_ERROR_TEXT(const OutputPlace& place, int error) {
    if (error == ENXIO && place.inPlace)
        return "no program reads from it";
    if (place.folderDenied) {
        std::string folder = FolderOf(place.finalName);
        if (!folder.ends_with('/'))
            folder += '/';
        return "the folder \"" + folder + "\" cannot be written: " + std::strerror(error);
    }
    return std::strerror(error);
}

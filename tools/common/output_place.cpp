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
const std::string kTemporaryEnd = ".part";

// The program's own name as it may stand in a file name.
const std::string& ProgramTag() {
    static const std::string tag = [] {
        std::string text;
        for (const char c : std::string(program_invocation_short_name))
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '_')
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
        std::error_code ignored;
        if (fs::symlink_status(entry->path(), ignored).type() == fs::file_type::regular)
            fs::remove(entry->path(), ignored);
    }
}

std::string TemporaryName(const std::string& finalName) {
    const std::string end = "." + ProgramTag() + "-" + std::to_string(getpid()) + kTemporaryEnd;
    const std::size_t slash = finalName.rfind('/');
    const std::size_t leafStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t keep =
        std::min(finalName.size() - leafStart, kNameMax > end.size() ? kNameMax - end.size() : 0);
    return finalName.substr(0, leafStart + keep) + end;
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
        std::error_code error;
        const fs::path target = fs::canonical(name, error);
        place.finalName = error ? Whole(name) : target.string();
    } else if (errno == ENOENT) {
        if (const int error = DanglingTarget(name, place.finalName))
            return error;
    } else {
        return errno;
    }
    place.writeName = TemporaryName(place.finalName);
    return 0;
}

int OPEN_OUTPUT_PLACE(const OutputPlace& place, bool append) {
    const int mode = O_WRONLY | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    if (place.inPlace) {
        const int fd = ::open(place.writeName.c_str(), mode | O_NONBLOCK);
        if (fd >= 0)
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }
    RemoveLeftovers(FolderOf(place.finalName));
    return ::open(place.writeName.c_str(), mode | O_CREAT | O_NOFOLLOW, 0666);
}

int FINISH_OUTPUT_PLACE(const OutputPlace& place) {
    if (place.inPlace)
        return 0;
    // Renamed over the earlier file in one step, so that a kill at any moment leaves either
    // the earlier result or the new one under the name.
    std::error_code error;
    fs::rename(place.writeName, place.finalName, error);
    return error.value();
}

std::string OUTPUT_ERROR_TEXT(const OutputPlace& place, int error) {
    if (error == ENXIO && place.inPlace)
        return "no program reads from it";
    return std::strerror(error);
}

/*
 * Makes a private folder under the system's temporary folder and clears away those that ended
 * processes left. The constructor sweeps first, then makes a folder whose name carries the process
 * id, then marks it; the destructor undoes this in reverse. The sweep reads the same name pattern
 * back, so the name built in the constructor and the parser here must change together.
 */
#include "platform/private_folder.h"

#include "platform/folder_door.h"
#include "platform/fresh_file.h"
#include "platform/name_removal.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

namespace fs = std::filesystem;

std::string Prefix(const std::string& purpose) {
    return "tessary-" + purpose + "-";
}

// The process named in "<prefix><process>-XXXXXX"; 0 for any other name.
pid_t ProcessOf(const std::string& name, const std::string& prefix) {
    // With the prefix "tessary-x-", the name "tessary-x-4321-Ab12Cd" leaves "4321-Ab12Cd": the
    // dash is at 4 and the size is 4 + 7, so the result is 4321. At most nine digits are taken,
    // which keeps the number within a 32-bit int.
    if (!name.starts_with(prefix))
        return 0;
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || dash > 9 ||
        rest.find_first_not_of("0123456789") != dash || rest.size() != dash + 7)
        return 0;
    return static_cast<pid_t>(std::strtol(rest.c_str(), nullptr, 10));
}

// Six letters or digits that no one can foresee.
std::string RandomSuffix() {
    static const std::string letters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::string suffix(6, ' ');
    for (char& c : suffix)
        c = letters[pick(generator)];
    return suffix;
}

bool IsOwnRealFolder(const std::string& path) {
    // lstat judges the entry itself, so a link to a folder fails the S_ISDIR test.
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid();
}

// Whether the folder has had its mark (see RunMark): a folder without its lock file is
// one that its process has only just made.
bool IsMarkedOnce(const std::string& path) {
    struct stat status {};
    return ::lstat((path + "/" + kFolderLockFileName).c_str(), &status) == 0 &&
           S_ISREG(status.st_mode);
}

} // namespace

int SweepEndedPrivateFolders(const std::string& temporary, const std::string& purpose) {
    const std::string prefix = Prefix(purpose);
    int removed = 0;
    std::error_code error;
    // A folder that cannot be opened or read further ends the loop through `error`, without an
    // exception.
    for (fs::directory_iterator entry(temporary, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const pid_t process = ProcessOf(name, prefix);
        const std::string path = entry->path().string();
        // The lock file is looked for before the mark is asked about, since a folder between its
        // making and its marking in the constructor would otherwise pass for a leftover.
        if (process == 0 || process == ::getpid() || !IsOwnRealFolder(path) ||
            !IsMarkedOnce(path) || AnotherRunIn(path))
            continue;
        RemoveOwnFolder(path);
        ++removed;
    }
    return removed;
}

PrivateFolder::PrivateFolder(const std::string& purpose) {
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    if (error) {
        error_ = error.message();
        return;
    }
    SweepEndedPrivateFolders(temporary.string(), purpose);
    const std::string stem = Prefix(purpose) + std::to_string(::getpid()) + "-";
    MadeFolder made;
    // A name that anything took (a link among them) is passed over for another.
    for (int attempt = 0; attempt < 100 && !made.Made(); ++attempt) {
        // Each attempt draws a new suffix; only EEXIST is worth another try.
        made = MakeFolder(temporary.string(), stem + RandomSuffix(), FolderUse::MakeNew, 0700);
        if (!made.Made() && made.code != EEXIST)
            break;
    }
    if (!made.Made()) {
        error_ = made.error;
        return;
    }
    path_ = made.path;
    mark_ = std::make_unique<RunMark>(path_);
}

PrivateFolder::~PrivateFolder() {
    // Members are destroyed only after this body, so without the reset the mark would outlast its
    // folder.
    mark_.reset();
    if (!path_.empty())
        RemoveOwnFolder(path_);
}

} // namespace platform

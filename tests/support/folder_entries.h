// What a folder holds, for tests that compare a folder before and after a run: every entry
// by its name, a file by its bytes, a link by its target, anything else by its kind. A
// folder's lock file (platform/folder_lock.h), which a run may leave, is no entry. The
// converter's record of what it converted names the folder it lies in as "<folder>/", so
// that one run in two folders leaves the same entries.
#pragma once

#include "platform/folder_lock.h"
#include "tests/support/test_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace testsupport {

using Entries = std::map<std::string, std::string>;

// What else an entry shows besides its bytes, and how deep the folder is read.
struct EntryDetail {
    bool modes = false;  // the mode of each entry (type and permissions)
    bool inodes = false; // the inode of each file, so that a file replaced by another of
                         // the same bytes shows
    bool below = false;  // the entries of the subfolders too, by their names below it
};

// Calls `visit` with the path and name of each entry of `folder` (of its subfolders too with
// `below`), the lock file left out.
template <typename Visit>
void VisitEntries(const std::filesystem::path& folder, bool below, Visit visit) {
    namespace fs = std::filesystem;
    auto take = [&](const fs::directory_entry& entry) {
        if (entry.path().filename() != platform::kFolderLockFileName)
            // By its own name: a link is never followed to the name of what it leads to.
            visit(entry.path(), entry.path().lexically_relative(folder).string());
    };
    if (below)
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            take(entry);
    else
        for (const auto& entry : fs::directory_iterator(folder))
            take(entry);
}

// The bytes of the file `path`, as EntriesIn shows them: in the converter's record, the
// folder it lies in is "<folder>/".
inline std::string WithFolderNamed(const std::filesystem::path& path, std::string bytes) {
    if (path.filename() != std::string(platform::SOURCE_RECORD))
        return bytes;
    std::error_code error;
    const std::string folder =
        (std::filesystem::canonical(path.parent_path(), error) / "").string();
    for (std::size_t at = 0; !error && (at = bytes.find(folder, at)) != std::string::npos;)
        bytes.replace(at, folder.size(), "<folder>/");
    return bytes;
}

inline Entries EntriesIn(const std::filesystem::path& folder, EntryDetail detail = {}) {
    Entries entries;
    VisitEntries(folder, detail.below, [&](const std::filesystem::path& path, std::string name) {
        struct stat status {};
        lstat(path.c_str(), &status);
        std::string text = detail.modes ? std::to_string(status.st_mode) + " " : "";
        if (S_ISLNK(status.st_mode))
            text += "-> " + std::filesystem::read_symlink(path).string();
        else if (S_ISREG(status.st_mode))
            text += (detail.inodes ? std::to_string(status.st_ino) + ":" : "") +
                    WithFolderNamed(path, ReadFile(path));
        else
            text += "<kind " + std::to_string(status.st_mode & S_IFMT) + ">";
        entries[std::move(name)] = text;
    });
    return entries;
}

// The names of a folder's entries, as EntriesIn takes them, without reading any file.
inline std::set<std::string> NamesIn(const std::filesystem::path& folder, EntryDetail detail = {}) {
    std::set<std::string> names;
    VisitEntries(folder, detail.below, [&](const std::filesystem::path&, std::string name) {
        names.insert(std::move(name));
    });
    return names;
}

} // namespace testsupport

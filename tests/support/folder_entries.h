// What a folder holds, for tests that compare a folder before and after a run: every entry
// by its name, a file by its bytes, a link by its target, anything else by its kind. A
// folder's lock file (platform/folder_lock.h), which a run may leave, is no entry.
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

inline Entries EntriesIn(const std::filesystem::path& folder, EntryDetail detail = {}) {
    namespace fs = std::filesystem;
    Entries entries;
    auto add = [&](const fs::directory_entry& entry) {
        if (entry.path().filename() == platform::kFolderLockFileName)
            return;
        struct stat status {};
        lstat(entry.path().c_str(), &status);
        std::string text = detail.modes ? std::to_string(status.st_mode) + " " : "";
        if (S_ISLNK(status.st_mode))
            text += "-> " + fs::read_symlink(entry.path()).string();
        else if (S_ISREG(status.st_mode))
            text +=
                (detail.inodes ? std::to_string(status.st_ino) + ":" : "") + ReadFile(entry.path());
        else
            text += "<kind " + std::to_string(status.st_mode & S_IFMT) + ">";
        // By its own name: a link is never followed to the name of what it leads to.
        entries[entry.path().lexically_relative(folder).string()] = text;
    };
    if (detail.below)
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            add(entry);
    else
        for (const auto& entry : fs::directory_iterator(folder))
            add(entry);
    return entries;
}

// The names of a folder's entries, as EntriesIn takes them.
inline std::set<std::string> NamesIn(const std::filesystem::path& folder, EntryDetail detail = {}) {
    std::set<std::string> names;
    for (const auto& [name, what] : EntriesIn(folder, detail))
        names.insert(name);
    return names;
}

} // namespace testsupport

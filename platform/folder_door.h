// Every folder a program or the window makes is made here. The caller names a folder that
// exists (a project folder, the home or temporary folder: its path may pass through links
// the user or the system set up); each name below it is made, or entered, without
// following a link, so that a link planted at a folder's name never sends a file into the
// folder it names. What stands in the way (a link, a file, a FIFO, another user's folder)
// is named.
#pragma once

#include <string>
#include <sys/types.h>

namespace platform {

enum class FolderUse {
    TakeExisting, // a real folder of the running user's under the last name is taken
    MakeNew,      // the last name must be free; anything under it is "taken" (EEXIST)
};

struct MadeFolder {
    std::string path;  // the folder, ending with "/", when it can be used; else empty
    std::string error; // else "<the name in the way>: why"
    int code = 0;      // the system's error code, EEXIST when a new folder's name is taken
    bool Made() const { return !path.empty(); }
};

// Makes the folder `relative` (names separated by "/") inside the existing folder `base`,
// with its missing parents, each new one with `mode` less the umask. Every existing name
// below `base` must be a real folder of the running user's.
MadeFolder MakeFolder(const std::string& base, const std::string& relative,
                      FolderUse use = FolderUse::TakeExisting, mode_t mode = 0777);

} // namespace platform

// How a name that a program writes is written, one rule for the console programs and the
// window; what the name finally leads to decides:
//  - Nothing, a regular file, or a link whose final target (through every link) is a
//    regular file, a folder or nothing: the new file is renamed over the name. A link goes
//    as a name, and the file it leads to stays as it was.
//  - A folder at the name itself: refused.
//  - A name whose final target is no regular file, folder or nothing (a FIFO, a character
//    or block device, a socket, a terminal: /dev/stdout, /dev/stderr, /dev/fd/<n>,
//    /proc/self/fd/<n>, /dev/null), and a name that leads to one of the program's own open
//    descriptors, whatever that holds: the system's. The console programs open it and write
//    their output into it (their own descriptor is written on as it stands), and never
//    rename over it, replace or remove it. The window, which writes project files only,
//    refuses it.
//  - Nothing under /dev, /proc or /sys is ever made, renamed over or removed: any other name
//    there is refused, on both sides.
// The same holds for every user, root included.
#pragma once

#include <string>
#include <sys/stat.h>

namespace platform {

enum class NameHolder {
    Nothing,
    File,    // a regular file
    Link,    // a symbolic link to a regular file, a folder or nothing
    Folder,  // a folder (never a link to one)
    Special, // the system's: written through by the console programs (see above)
    System,  // any other name under /dev, /proc or /sys: never made, replaced or removed
};

struct StandingName {
    NameHolder holder = NameHolder::Nothing;
    struct stat status {};       // of the entry itself, when there is one
    struct stat target {};       // of what the name finally leads to, when it leads to something
    bool leadsSomewhere = false; // `target` holds
    int descriptor = -1;         // Special: the program's own descriptor that the name leads to
    int error = 0;               // why the name could not be looked at (never ENOENT)
};

// The folder of a name: the name up to its last "/", with it; empty for a name without one.
std::string FolderOf(const std::string& path);

// The folder of a name made whole, every link in it followed ("/a/b", no trailing "/"):
// where a rename of the name lands. Empty when it cannot be found.
std::string WholeFolderOf(const std::string& path);

// What stands at `path`; `wholeFolder` is WholeFolderOf(path), which a caller that writes
// many names in one folder finds once.
StandingName WhatStandsAt(const std::string& path, const std::string& wholeFolder);
StandingName WhatStandsAt(const std::string& path);

// Why a new file cannot be renamed over what stands at the name, nor the name removed:
// EISDIR for a folder, EPERM for a name of the system (Special or System), the error of
// looking at the name, or 0.
int ReplacementRefusal(const StandingName& standing);

// The refusal in words, as messages give it.
std::string RefusalReason(const StandingName& standing, int error);

// The words for `error`, which replacing or removing `path` gave: the refusal's reason when
// what stands there now is refused (ReplacementRefusal), otherwise the system's.
std::string NameErrorReason(const std::string& path, int error);

// Whether what stands at the name is an earlier file whose mode and group its replacement
// keeps: only a regular file at the name itself; a link's target is no earlier file of it.
bool IsEarlierFile(const StandingName& standing);

} // namespace platform

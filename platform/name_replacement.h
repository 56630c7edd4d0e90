// How a name that a program writes is replaced, one rule for the console programs and the
// window: what stands at the name itself decides, a last link never followed. A file, a
// link (to a file, to a folder, or to nothing) or nothing takes the new file by a rename
// over the name: a link goes as a name and the file it leads to stays as it was. A folder
// is refused. A device, FIFO or socket is no file to replace.
#pragma once

#include <string>
#include <sys/stat.h>

namespace platform {

enum class NameHolder {
    Nothing,
    File,   // a regular file
    Link,   // a symbolic link, wherever it leads
    Folder, // a folder (never a link to one)
    Special // a device, FIFO or socket
};

struct StandingName {
    NameHolder holder = NameHolder::Nothing;
    struct stat status {}; // of the entry itself, when there is one
    int error = 0;         // why the name could not be looked at (never ENOENT)
};

// The folder of a name: the name up to its last "/", with it; empty for a name without one.
std::string FolderOf(const std::string& path);

// What stands at `path` itself.
StandingName WhatStandsAt(const std::string& path);

// Why a new file cannot be renamed over what stands at the name: EISDIR for a folder, the
// error of looking at the name, or 0.
int ReplacementRefusal(const StandingName& standing);

// Whether what stands at the name is an earlier file whose mode and group its replacement
// keeps: only a regular file at the name itself; a link's target is no earlier file of it.
bool IsEarlierFile(const StandingName& standing);

} // namespace platform

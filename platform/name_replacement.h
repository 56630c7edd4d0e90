// How a name that a program writes is written, one rule for the console programs and the
// window. Who chose the name decides first:
//  - A name the program derives itself (NameOrigin::Derived): every fixed or numbered result
//    name, every name read from a file (a control file, a deck, an answer file), and every
//    name the window writes. A link at it, whatever it leads to (a file, a folder, a device,
//    a FIFO, /proc/self/fd/<n>, /dev/stdout, nothing), is replaced as a name: the link goes,
//    and what it leads to stays as it was. A FIFO, device or socket standing at the name
//    itself is refused, as is a folder.
//  - A name the user gave the program (NameOrigin::Given): on its command line ("-o") or
//    typed at a prompt on a terminal. A name whose final target (through every link) is no
//    regular file, folder or nothing (a FIFO, a character or block device, a socket, a
//    terminal: /dev/stdout, /dev/null) or that leads to one of the standard streams 0, 1 and
//    2 or to another descriptor that the program's caller gave it (open when the program
//    started: `3>file`, `>(cmd)`, a pipe; see IsCallersDescriptor) is the system's: the
//    console programs open it and write their output into it (a descriptor is written on as
//    it stands), and never rename over it, replace or remove it. A name that leads to one of
//    the descriptors the program opened itself (/proc/self/fd/5, /dev/fd/3: a temporary of
//    the run, an input, the folder's lock file) is refused: no result is ever written into
//    them. Any other link is replaced as a name. A FIFO, device or socket that the name finally
//    leads to in a sticky folder that others may write, and that belongs to neither the user
//    nor the folder's owner, is refused: another user may have put it there to read what the
//    user writes (the kernel refuses such a FIFO to an open that creates; this rule holds for
//    every open).
//  - A name that passes through a link that another user planted in a sticky folder that
//    others may write (see platform/planted_links.h) is refused, whoever chose it: every link
//    in its folder, and a given name's own link with every link it leads through.
//  - Nothing under /dev, /proc or /sys is ever made, renamed over or removed: any other name
//    there is refused, whoever chose it.
//  - A folder's lock file (.tessary-lock) is never replaced, removed or written: the name
//    itself, whoever chose it, and a given name that leads to it, by any path or link, are
//    refused.
// The same holds for every user, root included.
#pragma once

#include "platform/held_folder.h"
#include "platform/planted_links.h"

#include <string>
#include <sys/stat.h>

namespace platform {

// Who chose a name that a program writes (see above); a caller that cannot tell says
// Derived.
enum class NameOrigin {
    Derived,
    Given,
};

enum class NameHolder {
    Nothing,
    File,          // a regular file
    Link,          // a symbolic link, replaced as a name
    Folder,        // a folder (never a link to one)
    Special,       // a given name: the system's, written through by the console programs; a
                   // derived name: a FIFO, device or socket at the name itself, refused
    OwnDescriptor, // a given name that leads to one of the descriptors the program opened
                   // itself: refused
    OthersSpecial, // a given name that leads to a FIFO, device or socket of another user in a
                   // sticky folder that others may write: refused
    PlantedLink,   // a name that passes through a link another user planted: refused
    System,        // any other name under /dev, /proc or /sys: never made, replaced or removed
    LockFile,      // a folder's lock file: refused
};

struct StandingName {
    NameHolder holder = NameHolder::Nothing;
    struct stat status {};       // of the entry itself, when there is one
    struct stat target {};       // of what the name finally leads to, when it leads to something
    bool leadsSomewhere = false; // `target` holds
    int descriptor = -1;         // the descriptor of the program that a link leads to
    int error = 0;               // why the name could not be looked at (never ENOENT)
    std::string targetFolder;    // the folder of what the name finally leads to (OthersSpecial)
    PlantedLink planted;         // the link refused on the way (PlantedLink)
};

// The folder of a name: the name up to its last "/", with it; empty for a name without one.
std::string FolderOf(const std::string& path);

// The folder of a name made whole, every link in it followed ("/a/b", no trailing "/"):
// where a rename of the name lands. Empty when it cannot be found.
std::string WholeFolderOf(const std::string& path);

// What stands at `path`, a name of the given origin; `wholeFolder` is WholeFolderOf(path),
// which a caller that writes many names in one folder finds once.
StandingName WhatStandsAt(const std::string& path, const std::string& wholeFolder,
                          NameOrigin origin = NameOrigin::Derived);
StandingName WhatStandsAt(const std::string& path, NameOrigin origin = NameOrigin::Derived);
// What stands at the derived name `leaf` of the held folder `folder`, whose whole name is
// `wholeFolder` (see WholeFolderOf): a folder that could not be opened holds what its
// opening found (nothing, where it is not there).
StandingName WhatStandsAt(const HeldFolder& folder, const std::string& leaf,
                          const std::string& wholeFolder);

// Why a new file cannot be renamed over what stands at the name, nor the name removed:
// EISDIR for a folder, EPERM for a name of the system (Special, OwnDescriptor, OthersSpecial,
// System or LockFile), EACCES for a planted link on the way, the error of looking at the name,
// or 0.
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

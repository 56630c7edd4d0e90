// The one list of the modules that may write, replace, rename or remove a file, make a folder,
// start a program or open a file by its name, with the primitives each may use and why. The
// scan of the sources (file_doors_test.cpp) and the check of the compiled objects
// (object_doors_test.cpp) both hold the programs to it.
#pragma once

#include <map>
#include <set>
#include <string>

namespace sourcescan {

// Each module that may write, replace, rename or remove a file, make a folder or start a
// program, with the primitives it may use (as the scans name them) and why; the few
// exceptions stand here too. Nothing else in app/, tools/ or platform/ may use any of them,
// and an owner may use no other: a new kind of call in a door is named like any other. To
// add an owner, add its file with the primitives the failure names for it and the reason.
struct Owner {
    std::set<std::string> primitives;
    std::string reason;
};
inline const std::map<std::string, Owner> kDoors = {
    {"tools/common/output_place.cpp",
     {{"O_CREAT", "O_WRONLY", "O_APPEND", "O_TRUNC", "renameat", "syscall"},
      "the console's door: makes each result's fresh temporary (created exclusively), opens "
      "it for writing and renames it into place, all in the result's folder held (a failed one "
      "goes through "
      "platform/name_removal); its one kernel "
      "call (capget) asks the run's capabilities, to know which earlier results it may "
      "replace"}},
    {"platform/fresh_file.cpp",
     {{"O_CREAT", "O_RDWR", "renameat", "renameat2", "linkat"},
      "the window's and the platform's door: side files made fresh and renamed as names, in a "
      "held folder through its descriptor (only "
      "where the name is free: by a second name, or where the file system gives none by a "
      "rename that replaces nothing); the one maker of second names, each of a held file, from "
      "its descriptor where /proc shows it"}},
    {"platform/name_removal.cpp",
     {{"unlinkat", "std::filesystem::remove_all"},
      "the one module that removes names, by the one rule: a name goes only while it holds a "
      "file the process holds, proven just before (in a signal handler too); a leftover only "
      "as a held regular file of the user with the names expected; a process's own folder "
      "with what it holds, no link followed"}},
    {"platform/folder_door.cpp",
     {{"mkdirat"}, "the door for folders: each name made below an open folder, no link followed"}},
    {"platform/process_runner.cpp",
     {{"posix_spawnp"}, "the child runner: the one place that starts a program, without a shell"}},
    {"app/document/staged_files.cpp",
     {{"O_CREAT", "O_WRONLY", "renameat2", "renameat"},
      "a project's Save: every file staged, then renamed together with kept copies (an earlier "
      "entry moved aside by a rename that replaces nothing, or one proven just before it acts "
      "where the file system has no such rename), each in the folder opened at its staging or "
      "held under its caller's lock"}},
    {"platform/folder_lock.cpp",
     {{"O_CREAT", "O_RDWR", "syscall"},
      "makes and opens each folder's lock file (removed again through platform/name_removal, "
      "as the file it made, when no lock on it could be had or the command it was made for "
      "wrote nothing); its one kernel call (fchmodat2) "
      "changes the mode of its own lock file through a descriptor"}},
    {"platform/standard_streams.cpp",
     {{"O_RDWR"},
      "opens a standard stream the program was started without on /dev/null, so that no "
      "file of the run takes its number"}},
    {"app/widgets/picture_file.cpp",
     {{"QIODevice::WriteOnly", "save()"},
      "encodes a picture into memory (a QBuffer); the file goes through platform/fresh_file"}},
};

// The modules that open files by name, each with its reason; every other reader goes
// through platform/input_file.h, which takes regular files only, without waiting, with a
// bound. The doors above open their own fresh temporaries. The check of the objects, which
// cannot see an `open`'s flags, lets these call the openers and leaves the flags to the
// source scan.
inline const std::map<std::string, std::string> kReaders = {
    {"platform/input_file.cpp",
     "the checked input: a named file opened without waiting, refused unless regular"},
    {"platform/folder_lock.cpp",
     "opens each folder's lock file, never anything but a regular file, for its locks and run "
     "marks"},
    {"tools/common/output_place.cpp",
     "opens the run's own temporaries and asks an earlier result's flags"},
    {"platform/fresh_file.cpp", "makes its own fresh temporaries"},
    {"platform/held_file.cpp",
     "holds a file the process placed or a set keeps, opened as a path only (O_PATH), never "
     "read or written"},
    {"platform/folder_door.cpp", "opens folders, never through a link, to make names in them"},
    {"platform/held_folder.cpp",
     "opens a folder (O_DIRECTORY) below the folder a walk reached past no planted link, to hold "
     "it for the calls on its entries"},
    {"platform/planted_links.cpp",
     "walks a name entry by entry, each opened as a path only (O_PATH), never read or written, "
     "to judge the links on the way before a door opens the name below the folder reached"},
    {"app/document/staged_files.cpp", "makes a save's own fresh temporaries"},
    {"platform/standard_streams.cpp",
     "opens /dev/null (or the root folder) for a standard stream that is closed"},
    {"platform/process_runner.cpp",
     "opens /dev/null, for reading only, as the standard input of a child started from a "
     "terminal"},
};

} // namespace sourcescan

// Where a console program writes a file it was asked to write. A regular file (or a name
// not yet taken) is written under a temporary name beside it and renamed over it at the
// end, so that a run that fails or is killed never leaves a cut-off file under the name.
// A name that is a link gets its target written, the link stays. A device, a FIFO or a
// socket is written through in place and stays what it is. A folder is refused.
//
// Temporary names end in ".<program>-<process id>.part"; the first file a run writes in a
// folder removes that program's temporary files there whose process has ended (the
// leftovers of a killed run).
#pragma once

#include <string>
#include <sys/types.h>

struct OutputPlace {
    std::string name;      // the name as the program gave it
    std::string finalName; // the file that gets the result (a link's target), whole
    std::string writeName; // the temporary name beside finalName, or `name` when in place
    bool inPlace = false;  // a device, FIFO or socket: written through, never renamed
    bool exists = false;   // something of that name exists: its identity follows
    dev_t device = 0;
    ino_t inode = 0;
};

// Finds where `name` is written. Returns 0, or the system error code of why it cannot be
// (EISDIR for a folder).
int FIND_OUTPUT_PLACE(const std::string& name, OutputPlace& place);

// Opens the place for writing: the temporary file emptied or, with `append`, written on at
// its end; a device or FIFO in place (a FIFO that no program reads gives ENXIO at once
// instead of waiting). Returns the descriptor, or -1 with errno set.
int OPEN_OUTPUT_PLACE(const OutputPlace& place, bool append);

// Gives the closed temporary file its final name; a name written in place needs nothing.
// Returns 0 or the system error code of the failed rename.
int FINISH_OUTPUT_PLACE(const OutputPlace& place);

// The reason text of a system error code of these routines, as the messages give it.
std::string OUTPUT_ERROR_TEXT(const OutputPlace& place, int error);

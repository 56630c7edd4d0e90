// Where a console program writes a file it was asked to write. A regular file (or a name
// not yet taken) is written under a temporary name beside it and renamed over it at the
// end, so that a run that fails or is killed never leaves a cut-off file under the name.
// A name that is a link gets its target written, the link stays. A device, a FIFO or a
// socket is written through in place and stays what it is. A folder is refused.
//
// The temporary file is made fresh (never a file that was there before) and gets the mode
// and, where the user may set it, the group of the file it replaces; a file the user may
// not write, and a file in a folder the user may not write, are refused before anything
// is written.
//
// Temporary names end in ".<program>-<process id>.part": the whole name followed by that
// end where it fits in one folder entry, otherwise the name cut short followed by
// "~<number>" and that end; the number is new for each temporary a run makes. Each result
// a run writes removes that program's temporary files of the same result (either form)
// whose process has ended: the leftovers of a killed run. No other file is touched.
//
// A run puts its results in place while it holds an advisory lock on each folder they go
// to (flock on a descriptor of the folder itself; no lock file, which a kill would leave
// behind), so that the renames of two runs into one folder never interleave.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct OutputPlace {
    std::string name;      // the name as the program gave it
    std::string finalName; // the file that gets the result (a link's target), whole
    std::string writeName; // the temporary name beside finalName, or `name` when in place
    bool inPlace = false;  // a device, FIFO or socket: written through, never renamed
    bool exists = false;   // something of that name exists: its identity follows
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;   // an earlier regular file's permissions, which its replacement keeps
    gid_t group = 0;   // and its group
    bool made = false; // the temporary file has been made under writeName: its identity follows
    dev_t madeDevice = 0;
    ino_t madeInode = 0;
    bool folderDenied = false; // the error is that the file's folder cannot be written
    bool lockFailed = false;   // the error is that the file's folder cannot be locked
};

// Finds where `name` is written. Returns 0, or the system error code of why it cannot be
// (EISDIR for a folder, EACCES for a file or folder the user may not write).
int FIND_OUTPUT_PLACE(const std::string& name, OutputPlace& place);

// Opens the place for writing. The first time, the temporary file is made, new and empty,
// under writeName or, when a file is already there, under another fresh temporary name
// that writeName then holds; later, the temporary file made before is opened again,
// emptied or, with `append`, written on at its end. A device or FIFO is opened in place
// (a FIFO that no program reads gives ENXIO at once instead of waiting). Returns the
// descriptor, or -1 with errno set.
int OPEN_OUTPUT_PLACE(OutputPlace& place, bool append);

// Whether the closed temporary file can get its final name: 0, or the system error code
// of why not (ENOENT when the temporary file is not the one made, EISDIR when a folder
// took the final name).
int CHECK_OUTPUT_PLACE(const OutputPlace& place);

// Gives the closed temporary file its final name, holding its folder's lock; a name written
// in place needs nothing. Returns 0 or the system error code of the failed lock, check or
// rename.
int FINISH_OUTPUT_PLACE(OutputPlace& place);
// The rename alone, for a place that CHECK_OUTPUT_PLACE has just passed under the lock of
// its folder.
int RENAME_OUTPUT_PLACE(const OutputPlace& place);

// The locks of the folders a run puts results in, held until destroyed.
class OutputFolderLocks {
public:
    OutputFolderLocks() = default;
    ~OutputFolderLocks();
    OutputFolderLocks(const OutputFolderLocks&) = delete;
    OutputFolderLocks& operator=(const OutputFolderLocks&) = delete;

    // Locks the folders of the places' final names (those written in place aside), each
    // once and in the order of their names, so that two runs never wait on each other;
    // waits while another run holds one. Returns 0, or the system error code of the folder
    // that cannot be locked, with `failed` set to a place in it (its lockFailed set).
    int Lock(const std::vector<OutputPlace*>& places, OutputPlace*& failed);

private:
    std::vector<int> descriptors_;
};

// The program's own name as temporary names hold it.
const std::string& OUTPUT_PROGRAM_TAG();

// The reason text of a system error code of these routines, as the messages give it.
std::string OUTPUT_ERROR_TEXT(const OutputPlace& place, int error);

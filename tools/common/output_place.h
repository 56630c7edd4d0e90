// Where a console program writes a file it was asked to write. A regular file (or a name
// not yet taken) is written under a temporary name beside it and renamed over it at the
// end, so that a run that fails or is killed never leaves a cut-off file under the name.
// What stands at the name is judged by the rule of platform/name_replacement.h, by who chose
// the name: a link at a name the program derives is replaced as a name, whatever it leads
// to (the link goes, and what it leads to stays as it was), and a FIFO, device or socket at
// such a name itself is refused; a name the user gave that leads to a device, a FIFO, a
// socket, a terminal, one of the standard streams or another descriptor the caller gave the
// program is written through in place and stays what it is (a descriptor is written on as it
// stands), one that leads to a descriptor the program opened itself is refused, and any
// other link at it is replaced as a name; a folder, a folder's lock file and any other name
// under /dev, /proc or /sys are refused. The folder of a name is opened once for each folder
// the run names and held until the run has put its results in place or given them up: every
// system call on the temporary, the result and the earlier file starts from that folder's
// descriptor, so that a folder moved during the run takes the run, and its lock file, along.
// Its whole name, found once, serves messages and keys only.
//
// The temporary file is made fresh (never a file that was there before) and gets the mode
// and, where the user may set it, the group of the file it replaces; a file the user may
// not write, a file in a folder the user may not write, and a file that no rename could
// replace (CHECK_EARLIER_FILE) are refused before anything is written.
//
// Temporary names end in ".<program>-<token>.part", the token the run's own
// (platform::RunToken, never a process id): the whole name followed by that end where it
// fits in one folder entry, otherwise the name cut short followed by "~<number>" and that
// end; the number is new for each temporary a run makes. Each result a run writes removes
// that program's temporary files of the same result (either form) of other runs that
// platform::RemoveEndedRunLeftover takes for leftovers of an ended run, judged by the
// folder's run marks alone. A name is such a temporary only with a run's token
// (platform::IsRunToken): a user's "out.txt.trovik-1234.part" or "-backup0001.part" is not,
// nor is the process id form of earlier builds. No other file is touched.
//
// A run marks each folder it makes a temporary file in (platform::MarkRunIn) until it ends,
// so that no other run takes its temporaries for leftovers. It puts its results in place
// while it holds each of their folders' rename lock (platform::FolderLocks, exclusive), so
// that the renames of two runs into one folder never interleave; a folder that cannot be
// locked is used without its lock, and one that another run holds is waited for within a
// bound, both said on standard error. Each temporary is noted, as it is made, for the handler
// that removes the run's temporaries when SIGTERM, SIGHUP or SIGINT ends it
// (tools/common/run_terminations.h); its making, its rename (FINISH_OUTPUT_PLACE) and its
// removal (DROP_OUTPUT_PLACE) keep those signals waiting until they are done.
#pragma once

#include "platform/file_identity.h"
#include "platform/folder_lock.h"
#include "platform/held_file.h"
#include "platform/held_folder.h"
#include "platform/name_replacement.h"
#include "tools/common/run_terminations.h"

#include <string>
#include <sys/types.h>
#include <vector>

// What stands in the way of a place, where the system error code alone does not say it.
enum class OutputObstacle {
    None,
    FolderDenied,   // the file's folder cannot be written
    FolderHeld,     // another run held the file's folder too long
    OthersFile,     // another user's file in a sticky folder
    Unchangeable,   // an immutable or append-only file
    Mounted,        // a file system mounted on the file
    SystemName,     // a name under /dev, /proc or /sys that is not written through
    SpecialFile,    // a FIFO, device or socket at a name that is not written through
    OwnDescriptor,  // a given name that leads to a descriptor the program opened itself
    OthersSpecial,  // a given name that leads to another user's FIFO, device or socket in a
                    // sticky folder that others may write
    PlantedLink,    // a name that passes through a link another user planted in a sticky
                    // folder that others may write
    LockFile,       // a folder's lock file, by its name or (a given name) through a link
    Changed,        // a given name written through led elsewhere when it was opened
    ClosedStream,   // a standard stream that was closed when the program started
    ReadOnlyStream, // a standard stream or other descriptor of the caller open to read only
    TemporaryTaken, // the run's temporary was removed or replaced by another process
};

struct OutputPlace {
    std::string name;      // the name as the program gave it
    std::string finalName; // the name that gets the result, in its whole folder
    std::string writeName; // the temporary name beside finalName, or `name` when in place
    bool inPlace = false;  // a given name of the system's (a device, FIFO, socket, terminal
                           // or a descriptor of the caller): written through, never renamed
    int descriptor = -1;   // the program's descriptor that the name leads to
    bool exists = false;   // the name leads to a file (through a link too): its identity
    dev_t device = 0;      // follows, by which an input of the run is told
    ino_t inode = 0;
    uid_t owner = 0;             // and, for a name written in place, the owner judged
    bool replacesFile = false;   // a regular file stands at the name itself:
    mode_t mode = 0;             // its permissions, which its replacement keeps
    gid_t group = 0;             // and its group
    bool made = false;           // the temporary file has been made under writeName, and the run
    platform::HeldFile own;      // holds it until it ends (see platform/held_file.h), noted
    RunTemporaryNote noted;      // for the handler of tools/common/run_terminations.h
    platform::HeldFolder folder; // the folder of finalName and writeName, held: every system
    std::size_t leafFrom = 0;    // call takes their names from `leafFrom` on, in that folder
    OutputObstacle obstacle = OutputObstacle::None; // of the error returned last

    // Where the system calls on the place's entries start, and the entries' names there.
    int At() const { return folder.Descriptor(); }
    const char* FinalEntry() const { return finalName.c_str() + leafFrom; }
    const char* WriteEntry() const { return writeName.c_str() + leafFrom; }
};

// Finds where `name`, which the program derived or the user gave (`origin`), is written.
// Returns 0, or the system error code of why it cannot be (EISDIR for a folder, never for a
// link to one; EACCES for a file or folder the user may not write; EPERM for a name under
// /dev, /proc or /sys that is not written through, obstacle SystemName, for a FIFO, device
// or socket at a derived name, SpecialFile, for a given name that leads to a descriptor the
// program opened itself, OwnDescriptor, for one that leads to a FIFO, device or socket of
// another user in a sticky folder that others may write, OthersSpecial, and for a folder's
// lock file, LockFile).
int FIND_OUTPUT_PLACE(const std::string& name, OutputPlace& place,
                      platform::NameOrigin origin = platform::NameOrigin::Derived);

// The name that gets the result of `name`, in its whole folder (OutputPlace::finalName):
// the name itself is never followed.
std::string OUTPUT_FINAL_NAME(const std::string& name);

// Opens the place for writing. The first time, the temporary file is made, new and empty,
// under writeName or, when a file is already there, under another fresh temporary name
// that writeName then holds; later, the temporary file made before is opened again,
// emptied or, with `append`, written on at its end. A given device or FIFO is opened in
// place, never emptied (a FIFO that no program reads gives ENXIO at once instead of
// waiting); a standard stream or another descriptor of the caller is taken as it stands
// (EBADF, obstacle ClosedStream, when a standard stream was closed when the program
// started, ReadOnlyStream when it is open for reading only); a name that leads elsewhere
// than when FIND_OUTPUT_PLACE judged it, or to a file of another owner, is refused (ESTALE,
// obstacle Changed) with what it leads to now untouched. Returns the descriptor, or -1 with errno
// set.
int OPEN_OUTPUT_PLACE(OutputPlace& place, bool append);

// Finds the place of an earlier file that is removed as a name: finalName is the name
// itself, whole, a link among them (never its target), and the identity is that of the
// file the name leads to, which a reader would read. Returns 0, or ENOENT when the name
// leads to no file, or the error of CHECK_EARLIER_FILE on the name itself.
int FIND_EARLIER_NAME(const std::string& name, OutputPlace& place);

// The run has put its results in place or given them up: the folders it held by their names
// are let go, and a later name holds its folder anew, as it then stands.
void FORGET_RUN_FOLDERS();

// Notes that the run has written the temporary file open on `fd` (before it closes it), for
// where the run could not hold the file open (platform::HeldFile).
void RECORD_OUTPUT_WRITTEN(OutputPlace& place, int fd);

// Whether the closed temporary file can get its final name: 0, or the system error code
// of why not (ENOENT, obstacle TemporaryTaken, when writeName no longer holds the file the
// run wrote as it wrote it: another process removed, replaced or rewrote it; EXDEV when it is on
// another file system than the final name's folder, or an error of CHECK_EARLIER_FILE).
int CHECK_OUTPUT_PLACE(OutputPlace& place);

// Whether the file now under the place's final name, if any, can be replaced by a rename or
// removed, as far as that can be known before trying: 0, or the system error code of why
// not, with the obstacle: EISDIR (a folder), EBUSY (a file mounted there), EPERM (a FIFO,
// device or socket: SpecialFile), EACCES or EPERM
// (a folder the user may not write or that is immutable or append-only, an immutable or
// append-only file, another user's file in a sticky folder that is not the user's either).
int CHECK_EARLIER_FILE(OutputPlace& place);

// The checks just before a run's renames, under the locks of its folders: while one lives,
// CHECK_OUTPUT_PLACE and CHECK_EARLIER_FILE ask each folder once, as it is then. Outside a
// round, while a run finds its places, each folder is asked once for the whole run.
class OutputCheckRound {
public:
    OutputCheckRound();
    ~OutputCheckRound();
    OutputCheckRound(const OutputCheckRound&) = delete;
    OutputCheckRound& operator=(const OutputCheckRound&) = delete;

private:
    unsigned outer_; // the round this one stands in, 0 outside any
};

// Gives the closed temporary file its final name, holding its folder's lock; a name written
// in place needs nothing. Returns 0 or the system error code of the failed lock, check or
// rename.
int FINISH_OUTPUT_PLACE(OutputPlace& place);
// The rename alone, for a place that CHECK_OUTPUT_PLACE has passed under the lock of its
// folder: proven just before it acts, it renames only while writeName holds the very file the
// run wrote, unchanged since (else ENOENT, obstacle TemporaryTaken, and nothing renamed), and
// then records the file's status as the rename left it (platform::HeldFile::NoteOwnChange).
int RENAME_OUTPUT_PLACE(OutputPlace& place);

// Locks the folders of the places' final names (those written in place aside) for their
// renames, with the notices of platform::FolderLocks on standard error. Returns 0, or
// ETIMEDOUT when another run held a folder too long, with `failed` set to a place in it
// (its obstacle FolderHeld) and no folder locked. A SIGTERM, SIGHUP or SIGINT that comes
// while the run waits for a folder ends the run by that signal, saying so, once the places'
// temporary files and those of SET_TEMPORARY_CLEANUP are removed.
int LOCK_OUTPUT_FOLDERS(platform::FolderLocks& locks, const std::vector<OutputPlace*>& places,
                        OutputPlace*& failed);

// Sets what removes every temporary file of the run when a signal ends it while it waits for
// a folder.
void SET_TEMPORARY_CLEANUP(void (*cleanup)());

// "SIGTERM", "SIGHUP" or "SIGINT", as messages name the signal that ended a run.
const char* TERMINATION_NAME(int signal);

// The program's own name as temporary names hold it.
const std::string& OUTPUT_PROGRAM_TAG();

// Removes the temporary file of a place that is given up, when the name still holds the
// file the run made and holds (a file another process put there since stays); a name
// written in place is left alone.
void DROP_OUTPUT_PLACE(const OutputPlace& place);

// The reason text of a system error code of these routines, as the messages give it.
std::string OUTPUT_ERROR_TEXT(const OutputPlace& place, int error);

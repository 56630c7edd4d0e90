// A run that writes several results puts them in place one rename after another. So that a
// kill between two renames never leaves a mix of two runs' results that passes for one set,
// the run first writes a journal of its renames beside its last result (complete under its
// name, or not there at all) and removes it when every result has its name. Whoever finds
// the journal of a run that has ended (the next console run in that folder, the main
// program when it reads converter results) finishes the renames from the run's finished
// temporary files, or, where that cannot be done, removes the set's success markers so
// that the unfinished set is no result, and says which.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// One rename of a run's result set, in the order of the renames.
struct ResultRename {
    std::string temporary; // the finished temporary file, whole name
    std::string final;     // the name it gets, whole name
    dev_t device = 0;      // the temporary file's identity, which it keeps under its name
    ino_t inode = 0;
    bool marker = false; // a file whose existence callers take as the sign of a finished run
    // What stood under the final name when the journal was written (the journal notes it):
    // a rename is finished later only over that same file, or where none was.
    bool earlierExists = false;
    dev_t earlierDevice = 0;
    ino_t earlierInode = 0;
};

// The journal of the renames of a run of `program` (process `process`) in `folder`.
std::string RenameJournalPath(const std::string& folder, const std::string& program, pid_t process);

// Writes the journal, with what stands under each final name now, under a name of its own
// first and then under `path`, so that it is either complete or absent. Returns 0 or the
// system error code.
int WriteRenameJournal(const std::string& path, const std::vector<ResultRename>& renames);

// Leaves no success marker of a set whose renames cannot all be done: removes the markers'
// files under their final names (whichever run's they are) and the temporary files of the
// set that are still the ones made. Returns the markers' names removed.
std::vector<std::string> DropUnfinishedSet(const std::vector<ResultRename>& renames);

// A set left unfinished by a run that ended during its renames, as it was dealt with.
struct InterruptedRun {
    std::string program;
    long process = 0;
    bool completed = false; // every result of the run now has its name
    std::string reason;     // why the renames could not be finished
    std::vector<std::string> removedMarkers;
};

// Deals with the journal of every run that has ended in `folder` (a run of the calling
// process too, which has written none yet): finishes the renames whose temporary files are
// still the ones the run made, in the journal's order, when every result can have its name
// and no final name has changed since the journal was written (a clean-up of the folder,
// another run); otherwise drops the set as DropUnfinishedSet does. Then removes the journal. A
// journal cut short before it got its name is removed as well. Journals of runs still going, of
// other users, and files that are no journal stay.
std::vector<InterruptedRun> FinishInterruptedRuns(const std::string& folder);

// What the user is told about such a run.
std::string InterruptedRunText(const InterruptedRun& run);

} // namespace platform

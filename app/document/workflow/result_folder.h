// The window's side of the rules for a folder that runs put their results in: a result set
// is read under a shared lock of its folder and only when its success markers stand, and it
// is cleared under an exclusive lock, so that a console run putting its results in place
// never shows through a reload and never loses them to a clearing.
#pragma once

#include "platform/folder_lock.h"

#include <functional>
#include <string>

namespace results {

// Holds the lock of one folder while it lives (a folder that is not there needs none). A
// wait for another run, or a folder used without its lock, is said to the user through the
// message hook at once.
class ResultFolderLock {
public:
    ResultFolderLock(const std::string& folder, platform::FolderLocks::Kind kind);
    // Empty when the folder may be used (locked, or going without its lock); else why
    // the lock could not be had, the folder named (a sentence without its full stop).
    const std::string& Failure() const { return failure_; }

private:
    platform::FolderLocks locks_;
    std::string failure_;
};

// What of the converter's last result sets in a folder may be read, judged under the
// folder's lock by their success markers (platform/converter_sets.h). A run puts every other
// result in place before its markers, and removes the earlier markers of the sets it writes
// before its first rename: the plot script viewlayer.gnu stands for the plot set, zmesh.zst
// for the planes and their ring cross-sections. `maskBase` is the mask_outfile name of the
// project that reads them.
struct ConverterSet {
    // viewlayer.gnu stands: its point and cut files and cut_zsegment.txt are whole.
    bool plotsWhole = false;
    // zmesh.zst stands: the planes and the insert-ring cross-sections are whole.
    bool planesWhole = false;
    // Files of a set are there without the marker that makes them a result: the last
    // conversion was interrupted.
    bool interrupted = false;
};
// A set made from another project's .cut (the folder's mask decks all carry another
// mask_outfile name than `maskBase`) is no result of this project: neither of its parts is
// whole. An empty `maskBase` (a project whose runs write no mask decks) judges no set so.
ConverterSet JudgeConverterSet(const std::string& folder, const std::string& maskBase);

// Removes, under the folder's exclusive lock, the earlier files of `folder` whose names
// `earlier` accepts, each only when it is a regular file of the running user with no other
// name (platform::IsOwnFileOfOneName); nothing else is touched.
void RemoveEarlierFiles(const std::string& folder,
                        const std::function<bool(const std::string& name)>& earlier);

// The message for a converter set that is not whole: what the window does not show.
std::string InterruptedConversionMessage(const std::string& folder);

} // namespace results

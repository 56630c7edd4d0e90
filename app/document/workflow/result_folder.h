// The window's side of the rules for a folder that runs put their results in: a result set
// is read under a shared lock of its folder (platform::ProjectFolderLock) and only when its
// success markers stand, and it is cleared under an exclusive lock, so that a console run
// putting its results in place never shows through a reload and never loses them to a
// clearing.
#pragma once

#include "platform/file_identity.h"
#include "platform/project_folder_lock.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace results {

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

// What tells the converter's result sets in a folder apart: the stamps of its success
// markers zmesh.zst and viewlayer.gnu as they stand. A set that a run replaced, or that is
// half replaced, has another stamp.
struct ResultSetStamp {
    platform::FileStamp planes;
    platform::FileStamp plots;
    bool operator==(const ResultSetStamp&) const = default;
};
ResultSetStamp StampResultSet(const std::string& folder);

// The files of `folder` whose names `earlier` accepts and that are regular files of the
// running user with no other name (platform::IsOwnFileOfOneName): the earlier files the
// window may remove there. The caller holds the folder's exclusive lock.
std::vector<std::filesystem::path>
OwnEarlierFiles(const std::string& folder,
                const std::function<bool(const std::string& name)>& earlier);

// Removes, under the folder's exclusive lock, the earlier files of `folder` whose names
// `earlier` accepts, each only when it is a regular file of the running user with no other
// name (OwnEarlierFiles); nothing else is touched.
void RemoveEarlierFiles(const std::string& folder,
                        const std::function<bool(const std::string& name)>& earlier);

// The message for a converter set that is not whole: what the window does not show.
std::string InterruptedConversionMessage(const std::string& folder);

} // namespace results

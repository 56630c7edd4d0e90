// The window's side of the rules for a folder that runs put their results in: a result set
// is read under a shared lock of its folder (platform::ProjectFolderLock) and only when its
// success markers stand, and it is cleared under an exclusive lock, so that a console run
// putting its results in place never shows through a reload and never loses them to a
// clearing.
#pragma once

#include "platform/file_identity.h"
#include "platform/held_file.h"
#include "platform/project_folder_lock.h"

#include <functional>
#include <string>
#include <vector>

namespace results {

// The project that reads a folder's result sets: the path of the .cut file the converter
// was given for it, and its mask_outfile name.
struct SetReader {
    std::string cutPath;
    std::string maskBase;
};

// What of the converter's last result sets in a folder may be read, judged under the
// folder's lock by their success markers (platform/converter_sets.h) and by the record of
// what the run converted. A run puts every other result in place before its markers, and
// removes the earlier markers of the sets it writes before its first rename: the plot script
// viewlayer.gnu stands for the plot set, zmesh.zst for the planes and their ring
// cross-sections.
struct ConverterSet {
    // viewlayer.gnu stands: its point and cut files and cut_zsegment.txt are whole.
    bool plotsWhole = false;
    // zmesh.zst stands: the planes and the insert-ring cross-sections are whole.
    bool planesWhole = false;
    // Files of a set are there without the marker that makes them a result, and a conversion
    // provably left them (its record or its temporaries stand): the last conversion was
    // interrupted.
    bool interrupted = false;
    // Why a set whose markers stand is no result of the reader (its record is missing or
    // damaged, names another folder, or another .cut or mask name), a sentence without its
    // full stop; neither part is then whole. Empty for the reader's own set and for none.
    std::string notOwn;
};
// Every entry is looked at in the folder held under its lock (platform::HeldFolder), wherever
// it is moved meanwhile; its name serves the messages.
ConverterSet JudgeConverterSet(const platform::HeldFolder& folder, const SetReader& reader);

// Why a set whose markers stand in `folder` is no result of `reader`, by its record (see
// ConverterSet::notOwn); empty when it is the reader's.
std::string NotOwnSetReason(const platform::HeldFolder& folder, const SetReader& reader);

// A set converted from `from` becomes the set of `to`: its record names `to` from now on
// (the 2D cut converts a copy of the project's .cut and makes the copy's set the
// project's). A record that names another is left as it is. The caller holds the folder's
// exclusive lock. Returns "" or why the record could not be written.
std::string HandSetOver(const platform::HeldFolder& folder, const SetReader& from,
                        const SetReader& to);

// What tells the converter's result sets in a folder apart: the stamps of its success
// markers zmesh.zst and viewlayer.gnu as they stand. A set that a run replaced, or that is
// half replaced, has another stamp.
struct ResultSetStamp {
    platform::FileStamp planes;
    platform::FileStamp plots;
    bool operator==(const ResultSetStamp&) const = default;
};
ResultSetStamp StampResultSet(const platform::HeldFolder& folder);

// A file found in a folder, held (platform::HeldFile::HoldAt) to be known again when it goes:
// its name in the folder.
struct FoundFile {
    std::string name;
    platform::HeldFile file;
};

// The files of the held `folder` whose names `earlier` accepts and that, held, are regular
// files of the running user with no other name (platform::IsUsersRegularFile): the earlier
// files the window may remove there, each only as the file held (platform::RemoveNameOf).
// The caller holds the folder's exclusive lock.
std::vector<FoundFile> OwnEarlierFiles(const platform::HeldFolder& folder,
                                       const std::function<bool(const std::string& name)>& earlier);

// Removes, under the folder's exclusive lock, the earlier files of `folder` whose names
// `earlier` accepts, each only when, held, it is a regular file of the running user with no
// other name (OwnEarlierFiles), and only while its name still holds that file: a file put
// there since stays, and nothing else is touched.
void RemoveEarlierFiles(const std::string& folder,
                        const std::function<bool(const std::string& name)>& earlier);

// The message for a converter set that is not whole: what the window does not show.
std::string InterruptedConversionMessage(const std::string& folder);

} // namespace results

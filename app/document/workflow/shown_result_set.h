// A command that reads or writes the converter's per-plane files (the geometry decks, the
// mask decks, zmesh.zst) acts on the set the window shows and on no other: it holds the
// folder while it compares the set there with the one shown and while it works.
#pragma once

#include "app/document/workflow/result_folder.h"

#include <string>
#include <vector>

namespace results {

class ShownSetHold {
public:
    // Takes the folder's lock of `kind` (see platform::ProjectFolderLock), with those of
    // `alsoFolders` (where the command writes too), and, once it holds them, compares the set
    // in `folder` with `shown`, the stamp taken when the set was read.
    ShownSetHold(const std::string& folder, platform::FolderLocks::Kind kind,
                 const ResultSetStamp& shown, const std::vector<std::string>& alsoFolders = {});
    // Whether the user cancelled the wait for the folder: the command ends without a word.
    bool Cancelled() const { return lock_.Cancelled(); }
    // Empty when the command may go on; else why not, the folder named (a sentence without
    // its full stop): the lock could not be had, or the set is another than the one shown.
    const std::string& Refusal() const { return refusal_; }
    // Whether the set in the folder is another than the one shown: a run has replaced it,
    // or is replacing it.
    bool SetReplaced() const { return replaced_; }
    // The project folder held under the lock, and each of `alsoFolders` by its name: the
    // command reads and writes its files through them, wherever they are moved meanwhile.
    const platform::HeldFolder& Folder() const { return lock_.Folder(); }
    const platform::HeldFolder& Folder(const std::string& folder) const {
        return lock_.Folder(folder);
    }

private:
    platform::ProjectFolderLock lock_;
    std::string refusal_;
    bool replaced_ = false;
};

} // namespace results

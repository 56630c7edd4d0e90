// The files of one project save, put in place all together or not at all. Each file is
// written in full under a temporary name beside its target first; only when every one
// was written are they renamed onto their targets, and a rename that fails puts back
// the targets renamed before it. A failure leaves every target as it was. A target may
// also take another file as it is, or go.
#pragma once

#include "platform/folder_lock.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class StagedFileSet {
public:
    StagedFileSet() = default;
    StagedFileSet(const StagedFileSet&) = delete;
    StagedFileSet& operator=(const StagedFileSet&) = delete;
    // Removes what an unfinished save left: temporaries and kept copies.
    ~StagedFileSet();

    // Writes `bytes` beside `target` under a temporary name. False when it could not be
    // written in full; FailedTarget() then names `target`.
    bool Stage(const std::string& target, const std::string& bytes);
    // Stages the regular file `source`, as it is, for `target`: a second name of the file
    // where the folder allows one, else a copy; a commit that gives `source` another file
    // still gives `target` this one. False when `source` is no regular file or could not
    // be staged; FailedTarget() then names `target`.
    bool StageCopyOf(const std::string& target, const std::string& source);
    // Stages the removal of `target`; a missing target stays missing.
    void StageRemoval(const std::string& target);
    // Whether a file for `target` is staged.
    bool Has(const std::string& target) const;
    // Renames every staged file onto its target. False when one could not be put in
    // place (FailedTarget() names it); every target is then as it was before.
    bool Commit();
    const std::string& FailedTarget() const { return failed_; }
    // The system's reason why FailedTarget() could not be written or put in place.
    const std::string& FailureReason() const { return why_; }
    // Removes every staged file that is not in place, at once, so that nothing of the
    // save stays behind while its failure is reported.
    void Discard();

private:
    struct Entry {
        std::string target;
        std::string temporary; // empty for a removal
        std::string kept;      // the target as it was, while the commit runs
        bool existed = false;
        bool keptMade = false;
        bool placed = false;
    };
    // An entry whose temporary and kept names are free, its folder marked.
    Entry MakeEntry(const std::string& target);
    void Clear();
    bool Place(Entry& entry, std::string& why);
    void Fail(const std::string& target, const std::string& why);
    void PutBack();
    void RemoveLeftovers();

    std::vector<Entry> entries_;
    std::size_t nextNumber_ = 0;
    std::vector<std::pair<std::string, std::unique_ptr<platform::RunMark>>> marks_;
    std::string failed_;
    std::string why_;
};

// Removes the temporaries ".tessary-save-<process>-<number>.new" that a save left (and the
// side files ".tessary-side-<process>-<number>.new" of a log or answer file) in
// `folder` when its program was stopped before it could clear them, under the folder's
// exclusive lock: only a leftover of an ended run (platform::RemoveEndedRunLeftover: the
// user's own regular file with no other name, its process known to have ended, no live run
// marking the folder). Nothing else in the folder is touched.
void RemoveStaleSaveFiles(const std::string& folder);

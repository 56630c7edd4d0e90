// The files of one project save, put in place all together or not at all. Each file is
// written in full under a temporary name beside its target first; only when every one
// was written are they renamed onto their targets, and a rename that fails puts back
// the targets renamed before it. A failure leaves every target as it was. A target may
// also take another file as it is, or go.
#pragma once

#include "platform/folder_lock.h"

#include <cstddef>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// What a file under a name was when it was read or written: which file (device and inode),
// its size and its last change of content; a name with nothing under it has a stamp too.
// Two stamps differ when another writer replaced or rewrote the file in between.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileStamp& other) const;
};
// The stamp of what stands under `path` now (a link is stamped as the link).
FileStamp StampOf(const std::string& path);

// The temporary names of a save: ".tessary-save-<process>-<number>.new" for a file to be
// put in place, ".old" for a target's earlier file kept while the renames run.
struct SaveFileName {
    pid_t process = 0;
    unsigned long number = 0;
    bool kept = false; // ".old"
};
std::optional<SaveFileName> ParseSaveFileName(const std::string& leaf);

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
    // The targets staged so far, in their order.
    std::vector<std::string> Targets() const;
    // Renames every staged file onto its target. False when one could not be put in
    // place (FailedTarget() names it); every target is then as it was before. A SIGTERM,
    // SIGHUP or SIGINT that comes while the renames run takes effect when they are done.
    bool Commit();
    // After a Commit that succeeded: each target with the stamp of what it holds now.
    const std::vector<std::pair<std::string, FileStamp>>& Placed() const { return placed_; }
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
        FileStamp stamp;       // of the temporary, once written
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
    std::vector<std::pair<std::string, FileStamp>> placed_;
};

// What the next open or save does with the files that a save stopped by force left in a
// folder.
enum class SaveLeftovers {
    // Removes them all (a save writes every file of the project anew).
    Remove,
    // Keeps those of a save stopped between its renames, which left the folder holding
    // files of two saves, and says so; removes the others.
    ReportInterrupted,
};

// Sweeps, under `folder`'s exclusive lock, the temporaries and kept copies
// (".tessary-save-<process>-<number>.new" and ".old") that a save left in `folder` when its
// program was stopped before it could clear them, and the side files
// (".tessary-side-<process>-<number>.new") of a log or answer file: only a leftover of an
// ended run (platform::RemoveEndedRunLeftover: the user's own regular file with no other
// name, not this process's, no live run marking the folder's lock file). Nothing else in
// the folder is touched. Returns, for ReportInterrupted, the message that names the files
// of an interrupted save that were kept (empty when there is none), to be shown once the
// lock is released.
std::string RemoveStaleSaveFiles(const std::string& folder,
                                 SaveLeftovers mode = SaveLeftovers::Remove);

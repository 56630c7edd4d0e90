// The files of one project save, put in place all together or not at all. Each file is
// written in full under a temporary name beside its target first; only when every one
// was written are they renamed onto their targets, and a rename that fails puts back
// the targets renamed before it. A failure leaves every target as it was. A target may
// also take another file as it is, or go.
#pragma once

#include "platform/file_identity.h"
#include "platform/folder_lock.h"
#include "platform/fresh_file.h"
#include "platform/held_file.h"
#include "platform/set_proof.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>
#include <vector>

// What a file under a name was when it was read or written, by the one judgement of whether
// it changed.
using platform::FileStamp;
using platform::StampOf;

// The temporary names of a save: ".tessary-save-<tag>-<number>-<target>.new" for a file to
// be put in place, ".old" for a target's earlier entry kept while the renames run, where
// <tag> tells one save's names from another's (the run's token: it decides nothing) and
// <target> is the name of the project file the entry belongs to (left out when it would make
// the name too long).
struct SaveFileName {
    std::string tag;
    unsigned long number = 0;
    std::string target; // empty when left out
    bool kept = false;  // ".old"
};
std::optional<SaveFileName> ParseSaveFileName(const std::string& leaf);

class StagedFileSet {
public:
    StagedFileSet() = default;
    // Stages the targets of each folder of `held`, by the name it was opened with, in that very
    // folder: the caller holds their exclusive locks (platform::ProjectFolderLock::Folder) and
    // calls Commit, which then ends in the folder held wherever it is moved meanwhile. The
    // targets of any other folder are staged as without it.
    explicit StagedFileSet(std::vector<platform::HeldFolder> held) : given_(std::move(held)) {}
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
    // The same for the entry `leaf` of the held `folder` (a link there is no regular file).
    bool StageCopyOf(const std::string& target, const platform::HeldFolder& folder,
                     const std::string& leaf);
    // Stages the removal of `target`; a missing target stays missing.
    void StageRemoval(const std::string& target);
    // Whether a file for `target` is staged.
    bool Has(const std::string& target) const;
    // The targets staged so far, in their order.
    std::vector<std::string> Targets() const;
    // Renames every staged file onto its target; the caller holds the exclusive lock of
    // each folder it writes in. Each target's earlier entry is kept aside until the last
    // rename: a regular file by a second name (a copy when it is another user's), anything
    // else (a link) moved aside as it is, never copied. A replaced regular file's mode and
    // group go to its new file (platform::TakeModeOf). False when one could not be put in
    // place (FailedTarget() names it); every target is then as it was before, but for those
    // PutBackFailures() names. A target that cannot be replaced (a folder, another user's
    // entry in a folder where only its owner may replace it) fails the commit before the
    // first rename. A SIGTERM, SIGHUP or SIGINT that comes while the renames run takes
    // effect when they are done. Before the first rename and after the last, each folder's
    // lock is checked (platform::FolderLocks::KeepHeldLocksOf): where its lock file was
    // removed or replaced meanwhile and the file the name holds now cannot be locked, or
    // where a file of the commit no longer stands under its target after the renames, the
    // commit fails saying so; its success markers (the converter's, platform/
    // converter_sets.h) then go where they stand over a file of the commit, whoever put them
    // there (another's marker that vouches for none of them, and a set that another has put
    // in place over all that the commit placed, stay as they are).
    // A commit that puts a success marker in place (zmesh.zst, viewlayer.gnu) proves the whole
    // set it vouches for: just before the first marker's rename, every file it placed must still
    // be its own and Proof() must hold, or every target it placed still holding its file is put
    // back and the commit fails, nothing of it left; after the last rename the same, or its
    // markers are withdrawn as above and the commit fails.
    bool Commit();
    // The files of the set that the commit keeps but does not write, and the set's conditions:
    // the caller notes them while it holds the folders' locks, before the commit.
    platform::SetProof& Proof() { return proof_; }
    // Commit under the exclusive lock of each folder it writes in, each once by its identity
    // and in the order of the identities, waited for as the action under way allows
    // (platform::ProjectFolderLock); a folder it cannot have fails the commit with the
    // reason, nothing renamed.
    bool LockAndCommit();
    // The folders the staged targets are in, as their names were given (a folder may be
    // named two ways): those whose exclusive locks a Commit needs.
    std::vector<std::string> Folders() const;
    // After a Commit that succeeded: each target with the stamp of what it holds now.
    const std::vector<std::pair<std::string, FileStamp>>& Placed() const { return placed_; }
    const std::string& FailedTarget() const { return failed_; }
    // Whether the failed Commit had put its files in place before it failed (a lost lock or
    // another program's file found after the renames): the targets then no longer hold what
    // they held before.
    bool FailedAfterPlacing() const { return failedAfterPlacing_; }
    // The system's reason why FailedTarget() could not be written or put in place.
    const std::string& FailureReason() const { return why_; }
    // After a failed Commit, to end its failure message: a line that names each target whose
    // earlier entry could not be put back, with where that entry is kept and why; empty when
    // every target was put back.
    std::string PutBackFailures() const;
    // Removes every staged file that is not in place, at once, so that nothing of the
    // save stays behind while its failure is reported.
    void Discard();

private:
    struct Closure {
        mode_t mode;
        gid_t group;
    };
    // A descriptor closed when its last holder goes.
    struct Descriptor {
        explicit Descriptor(int opened) : fd(opened) {}
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
        ~Descriptor();
        const int fd;
    };
    // A folder of the targets: opened once as its first target is staged, or given held, so
    // that every call on its entries reaches that very folder, its name kept for messages and
    // keys.
    struct TargetFolder {
        std::string name;
        platform::HeldFolder folder;
        std::unique_ptr<platform::RunMark> mark;
        bool given = false; // held under the caller's lock, wherever it is moved
    };
    struct Entry {
        platform::HeldFolder folder; // where each of its names stands
        std::string target;
        std::string temporary;  // empty for a removal
        std::string kept;       // the target as it was, while the commit runs
        platform::HeldFile own; // the temporary, once written, held while the commit lives
        // The staged file open from its staging on: its mode changes through it, never by a
        // name.
        std::shared_ptr<const Descriptor> file;
        // StageCopyOf's source, as it was staged: a replacement opens to no one it was
        // closed to.
        std::optional<Closure> source;
        bool keptMade = false;
        // The entry kept aside, once made: the earlier entry itself, held before it was given
        // the kept name, or the copy this commit made of it.
        platform::HeldFile keptOwn;
        bool placed = false;
    };
    // An entry whose temporary and kept names are free, its folder marked.
    Entry MakeEntry(const std::string& target);
    // Stages the regular file open on `opened` (the set closes it), which stands at `name` of
    // the folder open on `sourceAt` (`source` names it in messages), for `target`, as
    // StageCopyOf.
    bool StageOpenedCopy(const std::string& target, int opened, int sourceAt,
                         const std::string& name, const std::string& source);
    void Clear();
    bool Place(Entry& entry, std::string& why);
    // The commit's own rename, link or mode change of the file `file`, which now stands at
    // `path`, changes its time of last change of status: the entries that hold it take its
    // status anew (platform::HeldFile::NoteOwnChange).
    void NoteOwnChangeOf(const platform::FileIdentity& file, int at, const std::string& name);
    // Gives `entry`'s staged file, through its descriptor, the mode and group of the regular
    // file `earlier` that it replaces (platform::TakeModeOf), closed as its source is: 0, or
    // the system's error.
    static int KeepEarlierMode(const Entry& entry, const struct stat& earlier);
    // Keeps the earlier entry `earlier` of `entry`'s target aside under the kept name, proven
    // to be that very entry or this commit's copy of it; false with `why` set when it cannot.
    bool KeepEarlier(Entry& entry, const struct stat& earlier, bool& movedAside, std::string& why);
    // Why `entry`'s target cannot be replaced; empty when it can.
    static std::string WhyIrreplaceable(const Entry& entry);
    void Fail(const std::string& target, const std::string& why);
    // A target and the sentence that says its folder's lock was lost (see Commit) while
    // `what`; empty when every lock holds or is taken again.
    std::pair<std::string, std::string> LostFolderLock(const std::string& what) const;
    // A target and the sentence that says a folder it opened was moved since it was staged;
    // empty when each still stands under its name.
    std::pair<std::string, std::string> MovedFolder() const;
    // The target of `entry` with `file`, known by its folder held and its name there.
    static platform::PlacedFile PlacedFileOf(const Entry& entry, const platform::HeldFile& file);
    // The first target staged in `folder`, or else the folder, to name in a failure.
    std::string FirstTargetIn(const std::string& folder) const;
    // Whether `entry`'s target holds the file this commit put there.
    static bool HoldsOwnFile(const Entry& entry);
    // The files this commit writes, as it wrote them.
    std::vector<platform::PlacedFile> WrittenFiles() const;
    // The success markers among the targets, each with the commit's own file once placed.
    std::vector<platform::PlacedFile> MarkerFiles() const;
    // The proof of the set (platform::ProveSetStage) over the first `placed` entries, before
    // the first marker's rename (`what` says the stage) and after the last: a target and why
    // the commit cannot vouch for the set, with the markers over its files withdrawn; empty
    // when it can.
    std::pair<std::string, std::string> Unproven(std::size_t placed, const std::string& what) const;
    // Puts back every target placed, success markers aside unless `markers`.
    void PutBack(bool markers);
    void RemoveLeftovers();

    std::vector<Entry> entries_;
    std::size_t nextNumber_ = 0;
    std::vector<platform::HeldFolder> given_;
    std::vector<TargetFolder> places_;
    std::string failed_;
    bool failedAfterPlacing_ = false;
    std::string why_;
    std::vector<std::string> notPutBack_;
    std::vector<std::pair<std::string, FileStamp>> placed_;
    platform::SetProof proof_;
    // The target folders made whole (platform::WholeFolderOf) while a commit runs, each once.
    std::map<std::string, std::string> wholeFolders_;
};

// What SweepSaveLeftovers found of saves stopped by force in a folder.
struct SaveLeftoverReport {
    // Names the files of saves stopped between their renames that were kept, and the project
    // file each belongs to; empty when there are none.
    std::string message;
    // The files of stopped saves that `message` names.
    std::vector<FileStamp> named;
    // Why the folder could not be looked at (its lock could not be had); empty when it was.
    std::string failure;
    // The user cancelled the wait for the folder.
    bool cancelled = false;
};

// Sweeps `folder` under its exclusive lock (waited for as the action under way allows) for
// what saves stopped by force left there. Only the kernel's lock decides, never a process
// number: kept copies (".old") beside files a save had not put in place (".new") while no one
// holds the lock are the files of a save stopped between its renames, which left the project
// with files of two saves; they go only when every one of them is in `told` (the user has
// been told of them), else they stay and the report names them. Any other leftover of a save
// (a save stopped before its first rename, or after its last) goes when, held, it is the
// user's own (a regular file with no other name, or a link) and no live run marks the folder,
// and only as the file held: a file put at its name since stays. The side files
// (".tessary-side-<run>-<number>.new") of a log or answer file go by
// platform::RemoveEndedRunLeftover. Nothing else in the folder is touched. The report is to be
// shown once the lock is released (as it is on return).
SaveLeftoverReport SweepSaveLeftovers(const std::string& folder,
                                      const std::vector<FileStamp>& told);

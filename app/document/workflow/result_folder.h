// The window's side of the rules for a folder that runs put their results in: a result set
// is read under a shared lock of its folder and only when its success markers stand, and it
// is cleared under an exclusive lock, so that a console run putting its results in place
// never shows through a reload and never loses them to a clearing.
#pragma once

#include "platform/folder_lock.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace results {

// One action of the window (an Open, a Save, a conversion, "Z planes", a 2D cut, a
// preview): it waits for a folder at most once. The first lock that finds a folder held by
// another process waits through platform::WaitForFolder (the window's wait keeps its events
// running and offers Cancel); later locks of that folder in the action do not wait again:
// they find it free or fail at once, and after a wait that ended without the folder
// (cancelled, or the bound ran out) they fail with the same reason. An action begun while
// another is under way is part of it. The window runs one action at a time, on one thread.
class FolderAction {
public:
    FolderAction();
    ~FolderAction();
    FolderAction(const FolderAction&) = delete;
    FolderAction& operator=(const FolderAction&) = delete;

    // Waits, before the action changes anything, until no other process holds `folder`
    // (a folder that is not there or cannot be locked needs no wait). False when the wait
    // ended without it: Failure() says why, Cancelled() whether the user cancelled.
    bool WaitForFolder(const std::string& folder);
    // Waits, in the same way and within the same one wait of the action, until no other
    // live run marks `folder` (platform::OtherRunIn), so that the window's conversion is
    // the folder's last; a folder whose runs cannot be known is not waited for.
    bool WaitForOtherRuns(const std::string& folder);
    const std::string& Failure() const { return failure_; }
    bool Cancelled() const { return cancelled_; }

    // The action under way, or null.
    static FolderAction* Current();

private:
    friend class ResultFolderLock;
    struct Shared;
    Shared& State();
    bool Wait(const std::string& folder, bool otherRuns);

    FolderAction* outer_;
    std::unique_ptr<Shared> state_;
    std::string failure_;
    bool cancelled_ = false;
};

// Holds the lock of one folder while it lives (a folder that is not there needs none).
// When another process holds the folder, it waits as the action under way allows (see
// FolderAction; outside an action it waits through platform::WaitForFolder). A folder used
// without its lock is said to the user once for as long as the process runs, at once:
// nothing is held then. No message may be shown while the lock is held: declare a
// platform::HeldBackMessages before it to say things once it is released.
class ResultFolderLock {
public:
    ResultFolderLock(const std::string& folder, platform::FolderLocks::Kind kind);
    // Empty when the folder may be used (locked, or going without its lock); else why
    // the lock could not be had, the folder named (a sentence without its full stop).
    const std::string& Failure() const { return failure_; }
    // Whether the user cancelled the wait for the folder: the action ends without a word.
    bool Cancelled() const { return cancelled_; }

private:
    platform::FolderLocks locks_;
    std::string failure_;
    bool cancelled_ = false;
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

// What tells the converter's result sets in a folder apart, as its success markers
// zmesh.zst and viewlayer.gnu stand (identity, size and time of change of each): a set
// that a run replaced, or that is half replaced, has another stamp.
struct ResultSetStamp {
    struct Marker {
        bool there = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long changed = 0; // nanoseconds
        bool operator==(const Marker&) const = default;
    };
    Marker planes;
    Marker plots;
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

// The window's lock of a project's folder (platform/folder_lock.h) for each of its actions:
// its saves, meshes, conversions and reads of converter results take the folder's lock
// here, waiting for another process with the window's events running and a Cancel.
#pragma once

#include "platform/folder_lock.h"
#include "platform/held_folder.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {

// One action of the window (an Open, a Save, a conversion, "Z planes", a 2D cut, a
// preview): it waits for a folder at most once. The first lock that finds a folder held by
// another process waits through WaitForFolder (the window's wait keeps its events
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
    // live run marks `folder` (OtherRunIn), so that the window's conversion is
    // the folder's last; a folder whose runs cannot be known is not waited for.
    bool WaitForOtherRuns(const std::string& folder);
    // WaitForOtherRuns before a conversion: a wait that ends without the folder is said,
    // unless the user cancelled it, with the word that the converter was not run.
    bool WaitToConvert(const std::string& folder);
    const std::string& Failure() const { return failure_; }
    bool Cancelled() const { return cancelled_; }

    // The action under way, or null.
    static FolderAction* Current();

private:
    friend class ProjectFolderLock;
    struct Shared;
    Shared& State();
    bool Wait(const std::string& folder, bool otherRuns);

    FolderAction* outer_;
    std::unique_ptr<Shared> state_;
    std::string failure_;
    bool cancelled_ = false;
};

// One command of the user that writes in several actions (a Save: its commit, then its
// mesh templates): while it lives, a folder used without its lock is said once in it, not
// at each of its writes.
class UnlockedNoticeScope {
public:
    UnlockedNoticeScope();
    ~UnlockedNoticeScope();
    UnlockedNoticeScope(const UnlockedNoticeScope&) = delete;
    UnlockedNoticeScope& operator=(const UnlockedNoticeScope&) = delete;

private:
    friend class ProjectFolderLock;
    UnlockedNoticeScope* outer_;
    std::set<std::string> said_;
};

// Holds the lock of one project folder while it lives (a folder that is not there needs none).
// When another process holds the folder, it waits as the action under way allows (see
// FolderAction; outside an action it waits through WaitForFolder). A folder used
// without its lock is said to the user at once: at each write (an exclusive lock), once
// in its action; for a read, once for as long as the process runs. No message may be shown while
// the lock is held: declare a HeldBackMessages before it to say things once it is released.
// The lock is for the folder's writers. In a folder the user may not write, a write fails at
// once, saying that the folder is read-only (ReadOnlyFolder), and makes nothing there; a read,
// or a sweep that needs no lock, says nothing about the lock.
class ProjectFolderLock {
public:
    // How a folder used without its lock is said for an exclusive lock: at each write, or
    // once for as long as the process runs, as for a read (a sweep that removes only what
    // the folder's run marks prove ended, which needs no lock).
    enum class UnlockedNotice { AtEachWrite, Once };

    ProjectFolderLock(const std::string& folder, FolderLocks::Kind kind,
                      UnlockedNotice notice = UnlockedNotice::AtEachWrite);
    // Holds the locks of several folders, each once by its identity and in the order of the
    // identities (FolderLocks), so that a folder named two ways (through "./" or a link)
    // never waits for itself; the waits and the failure are as for one folder, for the
    // folder that another process holds.
    ProjectFolderLock(const std::vector<std::string>& folders, FolderLocks::Kind kind,
                      UnlockedNotice notice = UnlockedNotice::AtEachWrite);
    // Empty when the folder may be used (locked, or going without its lock); else why
    // the lock could not be had, the folder named (a sentence without its full stop).
    const std::string& Failure() const { return failure_; }
    // Whether the user cancelled the wait for the folder: the action ends without a word.
    bool Cancelled() const { return cancelled_; }
    // The locks held, for the checks that they are still on their names.
    const FolderLocks& Locks() const { return locks_; }
    // The folder given by the name `folder`, as opened once for its lock: every call on its
    // entries goes through it; no folder where it was not there.
    const HeldFolder& Folder(const std::string& folder) const;
    // The one folder of the one-folder form.
    const HeldFolder& Folder() const { return folders_.front(); }

private:
    std::vector<HeldFolder> folders_; // each folder as given, opened once
    FolderLocks locks_;
    std::string failure_;
    bool cancelled_ = false;
};

// Where `folder` is there and the user may not write it, the sentence (without its full stop)
// that says it is read-only for them, said at the first write they ask for there, before
// any word about its lock; else empty.
std::string ReadOnlyFolder(const std::string& folder);
// Says ReadOnlyFolder(folder) where it has something to say, as a command that would write
// there begins, before any question; whether it did.
bool SayReadOnlyFolder(const std::string& folder);

} // namespace platform

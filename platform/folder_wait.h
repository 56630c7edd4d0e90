// The window's waits for a folder that another process holds, through a replaceable hook:
// the window installs one that keeps its events running and offers Cancel; without one, a
// wait polls quietly up to FolderLockWaitBound().
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Tries at once to have what is waited for: 0 once it is had, EWOULDBLOCK while another
// process holds it, or another error code, which ends the wait.
using FolderTry = std::function<int()>;

// Waits, calling `tryOnce` until it gives something other than EWOULDBLOCK; `text` says
// which folder is waited for and why. Returns what `tryOnce` last gave, ETIMEDOUT when
// FolderLockWaitBound() ran out, or ECANCELED when the user cancelled.
using FolderWaitHook = std::function<int(const std::string& text, const FolderTry& tryOnce)>;

// Installs the hook; returns the previous one.
FolderWaitHook SetFolderWaitHook(FolderWaitHook hook);

// Waits through the hook, or without one by polling quietly.
int WaitForFolder(const std::string& text, const FolderTry& tryOnce);

// The wait without a hook: polls `tryOnce` up to FolderLockWaitBound().
int PollForFolder(const FolderTry& tryOnce);

// A hook for tests: records the text of every wait and polls as PollForFolder, or ends at
// once with ECANCELED while `cancel` is set. `whenWaiting`, when set, is called as each wait
// begins: a test lets the folder go at the moment the wait is there, not after a guessed time.
class ScriptedFolderWaits {
public:
    ScriptedFolderWaits();
    ~ScriptedFolderWaits(); // restores the previous hook

    ScriptedFolderWaits(const ScriptedFolderWaits&) = delete;
    ScriptedFolderWaits& operator=(const ScriptedFolderWaits&) = delete;

    const std::vector<std::string>& Texts() const { return texts_; }
    bool cancel = false;
    std::function<void()> whenWaiting;

private:
    std::vector<std::string> texts_;
    FolderWaitHook previous_;
};

} // namespace platform

/*
 * Retries a caller's attempt on a busy folder until it succeeds, fails otherwise or runs out of
 * time, routing each wait through one process-wide hook when set.
 */
#include "platform/folder_wait.h"

#include "platform/folder_lock.h"

#include <cerrno>
#include <chrono>
#include <thread>

namespace platform {
namespace {

constexpr std::chrono::milliseconds kPollInterval(20);

FolderWaitHook& CurrentHook() {
    static FolderWaitHook hook;
    return hook;
}

} // namespace

FolderWaitHook SetFolderWaitHook(FolderWaitHook hook) {
    auto previous = std::move(CurrentHook());
    CurrentHook() = std::move(hook);
    return previous;
}

int WaitForFolder(const std::string& text, const FolderTry& tryOnce) {
    if (const auto& hook = CurrentHook())
        return hook(text, tryOnce);
    return PollForFolder(tryOnce);
}

int PollForFolder(const FolderTry& tryOnce) {
    const auto end = std::chrono::steady_clock::now() + FolderLockWaitBound();
    for (;;) {
        const int result = tryOnce();
        if (result != EWOULDBLOCK)
            return result;
        // Checked after the try, so even a zero bound gets one attempt; with a 50 ms bound, tries
        // fall at about 0, 20, 40 and 60 ms, then ETIMEDOUT.
        if (std::chrono::steady_clock::now() >= end)
            return ETIMEDOUT;
        std::this_thread::sleep_for(kPollInterval);
    }
}

ScriptedFolderWaits::ScriptedFolderWaits() {
    previous_ = SetFolderWaitHook([this](const std::string& text, const FolderTry& tryOnce) {
        texts_.push_back(text);
        if (cancel)
            return ECANCELED;
        if (whenWaiting)
            whenWaiting();
        // Polls directly, since WaitForFolder would call this hook again without end.
        return PollForFolder(tryOnce);
    });
}

ScriptedFolderWaits::~ScriptedFolderWaits() {
    // Nested instances must end in reverse order, or a hook with a dangling `this` is reinstalled.
    SetFolderWaitHook(std::move(previous_));
}

} // namespace platform

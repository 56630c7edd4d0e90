#include "platform/project_folder_lock.h"

#include "platform/folder_wait.h"
#include "platform/message_box.h"

#include <cctype>
#include <cerrno>
#include <map>
#include <set>
#include <vector>

namespace platform {

namespace {

std::string Sentence(std::string text) {
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// Says that a folder is used without its lock, once per folder for as long as the process
// runs: every later action in it would only repeat it.
void SayOnce(const std::string& folder, const std::vector<std::string>& lines) {
    static std::set<std::string> said;
    if (lines.empty() || !said.insert(FolderForMessage(folder)).second)
        return;
    ShowMessage(lines.front(), MessageKind::Ok, MessageIcon::Information);
}

FolderAction* current = nullptr;

} // namespace

// What the parts of one outermost action share: the outcome of each folder's one wait.
struct FolderAction::Shared {
    std::map<FileIdentity, int> waits;
};

FolderAction::FolderAction() : outer_(current) {
    if (outer_ == nullptr)
        state_ = std::make_unique<Shared>();
    current = this;
}

FolderAction::~FolderAction() {
    current = outer_;
}

FolderAction* FolderAction::Current() {
    return current;
}

FolderAction::Shared& FolderAction::State() {
    return outer_ != nullptr ? outer_->State() : *state_;
}

bool FolderAction::WaitForFolder(const std::string& folder) {
    return Wait(folder, false);
}

bool FolderAction::WaitForOtherRuns(const std::string& folder) {
    return Wait(folder, true);
}

bool FolderAction::Wait(const std::string& folder, bool otherRuns) {
    failure_.clear();
    cancelled_ = false;
    const auto identity = FolderIdentityOf(folder);
    if (!identity)
        return true;
    // Free when the folder can be locked (or cannot be locked at all) and, when asked, no
    // other live run marks it.
    bool runAtWork = false;
    auto tryOnce = [&] {
        FolderLocks probe;
        std::size_t failed = 0;
        if (probe.LockWithoutWaiting({folder}, FolderLocks::Kind::Exclusive, {}, failed) ==
            EWOULDBLOCK)
            return EWOULDBLOCK;
        runAtWork = otherRuns && OtherRunIn(folder) == RunPresence::Live;
        return runAtWork ? EWOULDBLOCK : 0;
    };
    auto& waits = State().waits;
    int error = 0;
    if (const auto earlier = waits.find(*identity); earlier != waits.end()) {
        error = earlier->second;
    } else if (tryOnce() == EWOULDBLOCK) {
        const std::string text =
            runAtWork ? "Waiting for the run at work in the folder \"" + FolderForMessage(folder) +
                            "\" to end, so that this conversion is the folder's last..."
                      : FolderWaitLine(folder);
        error = platform::WaitForFolder(text, tryOnce);
        waits[*identity] = error;
    }
    if (error != 0) {
        failure_ = Sentence(FolderLockFailure(folder, error));
        cancelled_ = error == ECANCELED;
    }
    return error == 0;
}

ProjectFolderLock::ProjectFolderLock(const std::string& folder, FolderLocks::Kind kind) {
    // A folder that is not there holds nothing to protect, and needs no word.
    const auto identity = FolderIdentityOf(folder);
    if (!identity)
        return;
    FolderAction* action = FolderAction::Current();
    std::map<FileIdentity, int>* waits = action != nullptr ? &action->State().waits : nullptr;
    const int* earlier = nullptr;
    if (waits != nullptr)
        if (const auto found = waits->find(*identity); found != waits->end())
            earlier = &found->second;
    std::vector<std::string> lines;
    auto tryOnce = [&] {
        lines.clear();
        std::size_t failed = 0;
        return locks_.LockWithoutWaiting(
            {folder}, kind, [&](const std::string& line) { lines.push_back(line); }, failed);
    };
    int error = 0;
    if (earlier != nullptr && *earlier != 0) {
        error = *earlier; // the action's one wait ended without the folder
    } else {
        error = tryOnce();
        if (error == EWOULDBLOCK && earlier == nullptr) {
            error = platform::WaitForFolder(FolderWaitLine(folder), tryOnce);
            if (waits != nullptr)
                (*waits)[*identity] = error;
        }
    }
    SayOnce(folder, lines);
    if (error != 0) {
        failure_ = Sentence(FolderLockFailure(folder, error));
        cancelled_ = error == ECANCELED;
    }
}

} // namespace platform

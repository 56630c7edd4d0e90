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

// Says that a folder is used without its lock (the notice `line`, which names the folder):
// `once` for as long as the process runs, as for a read, since every later one would only
// repeat it; otherwise at each write, once in each command or action (`said` holds the
// lines said in the one under way, none outside one).
void SayWithoutLock(const std::string& line, bool once, std::set<std::string>* said) {
    static std::set<std::string> saidOnce;
    const bool first = saidOnce.insert(line).second;
    if (once ? first : said == nullptr || said->insert(line).second)
        ShowMessage(line, MessageKind::Ok, MessageIcon::Information);
}

FolderAction* current = nullptr;
UnlockedNoticeScope* noticeScope = nullptr;

} // namespace

// What the parts of one outermost action share: the outcome of each folder's one wait.
struct FolderAction::Shared {
    std::map<FileIdentity, int> waits;
    std::set<std::string> withoutLock; // the notices of folders written without their lock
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

bool FolderAction::WaitToConvert(const std::string& folder) {
    if (WaitForOtherRuns(folder))
        return true;
    if (!cancelled_)
        ShowMessage(failure_ + ". The converter was not run.");
    return false;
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

UnlockedNoticeScope::UnlockedNoticeScope() : outer_(noticeScope) {
    noticeScope = this;
}

UnlockedNoticeScope::~UnlockedNoticeScope() {
    noticeScope = outer_;
}

ProjectFolderLock::ProjectFolderLock(const std::string& folder, FolderLocks::Kind kind,
                                     UnlockedNotice notice)
    : ProjectFolderLock(std::vector<std::string>{folder}, kind, notice) {}

ProjectFolderLock::ProjectFolderLock(const std::vector<std::string>& folders,
                                     FolderLocks::Kind kind, UnlockedNotice notice) {
    // Each folder is opened once: its lock and every call of the user on its entries go
    // through that descriptor, wherever it is moved meanwhile. A folder that is not there
    // holds nothing to protect, and needs no word.
    std::vector<HeldFolder> present;
    std::vector<FileIdentity> identities;
    for (const std::string& folder : folders) {
        const HeldFolder& held = folders_.emplace_back(HeldFolder::Open(folder));
        // One that cannot be opened (past a planted link) goes without its lock, said.
        if (const auto identity = held.Exists() ? held.Identity() : FolderIdentityOf(folder)) {
            present.push_back(held);
            identities.push_back(*identity);
        }
    }
    // A folder the user may not write: a write there is refused before anything is locked
    // or made; a sweep that needs no lock goes on without it, without a word.
    for (std::size_t index = 0; index < present.size();) {
        const std::string readOnly = kind == FolderLocks::Kind::Shared
                                         ? std::string()
                                         : ReadOnlyFolder(present[index].Name());
        if (readOnly.empty()) {
            ++index;
        } else if (notice == UnlockedNotice::AtEachWrite) {
            failure_ = readOnly;
            return;
        } else {
            present.erase(present.begin() + static_cast<std::ptrdiff_t>(index));
            identities.erase(identities.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
    if (present.empty())
        return;
    FolderAction* action = FolderAction::Current();
    std::map<FileIdentity, int>* waits = action != nullptr ? &action->State().waits : nullptr;
    // The outcome of the action's one wait for the folder `index`, where it had one.
    auto earlierWait = [&](std::size_t index) -> const int* {
        if (waits == nullptr)
            return nullptr;
        const auto found = waits->find(identities[index]);
        return found != waits->end() ? &found->second : nullptr;
    };
    std::vector<std::string> lines;
    std::size_t held = 0; // the folder that another process holds
    auto tryOnce = [&] {
        lines.clear();
        return locks_.LockWithoutWaiting(
            present, kind, [&](const std::string& line) { lines.push_back(line); }, held);
    };
    int error = 0;
    for (std::size_t index = 0; index < present.size() && error == 0; ++index)
        if (const int* earlier = earlierWait(index); earlier != nullptr && *earlier != 0) {
            error = *earlier; // the action's one wait ended without the folder
            held = index;
        }
    if (error == 0) {
        error = tryOnce();
        if (error == EWOULDBLOCK && earlierWait(held) == nullptr) {
            const std::size_t waitedFor = held;
            error = platform::WaitForFolder(FolderWaitLine(present[waitedFor].Name()), tryOnce);
            if (waits != nullptr)
                (*waits)[identities[waitedFor]] = error;
            if (error != 0)
                held = waitedFor;
        }
    }
    // The lines said in the command under way, or else in the action under way.
    UnlockedNoticeScope* command = noticeScope;
    while (command != nullptr && command->outer_ != nullptr)
        command = command->outer_;
    std::set<std::string>* said = command != nullptr  ? &command->said_
                                  : action != nullptr ? &action->State().withoutLock
                                                      : nullptr;
    for (const std::string& line : lines)
        SayWithoutLock(line, kind == FolderLocks::Kind::Shared || notice == UnlockedNotice::Once,
                       said);
    if (error != 0) {
        failure_ = Sentence(FolderLockFailure(present[held].Name(), error));
        cancelled_ = error == ECANCELED;
    }
}

const HeldFolder& ProjectFolderLock::Folder(const std::string& folder) const {
    static const HeldFolder none;
    for (const HeldFolder& held : folders_)
        if (held.Name() == folder)
            return held;
    return none;
}

std::string ReadOnlyFolder(const std::string& folder) {
    if (MayWriteFolder(folder) || !FolderIdentityOf(folder))
        return {};
    return "The folder \"" + FolderForMessage(folder) +
           "\" is read-only for you: nothing can be saved or converted here";
}

bool SayReadOnlyFolder(const std::string& folder) {
    const std::string readOnly = ReadOnlyFolder(folder);
    if (!readOnly.empty())
        ShowMessage(readOnly + ".", MessageKind::Ok, MessageIcon::Warning);
    return !readOnly.empty();
}

} // namespace platform

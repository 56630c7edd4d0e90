#include "app/document/workflow/result_folder.h"

#include "app/document/workflow/converter_outputs.h"
#include "platform/converter_sets.h"
#include "platform/folder_wait.h"
#include "platform/fresh_file.h"
#include "platform/message_box.h"

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace results {

namespace {

namespace fs = std::filesystem;

// "<name><digits>.msk": a mask deck of some project.
bool IsMaskDeckName(const std::string& name) {
    const std::size_t dot = name.size() - 4;
    return name.size() > 5 && name.ends_with(".msk") &&
           std::isdigit(static_cast<unsigned char>(name[dot - 1])) &&
           name.find_first_not_of("0123456789") < dot - 1;
}

bool RegularFileAt(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

using Identity = std::pair<dev_t, ino_t>;

// The identity of the folder; false when it is no folder.
bool FolderIdentity(const std::string& folder, Identity& identity) {
    struct stat status {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    identity = {status.st_dev, status.st_ino};
    return true;
}

std::string Sentence(std::string text) {
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// Says that a folder is used without its lock, once per folder for as long as the process
// runs: every later action in it would only repeat it.
void SayOnce(const std::string& folder, const std::vector<std::string>& lines) {
    static std::set<std::string> said;
    if (lines.empty() || !said.insert(platform::FolderForMessage(folder)).second)
        return;
    platform::ShowMessage(lines.front(), platform::MessageKind::Ok,
                          platform::MessageIcon::Information);
}

FolderAction* current = nullptr;

} // namespace

// What the parts of one outermost action share: the outcome of each folder's one wait.
struct FolderAction::Shared {
    std::map<Identity, int> waits;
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
    Identity identity;
    if (!FolderIdentity(folder, identity))
        return true;
    // Free when the folder can be locked (or cannot be locked at all) and, when asked, no
    // other live run marks it.
    bool runAtWork = false;
    auto tryOnce = [&] {
        platform::FolderLocks probe;
        std::size_t failed = 0;
        if (probe.LockWithoutWaiting({folder}, platform::FolderLocks::Kind::Exclusive, {},
                                     failed) == EWOULDBLOCK)
            return EWOULDBLOCK;
        runAtWork = otherRuns && platform::OtherRunIn(folder) == platform::RunPresence::Live;
        return runAtWork ? EWOULDBLOCK : 0;
    };
    auto& waits = State().waits;
    int error = 0;
    if (const auto earlier = waits.find(identity); earlier != waits.end()) {
        error = earlier->second;
    } else if (tryOnce() == EWOULDBLOCK) {
        const std::string text =
            runAtWork ? "Waiting for the run at work in the folder \"" +
                            platform::FolderForMessage(folder) +
                            "\" to end, so that this conversion is the folder's last..."
                      : platform::FolderWaitLine(folder);
        error = platform::WaitForFolder(text, tryOnce);
        waits[identity] = error;
    }
    if (error != 0) {
        failure_ = Sentence(platform::FolderLockFailure(folder, error));
        cancelled_ = error == ECANCELED;
    }
    return error == 0;
}

ResultFolderLock::ResultFolderLock(const std::string& folder, platform::FolderLocks::Kind kind) {
    // A folder that is not there holds nothing to protect, and needs no word.
    Identity identity;
    if (!FolderIdentity(folder, identity))
        return;
    FolderAction* action = FolderAction::Current();
    std::map<Identity, int>* waits = action != nullptr ? &action->State().waits : nullptr;
    const int* earlier = nullptr;
    if (waits != nullptr)
        if (const auto found = waits->find(identity); found != waits->end())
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
            error = platform::WaitForFolder(platform::FolderWaitLine(folder), tryOnce);
            if (waits != nullptr)
                (*waits)[identity] = error;
        }
    }
    SayOnce(folder, lines);
    if (error != 0) {
        failure_ = Sentence(platform::FolderLockFailure(folder, error));
        cancelled_ = error == ECANCELED;
    }
}

ConverterSet JudgeConverterSet(const std::string& folder, const std::string& maskBase) {
    const bool plotMarker = RegularFileAt(folder + std::string(platform::PLOT_MARKER));
    const bool planesMarker = RegularFileAt(folder + std::string(platform::PLANES_MARKER));
    bool plotFiles = false, planeFiles = false, ownDecks = false, otherDecks = false;
    std::error_code error;
    for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end;
         !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        switch (platform::ConverterSetOf(name)) {
        case platform::ConverterSet::Plot:
            plotFiles = true;
            break;
        case platform::ConverterSet::Planes:
            planeFiles = true;
            break;
        case platform::ConverterSet::None:
            if (!maskBase.empty() && platform::IsNumberedName(name, maskBase, ".msk", true))
                ownDecks = true;
            else if (IsMaskDeckName(name))
                otherDecks = true;
            break;
        }
    }
    ConverterSet set;
    // The mask decks of a run carry the mask_outfile name of the .cut it was made from: a
    // set beside decks of other names only was made from another project's .cut.
    const bool foreign = !maskBase.empty() && planesMarker && otherDecks && !ownDecks;
    set.plotsWhole = plotMarker && !foreign;
    set.planesWhole = planesMarker && !foreign;
    // The plot script is put in place last: standing without zmesh.zst it marks a whole run
    // of the plot files only, beside which the planes files are an earlier run's.
    set.interrupted = (plotFiles && !plotMarker) || (planeFiles && !planesMarker && !plotMarker);
    return set;
}

ResultSetStamp StampResultSet(const std::string& folder) {
    auto stamp = [&](const std::string& name) {
        ResultSetStamp::Marker marker;
        struct stat status {};
        if (::lstat((folder + name).c_str(), &status) == 0) {
            marker.there = true;
            marker.device = status.st_dev;
            marker.inode = status.st_ino;
            marker.size = status.st_size;
            marker.changed = status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec;
        }
        return marker;
    };
    return {stamp(std::string(platform::PLANES_MARKER)), stamp(std::string(platform::PLOT_MARKER))};
}

std::vector<fs::path> OwnEarlierFiles(const std::string& folder,
                                      const std::function<bool(const std::string& name)>& earlier) {
    std::error_code error;
    std::vector<fs::path> old;
    for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end;
         !error && entry != end; entry.increment(error))
        if (earlier(entry->path().filename().string()) &&
            platform::IsOwnFileOfOneName(entry->path()))
            old.push_back(entry->path());
    return old;
}

void RemoveEarlierFiles(const std::string& folder,
                        const std::function<bool(const std::string& name)>& earlier) {
    const ResultFolderLock lock(folder, platform::FolderLocks::Kind::Exclusive);
    if (!lock.Failure().empty())
        return;
    for (const fs::path& path : OwnEarlierFiles(folder, earlier))
        platform::RemoveName(path);
}

std::string InterruptedConversionMessage(const std::string& folder) {
    return "The last conversion in " + platform::FolderForMessage(folder) +
           " was interrupted: the files it left without their success marker are no whole "
           "result and are not shown. Please run \"3D save and cut\" again.";
}

} // namespace results

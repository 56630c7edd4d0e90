/*
 * Decides whether the files a writer placed still form its own set, and takes success markers away
 * from a set that no longer does. ProveSetStage runs the lock check, sorts the placed names into
 * unchanged, rewritten and replaced, and turns to SetProof::Disproof only when no name is
 * rewritten or replaced. A fault found while at least one file is unchanged leads into
 * WithdrawMarkersOverOwnFiles, which looks at the files again before it removes anything.
 */
#include "platform/set_proof.h"

#include "platform/fresh_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <tuple>

namespace platform {

namespace {

// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the leaf;
// "out/a.txt" gives "a.txt".
std::string LeafOf(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

// Whether another writer's marker, whose status last changed at `markerChanged`, stands over
// the placed file `file`, which still holds the writer's own.
bool MixesWith(const std::string& marker, const timespec& markerChanged, const PlacedFile& file,
               MarkerVouches vouches) {
    if (vouches == nullptr || vouches(LeafOf(marker), LeafOf(file.path)))
        return true;
    // The names did not settle it, so the change times do: a file changed at or after the marker
    // was put under a marker already standing. With the marker at 100 s, a file at 100 s or 103 s
    // mixes and one at 99 s does not. A status that cannot be read counts as mixing, so the marker
    // goes.
    struct stat status {};
    return ::fstatat(file.At(), file.Name().c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
           std::tie(status.st_ctim.tv_sec, status.st_ctim.tv_nsec) >=
               std::tie(markerChanged.tv_sec, markerChanged.tv_nsec);
}

} // namespace

// At() and Name() belong together: a held folder's descriptor takes the bare name, while AT_FDCWD
// takes the path, resolved from the current folder when it is relative.
int PlacedFile::At() const {
    return folder.Exists() ? folder.Descriptor() : AT_FDCWD;
}

const std::string& PlacedFile::Name() const {
    return folder.Exists() ? name : path;
}

bool HoldsOwnFile(const PlacedFile& file) {
    return file.file.Exists() && file.file.StandsUnchangedAt(file.At(), file.Name());
}

namespace {

// Whether the name of `file` holds the file its writer put there, changed since or not.
bool HoldsOwnFileChangedOrNot(const PlacedFile& file) {
    return file.file.Exists() && file.file.StandsAt(file.At(), file.Name());
}

// Why a placed file that its name still holds fails its proof.
std::string RewrittenReason(const std::string& path) {
    return path + " has been rewritten, or given another mode, by another program since it was "
                  "put in place";
}

} // namespace

MarkerWithdrawal WithdrawMarkersOverOwnFiles(const std::vector<PlacedFile>& markers,
                                             const std::vector<PlacedFile>& placed,
                                             MarkerVouches vouches) {
    MarkerWithdrawal result;
    for (const PlacedFile& marker : markers) {
        // Another's marker is held as it is judged: only that very file is removed.
        const bool own = HoldsOwnFile(marker);
        const HeldFile found = own ? marker.file : HeldFile::HoldAt(marker.At(), marker.Name());
        // A marker name with nothing or a folder under it enters none of the result's lists.
        if (!found.Exists() || S_ISDIR(found.Status().st_mode))
            continue;
        // The writer's own marker goes whatever the placed files hold; another's needs one placed
        // file that is still unchanged and mixes with it.
        const bool overOwn = own || std::any_of(placed.begin(), placed.end(), [&](const auto& p) {
                                 return HoldsOwnFile(p) &&
                                        MixesWith(marker.path, found.Status().st_ctim, p, vouches);
                             });
        if (!overOwn) {
            result.kept.push_back(marker.path);
        } else if (const int error = marker.folder.Exists()
                                         ? RemoveNameOf(marker.folder, marker.name, found)
                                         : RemoveNameOf(marker.path, found);
                   error != 0) {
            // A failed removal is noted and the loop goes on, so the markers after it are still
            // tried.
            result.standing.push_back(
                marker.path + " (" +
                (error == EEXIST ? "another file took its place meanwhile" : std::strerror(error)) +
                ")");
        } else {
            result.removed.push_back(marker.path);
            result.othersRemoved = result.othersRemoved || !own;
        }
    }
    return result;
}

void SetProof::Keep(const std::string& path) {
    Keep({path, HeldFile::HoldAt(path)});
}

void SetProof::Keep(PlacedFile kept) {
    kept_.push_back(std::move(kept));
}

void SetProof::Require(std::function<std::string()> condition) {
    conditions_.push_back(std::move(condition));
}

// The first failure ends the search, so conditions run only after all kept files have passed. An
// entry that held nothing when it was kept stands for a name that must stay empty, which StandsAt
// checks instead.
std::string SetProof::Disproof() const {
    for (const PlacedFile& kept : kept_)
        if (kept.file.Exists() ? !kept.file.StandsUnchangedAt(kept.At(), kept.Name())
                               : !kept.file.StandsAt(kept.At(), kept.Name()))
            return kept.path +
                   (kept.file.Exists() ? ", a file of the set that was read"
                                       : ", a name the set leaves empty") +
                   ", has been changed, replaced or removed by another program since";
    for (const auto& condition : conditions_)
        if (std::string why = condition(); !why.empty())
            return why;
    return {};
}

SetVerdict ProveSetStage(const std::function<LockCheck()>& lockCheck,
                         const std::vector<PlacedFile>& placed, const SetProof& proof,
                         const std::vector<PlacedFile>& markers, MarkerVouches vouches) {
    using Fault = SetVerdict::Fault;
    SetVerdict verdict;
    const LockCheck lock = lockCheck();
    verdict.lockLossReason = lock.lost;
    verdict.lockTakenAgain = lock.takenAgain;
    std::string firstRewritten;
    for (const PlacedFile& file : placed) {
        if (HoldsOwnFile(file)) {
            ++verdict.own;
        } else if (HoldsOwnFileChangedOrNot(file)) {
            if (verdict.rewritten++ == 0)
                firstRewritten = file.path;
        } else if (verdict.firstReplaced.empty()) {
            verdict.firstReplaced = file.path;
        }
    }
    // Rewritten files still count as the writer's here. Of 3 names with 1 unchanged, 1 rewritten
    // and 1 replaced, this is 2, less than 3, hence Mixed; with all 3 replaced it is 0, hence
    // Replaced. An empty `placed` gives 0 of 0 and goes on to the proof.
    const std::size_t writers = verdict.own + verdict.rewritten;
    // A lock lost but taken again is no fault by itself: the files then decide.
    if (!verdict.lockLossReason.empty() && !verdict.lockTakenAgain)
        verdict.fault = Fault::LockLost;
    else if (writers < placed.size())
        verdict.fault = writers == 0 ? Fault::Replaced : Fault::Mixed;
    else if (verdict.unproven =
                 verdict.rewritten > 0 ? RewrittenReason(firstRewritten) : proof.Disproof();
             !verdict.unproven.empty())
        verdict.fault = Fault::Unproven;
    if (verdict.fault != Fault::None && verdict.own > 0)
        verdict.withdrawal = WithdrawMarkersOverOwnFiles(markers, placed, vouches);
    return verdict;
}

} // namespace platform

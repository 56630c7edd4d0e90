// What the writer of a success marker can prove of the set the marker vouches for, and which
// files under the set's names are its own: one rule for the console programs' results and
// for the window's commits. A file the writer placed is known as one it holds
// (platform::HeldFile), never by its inode number alone nor by times a writer can set back or a
// coarse clock blurs; a file it kept but did not write, by the file held as it was read,
// unchanged since in content and status.
#pragma once

#include "platform/held_file.h"
#include "platform/held_folder.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A file a writer put under a name: the name, folder and all, and the file the writer holds
// (none when the writer put nothing there). A writer that holds the folder gives it and the
// name in it, which every call on the file goes through; `path` then serves messages only.
struct PlacedFile {
    std::string path;
    HeldFile file;
    HeldFolder folder{};
    std::string name{};

    // Where the calls on the file start, and the name they take from there.
    int At() const;
    const std::string& Name() const;
};

// Whether the name of `file` still holds the file its writer put there, unchanged since the
// writer last wrote, renamed or gave it a mode (HeldFile::StandsUnchangedAt).
bool HoldsOwnFile(const PlacedFile& file);

// Whether the success marker `marker` vouches for the result `name` (both without folder);
// none (nullptr): every marker vouches for every result.
using MarkerVouches = bool (*)(std::string_view marker, std::string_view name);

// What WithdrawMarkersOverOwnFiles did, each marker by its path.
struct MarkerWithdrawal {
    std::vector<std::string> removed;
    bool othersRemoved = false;        // a marker that another writer put there went
    std::vector<std::string> kept;     // another writer's, over none of this writer's files
    std::vector<std::string> standing; // that cannot be removed, with the reason
};

// Removes every success marker of `markers` (each with the writer's own file, or none) that stands
// over a name still holding a file of `placed`, so that no marker stays over a set that is neither
// writer's whole: the writer's own markers, and another's that vouches for such a name or that
// stood before the writer put such a file there (a name it renamed before that marker went in place
// is one the other writer does not write, or it would hold the other's file). Another's marker over
// none of them stays with its set.
MarkerWithdrawal WithdrawMarkersOverOwnFiles(const std::vector<PlacedFile>& markers,
                                             const std::vector<PlacedFile>& placed,
                                             MarkerVouches vouches);

// The files of a set that its writer did not write but vouches for with its markers (a deck
// that "Z planes" keeps, a taper-label file the converter includes), each as the writer read
// it, and the conditions the set must meet (its source record names its project). Before the
// markers go in place and after the writer's last rename, each must still hold; otherwise
// the writer withdraws its markers and fails, whatever its lock check said.
class SetProof {
public:
    // The set holds the file that stands at `path` now, as it is now (nothing, where nothing
    // stands there), or the file `held` that the writer took from there.
    void Keep(const std::string& path);
    void Keep(PlacedFile kept);
    // A condition the set must meet: it returns "" or why the set fails it.
    void Require(std::function<std::string()> condition);
    // "" when each kept file is still the very file read and every condition holds; else
    // why not, a sentence without its full stop.
    std::string Disproof() const;

private:
    std::vector<PlacedFile> kept_;
    std::vector<std::function<std::string()>> conditions_;
};

// What a writer found when it proved its set at one stage of its renames (ProveSetStage).
struct SetVerdict {
    enum class Fault {
        None,
        LockLost, // a folder's lock file was removed or replaced, and the file there now could
                  // not be locked
        Mixed,    // some placed names hold another writer's files
        Replaced, // every placed name holds another writer's file: that set stays whole
        Unproven, // a file the set kept changed, or a condition fails
    };
    Fault fault = Fault::None;
    std::string lockLossReason; // why a lock was lost (taken again or not); "" while held
    bool lockTakenAgain = false;
    std::string unproven;      // SetProof::Disproof, where it fails
    std::size_t own = 0;       // how many placed names still hold the writer's files unchanged
    std::size_t rewritten = 0; // how many hold them rewritten, or given another mode, since
    std::string firstReplaced; // the first placed name that holds no file of the writer
    // Where a fault was found while some placed names hold the writer's files: the markers
    // withdrawn over them.
    MarkerWithdrawal withdrawal;
};

// The one order of a writer's proof of its set, before its success markers go in place and
// after its last rename: the lock (`lockCheck`), then whether every placed name still holds the
// writer's file, then whether each is unchanged (Unproven, naming the first rewritten), then
// `proof`. Whichever stage finds a fault while placed names hold the writer's files
// unchanged, every marker of `markers` standing over them is withdrawn, whoever placed it
// (WithdrawMarkersOverOwnFiles).
struct LockCheck {
    std::string lost;        // "" while every lock the writer holds is on its name; else why not
    bool takenAgain = false; // the lock of the file the name holds now was taken instead
};
SetVerdict ProveSetStage(const std::function<LockCheck()>& lockCheck,
                         const std::vector<PlacedFile>& placed, const SetProof& proof,
                         const std::vector<PlacedFile>& markers, MarkerVouches vouches);

} // namespace platform

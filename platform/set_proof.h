// What the writer of a success marker can prove of the set the marker vouches for, and which
// files under the set's names are its own: one rule for the console programs' results and
// for the window's commits. A file is known by its whole stamp (platform::FileStamp), never
// by its inode number alone: a file system gives the number of a removed file to the next
// file made (ext4 at once).
#pragma once

#include "platform/file_identity.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A file a writer put under a name: the name, folder and all, and the stamp of the file as
// the writer last wrote it (none when the writer put nothing there).
struct PlacedFile {
    std::string path;
    FileStamp stamp;
};

// Whether `path` holds the very file stamped `stamp`: the same file, size and time of the
// last change of its content; with a stamp of nothing, whether nothing stands there.
bool HoldsStampedFile(const std::string& path, const FileStamp& stamp);

// Whether the name of `file` still holds the file its writer put there.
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

// Removes every success marker of `markers` (each with the stamp of the writer's own file,
// or none) that stands over a name still holding a file of `placed`, so that no marker stays
// over a set that is neither writer's whole: the writer's own markers, and another's that
// vouches for such a name or that stood before the writer put such a file there (a name it
// renamed before that marker went in place is one the other writer does not write, or it
// would hold the other's file). Another's marker over none of them stays with its set.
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
    // The set holds the file that stands at `path` now.
    void Keep(const std::string& path);
    // The set holds the file that stood at `path` when it was read (`read`).
    void Keep(const std::string& path, const FileStamp& read);
    // A condition the set must meet: it returns "" or why the set fails it.
    void Require(std::function<std::string()> condition);
    // "" when each kept file is still the very file read and every condition holds; else
    // why not, a sentence without its full stop.
    std::string Disproof() const;

private:
    std::vector<PlacedFile> kept_;
    std::vector<std::function<std::string()>> conditions_;
};

// "" when every file of `placed` still holds the writer's file and `proof` holds; else why
// not, a sentence without its full stop.
std::string SetDisproof(const std::vector<PlacedFile>& placed, const SetProof& proof);

} // namespace platform

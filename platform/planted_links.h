// Links that another user planted on the way to a name. A symbolic link is followed only where
// the rule of the kernel's guard (fs.protected_symlinks) lets it be, whatever that setting
// says: when it stands in no sticky folder that others may write (S_IWOTH), or belongs to the
// user who follows it (the effective user), or to the folder's owner. The rule holds for every
// link met on the way (in the middle of a name, a link's target that is a link again, a link
// into a folder of another user), for root too, and for every name a program opens, reads or
// writes by its path; a name that passes through a link it refuses is refused.
//
// A name is walked entry by entry from "/" or the current folder, each entry opened as a path
// only and never followed by the system (O_PATH | O_NOFOLLOW), and every link is judged on the
// status of its own descriptor and of its folder's, then followed by its text, at most 40
// links. A link in /proc (/proc/self, /proc/self/fd/<n>, whose targets are no names that a walk
// can follow: "pipe:[123]") ends the walk: the system follows the rest, as /proc is no sticky
// folder. The walk ends holding the folder of the last entry, so that an opener opens that
// entry below it (O_NOFOLLOW, unless the rest was left to the system) and no entry on the way
// can be swapped between the walk and the open.
#pragma once

#include <fcntl.h>
#include <string>
#include <sys/stat.h>

namespace platform {

// A link that the rule refuses to follow.
struct PlantedLink {
    std::string name;    // the link, by the names walked to it
    std::string folder;  // the sticky folder it stands in
    struct stat link {}; // of the link itself
};

class NameWalk {
public:
    // Walks `path` (relative ones from the current folder); its last entry is followed when it
    // is a link only with `followLast`, and a name that ends in "/" follows it always.
    NameWalk(const std::string& path, bool followLast);
    ~NameWalk();
    NameWalk(const NameWalk&) = delete;
    NameWalk& operator=(const NameWalk&) = delete;

    // 0, EACCES where a link on the way is refused (Planted()), or the error of a walk that
    // could not go on (ENOENT, ENOTDIR, ELOOP, EACCES, ...). A missing last entry is no error.
    int Error() const { return error_; }
    bool Refused() const { return planted_; }
    const PlantedLink& Planted() const { return link_; }

    // Where the walk ended, when Error() is 0: the folder of the last entry (AT_FDCWD for the
    // current one), and the name to open below it with NoFollow() among the flags.
    int Folder() const { return folder_; }
    const std::string& Last() const { return last_; }
    int NoFollow() const;

private:
    // Goes on from the open folder `folder`, letting go of the one before.
    void Enter(int folder);

    int folder_ = AT_FDCWD; // the current folder, which no walk opens
    std::string last_;
    bool leftToSystem_ = false;
    int error_ = 0;
    bool planted_ = false;
    PlantedLink link_;
};

// Whether a link that the walk of `path` follows (its folder's, and with `followLast` its own)
// is refused; `found` gets it.
bool FindPlantedLink(const std::string& path, bool followLast, PlantedLink& found);

// Whether the folder part of `path` holds no link, as `wholeFolder` (WholeFolderOf(path))
// shows without a walk: it is that folder's text made whole without following anything.
// False where it cannot show it (a ".." in the name, an empty `wholeFolder`).
bool FolderShownFreeOfLinks(const std::string& path, const std::string& wholeFolder);

// The refusal of a name that passes through `link`, in words: the link, its owner and who may
// remove it.
std::string PlantedLinkReason(const PlantedLink& link);

} // namespace platform

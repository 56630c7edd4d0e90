// A fresh folder under the system's temporary folder that only its owner uses: made with
// a name no other file has, removed with everything in it when the object goes. Its name
// carries the process that made it, and the process marks it while it lives (see RunMark),
// so that what a killed process left is known for a leftover, by its mark that has gone,
// and swept by the next one.
#pragma once

#include "platform/folder_lock.h"

#include <memory>
#include <string>

namespace platform {

class PrivateFolder {
public:
    // "<temporary folder>/tessary-<purpose>-<process>-XXXXXX"; Path() is empty when it could
    // not be made. The folders of this purpose that ended processes left are removed first
    // (see SweepEndedPrivateFolders).
    explicit PrivateFolder(const std::string& purpose);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // The folder with a trailing "/", or empty.
    const std::string& Path() const { return path_; }
    // Why it could not be made, in words.
    const std::string& Error() const { return error_; }

private:
    std::string path_;
    std::unique_ptr<RunMark> mark_;
    std::string error_;
};

// Removes, from the folder `temporary`, the private folders of `purpose` that an ended
// process left: each only when it is a real folder of the running user (never a link), not
// named for this process, that has been marked (its lock file is there) and that no live
// process marks now, whatever machine or PID namespace it runs in; the process named in it
// decides nothing else. Returns how many it removed.
int SweepEndedPrivateFolders(const std::string& temporary, const std::string& purpose);

} // namespace platform

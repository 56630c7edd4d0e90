// A file that the window puts for a child run under a name the run fixes: a child's answer
// file, which the child reads as its standard input through the descriptor the window judged
// (the converter's "inp.txt", skellan's, varnel2d's, varnel3d's, cartavel's and pelmora's),
// or the copy of a project file that a run converts. Such a name may lie in a project folder
// that other users share, and whatever stands there is someone's: it is never written
// through, replaced or removed. The file goes there only where nothing stands, with one
// exception: a file of this kind that a process of the running user left when it ended.
// While one stands it keeps a second name, the fresh file's temporary beside it
// (".tessary-side-<run>-<n>.new", see FreshFile::PlaceKeepingTemporary), and its process
// holds a kernel lock (an open-file-description lock, which a network file system carries to
// its server) on it, taken before it took its name; where no lock can be taken, or the file
// system gives no second names (vfat, exFAT, many SMB mounts), it has no second name, and
// so is never taken for a leftover. So a regular file of the running user
// with exactly these two names that no process holds a lock on is one that an ended process
// left: no other user can make such a pair, and no file the user keeps has one. Its content,
// its times and the run named in its temporary's name decide nothing.
#pragma once

#include "platform/fresh_file.h"
#include "platform/held_file.h"

#include <string>
#include <string_view>

namespace platform {

class RunInputFile {
public:
    explicit RunInputFile(std::string path);
    // Remove().
    ~RunInputFile();
    RunInputFile(const RunInputFile&) = delete;
    RunInputFile& operator=(const RunInputFile&) = delete;

    // Puts `text` under the name, once ClearRunInputName allows it. False, with Refusal()
    // set and nothing left behind, when it does not or the file cannot be written.
    bool Place(std::string_view text);
    // Removes both names, each only while it holds the file put there.
    void Remove();
    // Leaves the file under its names for the user to read and lets go of it and its lock:
    // from then on it is a leftover of an ended process, which the next Place replaces.
    void Keep();
    // After the run the file was placed for: kept (Keep) when `kept`, else removed.
    void EndRun(bool kept);

    const std::string& Path() const { return path_; }
    // The file placed, open for reading and writing (the child reads it as its standard
    // input, see ChildProgram::stdinDescriptor); -1 while none stands.
    int Descriptor() const { return held_; }
    // Whether the name still holds the file placed (a child that opens it by name is
    // started only then).
    bool StandsInPlace() const { return placed_.Exists() && placed_.StandsAt(path_); }
    // Why Place failed: a sentence without its full stop, after which the name goes.
    const std::string& Refusal() const { return refusal_; }

private:
    // Lets go of the file and its lock, whatever its names hold.
    void LetGo();

    std::string path_;
    std::string temporary_; // the second name while the file stands
    int held_ = -1;         // the file placed, which holds its lock
    HeldFile placed_;
    std::string refusal_;
};

// "" when a RunInputFile may go under `path` now: nothing stands there, or a file that an
// ended process left there (see above). Otherwise why not, a sentence without its full stop
// that says what stands there, whose it is and who may remove it from its folder, to be said
// after the name. It only judges: nothing is removed.
std::string RunInputNameRefusal(const std::string& path);

// As RunInputNameRefusal, where a file that an ended process left is removed with its second
// name.
std::string ClearRunInputName(const std::string& path);

} // namespace platform

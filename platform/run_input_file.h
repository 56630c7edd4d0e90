// A file that the window puts for a child run under a name the run fixes: a child's answer
// file, which the child reads as its standard input through the descriptor the window judged
// (the converter's "inp.txt", skellan's, varnel2d's, varnel3d's, cartavel's and pelmora's),
// or the copy of a project file that a run converts. Such a name may lie in a project folder
// that other users share, and whatever stands there is someone's: it is never written
// through. On a free name (RunInputName::Free) it is never replaced or removed either: the
// file goes there only where nothing stands, with one exception: a file of this kind that a
// process of the running user left when it ended.
// While one stands it keeps a second name, the fresh file's temporary beside it
// (".tessary-side-<run>-<n>.new", see FreshFile::PlaceKeepingTemporary), and its process
// holds a kernel lock (an open-file-description lock, which a network file system carries to
// its server) on it, taken before it took its name; where no lock can be taken, or the file
// system gives no second names (vfat, exFAT, many SMB mounts), it has no second name, and
// so is never taken for a leftover. So a regular file of the running user
// with exactly these two names that no process holds a lock on is one that an ended process
// left: no other user can make such a pair, and no file the user keeps has one. Its content,
// its times and the run named in its temporary's name decide nothing.
// An answer file that a successful run keeps for the user to read (skellan's, varnel3d's)
// goes under a name the window derives and replaces what stands there as a name, by the
// fresh-file rule (platform/fresh_file.h): a regular file there is replaced keeping its mode
// and group, a folder, FIFO, device or socket is refused. It has one name from the start, so
// the next run replaces it on every file system, one without second names too.
#pragma once

#include "platform/fresh_file.h"
#include "platform/held_file.h"

#include <string>
#include <string_view>

namespace platform {

// How a RunInputFile takes its name (see above).
enum class RunInputName {
    Free,        // only where nothing stands, or a file an ended window of the user's left
    Replaceable, // replacing what stands there as a name, by the fresh-file rule
};

class RunInputFile {
public:
    explicit RunInputFile(std::string path, RunInputName rule = RunInputName::Free);
    // Remove().
    ~RunInputFile();
    RunInputFile(const RunInputFile&) = delete;
    RunInputFile& operator=(const RunInputFile&) = delete;

    // Puts `text` under the name, by its rule: a free name once ClearRunInputName allows
    // it. False, with Refusal() set and nothing left behind, when the rule refuses what
    // stands there or the file cannot be written.
    bool Place(std::string_view text);
    // Removes its names (its second where it has one), each only while it holds the file
    // put there.
    void Remove();
    // Leaves the file under its own name alone, a plain file for the user to read (a second
    // name goes, only while it holds the file placed), and lets go of it and its lock.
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
    // Gives the file written the name by the rule, holding it in held_ (a free name's file
    // with its lock, and its second name in temporary_ where it keeps one).
    bool PutInPlace(FreshFile& file);
    // Lets go of the file and its lock, whatever its names hold.
    void LetGo();

    std::string path_;
    RunInputName rule_;
    std::string temporary_; // the second name while the file stands
    int held_ = -1;         // the file placed, which holds its lock
    HeldFile placed_;
    std::string refusal_;
};

// "" when a RunInputFile of the rule `rule` may go under `path` now: for a free name,
// nothing stands there, or a file that an ended process left there (see above); for a
// replaceable one, nothing that the fresh-file rule refuses. Otherwise why not, a sentence
// without its full stop to be said after the name: for a free name, what stands there, whose
// it is and who may remove it from its folder. It only judges: nothing is removed.
std::string RunInputNameRefusal(const std::string& path, RunInputName rule = RunInputName::Free);

// As RunInputNameRefusal, where a file that an ended process left is removed with its second
// name.
std::string ClearRunInputName(const std::string& path);

} // namespace platform

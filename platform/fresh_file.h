// Side files that a program writes for itself (logs, answer files, backups) are made fresh:
// written under a new temporary name beside their name, created exclusively and never
// through a link, then renamed onto the name when complete. Whatever stood under the name
// (a link, whatever it leads to, a file of another run or user) is replaced as a name, never
// written through, so a link planted there never makes the program write the file it points
// to. A folder, a FIFO, device or socket at the name, and any name under /dev, /proc or /sys
// are refused. The rule is platform/name_replacement.h's for a name the program derives,
// which the console programs' derived results follow too: the window writes no name through.
#pragma once

#include "platform/held_file.h"
#include "platform/name_removal.h"

#include "platform/file_identity.h"
#include "platform/folder_lock.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

// The temporary names of the window's own files: "<prefix><run>-<number><suffix>", <run> the
// process's token (RunToken, never a process id), made for this process and read back by the
// same two functions, so that a sweep of leftovers takes exactly the names that were made.
struct TemporaryName {
    std::string run;
    unsigned long number = 0;
};
std::string MakeTemporaryName(std::string_view prefix, unsigned long number,
                              std::string_view suffix);
// The run and number of `leaf` (a name without its folder) when it is such a name; the run
// may also be the process id that earlier builds put there (IsEarlierProcessId): the
// window's names start with ".tessary-", which no user gives.
std::optional<TemporaryName> ParseTemporaryName(std::string_view leaf, std::string_view prefix,
                                                std::string_view suffix);

// A side file's temporary: ".tessary-side-<run>-<number>.new".
inline constexpr std::string_view SIDE_FILE_PREFIX = ".tessary-side-";
inline constexpr std::string_view SIDE_FILE_SUFFIX = ".new";
std::optional<TemporaryName> ParseSideFileName(std::string_view leaf);

class FreshFile {
public:
    explicit FreshFile(std::string target);
    // The file `leaf` of the held `folder`: every call on the temporary and the target goes
    // through the folder's descriptor, wherever it is moved meanwhile; Target() and
    // Temporary() name them for messages.
    FreshFile(const HeldFolder& folder, const std::string& leaf);
    FreshFile(const FreshFile&) = delete;
    FreshFile& operator=(const FreshFile&) = delete;
    // Removes the temporary file when it was never put in place.
    ~FreshFile();

    // Makes the temporary file, new and empty: ".tessary-side-<run>-<number>.new" in
    // the target's folder, which this object marks while it lives (see RunMark). False, with
    // Error() set, when it cannot be made.
    bool Create();
    // The temporary file's descriptor while it is open, else -1.
    int Descriptor() const { return fd_; }
    const std::string& Temporary() const { return temporary_; }
    const std::string& Target() const { return target_; }
    // The file made, which this object holds while it lives: once placed, the file the
    // target holds as long as no other process replaced it.
    const HeldFile& Own() const { return own_; }

    // Writes all of `text` at the end of the temporary file; false with Error() set.
    bool Write(std::string_view text);

    // Closes the temporary file and gives it the target's name: replacing what stands there
    // when `replace`, else only when the name is free. A regular file replaced keeps its mode
    // and group (see TakeModeOf), closed as the source of KeepClosureOf is. False, with Error()
    // set, when it cannot (a folder or, without `replace`, any file under the name); the temporary
    // file then stays under its own name until this object ends, or for good after Keep().
    bool Place(bool replace = true);
    // As Place without `replace`, but the temporary keeps its own name beside the target's:
    // the file has both names until the caller removes them (see RunInputFile). Where the
    // file system has no second names (NoSecondNames), the file takes the target's name
    // alone, again only where the name is free, and KeptTemporary() says so.
    bool PlaceKeepingTemporary();
    // Whether the file placed still has its temporary name beside the target's.
    bool KeptTemporary() const { return keptTemporary_; }
    // The temporary file stays when this object ends (a log that could not take its name).
    void Keep() { kept_ = true; }

    // Closes the open temporary file to everyone a file of mode `mode` and group `group` is
    // closed to (a copy's source), now and when it replaces a file (see NarrowModeTo). False,
    // with Error() set, when it cannot.
    bool KeepClosureOf(mode_t mode, gid_t group);

    // Why the last step failed, in words, and the same after the target's name.
    const std::string& Reason() const { return reason_; }
    std::string Error() const { return target_ + ": " + reason_; }

private:
    bool Fail(int error);
    bool PutInPlace(bool replace, bool keepTemporary);
    // The descriptor that the names below start from: the held folder's, else AT_FDCWD.
    int At() const;

    struct SourceClosure {
        mode_t mode;
        gid_t group;
    };
    std::string target_;
    std::optional<HeldFolder> folder_;
    std::string targetAt_;    // the target's name from At()
    std::string temporaryAt_; // the temporary's name from At()
    std::optional<SourceClosure> source_;
    std::unique_ptr<RunMark> mark_;
    std::string temporary_;
    HeldFile own_;
    int fd_ = -1;
    bool placed_ = false;
    bool kept_ = false;
    bool keptTemporary_ = false;
    std::string reason_;
};

// Whether `error`, of a second name (GiveSecondName), says that the file system gives no file
// one (vfat, exFAT, many SMB mounts): a step that needs none then goes another way.
bool NoSecondNames(int error);

// Gives the held `file`, which stood at `path`, the second name `name`, only where nothing
// stands there. Where /proc shows the descriptor the file is held by, the name is made from
// that descriptor, so that it is the held file whatever `path` holds by then; elsewhere (no
// /proc, or a file past the descriptor reserve) from `path`, proven just before to hold the
// file. 0; ENOENT when `path` no longer holds it; else the system's error code (EEXIST where
// something stands at `name`).
int GiveSecondName(const HeldFile& file, const std::string& path, const std::string& name);
// The same with `path` and `name` each taken from the folder open on `pathAt` and `at`.
int GiveSecondName(const HeldFile& file, int pathAt, const std::string& path, int at,
                   const std::string& name);

// Gives the open file `fd` no permission bit that `mode` lacks, and no group permission
// unless it can take `group`: 0, or the system's error code.
int NarrowModeTo(int fd, mode_t mode, gid_t group);
// Gives the open file `fd` that replaces a file of mode `mode` and group `group` what that
// file had, as editors keep it: its permission bits and, where the user may give it, its
// group (else no group permission, so that it opens to no one the earlier file was closed
// to). 0, or the system's error code.
int TakeModeOf(int fd, mode_t mode, gid_t group);

// Writes `text` to `target` as a fresh file. False, with `why` set to the reason (without
// the name) when given, when it cannot be written or put in place; the target is then as it
// was. Without `replace`, the file is put in place only when the name is free. `placed`, when
// given, gets the file put in place.
bool WriteFreshFile(const std::string& target, std::string_view text, std::string* why = nullptr,
                    bool replace = true, HeldFile* placed = nullptr);
// The same for the file `leaf` of the held `folder`.
bool WriteFreshFile(const HeldFolder& folder, const std::string& leaf, std::string_view text,
                    std::string* why = nullptr, bool replace = true, HeldFile* placed = nullptr);

// Copies the regular file `source` (see OpenInputFile) of at most `sizeLimit` bytes to
// `target` as a fresh file, replacing what stands under the name when `replace`, else only
// when the name is free. False, with `why` set when given, when it cannot; the target is
// then as it was.
// The copy is closed to everyone the source is closed to (see KeepClosureOf).
bool CopyToFreshFile(const std::string& source, const std::string& target, bool replace,
                     std::uintmax_t sizeLimit, std::string* why = nullptr);
// The same for the entry `source` of the held `sourceFolder` (a link there is not followed),
// copied to the file `target` of the held `targetFolder`.
bool CopyToFreshFile(const HeldFolder& sourceFolder, const std::string& source,
                     const HeldFolder& targetFolder, const std::string& target, bool replace,
                     std::uintmax_t sizeLimit, std::string* why = nullptr);

// Gives the held `file`, which stands at `from`, the name `to`, replacing what stands there as
// a name (a link, never the file it points to); a regular file replaced keeps its mode and
// group (see TakeModeOf), given through a descriptor proven to be `file`. Each step proves
// just before it acts that it acts on `file`: EEXIST, with nothing changed, where another
// file has taken `from`. A folder under `to` is refused (EISDIR). 0, or the system's error
// code with `from` as it was.
int RenameName(const HeldFile& file, const std::string& from, const std::string& to);
// The same with `from` taken from the held folder `fromFolder` and `to` from `toFolder`.
int RenameName(const HeldFile& file, const HeldFolder& fromFolder, const std::string& from,
               const HeldFolder& toFolder, const std::string& to);

// Removes from `folder` ("" is the current one) the temporaries of the child run whose token
// this process gave it (ChildProgram::runToken): every name of the run temporary form with
// that token, each only while it is a regular file of the running user with no other name,
// as a descriptor opened on the entry proves. Call it once the child has ended.
void RemoveRunTemporaries(const std::string& folder, const std::string& token);

} // namespace platform

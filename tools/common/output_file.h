// The files a console program writes. Every result is written under a temporary name beside
// it (see output_place.h) and all of them get their names together when the run has ended
// normally (KEEP_OUTPUT_FILES); a run that stops, fails or is killed leaves the folder's
// earlier results as they were and at most temporary files (none where SIGTERM, SIGHUP or
// SIGINT ended it), or, stopped while its results get their names, a set without its success
// markers, which no reader takes for a result.
// Any failure prints a message that names the file and why, and ends the run with status 1.
// A file that is one of the run's inputs (NOTE_INPUT_FILE), by any name or link, is never
// written.
#pragma once

#include "platform/set_proof.h"
#include "tools/common/output_place.h"

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

class OutputFile {
public:
    enum class Mode {
        Replace, // a result of the run once committed; dropped when not committed
        Direct,  // a result emptied first, that the run may reopen later with Append
        Append,  // this run's file of that name, written on at its end
    };

    // Opens the file, a name the program derived unless the user gave it (see
    // platform/name_replacement.h: only a given name is ever written through); a file that
    // cannot be opened stops the run.
    explicit OutputFile(std::string name, Mode mode = Mode::Replace,
                        platform::NameOrigin origin = platform::NameOrigin::Derived);
    // A Replace file not committed is dropped.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // The stream to write on; a failed write is found by Check, Close and Commit.
    std::ostream& Stream();
    // Writes the text and stops the run when the write failed.
    void Write(std::string_view text);
    // Stops the run when a write has failed.
    void Check();
    // Flushes and closes the file; a failure stops the run. A Direct or Append file is then
    // a complete result.
    void Close();
    // Closes the file; it is a complete result, named when the run ends normally.
    void Commit();
    // Closes the file and gives it its name at once, not waiting for the run's end: the
    // diagnostic file that a run writes just before it stops. A failure stops the run.
    void KeepNow();

    // The complete result goes in place only where no regular file stands at its name when
    // the run's results go in place (decided under the folder's lock); a file found there is
    // kept instead, as a file of the set the run's markers vouch for, and must still be that
    // very file when the markers go in place and after (platform/set_proof.h).
    void YieldToFoundFile();

    const std::string& Name() const { return place_.name; }

private:
    class Buffer;
    void Complete();

    OutputPlace place_;
    Mode mode_;
    std::unique_ptr<Buffer> buffer_;
    std::unique_ptr<std::ostream> stream_;
    bool closed_ = false;
    bool committed_ = false;
};

// Notes a file that the run reads. It must not be an output of the run: a name of it opened
// for writing stops the run, and noting a file that the run writes stops it too.
void NOTE_INPUT_FILE(const std::string& name);
// The same for the file that the descriptor `fd` reads, named `name` in messages.
void NOTE_INPUT_FILE(const std::string& name, int fd);

// The run has ended normally: every complete result gets its name, in the order in which
// they were completed, those named in `last` after all others in that order (the files
// whose existence callers take as success, the set's markers; without them, the last file).
// `last` names every marker of the set, also those a run of some settings does not write.
// The renames hold the locks of the result folders, so that two runs' renames never
// interleave. Every rename, and every removal below, that can be known to fail stops the
// run before anything changes. Before the first of several renames the earlier files of the
// markers' names are removed, and before any rename those of the markers the run does not
// write, so that at every moment the folder holds the earlier set, the new one, or a set
// without its markers. Another run that could not lock the folder, or that this one could
// not, may put its results in place between these renames: the run puts its markers in
// place only while every result name holds the file it put there (by its whole stamp, never
// an inode number alone) and every file it kept in the set (YieldToFoundFile) is still the
// very file found, checked before the markers and after them (platform/set_proof.h); a file
// kept that changed stops the run as a mix does. Where some names hold another run's files, the run
// stops: no marker of its own stays, nor another run's marker that vouches for a name still holding
// one of this run's files (`vouches`, below) or that stood before this run renamed such a
// name; another run's marker over none of them stays with its set (a name only this run
// writes, renamed before that run put its set in place, makes no mix of it). The locks are
// checked again before the markers' renames and after the last: where a folder's lock file
// was removed or replaced meanwhile (so that another run may have locked the file the name
// holds now), the run goes on only when it can lock that file and can still prove its whole
// set; otherwise it stops saying that the lock file was removed, with the
// same tidying up. A rename that fails, or a held signal, stops the run in the same way: no
// marker, this run's or another's, is left over a set that holds some of this run's results.
// SIGTERM, SIGHUP and SIGINT are held during the wait for the folders and the renames; one
// that comes ends the run, while it waits or at the next rename with the same tidying up,
// its temporaries removed, by that signal; at any other moment one ends the run at once, its
// temporaries removed (tools/common/run_terminations.h). The run's inputs and outputs are
// forgotten.
//
// `vouches(marker, name)` tells whether the marker named in `last` vouches for the result
// `name` (both as the program gave them); without it every marker vouches for every result.
using MarkerVouches = platform::MarkerVouches;
void KEEP_OUTPUT_FILES(std::initializer_list<std::string_view> last = {},
                       MarkerVouches vouches = nullptr);

// Prints that the file could not be written, with the reason of the system error code
// `error` (none when 0), and ends the run with status 1.
[[noreturn]] void STOP_ON_OUTPUT_ERROR(const std::string& name, int error);
// The same with the reason in words.
[[noreturn]] void STOP_ON_OUTPUT_ERROR(const std::string& name, const std::string& reason);

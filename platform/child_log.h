// Runs of console programs that keep what they print in a log file beside their results,
// so that a failure can be reported with the program's own last words.
#pragma once

#include "platform/fresh_file.h"
#include "platform/process_runner.h"

#include <cstddef>
#include <string>

namespace platform {

// "<program>.log" in `folder`.
std::string ChildLogPath(const std::string& folder, const std::string& program);

// The log of one child run, "<program>.log" in a folder. It is made fresh (see FreshFile):
// the child writes to a new temporary file, which takes the log's name when the run has
// ended, so a link or another user's file under that name is replaced, never written
// through. When a folder stands under the name the log stays under its temporary name,
// which Path() then gives; when no log can be made at all, the child prints where the
// caller prints and Path() is empty.
class ChildLog {
public:
    ChildLog(const std::string& folder, const std::string& program);
    // The log in the held `folder`, wherever it has been moved.
    ChildLog(const HeldFolder& folder, const std::string& program);
    // Sends the child's standard output and error to the log.
    void Attach(ChildProgram& child);
    // After the run: adds a line saying why a failed run failed (see ChildFailure), then
    // gives the log its name.
    void Finish(const std::string& program, const ChildResult& result);
    const std::string& Path() const { return path_; }

private:
    FreshFile file_;
    std::string path_;
};

// A finished child run and where its log is.
struct LoggedRun {
    std::string program;
    ChildResult result;
    std::string log; // empty when no log could be written

    bool Succeeded() const;
    // `message` with the reason of the failure and the end of the log (FailedRunMessage).
    std::string FailureMessage(const std::string& message) const;
    // `message` with the end of the log, for a run that ended well but left no result.
    std::string WithOutput(const std::string& message) const;
};

// Runs the child and waits for its end, its standard output and error in the log
// "<program>.log" in `logFolder` (a ChildLog). The child is given a token of its own (unless
// it has one), and the temporaries it left in its folder are removed once it has ended
// (RemoveRunTemporaries): nothing of a console program stopped before its end stays.
LoggedRun RunChildLogged(ChildProgram child, const std::string& logFolder);

// The same, and when the run failed, shows FailureMessage(failureMessage). True when the
// run succeeded.
bool RunChildReported(ChildProgram child, const std::string& logFolder,
                      const std::string& failureMessage);

// The last `maxLines` lines of a text file (blank lines at its end left out), taken from
// at most its last `maxBytes` bytes, so that a huge log is never read whole; a line cut by
// that limit is left out unless it is the only one, and never starts inside a UTF-8
// character. Lines are joined with "\n". Empty when
// the file cannot be read or holds nothing.
std::string LastLinesOf(const std::string& path, std::size_t maxLines = 10,
                        std::size_t maxBytes = 2048);

// The first `maxLines` lines of a text file (blank lines at its end left out), taken from
// at most its first `maxBytes` bytes; a line cut by that limit is left out unless it is the
// only one. `more`, when given, tells whether the file holds more than what is returned.
// Empty when the file cannot be read or holds nothing.
std::string FirstLinesOf(const std::string& path, std::size_t maxLines = 20,
                         std::size_t maxBytes = 4096, bool* more = nullptr);

// `message`, followed by the last lines of the log (and the log's name) when it holds any.
std::string WithChildOutput(const std::string& message, const std::string& logFile);

} // namespace platform

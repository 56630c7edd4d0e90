// Runs of console programs that keep what they print in a log file beside their results,
// so that a failure can be reported with the program's own last words.
#pragma once

#include "platform/process_runner.h"

#include <cstddef>
#include <string>

namespace platform {

// "<program>.log" in `folder`.
std::string ChildLogPath(const std::string& folder, const std::string& program);

// Runs the child and waits for its end, with its standard output and error written to
// `logFile` (replaced). A run that fails (see ChildFailure) adds a line saying why to the
// log. When the log cannot be written the child still runs, printing where the caller
// prints.
ChildResult RunChildLogged(ChildProgram child, const std::string& logFile);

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

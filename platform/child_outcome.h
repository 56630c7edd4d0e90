// Judging a finished child run by how it ended. A run that could not be started, was
// stopped on request, was ended by a signal, did not end or exited with a status other than
// 0 has failed, whatever files it left behind.
#pragma once

#include "platform/process_runner.h"

#include <string>

namespace platform {

// True when the child was started, ran to its own end and exited with status 0.
bool ChildSucceeded(const ChildResult& run);

// Why the run of `program` (a path or a bare name) failed, in one line: "<name> could not be
// started: <reason>", "<name> was stopped before its end", "<name> was ended by signal 9
// (Killed)", "<name> did not end" or "<name> exited with status 1". Empty for a run that
// succeeded.
std::string ChildFailure(const std::string& program, const ChildResult& run);

// The report of a failed run: `message`, then the last lines of the log, which end with the
// reason of the failure; when the log does not hold that reason (it could not be written),
// the reason follows the message on a line of its own.
std::string FailedRunMessage(const std::string& message, const std::string& program,
                             const ChildResult& run, const std::string& logFile);

} // namespace platform

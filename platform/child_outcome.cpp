/*
 * Turns the fields of a child run into a verdict, a one-line reason and a report that joins
 * message, reason and log. Verdict and reason test the same five fields, so the reason is empty
 * exactly when the run succeeded.
 */
#include "platform/child_outcome.h"

#include "platform/child_log.h"

#include <cstring>
#include <filesystem>

namespace platform {

bool ChildSucceeded(const ChildResult& run) {
    return run.started && run.finished && !run.stopped && run.signal == 0 && run.exitCode == 0;
}

std::string ChildFailure(const std::string& program, const ChildResult& run) {
    const std::string name = std::filesystem::path(program).filename().string();
    if (!run.started)
        return name + " could not be started: " + run.error;
    // Tested before the signal: a child stopped by SIGTERM would otherwise be reported as ended by
    // a signal.
    if (run.stopped)
        return name + " was stopped before its end";
    if (!run.finished)
        return name + " did not end";
    if (run.signal != 0)
        return name + " was ended by signal " + std::to_string(run.signal) + " (" +
               strsignal(run.signal) + ")";
    if (run.exitCode != 0)
        return name + " exited with status " + std::to_string(run.exitCode);
    return {};
}

std::string FailedRunMessage(const std::string& message, const std::string& program,
                             const ChildResult& run, const std::string& logFile) {
    const std::string text = WithChildOutput(message, logFile);
    const std::string reason = ChildFailure(program, run);
    if (reason.empty() || text.ends_with("\n" + reason))
        return text;
    // `text` begins with `message`, so cutting that length leaves the log's tail, and the reason
    // goes between.
    return message + "\n" + reason + text.substr(message.size());
}

} // namespace platform

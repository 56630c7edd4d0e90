// A child run that the window waits for: how long it has run, and the user's Cancel, which
// ends it with every process it started.
#pragma once

#include "platform/process_runner.h"

#include <chrono>
#include <string>

namespace platform {

// How long a child that was asked to end (SIGTERM) has before it is killed (SIGKILL).
inline constexpr std::chrono::seconds STOP_GRACE{5};

class ChildRunWatch {
public:
    using Clock = std::chrono::steady_clock;
    // What tells the watch the time: the steady clock, or a test's.
    using Now = Clock::time_point (*)();

    // Watches the started child `pid`, a run of `program` (a path or a bare name).
    ChildRunWatch(int pid, const std::string& program,
                  Clock::duration grace = std::chrono::duration_cast<Clock::duration>(STOP_GRACE),
                  Now now = Clock::now);

    // The program's file name.
    const std::string& Program() const { return program_; }
    // Whole seconds since the watch began, or, once the run was asked to end, since then.
    long ElapsedSeconds() const;
    // What a window shows of the run: "Running oltrane: 12 s", or "Stopping oltrane: 2 s"
    // once it was asked to end, counted from then.
    std::string Status() const;

    // Asks the run to end: the next Poll sends SIGTERM to its process group, and SIGKILL
    // to what is left of the group once the child has ended or the grace has passed.
    void Stop();
    bool StopAsked() const { return stopAsked_; }

    // One look at the child, without waiting: true once it has ended and has been reaped
    // into `result` (which then says whether it was stopped).
    bool Poll(ChildResult& result);
    // Stops the run and waits until it has ended and has been reaped into `result`, without
    // a window: a window waits through WaitForStop (process_runner.h).
    void StopAndReap(ChildResult& result);

private:
    int pid_;
    std::string program_;
    Clock::duration grace_;
    Now now_;
    Clock::time_point start_;
    Clock::time_point stopAt_{};
    Clock::time_point termSent_{};
    bool stopAsked_ = false;
    bool termDone_ = false;
    bool killDone_ = false;
};

// Stops a started child together with every process of its group: SIGTERM to the group,
// up to `graceSeconds` for the child to end, then SIGKILL to what is left of the group.
// The child is reaped into `result`, which says that it was stopped.
void StopChild(int pid, int graceSeconds, ChildResult& result);

} // namespace platform

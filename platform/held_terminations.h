// SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, Ctrl+C) held back while a step
// runs that must not stop half done, such as the removal of a result set's files or the
// renames that put a run's results in place.
#pragma once

#include <array>
#include <csignal>

namespace platform {

// While this object lives, SIGTERM, SIGHUP and SIGINT wait, in every thread of the program:
// each that comes is noted and raised again, with the program's own handling, when the
// object ends. A signal the program ignores stays ignored.
class TerminationsHeld {
public:
    TerminationsHeld();
    ~TerminationsHeld();
    TerminationsHeld(const TerminationsHeld&) = delete;
    TerminationsHeld& operator=(const TerminationsHeld&) = delete;

    // A held signal that has come, or 0: the step may act on it at a point where it can.
    int Pending() const;
    // Ends the program by the held signal `signal` that has come, as it would have ended
    // without the hold.
    [[noreturn]] void EndBy(int signal);

private:
    // Gives each signal held its earlier handling back; those that came are raised again.
    void Release();

    // One for each signal held, in the order SIGTERM, SIGHUP, SIGINT.
    std::array<struct sigaction, 3> previous_{};
    std::array<bool, 3> installed_{};
};

} // namespace platform

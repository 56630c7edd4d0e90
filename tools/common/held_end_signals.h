// The signals by which a user or the system asks a run to end (SIGTERM, SIGHUP, SIGINT),
// held back while the run puts its results in place, so that it never ends between two
// renames without tidying up first. One that comes meanwhile waits until the run asks for
// it at a point where it can act on it; one the run ignores stays ignored.
#pragma once

#include <csignal>

class HeldEndSignals {
public:
    // Holds each of the signals whose action is the default one (ending the run).
    HeldEndSignals();
    // Lets them through again: one that came meanwhile ends the run as it would have.
    ~HeldEndSignals();
    HeldEndSignals(const HeldEndSignals&) = delete;
    HeldEndSignals& operator=(const HeldEndSignals&) = delete;

    // A held signal that has come, or 0.
    int Pending() const;
    // Ends the run by the held signal `signal` that has come, with its usual status.
    [[noreturn]] void EndBy(int signal);

private:
    sigset_t held_{};
    sigset_t previous_{};
};

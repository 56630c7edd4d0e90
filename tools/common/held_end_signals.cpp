/*
 * Blocks the end signals whose action is still the default, so that one arriving meanwhile stays
 * pending in the kernel until the run polls for it. The constructor saves the earlier signal mask,
 * which both the destructor and EndBy put back.
 */
#include "tools/common/held_end_signals.h"

#include <cstdlib>

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

} // namespace

HeldEndSignals::HeldEndSignals() {
    sigemptyset(&held_);
    ::sigprocmask(SIG_BLOCK, nullptr, &previous_);
    for (const int signal : kEndSignals) {
        struct sigaction action {};
        if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_DFL &&
            sigismember(&previous_, signal) == 0)
            sigaddset(&held_, signal);
    }
    ::sigprocmask(SIG_BLOCK, &held_, nullptr);
}

HeldEndSignals::~HeldEndSignals() {
    ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

int HeldEndSignals::Pending() const {
    sigset_t pending;
    if (::sigpending(&pending) != 0)
        return 0;
    for (const int signal : kEndSignals)
        if (sigismember(&held_, signal) == 1 && sigismember(&pending, signal) == 1)
            return signal;
    return 0;
}

void HeldEndSignals::EndBy(int signal) {
    // Let through, the signal that has come ends the process at once, by its default action.
    ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
    ::raise(signal);
    // Reached only if raise returns; the status follows the shell convention, 143 for SIGTERM
    // (15).
    std::_Exit(128 + signal);
}

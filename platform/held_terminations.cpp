/*
 * Swaps in a handler that only sets a flag for each held signal, and replays the flagged ones once
 * the earlier handlers are back. The flags are shared by the whole program, while each object
 * keeps the handlers it replaced, so holds nested in one another must end in reverse order.
 */
#include "platform/held_terminations.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>

namespace platform {

namespace {

std::array<std::atomic<bool>, 3> noted{};

constexpr std::array<int, 3> HELD = {SIGTERM, SIGHUP, SIGINT};

void Note(int signal) {
    for (std::size_t i = 0; i < HELD.size(); ++i)
        if (HELD[i] == signal)
            noted[i] = true;
}

} // namespace

TerminationsHeld::TerminationsHeld() {
    struct sigaction noting {};
    noting.sa_handler = &Note;
    noting.sa_flags = SA_RESTART;
    sigfillset(&noting.sa_mask);
    for (std::size_t i = 0; i < HELD.size(); ++i) {
        installed_[i] = ::sigaction(HELD[i], &noting, &previous_[i]) == 0;
        // A signal the program ignores stays ignored: one that came meanwhile is forgotten.
        if (installed_[i] && previous_[i].sa_handler == SIG_IGN) {
            ::sigaction(HELD[i], &previous_[i], nullptr);
            noted[i] = false;
            installed_[i] = false;
        }
    }
}

TerminationsHeld::~TerminationsHeld() {
    Release();
}

void TerminationsHeld::Release() {
    for (std::size_t i = 0; i < HELD.size(); ++i) {
        if (!installed_[i])
            continue;
        installed_[i] = false;
        ::sigaction(HELD[i], &previous_[i], nullptr);
        // Raised only after the earlier handling is back, or Note would catch it again; several
        // arrivals of one signal are raised once.
        if (noted[i].exchange(false))
            ::raise(HELD[i]);
    }
}

int TerminationsHeld::Pending() const {
    for (std::size_t i = 0; i < HELD.size(); ++i)
        if (installed_[i] && noted[i])
            return HELD[i];
    return 0;
}

void TerminationsHeld::EndBy(int signal) {
    Release();
    // A handler of the program's own that did not end it: the signal's usual status.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    // Reached when raise returns, as it does for a blocked signal: SIGTERM, 15, gives status 143.
    std::_Exit(128 + signal);
}

} // namespace platform

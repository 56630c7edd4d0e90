#include "platform/held_terminations.h"

#include <atomic>
#include <cstddef>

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
    sigfillset(&noting.sa_mask);
    for (std::size_t i = 0; i < HELD.size(); ++i) {
        struct sigaction current {};
        installed_[i] = ::sigaction(HELD[i], nullptr, &current) == 0 &&
                        current.sa_handler != SIG_IGN &&
                        ::sigaction(HELD[i], &noting, &previous_[i]) == 0;
    }
}

TerminationsHeld::~TerminationsHeld() {
    for (std::size_t i = 0; i < HELD.size(); ++i) {
        if (!installed_[i])
            continue;
        ::sigaction(HELD[i], &previous_[i], nullptr);
        if (noted[i].exchange(false))
            ::raise(HELD[i]);
    }
}

} // namespace platform

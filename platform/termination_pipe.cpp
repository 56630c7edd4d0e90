/*
 * Turns termination signals into bytes in a pipe that an event loop can poll. The handler writes
 * the signal's number, NextTermination reads the numbers back one at a time, and EndBySignal later
 * gives the process the ending it put off.
 */
#include "platform/termination_pipe.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::array<int, 3> TAKEN = {SIGTERM, SIGHUP, SIGINT};

int writingEnd = -1;

// Only what may be done in a signal handler: one write, errno kept.
void Take(int signal) {
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(writingEnd, &number, 1);
    errno = saved;
}

} // namespace

int TakeTerminationsIntoPipe() {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    // Set before any handler is installed, since Take writes to it at once.
    writingEnd = ends[1];
    struct sigaction taking {};
    taking.sa_handler = &Take;
    taking.sa_flags = SA_RESTART;
    // With all signals blocked while Take runs, one handler cannot interrupt another.
    sigfillset(&taking.sa_mask);
    for (const int signal : TAKEN) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            ::sigaction(signal, &taking, nullptr);
    }
    return ends[0];
}

int NextTermination(int fd) {
    unsigned char number = 0;
    for (;;) {
        const ssize_t got = ::read(fd, &number, 1);
        if (got == 1)
            return number;
        if (got < 0 && errno == EINTR)
            continue;
        // An empty non-blocking pipe (EAGAIN) ends up here, as do end of file and other errors.
        return 0;
    }
}

void EndBySignal(int signal) {
    ::signal(signal, SIG_DFL);
    // A blocked signal would only stay pending after raise, so it is unblocked first.
    sigset_t only{};
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    std::_Exit(128 + signal);
}

} // namespace platform

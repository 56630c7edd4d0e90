// SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, Ctrl+C, a session's end) taken as
// news for a window's event loop rather than as the program's end: the window first ends
// the child programs it runs, as their Cancel does, and cleans up after them.
#pragma once

namespace platform {

// From now on each SIGTERM, SIGHUP or SIGINT that comes writes its number, one byte, into a
// pipe; returns the pipe's reading end (non-blocking, closed on exec), or -1 when the
// signals could not be taken (they then end the program as before). A signal the program
// ignores stays ignored. Called once, on the thread that runs the event loop.
int TakeTerminationsIntoPipe();

// The next signal number waiting in the pipe `fd`, or 0 when none waits.
int NextTermination(int fd);

// Ends the program by `signal`, as it would have ended had the signal not been taken.
[[noreturn]] void EndBySignal(int signal);

} // namespace platform

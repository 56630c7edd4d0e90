// How a console program ends a run that cannot go on. A harness that calls the reading
// routines in its own process (the fuzz targets) installs a hook that throws: the run
// then ends with the exception instead of the process.
#pragma once

#include <functional>
#include <string>

using StopHook = void (*)(int exitStatus);

// Installs the hook that STOP_PROGRAM calls first; returns the previous one.
StopHook SET_STOP_HOOK(StopHook hook);

// Calls the hook, when there is one, then ends the program with the status.
[[noreturn]] void STOP_PROGRAM(int exitStatus);

// Runs a program's main routine and returns its exit status. Memory running out, or any
// other exception that escapes the routine, is told through `say` with the reason in words
// ("out of memory", or the exception's own text) and gives the status 1: a run never ends
// in an abort. Nor does it end when a reader of its standard output or error has gone
// (SIGPIPE is ignored): its notices are then dropped, and the run goes on. A standard
// stream that is closed is first opened on /dev/null (platform::OpenClosedStandardStreams).
int RUN_GUARDED(const std::function<int()>& routine,
                const std::function<void(const std::string& reason)>& say);

// How a console program ends a run that cannot go on. A harness that calls the reading
// routines in its own process (the fuzz targets) installs a hook that throws: the run
// then ends with the exception instead of the process.
#pragma once

using StopHook = void (*)(int exitStatus);

// Installs the hook that STOP_PROGRAM calls first; returns the previous one.
StopHook SET_STOP_HOOK(StopHook hook);

// Calls the hook, when there is one, then ends the program with the status.
[[noreturn]] void STOP_PROGRAM(int exitStatus);

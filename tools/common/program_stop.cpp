#include "tools/common/program_stop.h"

#include <cstdlib>

namespace {
StopHook stopHook = nullptr;
}

StopHook SET_STOP_HOOK(StopHook hook) {
    StopHook previous = stopHook;
    stopHook = hook;
    return previous;
}

void STOP_PROGRAM(int exitStatus) {
    if (stopHook)
        stopHook(exitStatus);
    std::exit(exitStatus);
}

// The converter's reading routines run in the fuzz target's own process: a stop of the
// run throws instead of ending the process, and the tables it made are released after.
#pragma once

#include "tools/common/program_stop.h"
#include "tools/oltrane/module_data.h"

namespace oltranefuzz {

struct RunStopped {};

// Calls `read`; a stop of the run ends it. Leaves no tables allocated.
template <class Read> void ReadUntilStopped(Read read) {
    SET_STOP_HOOK([](int) { throw RunStopped{}; });
    try {
        read();
    } catch (const RunStopped&) {
    }
    if (XYCUTCM::ALLOCATED)
        DEALLOC_XYCUTCM();
}

} // namespace oltranefuzz

/*
 * Ends a converter program in a fixed order: tables released, printed messages flushed, then
 * STOP_PROGRAM.
 */
#include "tools/oltrane/converter_stop.h"

#include "tools/common/program_stop.h"
#include "tools/oltrane/console.h"
#include "tools/oltrane/module_data.h"

#include <cstdio>
#include <string>

void STOP_MEM(int exitStatus) {
    if (XYCUTCM::ALLOCATED)
        DEALLOC_XYCUTCM();
    std::fflush(stdout);
    STOP_PROGRAM(exitStatus);
}

int RUN_CONVERTER_PROGRAM(const std::function<int()>& routine) {
    const int status = RUN_GUARDED(
        routine, [](const std::string& reason) { SAY("Sorry, the run failed: " + reason); });
    // Any nonzero status leaves through STOP_MEM, so only 0 is returned.
    if (status != 0)
        STOP_MEM(status);
    return status;
}

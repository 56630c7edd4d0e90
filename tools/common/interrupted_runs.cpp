/*
 * Has the rename journal settle interrupted runs in the current folder, printing one line each.
 */
#include "tools/common/interrupted_runs.h"

#include "platform/rename_journal.h"

#include <cstdio>

void FINISH_INTERRUPTED_RUNS() {
    for (const platform::InterruptedRun& run : platform::FinishInterruptedRuns("."))
        std::printf(" %s\n", platform::InterruptedRunText(run).c_str());
    std::fflush(stdout);
}

// Trial run of the hole separation on "tmp.txt" in the current folder.
#include "tools/common/interrupted_runs.h"
#include "tools/common/output_file.h"
#include "tools/oltrane/holesep_run.h"
#include "tools/oltrane/module_data.h"

int main() {
    FINISH_INTERRUPTED_RUNS();
    return RUN_CONVERTER_PROGRAM([] {
        oltrane::TMPTEST();
        KEEP_OUTPUT_FILES();
        return 0;
    });
}

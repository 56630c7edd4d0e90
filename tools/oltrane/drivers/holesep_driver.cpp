// Trial run of the hole separation on "tmp.txt" in the current folder.
#include "tools/common/output_file.h"
#include "tools/oltrane/converter_stop.h"
#include "tools/oltrane/holesep_run.h"

int main() {
    return RUN_CONVERTER_PROGRAM([] {
        oltrane::TMPTEST();
        KEEP_OUTPUT_FILES({"fort.911"}); // the offset curves, the result looked for
        return 0;
    });
}

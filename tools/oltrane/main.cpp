#include "tools/common/interrupted_runs.h"
#include "tools/oltrane/module_data.h"
#include "tools/oltrane/oltrane_main.h"

int main(int argc, char** argv) {
    FINISH_INTERRUPTED_RUNS();
    return RUN_CONVERTER_PROGRAM([&] { return OLTRANE_MAIN(argc, argv); });
}

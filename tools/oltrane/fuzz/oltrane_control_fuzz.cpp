// libFuzzer target: oltrane's pass over an arbitrary .cut control file, its gdstxt_file
// lines naming a small polygon file beside it ("poly.txt").
#include "tests/oltrane_keywords/control_reset.h"
#include "tests/support/fuzz_scratch.h"
#include "tools/common/output_file.h"
#include "tools/oltrane/control_keywords.h"
#include "tools/oltrane/fuzz/oltrane_stop.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string polygons = "polygon, 4, 1\n0 0\n10 0\n10 10\n0 10\n\n"
                                        "polygon, 3, 2\n0 0\n5 0\n5 5\n\n";
    fuzzsupport::WriteInput("poly.txt", reinterpret_cast<const std::uint8_t*>(polygons.data()),
                            polygons.size());
    const std::string path = fuzzsupport::WriteInput("fuzz.cut", data, size);
    keywordtests::ResetControlModuleData();
    oltranefuzz::ReadUntilStopped([&] {
        ControlPass pass;
        READ_CONTROL_FILE(path, pass);
    });
    KEEP_OUTPUT_FILES(); // one run ends: its inputs are forgotten
    return 0;
}

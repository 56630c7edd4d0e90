// libFuzzer target: oltrane's polygon text reader (sizing, side-tag test, reading pass with
// its plot files) on arbitrary text, with layers 0 to 9 listed.
#include "tests/support/fuzz_scratch.h"
#include "tools/oltrane/fuzz/oltrane_stop.h"
#include "tools/oltrane/polygon_reader.h"

#include <cstdint>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzsupport::WriteInput("poly.txt", data, size);
    CUT_CONTROL::NUM_LAY_READ = 0;
    for (int layer = 0; layer <= 9; ++layer)
        CUT_CONTROL::LAY_READ(++CUT_CONTROL::NUM_LAY_READ) = layer;
    CUT_CONTROL::JSIDE_INFO = 0;
    CUT_CONTROL::UNIT_FACTOR = 1.0;
    CUT_CONTROL::NLAY_LAST = 0;
    CUT_CONTROL::MASK_OUTFILE = "fuzz";
    oltranefuzz::ReadUntilStopped([&] {
        int maxLayer = 0, maxPol = 0, maxPntPol = 0, maxPnt = 0, plots = 0;
        PolygonFile polygons(path);
        READ_GDS_TXT_SIZE(polygons, maxLayer, maxPol, maxPntPol, maxPnt);
        CHECK_INFO_SIDE(polygons);
        ALLOC_XYCUTCM(maxLayer, maxPol, maxPntPol, maxPnt);
        std::optional<OutputFile> gnu;
        READ_GDS_TXT(polygons, 1, gnu, plots, maxLayer, maxPol);
    });
    KEEP_OUTPUT_FILES(); // one run ends: its inputs and outputs are forgotten
    return 0;
}

// libFuzzer target: the main program's polygon text reader on arbitrary text, then the
// writer on what it read. What the writer wrote must read back to the same text.
#include "app/geometry/layer_map.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CLayerMap map;
    map.ReadGdsTextFrom(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string written = map.FormatGdsText();
    CLayerMap again;
    again.ReadGdsTextFrom(written);
    if (again.FormatGdsText() != written)
        std::abort();
    return 0;
}

// libFuzzer target: the stream reader, cross-referencing, sizing and the choice of the
// top structure on arbitrary bytes. Messages go nowhere.
#include "tools/gdsii/gds_reader.h"

#include <cstdint>
#include <cstdio>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::uint8_t empty = 0;
    std::FILE* stream =
        fmemopen(size ? const_cast<std::uint8_t*>(data) : &empty, size ? size : 1, "rb");
    if (!stream)
        return 0;
    if (size == 0)
        std::fgetc(stream); // an empty stream
    std::ostringstream messages;
    trovik::CGDS library(messages);
    if (library.ReadGDSPlain(stream, "fuzz.gds")) {
        library.MakeCrossRef();
        library.CalculateDimension();
    }
    library.FindTopStructure();
    std::fclose(stream);
    return 0;
}

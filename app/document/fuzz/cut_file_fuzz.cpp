// libFuzzer target: the .cut project file reader on arbitrary bytes, then the writer on
// what it read and the reader again on what the writer wrote.
#include "app/document/cut_file.h"
#include "tests/support/fuzz_scratch.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CCutFile cutFile;
    cutFile.Read(fuzzsupport::WriteInput("fuzz.cut", data, size));
    cutFile.Validate();
    cutFile.SetPathName((fuzzsupport::ScratchFolder() / "written.cut").string());
    if (cutFile.Write()) {
        CCutFile again;
        again.Read(cutFile.GetPathName());
    }
    return 0;
}

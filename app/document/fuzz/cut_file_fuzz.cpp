// libFuzzer target: the .cut project file reader on arbitrary bytes, then the writer on
// what it read, and the reader and writer again on that: the second file written (under
// the same name, which the mask_outfile line follows) must equal the first.
#include "app/document/cutfile/cut_file.h"
#include "tests/support/fuzz_scratch.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads `from` and writes what was read to `to`; its contents, or nothing when no file
// was written.
std::optional<std::string> ReadAndWrite(const std::string& from, const std::string& to) {
    CCutFile cutFile;
    cutFile.Read(from);
    cutFile.Validate();
    cutFile.SetPathName(to);
    if (!cutFile.Write())
        return std::nullopt;
    return Contents(to);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto firstFolder = fuzzsupport::ScratchFolder() / "first";
    static const auto secondFolder = fuzzsupport::ScratchFolder() / "second";
    std::filesystem::create_directories(firstFolder);
    std::filesystem::create_directories(secondFolder);
    const auto written = (firstFolder / "project.cut").string();
    const auto first = ReadAndWrite(fuzzsupport::WriteInput("fuzz.cut", data, size), written);
    if (!first)
        return 0;
    const auto second = ReadAndWrite(written, (secondFolder / "project.cut").string());
    if (second != first)
        std::abort();
    return 0;
}

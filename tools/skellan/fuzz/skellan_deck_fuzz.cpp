// libFuzzer target: skellan's deck reader on an arbitrary quasi-3D main deck, extracting
// segment 1 and segment 2, beside the files that the tests' deck includes. The reader ends
// a bad deck with a SkellanStop.
#include "tests/support/fuzz_scratch.h"
#include "tools/common/output_file.h"
#include "tools/skellan/segment_extraction.h"
#include "tools/skellan/skellan_console.h"

#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool copied = [] {
        std::filesystem::copy(SKELLAN_DECK_FILES, fuzzsupport::ScratchFolder(),
                              std::filesystem::copy_options::overwrite_existing);
        return true;
    }();
    (void)copied;
    const std::string name = fuzzsupport::WriteInput("main.inp", data, size);
    platform::InputStream input;
    for (int segment : {1, 2}) {
        try {
            if (segment == 1)
                OPEN_MAIN_INPUT(name, input);
            EXTRACT_SEGMENT(input, name, "segment.inp", platform::NameOrigin::Derived, segment);
        } catch (const SkellanStop&) {
        }
    }
    // One run ends: its inputs and outputs are forgotten, and the next deck finds no
    // extracted deck of this one.
    KEEP_OUTPUT_FILES();
    std::error_code ignored;
    std::filesystem::remove("segment.inp", ignored);
    return 0;
}

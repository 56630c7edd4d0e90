/*
 * Passes whole-file reads and writes on to the platform layer and turns a refused opening into a
 * reason text; `why` is left untouched when a read succeeds, so `opened` is the result to test.
 */
#include "app/document/cutfile/whole_file.h"

#include "app/model/file_utils.h"

#include "platform/fresh_file.h"

std::string ReadWholeFile(const std::string& path, bool& opened, std::uintmax_t sizeLimit,
                          std::string* why) {
    std::string text;
    const platform::InputOpening opening = platform::ReadInputFile(path, text, sizeLimit);
    opened = opening.IsOpen();
    if (!opened && why != nullptr)
        *why = RefusalText(opening);
    return text;
}

bool ReplaceFile(const std::string& path, const std::string& text, std::string* why,
                 platform::HeldFile* placed) {
    return platform::WriteFreshFile(path, text, why, true, placed);
}

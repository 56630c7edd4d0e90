// Whole-file reads and writes of the document's text files.
#pragma once

#include "app/model/file_utils.h"

#include <string>

namespace platform {
class HeldFile;
}

// The bytes of the regular file of at most `sizeLimit` bytes; `opened` tells whether it
// could be read, and `why`, when given, receives the reason when not (RefusalText). Never
// waits for a FIFO or reads a device.
std::string ReadWholeFile(const std::string& path, bool& opened,
                          std::uintmax_t sizeLimit = TEXT_FILE_LIMIT, std::string* why = nullptr);

// Writes `text` beside `path` and renames it over the file, so that a failed write
// leaves the previous file as it was and no half-written file appears under `path`; the
// file is made fresh (platform::WriteFreshFile), so a link under `path` is replaced, never
// written through.
// On failure `why`, when given, receives the system's reason ("it is a folder" when a
// folder stands at `path`). With `placed`, the file written is held at its name (see
// platform::HeldFile).
bool ReplaceFile(const std::string& path, const std::string& text, std::string* why = nullptr,
                 platform::HeldFile* placed = nullptr);

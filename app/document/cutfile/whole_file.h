// Whole-file reads and writes of the document's text files.
#pragma once

#include <string>

// The bytes of the file; `opened` tells whether it could be read.
std::string ReadWholeFile(const std::string& path, bool& opened);

// Writes `text` beside `path` and renames it over the file, so that a failed write
// leaves the previous file as it was and no half-written file appears under `path`.
// On failure `why`, when given, receives the system's reason ("it is a folder" when a
// folder stands at `path`).
bool ReplaceFile(const std::string& path, const std::string& text, std::string* why = nullptr);

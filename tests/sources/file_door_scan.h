// Finds, in C++ source text, every primitive that creates, truncates, renames, links or
// removes a file (the writers that must go through the door of their side), and every one
// that opens a file by its name (the readers that must go through the checked input).
#pragma once

#include <string>
#include <vector>

namespace sourcescan {

struct DoorHit {
    int line = 0;
    std::string what; // the primitive found, as the failure names it
};

// The writers and removers in `source`, one C++ file's text; comments and the contents of
// string literals are no code, preprocessor lines are skipped.
std::vector<DoorHit> FindFileWriters(const std::string& source);

// The primitives in `source` that open a file by its name: every one, for reading or
// writing (a folder's entries aside).
std::vector<DoorHit> FindFileReaders(const std::string& source);

} // namespace sourcescan

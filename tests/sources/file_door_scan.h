// Finds, in C++ source text, every primitive that creates, truncates, renames, links or
// removes a file, makes a folder or starts a program (the writers that must go through the
// door of their side), and every one that opens a file by its name (the readers that must
// go through the checked input), whatever the spelling: through a namespace alias, a
// using-declaration or using-directive, a qualified or global name, or a writer taken by
// address.
// Names that also mean ordinary things count only where they cannot be those things: a
// plain `link` or `truncate` taken by address (variables bear those names), a member
// `.remove()` or `.rename()` of an object not known as a QFile or a QDir, and QFile opened
// without a mode for writing are no writers.
#pragma once

#include <string>
#include <vector>

namespace sourcescan {

struct DoorHit {
    int line = 0;
    // The primitive found, in one spelling whatever the source's: "std::filesystem::remove",
    // "unlink", "O_CREAT", "std::ofstream", "QIODevice::WriteOnly", "save()". Owners are
    // listed with these.
    std::string what;
    std::string spelling; // as the source has it
};

// The writers, removers, folder makers and program starters in `source`, one C++ file's
// text; comments and the contents of string literals are no code, preprocessor lines are
// skipped.
std::vector<DoorHit> FindFileWriters(const std::string& source);

// The primitives in `source` that open a file by its name: every one, for reading or
// writing (a folder's entries aside).
std::vector<DoorHit> FindFileReaders(const std::string& source);

} // namespace sourcescan

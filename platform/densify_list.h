// A densify answer of the setup programs (varnel2d, varnel3d): one line of positions, split
// as the console programs split a line (platform/line_words.h: blanks, commas, "=" and
// brackets separate), each position a real as their list-directed reads take it ("1d3").
// The programs read the answer with it, and the window checks what it hands them with it.
#pragma once

#include "platform/line_words.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The setup programs' line: its characters, the characters of a word, the words it holds.
constexpr int DENSIFY_LINE_LENGTH = 888;
constexpr int DENSIFY_WORD_LENGTH = 68;
constexpr int DENSIFY_WORD_LIMIT = 299;

struct DensifyList {
    LineWords split;
    std::vector<double> values; // every word as a number, in order
    std::string notNumber;      // the first word that is no number; empty when all read
};

DensifyList ReadDensifyList(std::string_view line);

} // namespace platform

// The first value of a text as the console programs' list-directed reads take it, so that the
// window judges a value as they read it: a value is a run of characters ended by a blank, a
// tab, a comma, a slash or the end of the text, blanks before it skipped. A real is what
// ReadFortranReal reads; an integer is an optional sign and digits that fit in 32 bits.
// Anything else (nothing, words, "NaN", "Inf", numbers out of range) does not read.
#pragma once

#include <string_view>

namespace platform {

// Whether `c` ends a value of a list.
bool IsListValueEnd(char c);

// The first value of `text`, without the blanks before it.
std::string_view FirstListValue(std::string_view text);

// Reads the first value of `text` as a finite real; false, with `value` unchanged, when it is
// none.
bool ReadListReal(std::string_view text, double& value);

// Reads the first value of `text` as a 32-bit integer; false, with `value` unchanged, when it
// is none.
bool ReadListInteger(std::string_view text, int& value);

} // namespace platform

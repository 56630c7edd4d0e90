// A real number as the console programs' list-directed reads take it, so that the window
// takes what they take: an optional sign, digits with an optional decimal point, and an
// optional exponent introduced by E, D or Q (either case), as in "1.5", "-2.", "1d3" or
// "3E-2". Anything else (words, "NaN", "Inf", hexadecimal, a number out of range) does not
// read.
#pragma once

#include <string_view>

namespace platform {

// Reads the whole `item` as a finite real; false, with `value` unchanged, when it is none.
bool ReadFortranReal(std::string_view item, double& value);

} // namespace platform

// Reading numbers the way a list-directed (free-format) read takes them: a value is a run
// of characters ended by a blank, a tab, a comma, a slash or the end of the text; leading
// blanks are skipped. A real is an optional sign, digits with an optional decimal point,
// and an optional exponent introduced by E, D or Q (either case); an integer is an optional
// sign and digits. Anything else (words, "NaN", "Inf", numbers out of range) does not read.
// The rules are platform/list_values.h's, which the window's checks share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Reads the first value of the text as a real; false when it is not a finite number.
bool READ_LIST_REAL(std::string_view text, double& value);

// Reads the first value of the text as a 32-bit integer; false when it is not one.
bool READ_LIST_INTEGER(std::string_view text, int& value);

// The values of a line in order, as texts (blank, tab and comma separate, a slash ends
// the list).
std::vector<std::string> LIST_ITEMS(std::string_view line);

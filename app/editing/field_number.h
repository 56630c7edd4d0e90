// Reading a number typed into a dialog field.
#pragma once

#include <optional>
#include <string>

// A finite number filling the whole trimmed text, with an optional leading "+" (C notation
// whatever the locale); nothing for blanks, text, "nan", "inf" or overflow.
std::optional<double> ReadFieldNumber(const std::string& text);

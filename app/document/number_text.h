// The "%g" form in which the project file and the mask-layer lines write reals.
#pragma once

#include <string>

// Six significant digits, the shorter of fixed and exponent notation.
std::string FormatReal(double value);

// The "%g" form in which the project file and the mask-layer lines write reals.
#pragma once

#include <string>

// Six significant digits, the shorter of fixed and exponent notation, always with a
// decimal point ("%g" in the C locale).
std::string FormatReal(double value);

// The leading number of a text (blanks skipped) in the C locale; false when the text
// does not begin with one.
bool ReadLeadingNumber(const std::string& text, double& value);

// The value a project file's text of `value` (FormatReal) reads back as: what the
// converter takes, e.g. 0.001 for the float nearest to it.
double AsWritten(float value);

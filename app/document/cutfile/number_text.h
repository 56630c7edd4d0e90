// The "%g" form in which the project file and the mask-layer lines write reals.
#pragma once

#include <optional>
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

// The text the project file keeps for a typed `value` when it keeps another value: the
// file holds single-precision numbers to six significant digits (FormatReal), so
// 7.6543219 is kept as 7.65432 and 1e-100 as 0. Nothing when it keeps the value typed.
std::optional<std::string> KeptTextIfChanged(double value);

// Why a typed number is not kept as typed, proposing what the file keeps instead; empty
// when it is kept, or when the text is no number (its field refuses that).
std::string KeptNumberProblem(const std::string& text);

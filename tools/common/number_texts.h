// Number texts of the console programs' output files: Fortran-like fixed edits (I, E, G)
// written by explicit formatters, and the texts that the deck writers build on them.
#pragma once

#include <string>

// Integer edit Iw: the decimal integer right-justified in `width` characters; a number
// that needs more characters is written whole, never replaced by asterisks.
std::string IntegerEdit(long long value, int width);

// Free-format integer: right-justified in 12 characters.
std::string FreeFormatInteger(long long value);

// Exponent edit Ew.d: [-]0.<digits>E+xx right-justified in `width` characters; an exponent
// beyond 99 in magnitude takes three digits and no letter.
std::string ExponentEdit(double value, int width, int digits);

// Exponent edit Ew.dE3: as ExponentEdit, always with "E" and three exponent digits.
std::string ExponentEdit3(double value, int width, int digits);

// General edit Gw.d: fixed point right-justified in width - 4 characters followed by
// 4 blanks when the value is 0 or its rounded magnitude lies in 0.1 .. below 10^d,
// otherwise the exponent edit Ew.d.
std::string GeneralEdit(double value, int width, int digits);

// G16.8, trailing zeros of a fixed-point form removed, left-justified, "E" turned into "e".
std::string NumberText(double value);

// The number text with its exponent letter left "E" (plane positions and taper points).
std::string PositionText(double value);

// The decimal digits of the integer, a minus sign before a negative one, no blanks.
std::string IntegerText(long long value);

// E14.6 left-justified with "e": 1e21 gives 0.100000e+22.
std::string ConcentrationText(double value);

// Removes the trailing zeros of a written number in fixed-point form, never the first
// character; a text holding "E" or "e" stays as it is.
std::string TrimTrailingZeros(std::string text);

// The text without leading and trailing blanks.
std::string Squeezed(const std::string& text);

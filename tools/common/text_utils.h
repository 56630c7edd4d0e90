// Text helpers of the console programs: fixed-length text semantics and the number-text
// routines of the deck writers. Texts are held as std::string; a "fixed-length" text of n
// characters is its content without trailing blanks, and two texts are the same when they
// differ only in trailing blanks.
#pragma once

#include <string>

// The text without its trailing blanks.
std::string TRIM_RIGHT(const std::string& text);

// The text cut to n characters, without trailing blanks (a fixed-length field of n).
std::string FIXED_TEXT(const std::string& text, int n);

// True when the texts differ only in trailing blanks.
bool SAME_TEXT(const std::string& a, const std::string& b);

// Moves the text to start at its first non-blank character and drops trailing blanks;
// n = its length (0 for a blank text, which is left as it is).
void CHSQ20(std::string& ch, int& n);

// Removes the zeros that end the decimals of a fixed-point number text: "12.500000"
// becomes "12.5", "2.0000" becomes "2.". A text without a decimal point ("100") or in
// exponent form ("1.5e+10") is left as it is.
void MYTRIM(std::string& ch);

// Turns every "E" among the first n characters into "e".
void CHNUMBER_BIGE(std::string& ch, int n);

// Characters start..end (1-based) of the line as a text of exactly 2 characters,
// blank-padded; two blanks when start is 0 or less or end is before start.
std::string SUBCHAR2(const std::string& line, int start, int end);

// Position (1-based) of the first non-blank character among the first n characters of
// the line; 1 when there is none.
void FIRST_NONBLANK(const std::string& line, int n, int& position);

// The shortest "%g"-style text (6 to 17 significant digits) that reads back as the same
// double.
std::string SHORTEST_REAL_TEXT(double value);

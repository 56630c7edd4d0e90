// Text and number helpers of the model code: trimming, case, splitting, prefix and
// suffix tests, the number test, text/number conversions in the C locale and the
// tolerant float comparison. Texts are byte strings; nothing here keeps state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::string TrimLeft(const std::string& text);
std::string TrimRight(const std::string& text);
std::string Trim(const std::string& text);

// ASCII lower-casing (only A to Z change).
std::string ToLower(const std::string& text);
bool EqualsNoCase(const std::string& a, const std::string& b);

// One wide character per byte, sign-extended as a 16-bit character would be:
// ASCII keeps its codes, bytes 0x80..0xFF become 0xFF80..0xFFFF.
std::wstring NarrowToWide(const std::string& text);

// The maximal runs of characters not in `delimiters`; never an empty run.
std::vector<std::string> SplitString(const std::string& text, const std::string& delimiters);

bool StartsWith(const std::string& text, const std::string& prefix);
bool EndsWith(const std::string& text, const std::string& suffix);

// Whole-text match of: optional sign, digits, at most one point, digits, optional
// exponent ("e"/"E", optional sign, one or more digits). Every part is optional, so
// "", "-" and "." count as numbers.
bool IsNumber(std::string_view text);

// Stream readings in the C locale: leading blanks skipped, the longest numeric prefix
// converted; `out` keeps its value when no number can be read.
void StringToInt(const std::string& text, int& out);
void StringToFloat(const std::string& text, float& out);
void StringToDouble(const std::string& text, double& out);
// The first run of non-blank characters; `out` unchanged when there is none.
void StringToWord(const std::string& text, std::string& out);
// The first non-blank character; `out` unchanged when there is none.
void StringToChar(const std::string& text, char& out);
std::string StringToString(const std::string& text);
std::string CharsToString(const char* text);

std::string IntToString(int value);
// Default stream form: six significant digits, "%g"-like ("0.1", "100000", "1234.57").
std::string DoubleToString(double value);

// True when |a - b| <= maxAbs, or when a and b have the same sign and lie at most
// maxUlps representable floats apart.
bool AlmostEqual(float a, float b, float maxAbs, int maxUlps);

// Small text, number and folder helpers shared across the main program.
#pragma once

#include <string>
#include <vector>

// A list of texts (the project document keeps its material names in one).
class tessaryStringArray : public std::vector<std::string> {
public:
    using std::vector<std::string>::vector;
};

// The text without blanks, carriage returns, line feeds and tabs at both ends.
std::string TrimBlanks(std::string text);

// True when every character of TrimBlanks(text) is a digit or "."; an empty or
// all-blank text counts as a plain number.
bool IsPlainNumber(const std::string& text);

// Shortens the text form of a decimal number: trims it, lower-cases it and removes the
// trailing zeros of its fraction ("1.500" -> "1.5", "2.000" -> "2",
// "1.500e+003" -> "1.5e+003"; the point stays before an exponent: "2.000e-5" -> "2.e-5").
void TrimNumberZeros(std::string& text);

// value = value - period * floor(value / period) (the quotient truncated to a 32-bit
// integer); returns the new value. For a positive period the result lies in [0, period).
double WrapModulo(double& value, double period);

// Creates one folder, never through a link under its name (see platform/folder_door.h);
// false when anything stands under the name already or its parent is missing.
bool CreateFolder(const std::string& path);

// The folder `levels` levels above the running program's folder, ending with "/".
std::string GetExeAncestorFolder(int levels);

// One line of a multi-line text (lines end at "\r\n" or "\n"), counted from 0.
// line = -1 gives the first line and sets line to 0; otherwise gives line number `line`
// and increases it. An empty line inside the text gives "\r\n"; past the end the
// result is empty and `line` stays.
std::string GetTextLine(const std::string& text, int& line);

// --- names of the void macro and small text helpers of the macro and mesh dialogs ---

// A block without a material macro is stored with this name and shown with the long one.
inline const std::string VOID_MACRO_NAME = "void";
inline const std::string VOID_MACRO_LONG_NAME = "void macro";

// True for a name of at most one character or one that begins with "void".
bool IsVoidMacroName(const std::string& name);
// "void..." (not "void macro...") becomes "void macro..."; other names stay.
void ToLongVoidName(std::string& name);
// "void macro..." becomes "void..."; other names stay.
void ToShortVoidName(std::string& name);
// Puts the missing double quote at either end of a non-empty text; with `onlyIfBlank`
// only a text that holds a blank is quoted.
void QuoteText(std::string& text, bool onlyIfBlank);
// The quoting of program paths: QuoteText of a text that holds a blank.
inline void QuoteIfContainsBlank(std::string& text, bool onlyIfBlank) {
    QuoteText(text, onlyIfBlank);
}
// The pieces between the separators, left to right; every separator ends a piece (empty
// ones too), and the text after the last separator counts only when it is not empty.
std::vector<std::string> SplitAtChar(const std::string& text, char separator);

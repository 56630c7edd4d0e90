// A number of the structure files and of Cartavel's answers, written so that its reader
// takes back the value the structure holds.
#pragma once

#include <string>

// The text `format` ("%lf" or "%e") gives, with its trailing zeros trimmed when `trimmed`,
// when that text reads back as the same value; otherwise the fewest significant digits
// that do ("%lf" would write 5e-07 as 0.000000). A float is read back as a float.
std::string DeckNumber(const char* format, double value, bool trimmed);
std::string DeckNumber(const char* format, float value, bool trimmed);

// `high` - `low` for two values read from a deck, to the 15 significant digits that
// decimal texts carry: 0.4 - 0.1 is 0.3, not 0.30000000000000004.
double DeckDifference(double high, double low);

// The text fields of the block sheet's pages without their windows: the number-text test
// of densify positions and doping cells, the densify texts, and the number fields with
// the range checks of the pages' data exchange.
#pragma once

#include <string>
#include <vector>

// True when every character of `text` is a digit, ".", "e", "E", a blank or "+"; an
// empty text passes. For the first other character (a minus sign or an underscore too)
// "char:%c is not a digit in string:%s" is shown and the test fails.
bool PassesNumberText(const std::string& text);

// The positions as one text: each "%lf" with its trailing zeros removed, separated by
// one blank ("0.5 2").
std::string DensifyText(const std::vector<double>& positions);
// The numbers of a densify text that passed the number-text test, in order: the text is
// split at blanks and every non-empty piece gives its leading number (atof).
std::vector<double> DensifyPositions(const std::string& text);

// "%lf" ("%e" when `exponent`) with its trailing zeros removed; more digits where those
// would not read back as the value (5e-07 is no "0").
std::string ShortNumberText(double value, bool exponent = false);

// --- number fields of data exchange ---
// Each reads the whole text (blanks at both ends allowed) into `value`. A text that is
// no number shows "Please enter a number." ("Please enter an integer.") and fails; a
// number outside [low, high] shows "Please enter a number between <low> and <high>."
// ("Please enter an integer between ...") and fails. `value` changes only on success.
// The message names `field` as every dialog names the field it refuses.
bool ReadNumberField(const std::string& text, double& value, const std::string& field = {});
bool ReadNumberField(const std::string& text, float& value, const std::string& field = {});
bool ReadNumberField(const std::string& text, int& value, const std::string& field = {});
bool CheckRange(double value, double low, double high, const std::string& field = {});
bool CheckRange(int value, int low, int high, const std::string& field = {});

/*
 * Turns the texts of the sheet's fields into numbers and back, and refuses a text that does not
 * fit with a warning. Reading and range checking are separate calls: a reader parses the text and
 * sets its output only on success, and CheckRange then tests the number. Refusals go through
 * Refuse, which shows the message and returns false, so a caller can stop at the first false
 * without a message of its own.
 */
#include "app/zstructure/sheet_fields.h"

#include "app/model/field_number.h"
#include "app/model/text_helpers.h"
#include "app/zstructure/deck_number.h"
#include "platform/message_box.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

const std::string NUMBER_TEXT_CHARACTERS = "0123456789.eE +";

// "%g"-like text of a range end: 10000 stays "10000", 0.5 stays "0.5".
std::string RangeEndText(double value) {
    char buffer[64];
    // Fifteen significant digits hide the binary rounding of a decimal such as 0.1, which 17
    // digits would show as 0.10000000000000001.
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

bool Refuse(const std::string& message, const std::string& field = {}) {
    platform::ShowMessage(FieldMessage(message, field), platform::MessageKind::Ok,
                          platform::MessageIcon::Warning);
    return false;
}

// The whole trimmed text as a double in the C locale; false for anything else.
bool ParseWholeNumber(const std::string& text, double& value) {
    const std::string number = TrimBlanks(text);
    if (number.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const double read = std::strtod(number.c_str(), &end);
    // The end test refuses text after the number, as in "5 mm"; errno catches "1e400", and
    // isfinite catches "inf" and "nan", which strtod accepts.
    if (end != number.c_str() + number.size() || errno == ERANGE || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

} // namespace

bool PassesNumberText(const std::string& text) {
    const std::size_t bad = text.find_first_not_of(NUMBER_TEXT_CHARACTERS);
    if (bad == std::string::npos)
        return true;
    return Refuse("char:" + std::string(1, text[bad]) + " is not a digit in string:" + text);
}

std::string ShortNumberText(double value, bool exponent) {
    return DeckNumber(exponent ? "%e" : "%lf", value, true);
}

std::string DensifyText(const std::vector<double>& positions) {
    std::string text;
    for (double position : positions)
        text += ShortNumberText(position) + " ";
    return TrimBlanks(text);
}

std::vector<double> DensifyPositions(const std::string& text) {
    std::vector<double> positions;
    // Two blanks in a row give an empty piece, which atof would turn into a position 0.
    for (const std::string& piece : SplitAtChar(text, ' '))
        if (!piece.empty())
            positions.push_back(std::atof(piece.c_str()));
    return positions;
}

bool ReadNumberField(const std::string& text, double& value, const std::string& field) {
    if (!ParseWholeNumber(text, value))
        return Refuse("Please enter a number.", field);
    return true;
}

bool ReadNumberField(const std::string& text, float& value, const std::string& field) {
    double read = 0;
    // The limit is tested before the cast, because a double beyond the float range, such as 1e39,
    // has no defined conversion.
    if (!ParseWholeNumber(text, read) || std::fabs(read) > std::numeric_limits<float>::max())
        return Refuse("Please enter a number.", field);
    value = static_cast<float>(read);
    return true;
}

bool ReadNumberField(const std::string& text, int& value, const std::string& field) {
    const std::string number = TrimBlanks(text);
    char* end = nullptr;
    errno = 0;
    const long read = std::strtol(number.c_str(), &end, 10);
    // strtol stops at the point of "1.5", so the end test refuses it. The int limits are needed
    // where long is wider than int.
    if (number.empty() || end != number.c_str() + number.size() || errno == ERANGE ||
        read < std::numeric_limits<int>::min() || read > std::numeric_limits<int>::max())
        return Refuse("Please enter an integer.", field);
    value = static_cast<int>(read);
    return true;
}

bool CheckRange(double value, double low, double high, const std::string& field) {
    // Both ends belong to the range; a NaN fails the comparison and is refused.
    if (value >= low && value <= high)
        return true;
    return Refuse("Please enter a number between " + RangeEndText(low) + " and " +
                      RangeEndText(high) + ".",
                  field);
}

bool CheckRange(int value, int low, int high, const std::string& field) {
    if (value >= low && value <= high)
        return true;
    return Refuse("Please enter an integer between " + std::to_string(low) + " and " +
                      std::to_string(high) + ".",
                  field);
}

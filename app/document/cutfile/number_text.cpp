/*
 * Converts reals to six-digit text and back independently of the process locale, and uses that
 * round trip to tell whether a typed number survives being stored as a float.
 */
#include "app/document/cutfile/number_text.h"

#include "app/model/field_number.h"
#include "app/model/string_utils.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

std::string FormatReal(double value) {
    // to_chars ignores the process locale, which a GUI may have set to one with a
    // decimal comma.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

bool ReadLeadingNumber(const std::string& text, double& value) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double read = 0.0;
    if (!(in >> read))
        return false;
    value = read;
    return true;
}

double AsWritten(float value) {
    double read = value;
    // Infinity and NaN format as words the stream does not read as numbers, so the value itself is
    // returned.
    return ReadLeadingNumber(FormatReal(value), read) ? read : double(value);
}

std::optional<std::string> KeptTextIfChanged(double value) {
    const auto single = static_cast<float>(value);
    // 1e-100 becomes the float 0, which survives the round trip, so only the comparison with the
    // typed value reveals the loss.
    if (static_cast<float>(AsWritten(single)) == single && (single != 0 || value == 0))
        return std::nullopt;
    return FormatReal(single);
}

std::string KeptNumberProblem(const std::string& text) {
    const std::optional<double> value = ReadFieldNumber(text);
    // Casting a double beyond the float range is undefined, so such values must leave before
    // KeptTextIfChanged casts them.
    if (!value || std::fabs(*value) > std::numeric_limits<float>::max())
        return {};
    const std::optional<std::string> kept = KeptTextIfChanged(*value);
    if (!kept)
        return {};
    return "The project file would keep " + Trim(text) + " as " + *kept +
           " (it keeps 6 significant digits): please enter " + *kept +
           " or another number of at most 6 significant digits.";
}

/*
 * Turns typed text into a finite double or nothing, and adds field names to messages.
 */
#include "app/model/field_number.h"

#include "app/model/string_utils.h"

#include <charconv>
#include <cmath>

std::optional<double> ReadFieldNumber(const std::string& text) {
    std::string trimmed = Trim(text);
    // std::from_chars takes a leading minus but no plus, so "+2.5" is cut to "2.5".
    if (!trimmed.empty() && trimmed.front() == '+')
        trimmed.erase(0, 1);
    double value = 0;
    const char* end = trimmed.data() + trimmed.size();
    const auto [stop, error] = std::from_chars(trimmed.data(), end, value);
    // Stopping before the end refuses "3 mm".
    if (trimmed.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string FieldMessage(const std::string& message, const std::string& field) {
    return field.empty() ? message : message + "\nField: " + field;
}

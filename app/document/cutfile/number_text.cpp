#include "app/document/cutfile/number_text.h"

#include <charconv>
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
    return ReadLeadingNumber(FormatReal(value), read) ? read : double(value);
}

#include "tools/common/number_texts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

std::string RightJustified(const std::string& text, int width) {
    if (static_cast<int>(text.size()) >= width)
        return text;
    return std::string(width - text.size(), ' ') + text;
}

// What the edits write for a value that is not a finite number.
std::string NonFiniteText(double value) {
    if (std::isnan(value))
        return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

// The magnitude rounded to `digits` significant digits: the digits and the decimal
// exponent X of the form d.ddd * 10^X (the value must be finite and non-zero).
void RoundedDigits(double magnitude, int digits, std::string& mantissa, int& exponent) {
    char buffer[400];
    // to_chars with a precision writes what printf's "%.*e" writes.
    char* end = std::to_chars(buffer, buffer + sizeof buffer - 1, magnitude,
                              std::chars_format::scientific, digits - 1)
                    .ptr;
    *end = '\0';
    const char* e = std::find(&buffer[0], end, 'e');
    mantissa.clear();
    for (const char* c = buffer; c != e; ++c)
        if (*c != '.')
            mantissa += *c;
    exponent = std::atoi(e + 1);
}

std::string ExponentDigits(int exponent, int minDigits) {
    std::string digits = std::to_string(std::abs(exponent));
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, minDigits - digits.size(), '0');
    return (exponent < 0 ? "-" : "+") + digits;
}

// [-]0.<digits> and the exponent of that form (value = 0.<digits> * 10^exponent).
void ScaledMantissa(double value, int digits, std::string& mantissa, int& exponent) {
    if (value == 0) {
        mantissa = std::string(digits, '0');
        exponent = 0;
        return;
    }
    RoundedDigits(std::fabs(value), digits, mantissa, exponent);
    exponent += 1;
}

std::string ExponentForm(double value, int width, int digits, bool threeDigits) {
    if (!std::isfinite(value))
        return RightJustified(NonFiniteText(value), width);
    std::string mantissa;
    int exponent = 0;
    ScaledMantissa(value, digits, mantissa, exponent);
    std::string text = value < 0 ? "-0." : "0.";
    text += mantissa;
    // An exponent beyond 99 takes the letter's place, unless three digits are the rule.
    const bool letter = threeDigits || std::abs(exponent) <= 99;
    if (letter)
        text += 'E';
    text += ExponentDigits(exponent, threeDigits || !letter ? 3 : 2);
    return RightJustified(text, width);
}

std::string LowerCaseExponent(std::string text) {
    std::replace(text.begin(), text.end(), 'E', 'e');
    return text;
}

} // namespace

std::string IntegerEdit(long long value, int width) {
    return RightJustified(std::to_string(value), width);
}

std::string FreeFormatInteger(long long value) {
    return IntegerEdit(value, 12);
}

std::string ExponentEdit(double value, int width, int digits) {
    return ExponentForm(value, width, digits, false);
}

std::string ExponentEdit3(double value, int width, int digits) {
    return ExponentForm(value, width, digits, true);
}

std::string GeneralEdit(double value, int width, int digits) {
    if (!std::isfinite(value))
        return RightJustified(NonFiniteText(value), width);
    int decimals = digits - 1; // zero is written with d - 1 decimals
    if (value != 0) {
        std::string mantissa;
        int exponent = 0;
        RoundedDigits(std::fabs(value), digits, mantissa, exponent);
        if (exponent < -1 || exponent >= digits)
            return ExponentEdit(value, width, digits);
        const int before = exponent + 1; // digits before the point, 0 below 1
        decimals = digits - before;
    }
    // "%#.*f": the fixed form, its point written even without decimals.
    char buffer[400];
    char* end = std::to_chars(buffer, buffer + sizeof buffer - 1, value == 0 ? 0.0 : value,
                              std::chars_format::fixed, decimals)
                    .ptr;
    if (decimals == 0)
        *end++ = '.';
    return RightJustified(std::string(buffer, end), width - 4) + "    ";
}

std::string Squeezed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string TrimTrailingZeros(std::string text) {
    text = Squeezed(text);
    if (text.find_first_of("Ee") != std::string::npos)
        return text;
    while (text.size() > 1 && text.back() == '0')
        text.pop_back();
    return text;
}

std::string NumberText(double value) {
    return LowerCaseExponent(PositionText(value));
}

std::string PositionText(double value) {
    return TrimTrailingZeros(GeneralEdit(value, 16, 8));
}

std::string IntegerText(long long value) {
    return std::to_string(value);
}

std::string ConcentrationText(double value) {
    return LowerCaseExponent(Squeezed(ExponentEdit(value, 14, 6)));
}

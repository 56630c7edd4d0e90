/*
 * Prints a number, reads it back and lengthens the text only when the value was lost.
 */
#include "app/zstructure/deck_number.h"

#include "app/model/text_helpers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// A float needs strtof: 0.1f prints as 0.1, which strtod reads as a different double.
template <class Real> bool ReadsBackAs(const std::string& text, Real value) {
    if constexpr (sizeof(Real) == sizeof(float))
        return std::strtof(text.c_str(), nullptr) == value;
    else
        return std::strtod(text.c_str(), nullptr) == value;
}

template <class Real> std::string Number(const char* format, Real value, bool trimmed) {
    char text[512];
    std::snprintf(text, sizeof text, format, double(value));
    std::string written = text;
    if (trimmed)
        TrimNumberZeros(written);
    // NaN equals nothing, not even itself, so non-finite values must leave before the search
    // below.
    if (!std::isfinite(value) || ReadsBackAs(written, value))
        return written;
    // 17 significant digits identify every double, so the loop ends there at the latest.
    for (int digits = 1;; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, double(value));
        if (digits >= 17 || ReadsBackAs(std::string(text), value))
            return text;
    }
}

} // namespace

std::string DeckNumber(const char* format, double value, bool trimmed) {
    return Number(format, value, trimmed);
}

std::string DeckNumber(const char* format, float value, bool trimmed) {
    return Number(format, value, trimmed);
}

// Rounding to 15 digits drops the binary noise of the subtraction.
double DeckDifference(double high, double low) {
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", high - low);
    return std::strtod(text, nullptr);
}

/*
 * Implements the byte-level text tests and the conversions between text and numbers. Trimming
 * takes its blanks from BLANK_CHARACTERS, and splitting is left to CStringTokenizer. The readings
 * share one stream template, fixed to the classic locale so that the decimal point does not depend
 * on the user's settings. The number test scans by itself and converts nothing, so a text that
 * passes it, such as "-", can still leave a reading's target unchanged.
 */
#include "app/model/string_utils.h"

#include "app/model/file_utils.h"
#include "app/model/program_constants.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>

namespace {

bool IsBlank(char c) {
    return BLANK_CHARACTERS.find(c) != std::string::npos;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads one value of type T through a C-locale stream; assigns only on success.
template <typename T> void ReadThroughStream(const std::string& text, T& out) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    // Read into a local because a failed extraction can overwrite its target, for example with 0
    // for a number. Text after the value is ignored: "12.7" read as an int gives 12. A number too
    // large for T counts as a failure.
    T value{};
    if (in >> value)
        out = value;
}

} // namespace

std::string TrimLeft(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    return text.substr(start);
}

std::string TrimRight(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1]))
        --end;
    return text.substr(0, end);
}

std::string Trim(const std::string& text) {
    return TrimLeft(TrimRight(text));
}

std::string ToLower(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
    return ToLower(a) == ToLower(b);
}

std::wstring NarrowToWide(const std::string& text) {
    std::wstring wide;
    wide.reserve(text.size());
    for (char c : text) {
        // Plain char may be signed or unsigned, so the sign is forced first. Byte 0xE9 becomes -23
        // and then 0xFFE9; the 16-bit unsigned step stops a 32-bit wchar_t from getting
        // 0xFFFFFFE9.
        auto extended =
            static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<signed char>(c)));
        wide.push_back(static_cast<wchar_t>(extended));
    }
    return wide;
}

std::vector<std::string> SplitString(const std::string& text, const std::string& delimiters) {
    return CStringTokenizer(text, delimiters).GetAllTokens();
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0 && text.size() >= prefix.size();
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    // The size test must come first: for a longer suffix the subtraction would wrap round and
    // compare would throw.
    return suffix.size() <= text.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool IsNumber(std::string_view text) {
    // A hand-written scanner for the number pattern: it accepts exactly the texts that
    // [+-]?[0-9]*\.?[0-9]*([eE][+-]?[0-9]+)? matches, without the recursion of the
    // library's regular-expression engine on very long texts.
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    while (i < n && IsDigit(text[i]))
        ++i;
    // Just one point is taken, so "1.2.3" stops the scan at its second point and fails the end
    // test.
    if (i < n && text[i] == '.')
        ++i;
    while (i < n && IsDigit(text[i]))
        ++i;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        // An exponent needs a digit: "1e" and "1e+" are refused, while "e5" passes because the
        // digits before it are optional.
        const std::size_t digitsStart = i;
        while (i < n && IsDigit(text[i]))
            ++i;
        if (i == digitsStart)
            return false;
    }
    return i == n;
}

void StringToInt(const std::string& text, int& out) {
    ReadThroughStream(text, out);
}
void StringToFloat(const std::string& text, float& out) {
    ReadThroughStream(text, out);
}
void StringToDouble(const std::string& text, double& out) {
    ReadThroughStream(text, out);
}
void StringToWord(const std::string& text, std::string& out) {
    ReadThroughStream(text, out);
}
void StringToChar(const std::string& text, char& out) {
    ReadThroughStream(text, out);
}

std::string StringToString(const std::string& text) {
    return text;
}

std::string CharsToString(const char* text) {
    return text ? std::string(text) : std::string();
}

std::string IntToString(int value) {
    return std::to_string(value);
}

std::string DoubleToString(double value) {
    std::ostringstream out;
    // Keeps the point as decimal sign and keeps digit grouping out, whatever the global locale is.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

bool AlmostEqual(float a, float b, float maxAbs, int maxUlps) {
    // Handles values near zero, where floats lie so close together that a tiny difference spans a
    // great many of them. It is also the one way for values of opposite sign to match.
    if (std::fabs(static_cast<float>(a - b)) <= maxAbs)
        return true;
    if (std::signbit(a) != std::signbit(b))
        return false;
    std::int32_t bitsA = 0;
    std::int32_t bitsB = 0;
    // For floats of one sign, neighbouring values have neighbouring bit patterns, so the integer
    // difference counts the steps between them: 1.0f is 0x3F800000 and the next float 0x3F800001,
    // one step apart.
    std::memcpy(&bitsA, &a, sizeof a);
    std::memcpy(&bitsB, &b, sizeof b);
    return std::llabs(static_cast<long long>(bitsA) - bitsB) <= maxUlps;
}

/*
 * Trims, cuts, compares and rewrites blank-padded texts, and formats doubles. TRIM_RIGHT is the
 * base of the fixed-length handling, so only ' ' counts as a blank there and a tab is content. The
 * functions share no state; some return a new text, others change their argument in place.
 */
#include "tools/common/text_utils.h"

#include <algorithm>
#include <charconv>

std::string TRIM_RIGHT(const std::string& text) {
    auto end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string FIXED_TEXT(const std::string& text, int n) {
    // A negative n is taken as 0; cast directly it would become a huge length and keep the whole
    // text.
    return TRIM_RIGHT(text.substr(0, n > 0 ? static_cast<std::size_t>(n) : 0));
}

bool SAME_TEXT(const std::string& a, const std::string& b) {
    return TRIM_RIGHT(a) == TRIM_RIGHT(b);
}

void CHSQ20(std::string& ch, int& n) {
    auto begin = ch.find_first_not_of(' ');
    if (begin == std::string::npos) {
        n = 0;
        return;
    }
    ch = TRIM_RIGHT(ch.substr(begin));
    n = static_cast<int>(ch.size());
}

void MYTRIM(std::string& ch) {
    // Blanks go first, because the zero loop below starts at the last character and would stop at
    // once on a blank.
    ch = TRIM_RIGHT(ch);
    if (ch.find_first_of("eE") != std::string::npos)
        return;
    auto point = ch.find('.');
    if (point == std::string::npos)
        return;
    auto end = ch.size();
    while (end > point + 1 && ch[end - 1] == '0')
        --end;
    ch.resize(end);
}

void CHNUMBER_BIGE(std::string& ch, int n) {
    for (int i = 0; i < n && i < static_cast<int>(ch.size()); ++i)
        if (ch[static_cast<std::size_t>(i)] == 'E')
            ch[static_cast<std::size_t>(i)] = 'e';
}

std::string SUBCHAR2(const std::string& line, int start, int end) {
    std::string result = "  ";
    if (start <= 0)
        return result;
    // p counts characters from 1 and k counts result slots; a position past the line's end leaves
    // its slot blank.
    for (int p = start, k = 0; p <= end && k < 2; ++p, ++k)
        if (p <= static_cast<int>(line.size()))
            result[static_cast<std::size_t>(k)] = line[static_cast<std::size_t>(p - 1)];
    return result;
}

void FIRST_NONBLANK(const std::string& line, int n, int& position) {
    position = 1;
    for (int p = 1; p <= n && p <= static_cast<int>(line.size()); ++p) {
        if (line[static_cast<std::size_t>(p - 1)] != ' ') {
            position = p;
            return;
        }
    }
}

std::string SHORTEST_REAL_TEXT(double value) {
    char buffer[64];
    // No "%g" text of fewer digits than the shortest text that reads back can read back,
    // so the search starts there.
    char* shortestEnd =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    // Only digits before the exponent count: 1/3 is 3.333333333333333e-01, so its search starts at
    // 16.
    const int shortest = static_cast<int>(std::count_if(
        buffer, std::find(buffer, shortestEnd, 'e'), [](char c) { return c >= '0' && c <= '9'; }));
    char* end = buffer;
    // 17 significant digits identify every finite double, so the loop ends on a match; a NaN never
    // equals itself and keeps the last text.
    for (int digits = std::max(6, shortest); digits <= 17; ++digits) {
        // to_chars with a precision writes what printf's "%.*g" writes.
        end =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits)
                .ptr;
        double back = 0;
        std::from_chars(buffer, end, back);
        if (back == value)
            break;
    }
    return std::string(buffer, end);
}

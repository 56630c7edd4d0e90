/*
 * Cuts the first value out of a text and turns it into a number. Both readers judge only the run
 * that FirstListValue returns, so "12 abc" reads as the integer 12 while "12abc" fails.
 */
#include "platform/list_values.h"

#include "platform/fortran_real.h"

#include <limits>

namespace platform {

bool IsListValueEnd(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '/';
}

std::string_view FirstListValue(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    // Text that starts with a comma or slash, such as ",5", gives an empty value.
    std::size_t end = begin;
    while (end < text.size() && !IsListValueEnd(text[end]))
        ++end;
    return text.substr(begin, end - begin);
}

bool ReadListReal(std::string_view text, double& value) {
    return ReadFortranReal(FirstListValue(text), value);
}

bool ReadListInteger(std::string_view text, int& value) {
    const std::string_view item = FirstListValue(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < item.size() && (item[i] == '+' || item[i] == '-'))
        negative = item[i++] == '-';
    if (i == item.size())
        return false;
    long long result = 0;
    for (; i < item.size(); ++i) {
        if (item[i] < '0' || item[i] > '9')
            return false;
        result = result * 10 + (item[i] - '0');
        // One past the maximum passes here so that "-2147483648" can be read; checking after each
        // digit keeps result far from overflow.
        if (result > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negative)
        result = -result;
    // Refuses 2147483648 without a minus sign.
    if (result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(result);
    return true;
}

} // namespace platform

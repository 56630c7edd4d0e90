/*
 * Checks the grammar by hand while building a normalized copy, so that strtod only ever converts
 * text already accepted.
 */
#include "platform/fortran_real.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

bool IsDigit(char c) {
    // isdigit is undefined for a negative value other than EOF, which a plain char may hold.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

} // namespace

bool ReadFortranReal(std::string_view item, double& value) {
    std::string normal;
    std::size_t i = 0;
    if (i < item.size() && (item[i] == '+' || item[i] == '-'))
        normal += item[i++];
    // Counts digits on both sides of the point: "5." and ".5" pass, "." and "-" do not.
    int digits = 0;
    while (i < item.size() && IsDigit(item[i])) {
        normal += item[i++];
        ++digits;
    }
    if (i < item.size() && item[i] == '.') {
        normal += item[i++];
        while (i < item.size() && IsDigit(item[i])) {
            normal += item[i++];
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < item.size() && std::string_view("eEdDqQ").find(item[i]) != std::string_view::npos) {
        // strtod knows no D or Q exponent: "1d3" becomes "1e3", read as 1000.
        normal += 'e';
        ++i;
        if (i < item.size() && (item[i] == '+' || item[i] == '-'))
            normal += item[i++];
        int exponentDigits = 0;
        while (i < item.size() && IsDigit(item[i])) {
            normal += item[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    // Anything left over refuses the item, a trailing blank included.
    if (i != item.size())
        return false;
    // Every program, and the window, keeps LC_NUMERIC at "C".
    const double result = std::strtod(normal.c_str(), nullptr);
    // "1e999" overflows to infinity and is refused; an underflow passes as zero or a tiny value.
    if (!std::isfinite(result))
        return false;
    value = result;
    return true;
}

} // namespace platform

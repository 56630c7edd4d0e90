/*
 * Formats a double through a stack buffer: 1234567 gives "1.23457e+06".
 */
#include "app/document/number_text.h"

#include <cstdio>

std::string FormatReal(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

/*
 * Prints the converter's messages through printf, with the text passed as an argument so that a
 * percent sign in it stays literal.
 */
#include "tools/oltrane/console.h"

#include "tools/common/text_utils.h"

#include <cstdio>

void SAY(const std::string& text) {
    std::printf(" %s\n", text.c_str());
}

void SAY(const std::string& text, long number) {
    std::printf(" %s %ld\n", text.c_str(), number);
}

void SAY(const std::string& text, double number) {
    std::printf(" %s %s\n", text.c_str(), SHORTEST_REAL_TEXT(number).c_str());
}

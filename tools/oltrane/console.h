// Console messages of the converter: every message is one line that begins with one blank.
#pragma once

#include <string>

// Prints " " + text as one line on standard output.
void SAY(const std::string& text);

// Prints the text and an integer on one line, separated by a blank.
void SAY(const std::string& text, long number);
inline void SAY(const std::string& text, int number) {
    SAY(text, static_cast<long>(number));
}

// Prints the text and a real number on one line, separated by a blank; the number with the
// fewest digits that read back as the same double.
void SAY(const std::string& text, double number);

#include "tools/oltrane/console.h"

#include <cstdio>

void SAY(const std::string& text) {
    std::printf(" %s\n", text.c_str());
}

void SAY(const std::string& text, long number) {
    std::printf(" %s %ld\n", text.c_str(), number);
}

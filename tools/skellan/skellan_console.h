// skellan's console lines and how it ends a run that cannot go on.
#pragma once

#include "tools/common/list_directed.h"

#include <iostream>
#include <string>
#include <vector>

// Prints one console line from column 1, ended by CR LF.
inline void PrintLine(const std::string& text) {
    std::cout << text << "\r\n" << std::flush;
}

// A stop with its message lines; the main program prints them and ends with status 1.
struct SkellanStop {
    std::vector<std::string> lines;
};

inline const std::string ABORTING_LINE = "Program is aborting...";

// The stop after a value that should be an integer and cannot be read as one.
inline SkellanStop ReadErrorStop(const std::string& what, const std::string& value) {
    return SkellanStop{
        {"Error: can not read " + what + " as an integer: \"" + value + "\".", ABORTING_LINE}};
}

// The first value of the text read as an integer; a read error stop when it is not one.
inline int ReadIntegerOrStop(const std::string& what, const std::string& text) {
    int value = 0;
    if (!READ_LIST_INTEGER(text, value))
        throw ReadErrorStop(what, text);
    return value;
}

// The text enclosed in double-quote characters.
inline std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

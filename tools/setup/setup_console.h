// The structure tools' console lines and how they end a run that cannot go on.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Prints one console line: a blank, then the text.
void Say(const std::string& text);

// A stop with its message lines; the program prints them and ends with exit status 1.
struct SetupStop {
    std::vector<std::string> lines;
};

// Runs the program's main routine: exit status 0 when it returns, its results in place with
// `markers` (the files whose existence callers take as success) last; 1 after a stop (its
// lines printed first) or when memory runs out.
int RunSetupProgram(void (*mainRoutine)(), std::initializer_list<std::string_view> markers);

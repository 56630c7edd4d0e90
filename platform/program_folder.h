// Where the running program and its sibling programs live.
#pragma once

#include <string>

namespace platform {

// Folder of the running executable, ending with "/": from /proc/self/exe, or where /proc is
// missing from the path the program was started by.
std::string GetExecutableFolder();

// Path of a program shipped beside the running executable.
std::string SiblingProgram(const std::string& name);

} // namespace platform

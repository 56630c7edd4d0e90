// The temporary names under which the console programs write their results before the
// results get their names: made by the console's output routines and read by the window,
// which clears a converter's leftovers, with this one rule.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

// The temporary name beside `finalName` (a path) for the process `process` of `program` (a
// tag of letters, digits and "_"): finalName followed by ".<program>-<process>.part" when
// that fits in one folder entry and `shortened` is false; otherwise the name cut short
// (never inside a UTF-8 character) so that it fits, followed by "~<number>" and that end,
// the number one more than `serial`, which counts it.
std::string MakeRunTemporaryName(const std::string& finalName, std::string_view program,
                                 pid_t process, bool shortened, unsigned long& serial);

// The tag that a program's temporary names hold: the letters, digits and "_" of the
// program's name `programName` (without folder), at most 32 of them; "run" when it has none.
std::string RunTemporaryTag(std::string_view programName);

// A temporary name (without folder) taken apart: the name it was made for (whole, or cut
// short and followed by "~<number>"), the program tag and the process.
struct RunTemporaryParts {
    std::string stem;
    std::string program;
    pid_t process = 0;
};

// Whether `leaf` has the form MakeRunTemporaryName gives, with its parts.
bool ParseRunTemporaryName(std::string_view leaf, RunTemporaryParts& parts);

} // namespace platform

// The temporary names under which the console programs write their results before the
// results get their names: made by the console's output routines and read by the window,
// which clears a converter's leftovers, with this one rule.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The token that tells this run's temporary names from every other run's, on any machine
// and in any PID namespace, without a process id: "=" and ten lower-case letters and digits
// drawn at random when the process first asks. The "=" is what tells a run's temporary from
// a file that a user named alike ("out.txt.trovik-backup0001.part"), which is never taken
// for a leftover. A process started with a token given to it (RunTokenEntry) takes that one
// instead, so that its starter knows which temporaries are that run's.
const std::string& RunToken();

// A token drawn at random as RunToken draws its own: for a child run that is given it.
std::string DrawRunToken();

// The variable through which a process gives a child it starts the child's token:
// "<the starter's process id>:<token>". The child takes it only when the process id is its
// parent's, so that a variable left in a shell gives no two runs of it one token.
inline constexpr const char* kRunTokenVariable = "TESSARY_RUN_TOKEN";

// The environment entry ("TESSARY_RUN_TOKEN=...") that gives the child this process starts
// next the token `token`.
std::string RunTokenEntry(const std::string& token);

// Whether `text` is a run's token: "=" and ten lower-case letters and digits, as RunToken
// makes them. Nothing else is: neither the process id nor the ten bare letters and digits
// that earlier builds put in its place, which cannot be told from a word a user gives
// ("report.txt.trovik-2024.part", "out.txt.trovik-backup0001.part").
bool IsRunToken(std::string_view text);

// Whether `text` is a process id as earlier builds put it in the window's own temporary
// names (".tessary-side-<process>-<number>.new"): 1 to 4194304 (the kernel's highest process
// id) in decimal without leading zeros. Only names under the window's own ".tessary-" start,
// which no user gives, are taken for leftovers by it.
bool IsEarlierProcessId(std::string_view text);

// The temporary name beside `finalName` (a path) for the run `token` of `program` (a tag of
// letters, digits and "_"): finalName followed by ".<program>-<token>.part" when that fits
// in one folder entry and `shortened` is false; otherwise the name cut short (never inside
// a UTF-8 character) so that it fits, followed by "~<number>" and that end, the number one
// more than `serial`, which counts it.
std::string MakeRunTemporaryName(const std::string& finalName, std::string_view program,
                                 std::string_view token, bool shortened, unsigned long& serial);

// The tag that a program's temporary names hold: the letters, digits and "_" of the
// program's name `programName` (without folder), at most 32 of them; "run" when it has none.
std::string RunTemporaryTag(std::string_view programName);

// A temporary name (without folder) taken apart: the name it was made for (whole, or cut
// short and followed by "~<number>"), the program tag and the run's token.
struct RunTemporaryParts {
    std::string stem;
    std::string program;
    std::string token;
};

// Whether `leaf` has the form MakeRunTemporaryName gives, with its parts: with a run's token
// (IsRunToken), never a process id.
bool ParseRunTemporaryName(std::string_view leaf, RunTemporaryParts& parts);

} // namespace platform

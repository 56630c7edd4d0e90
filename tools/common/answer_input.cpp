#include "tools/common/answer_input.h"

#include "tools/common/output_file.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The stream tied to the answers: flushing it puts all printed output on the screen.
class PrintedOutput : public std::streambuf {
protected:
    int sync() override { return std::fflush(stdout) == 0 ? 0 : -1; }
};

} // namespace

std::istream& CONSOLE_ANSWERS() {
    static PrintedOutput printed;
    static std::ostream flusher(&printed);
    // A read of a stream flushes the stream tied to it first.
    std::cin.tie(&flusher);
    return std::cin;
}

platform::NameOrigin ANSWERED_NAME_ORIGIN() {
    return ::isatty(STDIN_FILENO) == 1 ? platform::NameOrigin::Given
                                       : platform::NameOrigin::Derived;
}

void NOTE_ANSWER_INPUT() {
    struct stat answers {};
    if (::fstat(STDIN_FILENO, &answers) != 0 || !S_ISREG(answers.st_mode))
        return;
    // The name the answer file was opened under, so that a refusal can name it; kept only
    // while it still leads to that file. Where the system shows no such name (no /proc),
    // the file is noted all the same and a refusal calls it the answer file.
    std::error_code error;
    std::string name = std::filesystem::read_symlink("/proc/self/fd/0", error).string();
    struct stat named {};
    if (error || ::stat(name.c_str(), &named) != 0 || named.st_dev != answers.st_dev ||
        named.st_ino != answers.st_ino)
        name = "standard input";
    NOTE_INPUT_FILE(name, STDIN_FILENO);
}

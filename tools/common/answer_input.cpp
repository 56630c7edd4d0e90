#include "tools/common/answer_input.h"

#include "tools/common/output_file.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

void NOTE_ANSWER_INPUT() {
    struct stat answers {};
    if (::fstat(STDIN_FILENO, &answers) != 0 || !S_ISREG(answers.st_mode))
        return;
    // The name the answer file was opened under, so that a refusal can name it; kept only
    // while it still leads to that file.
    std::error_code error;
    const std::string name = std::filesystem::read_symlink("/proc/self/fd/0", error).string();
    struct stat named {};
    if (error || ::stat(name.c_str(), &named) != 0 || named.st_dev != answers.st_dev ||
        named.st_ino != answers.st_ino)
        return;
    NOTE_INPUT_FILE(name);
}

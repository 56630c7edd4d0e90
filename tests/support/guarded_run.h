// Running a built program that may never end by itself (it waits on a FIFO, reads an endless
// input): an alarm ends it, so that such a fault fails the test instead of holding it.
#pragma once

#include "tests/support/test_files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct GuardedRun {
    int exitCode = -1;  // -1 when the program did not end by itself
    int signal = 0;     // the signal that ended it, if one did
    std::string output; // standard output and error together
};

// The standard input of a guarded run: a descriptor open in the test, or a file of any kind
// (a FIFO too) that the program's own process opens, within its alarm.
struct GuardedInput {
    int fd = -1;
    std::filesystem::path path;
};

// Runs a program of build/bin in `folder` with `args`, standard input from `input` and, when
// `addressLimit` is not 0, at most that many bytes of address space.
inline GuardedRun RunGuarded(const std::string& program, const std::vector<std::string>& args,
                             const std::filesystem::path& folder, const GuardedInput& input,
                             rlim_t addressLimit = 0, unsigned alarmSeconds = 60) {
    TempFolder scratch;
    const std::filesystem::path output = scratch / "output.txt";
    const std::string path = BinFolder() + program;
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        alarm(alarmSeconds);
        const rlimit limit{addressLimit, addressLimit};
        const int in = input.fd >= 0 ? input.fd : open(input.path.c_str(), O_RDONLY);
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if ((addressLimit != 0 && setrlimit(RLIMIT_AS, &limit) != 0) || in < 0 || out < 0 ||
            dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0 || chdir(folder.c_str()) != 0)
            _exit(127);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    GuardedRun run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child) {
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    run.output = ReadFile(output);
    return run;
}

inline bool Says(const GuardedRun& run, const std::string& text) {
    return run.output.find(text) != std::string::npos;
}

} // namespace testsupport

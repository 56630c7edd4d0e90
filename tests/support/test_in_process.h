// Runs a test of this test program again in a process of its own, with settings added to its
// environment (a shim in LD_PRELOAD, a hook): for a case whose world differs from the
// program's own.
#pragma once

#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

// Whether the test `test` passes when run so with `settings` ("NAME=value") added.
inline bool PassesInProcessWith(const std::string& test, std::vector<std::string> settings) {
    // A preloaded shim comes before the sanitizers' run time, which must not refuse it.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    settings.push_back(std::string("ASAN_OPTIONS=") + (sanitizer != nullptr ? sanitizer : "") +
                       ":verify_asan_link_order=0");
    std::vector<char*> environment;
    for (std::string& setting : settings)
        environment.push_back(setting.data());
    for (char** variable = environ; *variable != nullptr; ++variable)
        environment.push_back(*variable);
    environment.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + test;
    char* arguments[] = {program.data(), filter.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environment.data()) !=
        0)
        return false;
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace testsupport

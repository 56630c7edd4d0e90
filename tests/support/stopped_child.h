// A step of the window run in a forked child that stops itself at a test point
// (platform::StopAtTestPoint), so that the test changes the folder at that very point.
#pragma once

#include "tests/support/test_files.h"

#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Runs `work` in a child of this test that stops where the hook `hook` holds `point`; there
// `meanwhile` changes the folder, and the child goes on to its end. The child's exit status
// (0 when `work` gave true, 1 when false), or -1 when it did not stop there or did not end by
// itself.
inline int RunStoppedAt(const char* hook, std::size_t point, const std::function<bool()>& work,
                        const std::function<void()>& meanwhile) {
    SetTestHook(hook, std::to_string(point));
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(work() ? 0 : 1);
    ::unsetenv(hook);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status))
        return -1;
    meanwhile();
    ::kill(child, SIGCONT);
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace testsupport

// SIGTERM, SIGHUP and SIGINT that come while a step holds them take effect when it ends, with
// the program's own handling; an ignored one stays ignored.
#include "platform/held_terminations.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs a child that raises `signal` while it holds terminations and reports through a pipe
// whether the held step went on to its end; the child's status is returned.
int HeldStepStatus(int signal, bool ignored, bool& stepEnded) {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        ::signal(signal, ignored ? SIG_IGN : SIG_DFL);
        {
            const platform::TerminationsHeld held;
            ::raise(signal);
            (void)!::write(ends[1], "e", 1);
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    char mark = 0;
    stepEnded = ::read(ends[0], &mark, 1) == 1;
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST(TerminationsHeld, ASignalTakesEffectWhenTheStepEnds) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        bool stepEnded = false;
        const int status = HeldStepStatus(signal, false, stepEnded);
        EXPECT_TRUE(stepEnded);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        const int ignoredStatus = HeldStepStatus(signal, true, stepEnded);
        EXPECT_TRUE(stepEnded);
        EXPECT_TRUE(WIFEXITED(ignoredStatus) && WEXITSTATUS(ignoredStatus) == 0) << ignoredStatus;
    }
}

} // namespace

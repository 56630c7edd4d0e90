// SIGTERM, SIGHUP and SIGINT that come while a step holds them take effect when it ends, with
// the program's own handling; an ignored one stays ignored.
#include "platform/held_terminations.h"
#include "platform/termination_pipe.h"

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

// The window takes these signals into a pipe (platform/termination_pipe.h): a hold of its own,
// once ended, gives that handling back, so that the signal that came during the hold, and any
// later one, reach the window's pipe and never end it by the default action.
TEST(TerminationsHeld, AReleasedHoldGivesBackTheProgramsOwnHandler) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        const pid_t child = ::fork();
        if (child == 0) {
            ::signal(signal, SIG_DFL);
            const int pipe = platform::TakeTerminationsIntoPipe();
            {
                const platform::TerminationsHeld held;
                ::raise(signal);
            }
            const bool duringHold = platform::NextTermination(pipe) == signal;
            ::raise(signal);
            const bool afterHold = platform::NextTermination(pipe) == signal;
            ::_exit(duringHold && afterHold ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}

} // namespace

// The watch of a child run that the window waits for: its Stop ends the child with every
// process it started, SIGTERM first and SIGKILL once the grace has passed; the stop is
// waited for through the thread's observer, as a run is; and a termination signal taken
// into a pipe is news for the window, not the program's end.
#include "platform/child_outcome.h"
#include "platform/child_run_watch.h"
#include "platform/termination_pipe.h"
#include "tests/support/process_tree.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace platform;
using namespace testsupport;

namespace {

TEST(ChildRunWatch, AStopEndsTheRunAndItsTreeTermThenKill) {
    struct Case {
        bool ignoreTerm;
        std::chrono::milliseconds grace; // an upper bound where the child takes SIGTERM
        int signal;
    };
    const Case cases[] = {{false, std::chrono::milliseconds(5000), SIGTERM},
                          {true, std::chrono::milliseconds(200), SIGKILL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ignoreTerm ? "SIGTERM ignored" : "SIGTERM taken");
        TempFolder folder;
        const auto script = folder / "tree.sh";
        WriteFile(script, std::string("#!/bin/sh\n") + (c.ignoreTerm ? "trap '' TERM\n" : "") +
                              TreeScriptBody(folder / "tree.pids"));
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        std::string error;
        const int pid = StartChild({script.string(), {}, folder.Text()}, &error);
        ASSERT_GT(pid, 0) << error;
        ChildRunWatch watch(pid, script.string(), c.grace);
        EXPECT_EQ(watch.Program(), "tree.sh");
        EXPECT_EQ(watch.Status().rfind("Running tree.sh: ", 0), 0u) << watch.Status();
        // Started and, where it ignores SIGTERM, with its trap set.
        const std::vector<int> tree = TreeProcessIds(folder / "tree.pids");
        ASSERT_EQ(tree.size(), 2u);
        ChildResult result;
        result.started = true;
        EXPECT_FALSE(watch.Poll(result));

        watch.StopAndReap(result);
        EXPECT_EQ(watch.Status().rfind("Stopping tree.sh: ", 0), 0u) << watch.Status();
        EXPECT_TRUE(result.finished);
        EXPECT_TRUE(result.stopped);
        EXPECT_EQ(result.signal, c.signal);
        EXPECT_TRUE(ProcessesGone(tree));
        EXPECT_FALSE(ChildSucceeded(result));
        EXPECT_EQ(ChildFailure(script.string(), result), "tree.sh was stopped before its end");
    }
}

// The observer sees the stop as a run that is stopping and is polled until the child,
// which ignores SIGTERM, has been killed; without an observer the stop is waited for all
// the same.
TEST(ChildRunWatch, AStopIsWaitedForThroughTheObserver) {
    for (const bool observed : {true, false}) {
        SCOPED_TRACE(observed ? "observed" : "without an observer");
        TempFolder folder;
        const auto script = folder / "stubborn.sh";
        WriteFile(script, "#!/bin/sh\ntrap '' TERM\n" + TreeScriptBody(folder / "tree.pids"));
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        std::string error;
        const int pid = StartChild({script.string(), {}, folder.Text()}, &error);
        ASSERT_GT(pid, 0) << error;
        const std::vector<int> tree = TreeProcessIds(folder / "tree.pids");
        ASSERT_EQ(tree.size(), 2u);
        ChildRunWatch watch(pid, script.string(), std::chrono::milliseconds(300));
        std::string seen;
        int polls = 0;
        const ChildRunObserver previous = SetChildRunObserver(
            observed
                ? ChildRunObserver([&](ChildRunWatch& running, const std::function<bool()>& ended) {
                      seen = running.Status();
                      while (!ended())
                          ++polls;
                  })
                : ChildRunObserver());
        ChildResult result;
        result.started = true;
        WaitForStop(watch, result);
        SetChildRunObserver(previous);
        EXPECT_EQ(seen.rfind(observed ? "Stopping stubborn.sh: " : "", 0), 0u) << seen;
        EXPECT_EQ(polls > 0, observed);
        EXPECT_TRUE(result.stopped);
        EXPECT_EQ(result.signal, SIGKILL);
        EXPECT_TRUE(ProcessesGone(tree));
    }
}

// The time the test's clock gives the watch.
ChildRunWatch::Clock::time_point testNow{};
ChildRunWatch::Clock::time_point TestNow() {
    return testNow;
}

// The seconds a watch shows count from the run's start while it runs, and from the first
// stop asked for once it stops.
TEST(ChildRunWatch, TheTimeShownCountsFromTheStopOnceAsked) {
    ChildRunWatch watch(EndedProcess(), "/opt/fabrion", std::chrono::seconds(5), TestNow);
    struct Step {
        std::chrono::seconds later;
        bool stop;
        const char* shown;
    };
    const Step steps[] = {
        {std::chrono::seconds(0), false, "Running fabrion: 0 s"},
        {std::chrono::seconds(12), false, "Running fabrion: 12 s"},
        {std::chrono::seconds(0), true, "Stopping fabrion: 0 s"},
        {std::chrono::seconds(5), false, "Stopping fabrion: 5 s"},
        // A second stop (a signal to the window after a Cancel) is no new start.
        {std::chrono::seconds(1), true, "Stopping fabrion: 6 s"},
    };
    for (const Step& step : steps) {
        testNow += step.later;
        if (step.stop)
            watch.Stop();
        EXPECT_EQ(watch.Status(), step.shown);
    }
}

// A killed child need not end at once: here a debugger holds it, and its end is told to the
// debugger, and to its parent only once the debugger lets it go. Poll never waits for that
// (a window would freeze meanwhile): it says the run goes on until the child can be reaped.
TEST(ChildRunWatch, APollNeverWaitsForAKilledChildToEnd) {
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY); // where the kernel asks for it
        (void)!::write(ready[1], "c", 1);
        for (;;)
            ::pause();
    }
    ::setpgid(child, child);
    char word = 0;
    ASSERT_EQ(::read(ready[0], &word, 1), 1);
    const pid_t debugger = ::fork();
    if (debugger == 0) {
        ::close(release[1]);
        const bool held = ::ptrace(PTRACE_SEIZE, child, nullptr, nullptr) == 0;
        (void)!::write(ready[1], held ? "h" : "n", 1);
        // Holds the child until the test lets it go (or, should the test hang, the guard).
        pollfd wait{release[0], POLLIN, 0};
        ::poll(&wait, 1, HANG_GUARD_MS);
        ::_exit(0);
    }
    ::close(release[0]);
    ASSERT_EQ(::read(ready[0], &word, 1), 1);
    if (word != 'h') {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::waitpid(debugger, nullptr, 0);
        GTEST_SKIP() << "no process may trace another here";
    }

    ChildRunWatch watch(child, "held", std::chrono::seconds(0));
    watch.Stop();
    ChildResult result;
    result.started = true;
    // SIGTERM, then at once SIGKILL: the child dies, but cannot be reaped yet.
    EXPECT_FALSE(watch.Poll(result));
    EXPECT_TRUE(ProcessesGone({child}));
    EXPECT_FALSE(watch.Poll(result));
    EXPECT_FALSE(result.finished);

    ::close(release[1]);
    ASSERT_EQ(::waitpid(debugger, nullptr, 0), debugger);
    EXPECT_TRUE(WaitUntil([&] { return watch.Poll(result); }));
    EXPECT_TRUE(result.finished);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.signal, SIGKILL);
    ::close(ready[0]);
    ::close(ready[1]);
}

// In a child process, so that the signals' new handling stays there: each signal comes out
// of the pipe, in order, and the process goes on.
TEST(TerminationPipe, TakesEachSignalIntoThePipe) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int pipe = TakeTerminationsIntoPipe();
        if (pipe < 0 || NextTermination(pipe) != 0)
            ::_exit(1);
        for (const int signal : {SIGTERM, SIGHUP, SIGINT})
            ::raise(signal);
        const bool all = NextTermination(pipe) == SIGTERM && NextTermination(pipe) == SIGHUP &&
                         NextTermination(pipe) == SIGINT && NextTermination(pipe) == 0;
        if (!all)
            ::_exit(2);
        EndBySignal(SIGHUP);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
}

} // namespace

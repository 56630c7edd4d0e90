// The watch of a child run that the window waits for: its Stop ends the child with every
// process it started, SIGTERM first and SIGKILL once the grace has passed.
#include "platform/child_outcome.h"
#include "platform/child_run_watch.h"
#include "tests/support/process_tree.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <thread>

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
        const int pid = StartChild({script.string(), {}, folder.Text(), {}, {}}, &error);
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

} // namespace

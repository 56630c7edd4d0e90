// Stopping a child program stops every process it started: each child leads a process
// group of its own.
#include "platform/child_run_watch.h"
#include "tests/support/hang_guard.h"
#include "tests/support/process_tree.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <unistd.h>

using namespace platform;
using namespace testsupport;

namespace {

// A shell stand-in in `folder` with the tree body, optionally ignoring SIGTERM (which
// its sleeper then ignores as well).
std::string TreeScript(const TempFolder& folder, bool ignoreTerm) {
    const auto script = folder / "tree.sh";
    WriteFile(script, std::string("#!/bin/sh\n") + (ignoreTerm ? "trap '' TERM\n" : "") +
                          TreeScriptBody(folder / "tree.pids"));
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script.string();
}

TEST(StopChild, EndsTheChildAndTheProcessesItStarted) {
    for (const bool ignoreTerm : {false, true}) {
        SCOPED_TRACE(ignoreTerm ? "SIGTERM ignored" : "SIGTERM taken");
        TempFolder folder;
        std::string error;
        const int pid = StartChild({TreeScript(folder, ignoreTerm), {}, folder.Text()}, &error);
        ASSERT_GT(pid, 0) << error;
        EXPECT_EQ(getpgid(pid), pid);
        const std::vector<int> tree = TreeProcessIds(folder / "tree.pids");
        ASSERT_EQ(tree.size(), 2u);
        EXPECT_EQ(tree[0], pid);
        EXPECT_EQ(getpgid(tree[1]), pid);

        ChildResult result;
        // A shell that takes SIGTERM ends at once; five seconds leave a busy machine time.
        StopChild(pid, 5, result);
        EXPECT_TRUE(result.finished);
        EXPECT_EQ(result.signal, ignoreTerm ? SIGKILL : SIGTERM);
        EXPECT_TRUE(ProcessesGone(tree));
    }
}

TEST(StopChild, AChildThatHasEndedIsReapedAndItsLeftoversEnded) {
    TempFolder folder;
    const auto script = folder / "leaves.sh";
    // The sleeper stays behind when the stand-in ends.
    WriteFile(script, "#!/bin/sh\nsleep " + std::to_string(3 * testsupport::HANG_GUARD_SECONDS) +
                          " &\necho $! > sleeper.pid\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::string error;
    const int pid = StartChild({script.string(), {}, folder.Text()}, &error);
    ASSERT_GT(pid, 0) << error;
    const std::vector<int> sleeper = TreeProcessIds(folder / "sleeper.pid");
    ASSERT_EQ(sleeper.size(), 1u);
    ChildResult result;
    StopChild(pid, 5, result);
    EXPECT_TRUE(result.finished);
    EXPECT_TRUE(ProcessesGone(sleeper));
}

} // namespace

// Test hooks change only the runs a test started, and take only numbers within bounds.
#include "platform/folder_lock.h"
#include "platform/test_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* HOOK = "TESSARY_TEST_LOCK_WAIT_MS";

struct HookCase {
    const char* name;
    std::optional<std::string> run; // TESSARY_TEST_RUN, unset when none
    const char* value;
    std::optional<long long> expected;
};

TEST(TestHooks, AreHonouredOnlyForARunATestStartedAndWithinBounds) {
    const std::string self = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());
    // Neither this process nor its parent, whatever numbers those have (1 for the first
    // process of a namespace, or its child).
    const std::string other = std::to_string(std::max(::getpid(), ::getppid()) + 1);
    const HookCase cases[] = {
        {"no run named", std::nullopt, "300", std::nullopt},
        {"this process", self, "300", 300},
        // None for the first process of a PID namespace: its parent stands outside it as 0.
        {"its parent", parent, "300",
         ::getppid() > 0 ? std::optional<long long>(300) : std::nullopt},
        {"another process", other, "300", std::nullopt},
        {"a run that is no number", "x" + self, "300", std::nullopt},
        {"zero", self, "0", 0},
        {"above the bound", self, "9300000000000", 120000},
        {"beyond any number", self, "99999999999999999999999", 120000},
        {"a sign", self, "-5", std::nullopt},
        {"a plus", self, "+5", std::nullopt},
        {"words after it", self, "300ms", std::nullopt},
        {"empty", self, "", std::nullopt},
        {"spaces", self, " 300", std::nullopt},
    };
    for (const HookCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.run)
            ::setenv(platform::kTestRunVariable, c.run->c_str(), 1);
        else
            ::unsetenv(platform::kTestRunVariable);
        ::setenv(HOOK, c.value, 1);
        EXPECT_EQ(platform::TestHookNumber(HOOK, 120000), c.expected);
        EXPECT_EQ(platform::FolderLockWaitBound().count(), c.expected.value_or(120000));
    }
    ::unsetenv(HOOK);
    ::unsetenv(platform::kTestRunVariable);
}

// The hooks a test sets change its own runs, its children, and no run that one of those
// starts in turn.
TEST(TestHooks, ReachNoRunBeyondTheTestsOwnChildren) {
    ::setenv(platform::kTestRunVariable, std::to_string(::getpid()).c_str(), 1);
    ::setenv(HOOK, "300", 1);
    const pid_t child = ::fork();
    if (child == 0) {
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
            ::_exit(platform::FolderLockWaitBound() == std::chrono::minutes(2) ? 0 : 1);
        int status = 0;
        ::waitpid(grandchild, &status, 0);
        const bool childHonours = platform::FolderLockWaitBound().count() == 300;
        ::_exit(WIFEXITED(status) && WEXITSTATUS(status) == 0 && childHonours ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::unsetenv(HOOK);
    ::unsetenv(platform::kTestRunVariable);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace

// A child run is judged by how it ended, not only by the files it left.
#include "platform/child_log.h"
#include "platform/child_outcome.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

// Runs real shell scripts and puts each result through both ChildSucceeded and ChildFailure, so
// verdict and wording must agree. Three of the scripts leave a result file, yet only the one with
// status 0 passes.
TEST(ChildOutcome, OnlyARunThatEndsWithStatusZeroSucceeds) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::string body; // empty: no such program
        bool succeeded;
        std::string failure;
    };
    const Case cases[] = {
        {"good", "touch result\nexit 0\n", true, ""},
        {"exits1", "touch result\nexit 1\n", false, "exits1 exited with status 1"},
        {"exits3", "exit 3\n", false, "exits3 exited with status 3"},
        {"killed", "touch result\nkill -9 $$\n", false, "killed was ended by signal 9 (Killed)"},
        {"absent", "", false, "absent could not be started: cannot start "},
    };
    for (const Case& c : cases) {
        const std::string program = folder.Text() + c.name;
        // For "absent" no file is written, so the path names nothing and the start itself fails.
        if (!c.body.empty()) {
            WriteFile(program, "#!/bin/sh\n" + c.body);
            // Without the execute bit no script could start, and every case would end like
            // "absent".
            std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        }
        const ChildResult run = RunChild({program, {}, folder.Text()});
        EXPECT_EQ(ChildSucceeded(run), c.succeeded) << c.name;
        // Only the start is compared, since the text after "cannot start " is left open. An empty
        // prefix matches any text, so the next check is what proves that a success gives no
        // reason.
        EXPECT_TRUE(ChildFailure(program, run).starts_with(c.failure)) << c.name;
        EXPECT_EQ(ChildFailure(program, run).empty(), c.failure.empty()) << c.name;
    }
    // Started but with no end recorded: this must not pass for a success. The message names the
    // program by its last path part, "tool" for "/bin/tool".
    ChildResult unfinished;
    unfinished.started = true;
    EXPECT_FALSE(ChildSucceeded(unfinished));
    EXPECT_EQ(ChildFailure("/bin/tool", unfinished), "tool did not end");
}

TEST(ChildOutcome, AFailedRunIsReportedWithItsReasonOnce) {
    TempFolder folder;
    const std::string program = folder.Text() + "tool";
    WriteFile(program, "#!/bin/sh\necho 'the cause'\nexit 1\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);

    // The log ends with the reason: it is not repeated.
    const std::string log = ChildLogPath(folder.Text(), "tool");
    const ChildResult run = RunChildLogged({program, {}, folder.Text()}, folder.Text()).result;
    EXPECT_EQ(FailedRunMessage("It failed!", program, run, log),
              "It failed!\n\nThe last lines of " + log + ":\nthe cause\ntool exited with status 1");

    // A log that could not be read: the reason follows the message.
    const std::string blocked = folder.Text() + "blocked.log";
    // A folder at the log's path exists but cannot be read as a file, even by the superuser, whom
    // permission bits would not stop.
    std::filesystem::create_directory(blocked);
    EXPECT_EQ(FailedRunMessage("It failed!", program, run, blocked),
              "It failed!\ntool exited with status 1");
}

} // namespace

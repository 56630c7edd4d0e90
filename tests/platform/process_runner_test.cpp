/*
 * Checks how command text becomes arguments and how child programs are started, waited for and
 * reported. RECORD_START names a helper program that writes its arguments, working folder and
 * standard input to started.txt in that folder. The tests read this record to see what the child
 * really received, and take its absence as proof that no child ran. RunChild is tested with
 * ready-made argument lists, while RunProcess and RunProcessWithTimeout get one text that they
 * must split first.
 */
#include "platform/process_runner.h"
#include "tests/support/hang_guard.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <unistd.h>

using namespace platform;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

TEST(SplitCommandLine, SplitsLikeAWindowsProgram) {
    struct Case {
        std::string text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"  two  blanks  ", {"two", "blanks"}},
        {R"("C:\a b\x.cut" n)", {R"(C:\a b\x.cut)", "n"}},
        {R"(a"b c"d)", {"ab cd"}},
        {R"("")", {""}},
        {R"(say \"hi\")", {R"(say)", R"("hi")"}},
        {R"(a\\b)", {R"(a\\b)"}},
        {R"("a\\" b)", {R"(a\)", "b"}},
        {R"("in ""quotes""")", {R"(in "quotes")"}},
        {R"($HOME;rm -rf &x)", {"$HOME;rm", "-rf", "&x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(c.text), c.words) << c.text;
}

// An empty text stays empty instead of becoming a pair of quotes, and a text that opens with a
// quote comes back unchanged even when no closing quote follows.
TEST(QuoteString, QuotesOnlyUnquotedText) {
    EXPECT_EQ(QuoteString(""), "");
    EXPECT_EQ(QuoteString("\"open"), "\"open");
    EXPECT_EQ(QuoteString("a b"), "\"a b\"");
}

TEST(RunChild, PassesArgumentsLiterallyWithStandardInputAndFolder) {
    TempFolder folder;
    WriteFile(folder / "answers.txt", "x.cut\r\nn\r\n");
    // A shell would expand, split or drop some of these; each must arrive as one argument, and the
    // empty one still gives its own "arg:" line.
    const std::vector<std::string> args = {"with blank", "quote\"d", "$HOME", "a;b", "x&y", ""};
    const testsupport::AnswerFile answers(folder / "answers.txt");
    ChildProgram child{RECORD_START, args, folder.Text()};
    child.stdinDescriptor = answers.Descriptor();
    auto result = RunChild(child);
    ASSERT_TRUE(result.started) << result.error;
    EXPECT_TRUE(result.finished);
    // The helper's own exit code comes through, and a nonzero one still counts as started and
    // finished.
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(ReadFile(folder / "started.txt"),
              "arg:with blank\narg:quote\"d\narg:$HOME\narg:a;b\narg:x&y\narg:\nfolder:" +
                  folder.Path().string() + "\nstdin:x.cut\r\nn\r\n");
}

TEST(RunChild, ReportsMissingProgramAndUnreadableInput) {
    TempFolder folder;
    auto missing = RunChild({(folder / "no-such-program").string(), {}, folder.Text()});
    EXPECT_FALSE(missing.started);
    EXPECT_NE(missing.error.find("no-such-program"), std::string::npos);

    // A descriptor that is no longer open.
    ChildProgram unread{RECORD_START, {}, folder.Text()};
    // Opening and then closing gives a number that was valid a moment ago, so the start has to
    // fail on the descriptor and not on the program or folder.
    unread.stdinDescriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(unread.stdinDescriptor, 0);
    ::close(unread.stdinDescriptor);
    auto noAnswers = RunChild(unread);
    EXPECT_FALSE(noAnswers.started);
    EXPECT_FALSE(std::filesystem::exists(folder / "started.txt"));
}

// A child given a held folder starts in that folder, moved or not, and in no other: one that
// could not be opened starts none.
TEST(RunChild, StartsInTheFolderHeldAndNowhereElse) {
    TempFolder root;
    std::filesystem::create_directory(root / "work");
    ChildProgram child{RECORD_START, {}, (root / "work").string()};
    // The folder is held before the rename, so the hold follows it to "moved". The new "work" made
    // below would catch a start that went by the path instead.
    child.heldFolder = HeldFolder::Open((root / "work").string());
    std::filesystem::rename(root / "work", root / "moved");
    std::filesystem::create_directory(root / "work");
    const ChildResult moved = RunChild(child);
    ASSERT_TRUE(moved.started) << moved.error;
    EXPECT_TRUE(std::filesystem::exists(root / "moved" / "started.txt"));
    EXPECT_FALSE(std::filesystem::exists(root / "work" / "started.txt"));

    // The path in child still names an existing folder, so falling back to it would leave a
    // started.txt in "work".
    child.heldFolder = HeldFolder::Open((root / "gone").string());
    const ChildResult none = RunChild(child);
    EXPECT_FALSE(none.started);
    EXPECT_NE(none.error.find("gone"), std::string::npos) << none.error;
    EXPECT_FALSE(std::filesystem::exists(root / "work" / "started.txt"));
}

TEST(RunProcess, SplitsArgumentTextAndReportsFailedStart) {
    TempFolder folder;
    EXPECT_FALSE(RunProcess("", "x", folder.Text(), true, false));
    EXPECT_FALSE(RunProcess((folder / "absent").string(), "", folder.Text(), true, false));
    // The record is read right after the call, so the call must not return before the child has
    // written it. The text splits into four arguments, the last being "q" with its quotes kept.
    ASSERT_TRUE(
        RunProcess(RECORD_START, R"("a b" c "$HOME;x&y" \"q\")", folder.Text(), true, false));
    EXPECT_EQ(
        ReadFile(folder / "started.txt").rfind("arg:a b\narg:c\narg:$HOME;x&y\narg:\"q\"\n", 0),
        0u);
}

// The result has the opposite sense to RunProcess: 0 means the program started, and a failed start
// gives the errno value, here ENOENT for a program that does not exist.
TEST(RunProcessWithTimeout, GivesZeroWhenStartedAndTheErrorOfAFailedStart) {
    TempFolder folder;
    EXPECT_EQ(RunProcessWithTimeout((folder / "absent").string(), "", -1, folder.Text(), false),
              ENOENT);
    EXPECT_EQ(RunProcessWithTimeout(RECORD_START, "one two", -1, folder.Text(), false), 0);
    // Searching backwards from position 0 can match at the very start only, so this is a prefix
    // test; the folder and input that follow are left out.
    EXPECT_EQ(ReadFile(folder / "started.txt").rfind("arg:one\narg:two\nfolder:", 0), 0u);
}

TEST(RunProgramInThread, RunsTheProgramDetachedInTheFolder) {
    TempFolder folder;
    RunProgramInThread(RECORD_START, {"a b", "$x"}, folder.Text(), 0);
    // The call does not wait for the program, so the test polls for "stdin:", the last part of the
    // record, after which the arguments are complete. If the program never starts, the deadline
    // ends the loop and the check below fails.
    const auto deadline = std::chrono::steady_clock::now() + testsupport::HANG_GUARD;
    while (ReadFile(folder / "started.txt").find("stdin:") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ReadFile(folder / "started.txt").rfind("arg:a b\narg:$x\nfolder:", 0), 0u);
}

TEST(RunChild, TimeOutLeavesChildRunning) {
    TempFolder folder;
    ChildProgram child{"/bin/sleep", {"30"}, folder.Text()};
    std::string error;
    int pid = StartChild(child, &error);
    ASSERT_NE(pid, 0) << error;
    ChildResult waited;
    // A limit of 0 looks once without waiting. The sleeper has 30 seconds to run, so it must be
    // reported as unfinished and left alone.
    WaitForChild(pid, 0, waited);
    EXPECT_FALSE(waited.finished);

    ::kill(pid, SIGKILL);
    // With -1 the wait has no time limit; it collects the killed child, so no zombie process
    // outlives the test.
    WaitForChild(pid, -1, waited);
    EXPECT_TRUE(waited.finished);
}

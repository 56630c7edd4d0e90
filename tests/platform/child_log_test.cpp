// Runs whose output is kept in a log, the end of a log, and the observer of blocking runs.
#include "platform/child_log.h"
#include "platform/child_outcome.h"
#include "platform/child_run_watch.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace platform;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

std::string Script(const TempFolder& folder, const std::string& name, const std::string& body) {
    const std::string path = folder.Text() + name;
    WriteFile(path, "#!/bin/sh\n" + body);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

} // namespace

TEST(LastLinesOf, TakesTheEndOfTheFileOnly) {
    TempFolder folder;
    struct Case {
        std::string content;
        std::size_t lines, bytes;
        std::string tail;
    };
    const std::string longLine(5000, 'x');
    const Case cases[] = {
        {"", 10, 100, ""},
        {"one\n", 10, 100, "one"},
        {"a\r\nb\r\nc\r\n\r\n  \n", 2, 100, "b\nc"},
        {"1\n2\n3\n4\n5", 3, 100, "3\n4\n5"},
        // A line cut by the byte limit is left out ...
        {"first line\nsecond\nthird\n", 10, 16, "second\nthird"},
        // ... unless nothing else is there: then its end is shown.
        {longLine + "\n", 10, 8, "xxxxxxx"},
        // A cut inside a UTF-8 character leaves out the rest of that character.
        {"\u3010deck.in\u3011 done\n", 10, 18, "deck.in\u3011 done"},
    };
    for (const Case& c : cases) {
        WriteFile(folder / "log", c.content);
        EXPECT_EQ(LastLinesOf(folder.Text() + "log", c.lines, c.bytes), c.tail) << c.content;
    }
    EXPECT_EQ(LastLinesOf(folder.Text() + "missing"), "");
}

TEST(RunChildLogged, KeepsBothStreamsAndWhyARunEndedBadly) {
    TempFolder folder;
    const std::string log = ChildLogPath(folder.Path().string(), "failing");
    EXPECT_EQ(log, folder.Text() + "failing.log");
    EXPECT_EQ(ChildLogPath(folder.Text(), "failing"), log);
    WriteFile(log, "an old run\n");

    const auto failing = Script(
        folder, "failing", "echo reading input\necho 'too few classes allocated' >&2\nexit 1\n");
    LoggedRun run = RunChildLogged({failing, {}, folder.Text()}, folder.Text());
    EXPECT_EQ(run.result.exitCode, 1);
    EXPECT_EQ(run.log, log);
    EXPECT_EQ(ReadFile(log),
              "reading input\ntoo few classes allocated\nfailing exited with status 1\n");
    EXPECT_EQ(run.WithOutput("It failed!"),
              "It failed!\n\nThe last lines of " + log +
                  ":\nreading input\ntoo few classes allocated\nfailing exited with status 1");

    const auto killed = Script(folder, "killed", "printf 'half a line'\nkill -9 $$\n");
    run = RunChildLogged({killed, {}, folder.Text()}, folder.Text());
    EXPECT_EQ(run.result.signal, 9);
    EXPECT_EQ(LastLinesOf(run.log), "half a line\nkilled was ended by signal 9 (Killed)");

    run = RunChildLogged({folder.Text() + "absent", {}, folder.Text()}, folder.Text());
    EXPECT_FALSE(run.result.started);
    EXPECT_NE(LastLinesOf(run.log).find("absent could not be started"), std::string::npos);

    // Nothing printed by a run that did its job: the log stays empty, the message as it is.
    const auto silent = Script(folder, "silent", "exit 0\n");
    run = RunChildLogged({silent, {}, folder.Text()}, folder.Text());
    EXPECT_TRUE(run.Succeeded());
    EXPECT_EQ(run.WithOutput("It failed!"), "It failed!");
}

// A log is made fresh: a link under its name is replaced, never written through; a folder
// under its name keeps the log under its temporary name, and the run still goes on.
TEST(RunChildLogged, WritesNoFileThroughTheLogsName) {
    TempFolder folder;
    TempFolder outside;
    const std::string thesis = outside.Text() + "thesis.tex";
    WriteFile(thesis, "my thesis\n");
    std::filesystem::create_symlink(thesis, folder / "writer.log");
    const auto writer = Script(folder, "writer", "echo banner\ntouch ran\nexit 2\n");
    LoggedRun run = RunChildLogged({writer, {}, folder.Text()}, folder.Text());
    EXPECT_EQ(ReadFile(thesis), "my thesis\n");
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "writer.log"));
    EXPECT_EQ(ReadFile(folder / "writer.log"), "banner\nwriter exited with status 2\n");

    std::filesystem::remove(folder / "writer.log");
    std::filesystem::remove(folder / "ran");
    std::filesystem::create_directory(folder / "writer.log");
    run = RunChildLogged({writer, {}, folder.Text()}, folder.Text());
    EXPECT_EQ(run.result.exitCode, 2);
    EXPECT_TRUE(std::filesystem::exists(folder / "ran"));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "writer.log"));
    EXPECT_NE(run.log, folder.Text() + "writer.log");
    EXPECT_EQ(ReadFile(run.log), "banner\nwriter exited with status 2\n");
    EXPECT_NE(run.FailureMessage("Failed.").find("The last lines of " + run.log),
              std::string::npos);

    // No log at all (a folder that cannot take a file): the child still runs.
    run = RunChildLogged({writer, {}, folder.Text()}, folder.Text() + "missing/");
    EXPECT_EQ(run.result.exitCode, 2);
    EXPECT_TRUE(run.log.empty());
    EXPECT_EQ(run.FailureMessage("Failed."), "Failed.\nwriter exited with status 2");
}

TEST(RunChildLogged, AHugeOutputIsQuotedByItsLastLines) {
    TempFolder folder;
    // Ten megabytes of progress, then the reason.
    const auto chatty = Script(folder, "chatty",
                               "head -c 10485760 /dev/zero | tr '\\0' 'p'\necho\n"
                               "echo 'stopped: the cause'\nexit 1\n");
    const LoggedRun run = RunChildLogged({chatty, {}, folder.Text()}, folder.Text());
    EXPECT_GT(std::filesystem::file_size(run.log), 10485760u);
    const std::string message = run.WithOutput("Failed.");
    EXPECT_TRUE(message.ends_with("\nstopped: the cause\nchatty exited with status 1"))
        << message.substr(0, 200);
    EXPECT_LT(message.size(), 3000u);
}

TEST(ChildRunObserver, WaitsForBlockingRunsOfItsOwnThreadAndPassesTheirStop) {
    TempFolder folder;
    // The child ends only once the observer has been asked to wait; a stopped run is logged so.
    const auto waiter = Script(folder, "waiter",
                               "i=0\nwhile [ ! -f waited ] && [ $i -lt 30000 ]; do sleep 0.01; "
                               "i=$((i+1)); done\n");
    std::vector<std::string> seen;
    bool stop = false;
    ChildRunObserver before =
        SetChildRunObserver([&](ChildRunWatch& watch, const std::function<bool()>& ended) {
            seen.push_back(watch.Program());
            if (stop)
                watch.Stop();
            else
                WriteFile(folder / "waited", "");
            while (!ended())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    EXPECT_TRUE(ChildSucceeded(RunChild({waiter, {}, folder.Text()})));
    EXPECT_EQ(seen, std::vector<std::string>{"waiter"});

    std::filesystem::remove(folder / "waited");
    stop = true;
    const LoggedRun stopped = RunChildLogged({waiter, {}, folder.Text()}, folder.Text());
    EXPECT_TRUE(stopped.result.stopped);
    EXPECT_FALSE(stopped.Succeeded());
    EXPECT_EQ(LastLinesOf(stopped.log), "waiter was stopped before its end");

    // An observer that gives up early leaves the run waited for to its end all the same.
    SetChildRunObserver([&](ChildRunWatch&, const std::function<bool()>&) {});
    WriteFile(folder / "waited", "");
    EXPECT_TRUE(ChildSucceeded(RunChild({waiter, {}, folder.Text()})));

    // Another thread's run waits without reporting.
    SetChildRunObserver([&](ChildRunWatch& watch, const std::function<bool()>&) {
        seen.push_back(watch.Program());
    });
    seen.clear();
    std::thread([&]() { RunChild({Script(folder, "quick", "true\n"), {}, {}}); }).join();
    EXPECT_TRUE(seen.empty());
    SetChildRunObserver(before);
}

#include "app/document/workflow/process_preview.h"
#include "platform/folder_wait.h"
#include "platform/message_box.h"
#include "tests/support/folder_entries.h"
#include "tests/support/hang_guard.h"
#include "tests/support/process_tree.h"
#include "tests/support/stopped_child.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <thread>

using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

// An install root with bin/ as the program folder, stand-ins for the outside programs in
// the root and a saved project in project/.
class PreviewTest : public ::testing::Test {
protected:
    PreviewTest() {
        fs::create_directories(root / "bin");
        fs::create_directories(root / "project");
        WriteFile(root / "project" / "chip.cut", "cut\n");
        WriteFile(root / "project" / "layer1.MSK", "mask\n");
        WriteFile(root / "project" / "temp.in",
                  "struct outf=old.str\nstruct outf=x&touch PWN.str\n");
        WriteFile(root / "project" / "zmesh.zst", "zst\n");
        WriteFile(root / "project" / "notes.txt", "not copied\n");
    }
    void Script(const std::string& name, const std::string& body) {
        WriteFile(root / name, "#!/bin/sh\n" + body);
        fs::permissions(root / name, fs::perms::owner_all);
    }
    std::string ProgramFolder() const { return (root / "bin").string() + "/"; }
    std::string CutPath() const { return (root / "project" / "chip.cut").string(); }
    fs::path Work() const { return root / "project" / "Preview"; }
    // The converter's set in the project folder as the window shows it.
    results::ResultSetStamp Shown() const {
        return results::StampResultSet(
            platform::HeldFolder::Open((root / "project").string() + "/"));
    }
    // Ticks until the preview has moved past the simulator (within the hang guard).
    void RunToEnd(CProcessPreview& preview) {
        const auto done = [&] { return preview.GetStep() == CProcessPreview::Step::Done; };
        testsupport::WaitUntil([&] {
            if (!done())
                preview.Tick();
            return done();
        });
    }
    // Waits for a stand-in's record of one line.
    static bool WaitForFile(const fs::path& path) {
        return testsupport::WaitUntil([&] { return ReadFile(path).ends_with("\n"); });
    }
    // A simulator that adds its process id to "starts" beside the project, records the
    // inputs it finds, waits until the test puts "end" there, records its inputs again and
    // writes its structure.
    std::string WaitingSimulator() const {
        const std::string inputs = "cat chip.cut layer1.MSK temp.in zmesh.zst > ";
        return "echo $$ >> '" + (root / "starts").string() + "'\n" + inputs +
               "inputs.first\ni=0\nwhile [ ! -e '" + (root / "end").string() + "' ] && [ $i -lt " +
               std::to_string(testsupport::HANG_GUARD_SECONDS * 50) +
               " ]; do sleep 0.02; i=$((i+1)); done\n" + inputs +
               "inputs.last\necho s > 'x&touch PWN.str'\n";
    }
    // The refusal of a preview while another is at work in the Preview folder.
    std::string AtWork() const {
        return "Another Preview is at work in the folder \"" + Work().string() +
               "/\": its simulator runs on the files there, which this Preview would replace. "
               "This Preview was not started.\n\nPlease wait until that Preview has ended, "
               "or cancel it in its window, then start the Preview again.";
    }
    TempFolder root;
};

TEST_F(PreviewTest, CopiesRunsTheSimulatorThereAndOpensItsStructure) {
    Script("fabrion", "printf '%s|%s\\n' \"$PWD\" \"$*\" > fabrion.args\n"
                      "echo s > 'x&touch PWN.str'\n");
    Script("VeritaneView", "printf '%s|%s|%s\\n' \"$PWD\" \"$#\" \"$1\" > viewer.log\n");
    platform::ScriptedMessages messages;
    CProcessPreview preview(ProgramFolder());
    preview.StartPreview(CutPath(), Shown());
    for (const char* name : {"chip.cut", "layer1.MSK", "temp.in", "zmesh.zst"})
        EXPECT_TRUE(fs::exists(Work() / name)) << name;
    EXPECT_FALSE(fs::exists(Work() / "notes.txt"));
    RunToEnd(preview);
    EXPECT_EQ(preview.Progress(), 100);
    EXPECT_TRUE(preview.IsHidden());
    EXPECT_EQ(ReadFile(Work() / "fabrion.args"), Work().string() + "|temp.in\n");
    ASSERT_TRUE(WaitForFile(Work() / "viewer.log"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ReadFile(Work() / "viewer.log"), Work().string() + "|1|x&touch PWN.str\n");
    EXPECT_TRUE(messages.Requests().empty());
    EXPECT_FALSE(fs::exists(Work() / "PWN"));
    EXPECT_FALSE(fs::exists(root / "bin" / "fabrion.args"));
    // An existing Preview folder is reused.
    preview.StartPreview(CutPath(), Shown());
    EXPECT_EQ(preview.GetStep(), CProcessPreview::Step::Copied);
}

// Two windows' previews of one project: while the first one's simulator runs, the second is
// refused, with the reason and what to do, before it copies anything, so that the first
// one's simulator reads the inputs it started on to its end and no second simulator runs in
// the folder. Once the first has ended, the second runs on the project as it is then.
TEST_F(PreviewTest, WhileAPreviewsSimulatorRunsAnotherPreviewOfTheProjectIsRefused) {
    Script("fabrion", WaitingSimulator());
    Script("VeritaneView", "true\n");
    platform::ScriptedMessages messages;
    CProcessPreview first(ProgramFolder());
    CProcessPreview second(ProgramFolder());
    first.StartPreview(CutPath(), Shown());
    // The folder is held from the copies on, before the simulator starts.
    EXPECT_EQ(CProcessPreview::AnotherPreviewAtWork(CutPath()), AtWork());
    first.Tick(); // starts the simulator
    ASSERT_TRUE(WaitForFile(root / "starts"));
    const std::string firstDeck = ReadFile(Work() / "temp.in");
    // The second window has saved and converted the project anew.
    const std::string secondDeck = "deposit second\nstruct outf=x&touch PWN.str\n";
    WriteFile(root / "project" / "temp.in", secondDeck);
    WriteFile(root / "project" / "layer1.MSK", "second mask\n");
    // The window refuses before it saves or converts, and the preview refuses again before
    // it copies.
    EXPECT_EQ(CProcessPreview::AnotherPreviewAtWork(CutPath()), AtWork());
    second.StartPreview(CutPath(), Shown());
    EXPECT_EQ(second.GetStep(), CProcessPreview::Step::Done);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{AtWork()});
    EXPECT_EQ(ReadFile(Work() / "temp.in"), firstDeck);
    EXPECT_EQ(ReadFile(Work() / "layer1.MSK"), "mask\n");

    WriteFile(root / "end", "");
    RunToEnd(first);
    EXPECT_EQ(ReadFile(Work() / "inputs.last"), ReadFile(Work() / "inputs.first"));
    EXPECT_EQ(ReadFile(Work() / "inputs.first"), "cut\nmask\n" + firstDeck + "zst\n");
    EXPECT_EQ(ReadFile(root / "starts").find('\n'), ReadFile(root / "starts").size() - 1);

    EXPECT_EQ(CProcessPreview::AnotherPreviewAtWork(CutPath()), "");
    second.StartPreview(CutPath(), Shown());
    ASSERT_EQ(second.GetStep(), CProcessPreview::Step::Copied);
    RunToEnd(second);
    EXPECT_EQ(ReadFile(Work() / "inputs.first"), "cut\nsecond mask\n" + secondDeck + "zst\n");
    EXPECT_EQ(messages.Texts().size(), 1u);
}

// A preview that finds the Preview folder locked (another preview marking it) waits for it,
// saying which folder, with a Cancel: Cancel copies nothing and says nothing more; a wait
// that sees the folder let go goes on.
TEST_F(PreviewTest, APreviewWaitsForTheLockedFolderWithACancel) {
    fs::create_directories(Work());
    platform::ScriptedFolderWaits waits;
    platform::ScriptedMessages messages;
    CProcessPreview preview(ProgramFolder());
    platform::FolderLocks other;
    std::size_t failed = 0;
    ASSERT_EQ(
        other.Lock({Work().string() + "/"}, platform::FolderLocks::Kind::Exclusive, {}, failed), 0);
    waits.cancel = true;
    preview.StartPreview(CutPath(), Shown());
    EXPECT_EQ(preview.GetStep(), CProcessPreview::Step::Done);
    EXPECT_TRUE(testsupport::NamesIn(Work()).empty());
    waits.cancel = false;
    waits.whenWaiting = [&] { other.Release(); };
    preview.StartPreview(CutPath(), Shown());
    EXPECT_EQ(preview.GetStep(), CProcessPreview::Step::Copied);
    EXPECT_TRUE(fs::exists(Work() / "temp.in"));
    const std::string wait = platform::FolderWaitLine(Work().string() + "/");
    EXPECT_EQ(waits.Texts(), (std::vector<std::string>{wait, wait}));
    EXPECT_TRUE(messages.Texts().empty());
}

// A preview whose folder's lock file is removed while its simulator runs may have had its
// inputs replaced by another preview that found the folder free: it stops its simulator,
// opens nothing and says why.
TEST_F(PreviewTest, APreviewWhoseLockFileGoesStopsItsSimulatorAndOpensNothing) {
    Script("fabrion", WaitingSimulator());
    Script("VeritaneView", "touch viewer.log\n");
    platform::ScriptedMessages messages;
    CProcessPreview preview(ProgramFolder());
    preview.StartPreview(CutPath(), Shown());
    preview.Tick();
    ASSERT_TRUE(WaitForFile(root / "starts"));
    const int simulator = std::stoi(ReadFile(root / "starts"));
    fs::remove(Work() / ".tessary-lock");
    preview.Tick();
    EXPECT_EQ(preview.GetStep(), CProcessPreview::Step::Done);
    EXPECT_TRUE(testsupport::ProcessGone(simulator));
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{
                  "The Preview's simulator was stopped: the folder's lock file \"" +
                  Work().string() +
                  "/.tessary-lock\" was removed or replaced while the simulator ran there, so "
                  "that another run may have written the folder meanwhile. Its results are not "
                  "shown; please start the Preview again."});
    EXPECT_FALSE(fs::exists(Work() / "inputs.last"));
    EXPECT_FALSE(fs::exists(Work() / "viewer.log"));
}

// The Preview folder moved away, and a new one made at its name, once the preview has locked
// and marked it, among its copies, or before its simulator starts: the preview ends in the
// folder it marked (its copies, the simulator's run and log, the viewer), leaves no temporary
// there, and touches nothing in the new folder.
TEST_F(PreviewTest, APreviewWhoseFolderIsMovedEndsInTheFolderItMarked) {
    Script("fabrion", "pwd -P > fabrion.where\necho s > 'x&touch PWN.str'\n");
    Script("VeritaneView", "echo \"$1\" > viewer.log\n");
    const std::vector<std::string> inputs = {"chip.cut", "layer1.MSK", "temp.in", "zmesh.zst"};
    const struct {
        const char* where;
        std::size_t step; // the step the preview is stopped at; 0: once it has copied
    } cases[] = {
        {"once the folder is locked, before it is marked", 1},
        {"once the folder is marked, before the first copy", 2},
        {"among the copies", 4},
        {"before the simulator starts", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        fs::remove_all(Work());
        const fs::path moved = root / ("moved " + std::to_string(c.step));
        const testsupport::Entries newFolder = {{"temp.in", "new folder's\n"},
                                                {"x&touch PWN.str", "new folder's\n"}};
        const auto moveAway = [&] {
            fs::rename(Work(), moved);
            fs::create_directory(Work());
            for (const auto& [name, text] : newFolder)
                WriteFile(Work() / name, text);
        };
        platform::ScriptedMessages messages;
        CProcessPreview preview(ProgramFolder());
        const results::ResultSetStamp shown = Shown();
        // Runs the preview to its end and waits for the viewer's record, in either folder.
        const auto finish = [&] {
            RunToEnd(preview);
            testsupport::WaitUntil([&] {
                return ReadFile(moved / "viewer.log").ends_with("\n") ||
                       fs::exists(Work() / "viewer.log");
            });
            return messages.Texts().empty();
        };
        int status = -1;
        if (c.step == 0) {
            preview.StartPreview(CutPath(), shown);
            moveAway();
            status = finish() ? 0 : 1;
        } else {
            status = testsupport::RunStoppedAt(
                "TESSARY_TEST_STOP_AT_PREVIEW_STEP", c.step,
                [&] {
                    preview.StartPreview(CutPath(), shown);
                    return finish();
                },
                moveAway);
        }
        EXPECT_EQ(status, 0);
        EXPECT_EQ(testsupport::EntriesIn(Work()), newFolder);
        EXPECT_FALSE(fs::exists(Work() / platform::kFolderLockFileName));
        for (const std::string& name : inputs)
            EXPECT_EQ(ReadFile(moved / name), ReadFile(root / "project" / name)) << name;
        EXPECT_EQ(ReadFile(moved / "fabrion.where"), fs::canonical(moved).string() + "\n");
        EXPECT_EQ(ReadFile(moved / "x&touch PWN.str"), "s\n");
        EXPECT_EQ(ReadFile(moved / "viewer.log"), "x&touch PWN.str\n");
        std::set<std::string> expected(inputs.begin(), inputs.end());
        expected.insert({"fabrion.where", "fabrion.log", "x&touch PWN.str", "viewer.log"});
        EXPECT_EQ(testsupport::NamesIn(moved), expected);
    }
}

// A simulator that wrote its structure and then failed or was killed has no result: no
// viewer, and a message with the reason and the end of its log.
TEST_F(PreviewTest, ASimulatorThatFailsAfterWritingItsStructureStartsNoViewer) {
    Script("VeritaneView", "echo \"$1\" >> viewer.log\n");
    const std::string writeStructure = "echo s > 'x&touch PWN.str'\necho 'fabrion: step 7' >&2\n";
    const struct {
        std::string ending;
        std::string reason;
    } cases[] = {
        {"exit 1\n", "fabrion exited with status 1"},
        {"kill -KILL $$\n", "fabrion was ended by signal 9 (Killed)"},
    };
    CProcessPreview preview(ProgramFolder());
    int failures = 0;
    preview.SetFailureHandler([&]() { ++failures; });
    for (const auto& c : cases) {
        platform::ScriptedMessages messages;
        Script("fabrion", writeStructure + c.ending);
        preview.StartPreview(CutPath(), Shown());
        RunToEnd(preview);
        ASSERT_EQ(messages.Texts().size(), 1u) << c.reason;
        const std::string text = messages.Texts()[0];
        // The log ends with the reason of the failure, which is not repeated.
        EXPECT_TRUE(text.starts_with("The process simulator failed on temp.in in " +
                                     Work().string() + "/; the viewer is not started!\n\n"))
            << text;
        EXPECT_TRUE(text.ends_with("fabrion.log:\nfabrion: step 7\n" + c.reason)) << text;
        EXPECT_TRUE(fs::exists(Work() / "x&touch PWN.str"));
    }
    EXPECT_EQ(failures, 2);
    // The same simulator ending well opens its structure, and only that run started the
    // viewer.
    platform::ScriptedMessages messages;
    Script("fabrion", writeStructure + "exit 0\n");
    preview.StartPreview(CutPath(), Shown());
    RunToEnd(preview);
    ASSERT_TRUE(WaitForFile(Work() / "viewer.log"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ReadFile(Work() / "viewer.log"), "x&touch PWN.str\n");
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(failures, 2);
}

TEST_F(PreviewTest, ProgressCyclesWhileTheSimulatorRunsAndCloseEndsOnlyIt) {
    Script("fabrion", "exec sleep 30\n");
    Script("VeritaneView", "touch viewer.log\n");
    platform::ScriptedMessages messages;
    // Another program of the same name, not started by the preview.
    fs::create_directories(root / "other");
    fs::copy_file(root / "fabrion", root / "other" / "fabrion");
    std::string error;
    int other = platform::StartChild({(root / "other" / "fabrion").string(), {}, {}}, &error);
    ASSERT_GT(other, 0) << error;

    CProcessPreview preview(ProgramFolder());
    preview.StartPreview(CutPath(), Shown());
    preview.Tick(); // starts the simulator
    std::vector<int> progress;
    for (int k = 0; k < 11; ++k) {
        preview.Tick();
        progress.push_back(preview.Progress());
    }
    EXPECT_EQ(progress, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 0, 10}));
    preview.Close();
    EXPECT_EQ(preview.GetStep(), CProcessPreview::Step::Done);
    preview.Tick();
    EXPECT_FALSE(fs::exists(Work() / "viewer.log"));
    // The user stopped the run: that is no failure to report.
    EXPECT_TRUE(messages.Texts().empty());

    platform::ChildResult result;
    platform::WaitForChild(other, 0, result);
    EXPECT_FALSE(result.finished); // still running
    ::kill(other, SIGKILL);
    platform::WaitForChild(other, -1, result);
}

TEST_F(PreviewTest, UnsavedProjectMissingProgramsAndStaleStructureGiveMessages) {
    platform::ScriptedMessages messages;
    CProcessPreview preview(ProgramFolder());
    // Every failure closes the window before its message shows.
    std::vector<std::size_t> messagesAtFailure;
    preview.SetFailureHandler([&]() { messagesAtFailure.push_back(messages.Texts().size()); });
    preview.StartPreview("", {});
    EXPECT_TRUE(preview.IsHidden());
    preview.StartPreview(CutPath(), Shown());
    preview.Tick();
    // No simulator, then a simulator that ends without writing its structure, with its
    // reason, beside an old structure file.
    Script("fabrion", "echo 'fabrion: no licence' >&2\n");
    fs::create_directories(Work());
    WriteFile(Work() / "x&touch PWN.str", "old\n");
    preview.StartPreview(CutPath(), Shown());
    RunToEnd(preview);
    // A structure of this run without a viewer.
    Script("fabrion", "echo s > 'x&touch PWN.str'\n");
    preview.StartPreview(CutPath(), Shown());
    RunToEnd(preview);
    ASSERT_EQ(messages.Requests().size(), 4u);
    EXPECT_EQ(messages.Texts()[0], "Please save the project first!");
    EXPECT_NE(messages.Texts()[1].find("fabrion"), std::string::npos);
    EXPECT_NE(messages.Texts()[2].find("x&touch PWN.str"), std::string::npos);
    EXPECT_TRUE(messages.Texts()[2].ends_with("fabrion.log:\nfabrion: no licence"))
        << messages.Texts()[2];
    EXPECT_NE(messages.Texts()[3].find("VeritaneView"), std::string::npos);
    EXPECT_EQ(messagesAtFailure, (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_EQ(preview.GetStep(), CProcessPreview::Step::Done);
}

// A set that a run replaced since it was shown is not copied: the preview says why and how
// to go on, and the Preview folder gets none of its files.
TEST_F(PreviewTest, ASetReplacedSinceItWasShownIsNotCopied) {
    platform::ScriptedMessages messages;
    CProcessPreview preview(ProgramFolder());
    const results::ResultSetStamp shown = Shown();
    WriteFile(root / "project" / "zmesh.zst.new", "another run's planes\n");
    fs::rename(root / "project" / "zmesh.zst.new", root / "project" / "zmesh.zst");
    preview.StartPreview(CutPath(), shown);
    EXPECT_EQ(preview.GetStep(), CProcessPreview::Step::Done);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0],
              "Copy Files Failed for Preview!!!\nThe converter's results in " +
                  (root / "project").string() +
                  "/ changed since they were shown: another run has replaced or is replacing "
                  "them. Please start the Preview again: it converts the project anew and "
                  "shows that result.");
    EXPECT_TRUE(testsupport::NamesIn(Work()).empty());
}

// A copy or a work folder that cannot be made is named with the reason: a file or a FIFO
// in the work folder's place.
TEST_F(PreviewTest, WhatCannotBeWrittenIsNamedWithTheReason) {
    platform::ScriptedMessages messages;
    CProcessPreview preview(ProgramFolder());
    fs::create_directories(Work() / "temp.in");
    WriteFile(Work() / "temp.in" / "inside", "a file in a folder in the copy's place\n");
    preview.StartPreview(CutPath(), Shown());
    fs::remove_all(Work());
    WriteFile(Work(), "a file in the work folder's place\n");
    preview.StartPreview(CutPath(), Shown());
    fs::remove(Work());
    ASSERT_EQ(::mkfifo(Work().c_str(), 0600), 0);
    preview.StartPreview(CutPath(), Shown()); // never waits on the FIFO
    ASSERT_EQ(messages.Texts().size(), 3u);
    const std::string copyFailed =
        "Copy Files Failed for Preview!!!\n" + (Work() / "temp.in").string() + ": ";
    EXPECT_TRUE(messages.Texts()[0].starts_with(copyFailed)) << messages.Texts()[0];
    EXPECT_GT(messages.Texts()[0].size(), copyFailed.size());
    EXPECT_EQ(messages.Texts()[1], "Create Work Directory Failed!!!\n" + Work().string() +
                                       ": a file stands at the name, not a folder; please "
                                       "remove or rename it");
    EXPECT_EQ(messages.Texts()[2], "Create Work Directory Failed!!!\n" + Work().string() +
                                       ": a FIFO stands at the name, not a folder; please "
                                       "remove or rename it");
}

// A link planted as the Preview folder is refused with the reason: no copy, deck or log
// goes into the folder it names, and nothing there is removed; the copies of a private
// project file open to no one the file was closed to.
TEST_F(PreviewTest, APreviewFolderThatIsALinkIsRefusedAndCopiesKeepTheirClosure) {
    Script("fabrion", "echo s > 'x&touch PWN.str'\n");
    fs::create_directories(root / "elsewhere");
    WriteFile(root / "elsewhere" / "x&touch PWN.str", "their structure\n");
    WriteFile(root / "elsewhere" / "temp.in", "their deck\n");
    fs::create_directory_symlink(root / "elsewhere", Work());
    platform::ScriptedMessages messages;
    CProcessPreview preview(ProgramFolder());
    preview.StartPreview(CutPath(), Shown());
    RunToEnd(preview);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "Create Work Directory Failed!!!\n" + Work().string() +
                                       ": a link stands at the name, not a folder; please "
                                       "remove or rename it");
    EXPECT_TRUE(fs::is_symlink(Work()));
    EXPECT_EQ(testsupport::NamesIn(root / "elsewhere").size(), 2u);
    EXPECT_EQ(ReadFile(root / "elsewhere" / "x&touch PWN.str"), "their structure\n");
    EXPECT_EQ(ReadFile(root / "elsewhere" / "temp.in"), "their deck\n");

    fs::remove(Work());
    fs::permissions(root / "project" / "chip.cut", fs::perms::owner_read | fs::perms::owner_write);
    preview.StartPreview(CutPath(), Shown());
    EXPECT_EQ(preview.GetStep(), CProcessPreview::Step::Copied);
    EXPECT_EQ(fs::status(Work() / "chip.cut").permissions() &
                  (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
}

} // namespace

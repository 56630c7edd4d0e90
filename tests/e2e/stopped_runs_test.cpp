// A run the window ends (its Cancel, or a signal to the window, which stops every run alike)
// leaves nothing of its own behind and takes nothing else: the window gives each console
// program a token of its own, removes the temporaries of that token once the run has ended
// and its own answer file, and no file named like a result, which another process may have put
// there meanwhile. The real programs are paused by a test hook where they hold their results
// under their temporary names, and stopped as the window stops them.
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "platform/child_log.h"
#include "platform/child_run_watch.h"
#include "platform/fresh_file.h"
#include "platform/message_box.h"
#include "platform/run_temporary_name.h"
#include "tests/support/folder_entries.h"
#include "tests/support/paused_run.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::BinFolder;
using testsupport::FixtureFolder;
using testsupport::PauseAtRename;
using testsupport::PausedRunObserver;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

const fs::path DEMO = fs::path(FixtureFolder()) / "../examples/demo";
const std::set<std::string> DEMO_FILES = {"demo.gds", "demo.cut", "demo_polygon.txt", "temp.in"};

// The demo project in `folder`, with the converter's answers in "answers.txt".
void WriteDemo(const fs::path& folder) {
    for (const std::string& name : DEMO_FILES)
        fs::copy_file(DEMO / name, folder / name);
    WriteFile(folder / "answers.txt", "demo.cut\nn\n\n\n\n\n\n");
}

// The token of the run temporaries in `folder`; none when there are none.
std::optional<std::string> TemporaryToken(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        platform::RunTemporaryParts parts;
        if (platform::ParseRunTemporaryName(entry.path().filename().string(), parts))
            return parts.token;
    }
    return std::nullopt;
}

} // namespace

// A console program takes the token given to it only from its parent, in the form a token is
// drawn: a variable left in a shell, naming another process, or holding no such token, gives
// it none.
TEST(StoppedRun, AConsoleProgramTakesAGivenTokenOnlyFromItsParent) {
    const std::string token = platform::DrawRunToken();
    ASSERT_TRUE(platform::IsRunToken(token));
    struct Case {
        const char* name;
        std::string value;
        bool taken;
    };
    const Case cases[] = {
        {"from its parent", std::to_string(::getpid()) + ":" + token, true},
        {"naming another process", "1:" + token, false},
        {"holding a process id", std::to_string(::getpid()) + ":1234", false},
        {"holding a word", std::to_string(::getpid()) + ":backup0001", false},
    };
    const PauseAtRename pause(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteDemo(folder.Path());
        const std::string oltrane = BinFolder() + "oltrane";
        const pid_t run = ::fork();
        if (run == 0) {
            ::setenv(platform::kRunTokenVariable, c.value.c_str(), 1);
            if (::chdir(folder.Text().c_str()) != 0 || !std::freopen("answers.txt", "r", stdin) ||
                !std::freopen("/dev/null", "w", stdout))
                ::_exit(127);
            ::execl(oltrane.c_str(), oltrane.c_str(), nullptr);
            ::_exit(127);
        }
        const bool paused = testsupport::StoppedChildOf(::getpid(), "oltrane") == run;
        const std::optional<std::string> used = TemporaryToken(folder.Path());
        ::kill(run, SIGKILL);
        ::waitpid(run, nullptr, 0);
        ASSERT_TRUE(paused);
        ASSERT_TRUE(used.has_value());
        EXPECT_EQ(*used == token, c.taken) << *used;
        EXPECT_TRUE(platform::IsRunToken(*used)) << *used;
    }
}

// The door of every console run the window waits for: the converter, paused with its results
// under their temporary names and stopped as the window stops a run, leaves no temporary once
// it has ended. Of the names of its token, only a file of the user with no other name is the
// run's; a link, a folder or a second name of a file there stays, as does another run's
// temporary.
TEST(StoppedRun, AStoppedConsoleRunLeavesNoTemporaryAndTakesNothingElse) {
    TempFolder folder;
    WriteDemo(folder.Path());
    WriteFile(folder / "notes.txt", "the user's notes\n");
    const std::string token = platform::DrawRunToken();
    const auto ofRun = [&](const std::string& stem, const std::string& runToken) {
        return folder / (stem + ".oltrane-" + runToken + ".part");
    };
    fs::create_symlink(folder / "notes.txt", ofRun("link.txt", token));
    fs::create_directory(ofRun("folder.txt", token));
    fs::create_hard_link(folder / "notes.txt", ofRun("second.txt", token));
    WriteFile(ofRun("other.txt", platform::DrawRunToken()), "another run's\n");
    const testsupport::Entries planted = testsupport::EntriesIn(folder.Path());

    bool held = false;
    {
        const PauseAtRename pause(1);
        const PausedRunObserver observer([&](platform::ChildRunWatch& watch) {
            held = fs::exists(ofRun("zmesh.zst", token));
            watch.Stop();
        });
        const testsupport::AnswerFile answered(folder / "answers.txt");
        platform::ChildProgram oltrane{BinFolder() + "oltrane", {}, folder.Text()};
        oltrane.stdinDescriptor = answered.Descriptor();
        oltrane.runToken = token;
        const platform::LoggedRun run = platform::RunChildLogged(oltrane, folder.Text());
        EXPECT_TRUE(run.result.stopped);
        EXPECT_FALSE(run.Succeeded());
    }
    EXPECT_TRUE(held);
    testsupport::Entries left = testsupport::EntriesIn(folder.Path());
    EXPECT_TRUE(left.erase("oltrane.log"));
    EXPECT_EQ(left, planted);
}

// "3D save and cut" cancelled while the real converter holds its results under their
// temporary names, before its first rename or after some renames, while another process puts
// files named like results in the folder: those stay as they were, and so do the results the
// converter put in place before its stop (no result without their markers, cleared by the next
// conversion); the answer file and the converter's temporaries go, and the window shows no
// result and says nothing.
TEST(StoppedRun, ACancelledConversionLeavesWhatOthersPutInTheFolder) {
    for (const int rename : {1, 4}) {
        SCOPED_TRACE("paused before rename " + std::to_string(rename));
        TempFolder folder, profile;
        WriteDemo(folder.Path());
        fs::create_directories(profile / "bin");
        fs::create_symlink(BinFolder() + "oltrane", profile / "bin/oltrane");
        GetTessaryApp().SetExeDir(profile.Text() + "bin/");
        GetTessaryApp().SetProfilePath(profile.Text() + "Tessary.ini");
        platform::ScriptedMessages messages;
        CKORVEXDoc document(GetTessaryApp());
        GetTessaryApp().SetDocument(&document);
        ASSERT_TRUE(document.OnOpenDocument(folder.Text() + "demo.cut"));

        const std::set<std::string> others = {"geo11.in", "layer9.dat", "demo_mask7.msk",
                                              "layer1_ixz1.txt"};
        // The results the converter put in place before its stop: neither the project's files
        // nor the run's answer file and temporaries, nor the window's log under its own.
        testsupport::Entries placed;
        const auto isPlacedResult = [&](const std::string& name) {
            platform::RunTemporaryParts parts;
            return !DEMO_FILES.contains(name) && name != "answers.txt" && name != "inp.txt" &&
                   !platform::ParseRunTemporaryName(name, parts) &&
                   !platform::ParseSideFileName(name);
        };
        bool converting = false;
        {
            const PauseAtRename pause(rename);
            const PausedRunObserver observer([&](platform::ChildRunWatch& watch) {
                converting = fs::exists(folder / "inp.txt") && TemporaryToken(folder.Path());
                for (const auto& [name, bytes] : testsupport::EntriesIn(folder.Path()))
                    if (isPlacedResult(name) && !others.contains(name))
                        placed.emplace(name, bytes);
                for (const std::string& name : others)
                    WriteFile(folder / name, "another process's " + name + "\n");
                watch.Stop();
            });
            EXPECT_FALSE(document.RunOltrane(document.cutFile, false));
        }
        GetTessaryApp().SetDocument(nullptr);
        GetTessaryApp().SetExeDir({});
        GetTessaryApp().SetProfilePath({});

        EXPECT_TRUE(converting);
        EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
        EXPECT_FALSE(document.HasCutResults());
        EXPECT_TRUE(document.cutPlanes.lines.empty());
        testsupport::Entries left = testsupport::EntriesIn(folder.Path());
        for (const std::string& name : others)
            EXPECT_EQ(left[name], "another process's " + name + "\n") << name;
        EXPECT_FALSE(TemporaryToken(folder.Path())) << *TemporaryToken(folder.Path());
        EXPECT_FALSE(left.contains("inp.txt"));
        // What the converter put in place before its stop is as it left it.
        EXPECT_EQ(placed.empty(), rename == 1);
        for (const auto& [name, bytes] : placed)
            EXPECT_EQ(left[name], bytes) << name;
    }
}

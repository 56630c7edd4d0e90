// A console run ended by SIGTERM, SIGINT or SIGHUP at any removal or rename of its files (a
// temporary given up for a file found at its name, an earlier marker removed, a result put
// in place) removes its temporaries, says that it was ended and by which signal, and ends by
// that signal; a file that another process put at one of its temporary names stays. The
// real programs are paused by a test hook just before each removal and each rename in turn
// of a run over their earlier results, and signalled there; so are runs under a low limit of
// descriptors, on file systems with and without file handles.
#include "tests/support/folder_entries.h"
#include "tests/support/guarded_run.h"
#include "tests/support/many_layer_project.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <sys/wait.h>
#include <vector>

using testsupport::Entries;
using testsupport::EntriesIn;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

namespace fs = std::filesystem;

constexpr int kLayers = 24;

struct ProgramCase {
    const char* program;
    std::function<void(const fs::path&)> inputs;
    std::string answers;
};

const std::vector<ProgramCase>& ProgramCases() {
    static const std::vector<ProgramCase> cases = {
        {"oltrane",
         [](const fs::path& folder) { testsupport::WriteManyLayerProject(folder, kLayers); },
         "many.cut\nn\n\n"},
        {"varnel3d", [](const fs::path&) {}, std::string(17, '\n')},
        {"varnel2d", [](const fs::path&) {}, std::string(11, '\n') + "nmos\n\n"},
    };
    return cases;
}

// The hooks that pause a run before its n-th removal or rename.
constexpr const char* kHooks[] = {"TESSARY_TEST_STOP_AT_REMOVAL", "TESSARY_TEST_STOP_AT_RENAME"};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::vector<std::string> TemporariesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : EntriesIn(folder))
        if (name.ends_with(".part"))
            names.push_back(name);
    return names;
}

// The temporaries in `folder` that are none of a killed run's `leftovers`.
std::vector<std::string> OwnTemporaries(const fs::path& folder,
                                        const std::vector<std::string>& leftovers) {
    std::vector<std::string> own = TemporariesIn(folder);
    std::erase_if(own, [&](const std::string& name) {
        return std::find(leftovers.begin(), leftovers.end(), name) != leftovers.end();
    });
    return own;
}

const std::string FOREIGN = "another process's file\n";

// Puts another process's file at the temporary name `name` in `folder`, as a new file.
void ReplaceWithForeignFile(const fs::path& folder, const std::string& name) {
    WriteFile(folder / "foreign.new", FOREIGN);
    fs::rename(folder / "foreign.new", folder / name);
}

TEST(EndedRuns, ASignalAtAnyRemovalOrRenameLeavesNoTemporaryOfTheRun) {
    for (const ProgramCase& c : ProgramCases()) {
        TempFolder earlier, scratch;
        c.inputs(earlier.Path());
        WriteFile(scratch / "answers.txt", c.answers);
        ASSERT_EQ(testsupport::RunWithAnswers(c.program, {}, earlier.Path(), c.answers).exitCode, 0)
            << c.program;
        int signalled = 0;
        for (const char* hook : kHooks)
            for (long point = 1;; ++point) {
                const int signal = kSignals[signalled % 3];
                SCOPED_TRACE(std::string(c.program) + ", " + hook + "=" + std::to_string(point) +
                             ", " + sigabbrev_np(signal));
                TempFolder folder;
                fs::copy(earlier.Path(), folder.Path(), fs::copy_options::recursive);
                const pid_t run = testsupport::StartGuarded(
                    c.program, {}, folder.Path(), {.path = scratch / "answers.txt"},
                    scratch / "output.txt", {.variables = {{hook, std::to_string(point)}}});
                int status = 0;
                ASSERT_EQ(waitpid(run, &status, WUNTRACED), run);
                if (!WIFSTOPPED(status)) {
                    // Past the last such point: the run has put its results in place.
                    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                        << ReadFile(scratch / "output.txt");
                    EXPECT_GT(point, 1) << "no such point in the run";
                    break;
                }
                const std::vector<std::string> temporaries = TemporariesIn(folder.Path());
                ++signalled;
                if (temporaries.empty()) {
                    // Stopped after its last rename, with no temporary left: the run ends by
                    // the signal, saying so, with its set whole in place.
                    const Entries placed = EntriesIn(folder.Path());
                    kill(run, signal);
                    kill(run, SIGCONT);
                    const auto outcome = testsupport::FinishGuarded(run, scratch / "output.txt");
                    EXPECT_EQ(outcome.signal, signal) << outcome.output;
                    EXPECT_TRUE(testsupport::Says(
                        outcome, std::string("the run was ended (SIG") + sigabbrev_np(signal) +
                                     ") while it put its results in place; every result is in "
                                     "place, and the set stands whole"))
                        << outcome.output;
                    EXPECT_EQ(EntriesIn(folder.Path()), placed);
                    break;
                }
                ReplaceWithForeignFile(folder.Path(), temporaries.front());
                kill(run, signal);
                kill(run, SIGCONT);
                const auto outcome = testsupport::FinishGuarded(run, scratch / "output.txt");
                EXPECT_EQ(outcome.signal, signal) << outcome.output;
                EXPECT_TRUE(testsupport::Says(outcome, std::string("the run was ended (SIG") +
                                                           sigabbrev_np(signal) + ")"))
                    << outcome.output;
                EXPECT_EQ(TemporariesIn(folder.Path()),
                          std::vector<std::string>{temporaries.front()});
                EXPECT_EQ(ReadFile(folder / temporaries.front()), FOREIGN);
            }
        EXPECT_GT(signalled, 3) << c.program;
    }
}

// Past the descriptor reserve (a limit of 16 or 64 descriptors) a run holds its temporaries
// by no descriptor: by their handles or, where the file system gives none, by their size and
// modification time as written. A run over a killed run's leftovers, paused just before it
// removes the leftover of its tenth result, with the temporaries of nine written, and ended
// there by a signal, removes every one of them, says so, and ends by that signal. One that
// another process rewrote in place meanwhile is still the run's file by its handle; known by
// its stamp, it cannot be told from a file that took its number, stays, and is named.
TEST(EndedRuns, ASignalPastTheDescriptorReserveRemovesEveryTemporary) {
    constexpr int kStopAt = 10;
    TempFolder scratch;
    const std::string answers = "many.cut\nn\n\n";
    WriteFile(scratch / "answers.txt", answers);
    const struct {
        const char* name;
        std::map<std::string, std::string> variables;
    } fileSystems[] = {
        {"with file handles", {}},
        {"without file handles", testsupport::Preloading(TESSARY_HANDLES_FAILING)},
    };
    for (const auto& fileSystem : fileSystems)
        for (const rlim_t limit : {16, 64})
            for (const int signal : kSignals)
                for (const bool rewritten : {false, true}) {
                    SCOPED_TRACE(std::string(fileSystem.name) + ", " + std::to_string(limit) + ":" +
                                 std::to_string(limit) + " descriptors, " + sigabbrev_np(signal) +
                                 (rewritten ? ", a temporary rewritten in place" : ""));
                    TempFolder folder;
                    testsupport::WriteManyLayerProject(folder.Path(), kLayers);
                    const auto killed = testsupport::RunWithAnswers(
                        "oltrane", {}, folder.Path(), answers,
                        {.variables = {{"TESSARY_TEST_KILL_AT_RENAME", "1"}}});
                    ASSERT_EQ(killed.signal, SIGKILL) << killed.output;
                    const std::vector<std::string> leftovers = TemporariesIn(folder.Path());
                    testsupport::GuardedSettings settings{.descriptorLimit = limit,
                                                          .variables = fileSystem.variables};
                    settings.variables["TESSARY_TEST_STOP_AT_REMOVAL"] = std::to_string(kStopAt);
                    const pid_t run = testsupport::StartGuarded("oltrane", {}, folder.Path(),
                                                                {.path = scratch / "answers.txt"},
                                                                scratch / "output.txt", settings);
                    int status = 0;
                    ASSERT_EQ(waitpid(run, &status, WUNTRACED), run);
                    ASSERT_TRUE(WIFSTOPPED(status)) << ReadFile(scratch / "output.txt");
                    const std::vector<std::string> own = OwnTemporaries(folder.Path(), leftovers);
                    EXPECT_EQ(own.size(), kStopAt - 1u);
                    ASSERT_FALSE(own.empty());
                    if (rewritten)
                        std::ofstream(folder / own.front(), std::ios::app) << "another writer\n";
                    const bool stays = rewritten && !fileSystem.variables.empty();
                    kill(run, signal);
                    kill(run, SIGCONT);
                    const auto outcome = testsupport::FinishGuarded(run, scratch / "output.txt");
                    EXPECT_EQ(outcome.signal, signal) << outcome.output;
                    const std::string ended =
                        std::string("the run was ended (SIG") + sigabbrev_np(signal) + "); ";
                    EXPECT_TRUE(testsupport::Says(
                        outcome,
                        ended + (stays ? "of its temporary files, these could not be removed: "
                                       : "its temporary files are removed")))
                        << outcome.output;
                    EXPECT_EQ(testsupport::Says(outcome, own.front()), stays) << outcome.output;
                    EXPECT_EQ(OwnTemporaries(folder.Path(), leftovers),
                              stays ? std::vector<std::string>{own.front()}
                                    : std::vector<std::string>{});
                }
}

} // namespace

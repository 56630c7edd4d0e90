// A run killed while it puts its results in place never leaves a mix of two runs' results
// that passes for one set: the next run of any console program in that folder, even one
// that stops at once, completes the set from the finished temporaries, or, where it
// cannot, leaves no success marker and says that the last run was interrupted. Every
// program puts its success marker in place last. The leftover sweep takes only the
// temporaries of the results a run writes.
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

using testsupport::BinFolder;
using testsupport::FixtureFolder;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

namespace fs = std::filesystem;

const fs::path DEMO = fs::path(FixtureFolder()) / "../examples/demo";
const std::string JOURNAL_START = "tessary-renames.";

// Every entry of a folder: a file by its bytes, anything else by its kind.
using Entries = std::map<std::string, std::string>;

Entries EntriesIn(const fs::path& folder) {
    Entries entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const fs::file_status status = entry.symlink_status();
        entries[entry.path().filename().string()] =
            fs::is_regular_file(status) ? ReadFile(entry.path())
                                        : "<kind " + std::to_string(int(status.type())) + ">";
    }
    return entries;
}

// The names of `after` that `before` lacks or holds with other bytes.
std::vector<std::string> Changed(const Entries& before, const Entries& after) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : after)
        if (!before.contains(name) || before.at(name) != bytes)
            names.push_back(name);
    return names;
}

struct Outcome {
    int exitCode = -1; // -1 when ended by a signal
    int signal = 0;
    std::string output;
};

// Starts a program of build/bin in `folder`, standard input from `scratch`/answers.txt and
// output to `scratch`/output.txt; killed at the given point of its renames when `killAt`
// is not negative.
pid_t Start(const std::string& program, const std::vector<std::string>& args,
            const fs::path& folder, const fs::path& scratch, long killAt) {
    const std::string path = BinFolder() + program;
    std::vector<std::string> words{path};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int in = open((scratch / "answers.txt").c_str(), O_RDONLY);
        const int out = open((scratch / "output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0 ||
            chdir(folder.c_str()) != 0)
            _exit(127);
        if (killAt >= 0)
            setenv("TESSARY_TEST_KILL_AT_RENAME", std::to_string(killAt).c_str(), 1);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    return child;
}

Outcome Finish(pid_t child, const fs::path& scratch) {
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            WIFSIGNALED(status) ? WTERMSIG(status) : 0, ReadFile(scratch / "output.txt")};
}

Outcome RunIn(const std::string& program, const std::vector<std::string>& args,
              const fs::path& folder, const std::string& answers, long killAt = -1) {
    TempFolder scratch;
    WriteFile(scratch / "answers.txt", answers);
    return Finish(Start(program, args, folder, scratch.Path(), killAt), scratch.Path());
}

void CopyDemo(const fs::path& folder) {
    for (const char* name : {"demo.cut", "demo_polygon.txt"})
        fs::copy_file(DEMO / name, folder / name);
}

void CopyFolder(const fs::path& from, const fs::path& to) {
    for (const auto& entry : fs::directory_iterator(from))
        fs::copy_file(entry.path(), to / entry.path().filename());
}

const std::string SQUARE_POINTS = "0 0\n1 0\n1 1\n0 1\n0 0\n";

bool IsTemporaryOrJournal(const std::string& name) {
    return name.ends_with(".part") || name.starts_with(JOURNAL_START);
}

TEST(SuccessMarkers, EveryProgramPutsItsMarkerLastAndTheNextRunCompletesAKilledSet) {
    struct Case {
        const char* name;
        const char* program;
        std::string answers;
        std::function<void(const fs::path&)> inputs;
        std::vector<std::string> lastRenames; // in their order
        // A run of any program that stops at once, in the same folder.
        const char* nextProgram;
        std::vector<std::string> nextArgs;
    };
    const std::vector<Case> cases = {
        {"oltrane, mask decks",
         "oltrane",
         "demo.cut\nn\n\n",
         CopyDemo,
         {"viewlayer.gnu", "zmesh.zst"},
         "oltrane",
         {}},
        {"oltrane, plots only",
         "oltrane",
         "demo.cut\ny\n\n",
         CopyDemo,
         {"viewlayer.gnu"},
         "oltrane",
         {"-?"}},
        {"varnel2d",
         "varnel2d",
         std::string(11, '\n') + "nmos\n\n",
         [](const fs::path&) {},
         {"geoX.in"},
         "varnel2d",
         {}},
        {"varnel3d",
         "varnel3d",
         std::string(17, '\n'),
         [](const fs::path&) {},
         {"zmesh.zst"},
         "pelmora",
         {}},
        {"holesep_driver",
         "holesep_driver",
         "",
         [](const fs::path& f) { WriteFile(f / "tmp.txt", SQUARE_POINTS); },
         {"fort.911"},
         "trovik",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder reference;
        c.inputs(reference.Path());
        const Entries inputs = EntriesIn(reference.Path());
        ASSERT_EQ(RunIn(c.program, {}, reference.Path(), c.answers).exitCode, 0);
        const Entries results = EntriesIn(reference.Path());
        const long renames = long(Changed(inputs, results).size());
        ASSERT_GT(renames, 1);

        for (std::size_t last = 1; last <= c.lastRenames.size(); ++last) {
            // Killed just before the rename that `last` renames from the end begins with.
            TempFolder folder;
            c.inputs(folder.Path());
            const Outcome killed =
                RunIn(c.program, {}, folder.Path(), c.answers, renames - long(last) + 1);
            ASSERT_EQ(killed.signal, SIGKILL) << killed.output;
            std::vector<std::string> missing;
            for (const auto& [name, bytes] : results)
                if (!fs::exists(folder / name))
                    missing.push_back(name);
            std::vector<std::string> expected(c.lastRenames.end() - long(last),
                                              c.lastRenames.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(missing, expected);

            const Outcome next = RunIn(c.nextProgram, c.nextArgs, folder.Path(), "");
            EXPECT_NE(next.output.find("was interrupted while it put its results in place; the "
                                       "rest of them have now been put in place."),
                      std::string::npos)
                << next.output;
            EXPECT_EQ(EntriesIn(folder.Path()), results);
        }
    }
}

// The demo's control file with other decks: other mesh sizes and another mask thickness.
std::string OtherDecksCut(const fs::path& folder) {
    std::string cut = ReadFile(folder / "demo.cut");
    cut.replace(cut.find("mask_thick 1 layer=2"), 20, "mask_thick 2 layer=2");
    cut.replace(cut.find("hori_mesh=10"), 12, "hori_mesh=12");
    return cut;
}

// An earlier complete set of results, and the control file of the next run, which makes
// another set of the same names.
struct TwoSets {
    TempFolder earlier; // the earlier set, with the next run's control file
    Entries earlierSet;
    Entries newSet;
    std::size_t results = 0;
};

void MakeTwoSets(TwoSets& sets, const std::function<void(const fs::path&)>& inputs) {
    inputs(sets.earlier.Path());
    ASSERT_EQ(RunIn("oltrane", {}, sets.earlier.Path(), "demo.cut\nn\n\n").exitCode, 0);
    const std::string cut = OtherDecksCut(sets.earlier.Path());
    WriteFile(sets.earlier / "demo.cut", cut);
    sets.earlierSet = EntriesIn(sets.earlier.Path());
    TempFolder other;
    inputs(other.Path());
    WriteFile(other / "demo.cut", cut);
    const Entries otherInputs = EntriesIn(other.Path());
    ASSERT_EQ(RunIn("oltrane", {}, other.Path(), "demo.cut\nn\n\n").exitCode, 0);
    sets.newSet = EntriesIn(other.Path());
    sets.results = Changed(otherInputs, sets.newSet).size();
    // Most results differ between the two sets.
    ASSERT_GT(Changed(sets.earlierSet, sets.newSet).size(), sets.results / 2);
}

// The renames of a run over the earlier set: the temporaries it leaves when killed before
// the first (a run may leave a file of the user's that is there already, as it was).
long RenamesOverEarlierSet(const TwoSets& sets) {
    TempFolder folder;
    CopyFolder(sets.earlier.Path(), folder.Path());
    RunIn("oltrane", {}, folder.Path(), "demo.cut\nn\n\n", 1);
    long renames = 0;
    for (const auto& [name, bytes] : EntriesIn(folder.Path()))
        renames += name.ends_with(".part");
    return renames;
}

TEST(KilledRenames, OltraneKilledAtAChosenRenameLeavesTheNewSetOrNoResult) {
    TwoSets sets;
    MakeTwoSets(sets, CopyDemo);
    const long n = RenamesOverEarlierSet(sets);
    ASSERT_GT(n, 10);
    for (const long at : {1L, n / 2, n, n + 1}) {
        SCOPED_TRACE("killed before rename " + std::to_string(at) + " of " + std::to_string(n));
        TempFolder folder;
        CopyFolder(sets.earlier.Path(), folder.Path());
        ASSERT_EQ(RunIn("oltrane", {}, folder.Path(), "demo.cut\nn\n\n", at).signal, SIGKILL);
        const Outcome next = RunIn("oltrane", {}, folder.Path(), "");
        EXPECT_EQ(next.exitCode, 1) << next.output;
        EXPECT_NE(next.output.find("was interrupted"), std::string::npos) << next.output;
        EXPECT_EQ(EntriesIn(folder.Path()), sets.newSet);
    }

    // Where the set cannot be completed, no success marker stands beside a part of it.
    struct Loss {
        const char* name;
        long killAt;
        std::function<void(const fs::path&)> spoil;
        std::string reason;
    };
    const std::vector<Loss> losses = {
        {"a finished temporary lost", n / 2,
         [](const fs::path& f) {
             for (const auto& entry : fs::directory_iterator(f))
                 if (entry.path().filename().string().starts_with("geo") &&
                     entry.path().filename().string().ends_with(".part")) {
                     fs::remove(entry.path());
                     return;
                 }
         },
         "is gone"},
        {"the results cleared before a conversion, as the main program does", 1,
         [](const fs::path& f) {
             for (const auto& entry : fs::directory_iterator(f)) {
                 const std::string name = entry.path().filename().string();
                 if (!IsTemporaryOrJournal(name) && name != "demo.cut" &&
                     name != "demo_polygon.txt")
                     fs::remove(entry.path());
             }
         },
         "has changed since"},
    };
    for (const Loss& loss : losses) {
        SCOPED_TRACE(loss.name);
        TempFolder folder;
        CopyFolder(sets.earlier.Path(), folder.Path());
        ASSERT_EQ(RunIn("oltrane", {}, folder.Path(), "demo.cut\nn\n\n", loss.killAt).signal,
                  SIGKILL);
        loss.spoil(folder.Path());
        const Entries spoilt = EntriesIn(folder.Path());
        const Outcome next = RunIn("pelmora", {}, folder.Path(), "");
        EXPECT_NE(next.output.find("its results cannot be completed"), std::string::npos)
            << next.output;
        EXPECT_NE(next.output.find(loss.reason), std::string::npos) << next.output;
        const Entries after = EntriesIn(folder.Path());
        EXPECT_FALSE(after.contains("zmesh.zst"));
        EXPECT_FALSE(after.contains("viewlayer.gnu"));
        for (const auto& [name, bytes] : after) {
            EXPECT_FALSE(IsTemporaryOrJournal(name)) << name;
            // Nothing comes back that was not there.
            EXPECT_TRUE(spoilt.contains(name) && spoilt.at(name) == bytes) << name;
        }
    }
}

// The demo with 150 rectangles along its cut: some 600 results.
void ManyRectangles(const fs::path& folder) {
    std::string cut = ReadFile(DEMO / "demo.cut");
    cut.replace(cut.find("yrange 0 10"), 11, "yrange 0 620");
    WriteFile(folder / "demo.cut", cut);
    std::string polygons;
    for (int i = 0; i < 150; ++i) {
        const int layer = 1 + i % 3, x = 1 + (i % 7) * 2, y = 2 + 4 * i;
        polygons += "polygon, 4, " + std::to_string(layer) + ", masklayer" + std::to_string(layer) +
                    " #-1 #15187912 #0\n";
        for (const auto& [px, py] : {std::pair{x, y}, {x + 2, y}, {x + 2, y + 2}, {x, y + 2}})
            polygons += std::to_string(px) + "    " + std::to_string(py) + "\n";
        polygons += "\n";
    }
    WriteFile(folder / "demo_polygon.txt", polygons);
}

TEST(KilledRenames, KillsAtRandomMomentsOfALargeOltraneRunLeaveOneWholeSet) {
    TwoSets sets;
    MakeTwoSets(sets, ManyRectangles);
    ASSERT_GT(sets.results, 500u);
    // Kills the run at the moment; true when its journal was left, the kill being one during
    // its renames.
    auto killAfter = [&](const fs::path& folder, const fs::path& scratch, auto moment) {
        WriteFile(scratch / "answers.txt", "demo.cut\nn\n\n");
        const pid_t child = Start("oltrane", {}, folder, scratch, -1);
        moment(child);
        kill(child, SIGKILL);
        Finish(child, scratch);
        return fs::exists(folder /
                          (JOURNAL_START + "oltrane-" + std::to_string(child) + ".journal"));
    };
    // While it renames: as soon as its journal is there. And at moments of the whole run.
    const auto inRenames = [&](const fs::path& folder) {
        return [folder](pid_t child) {
            const fs::path journal =
                folder / (JOURNAL_START + "oltrane-" + std::to_string(child) + ".journal");
            siginfo_t ended{};
            while (!fs::exists(journal) &&
                   waitid(P_PID, child, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                   ended.si_pid == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        };
    };
    const auto afterMilliseconds = [](int milliseconds) {
        return [milliseconds](pid_t) {
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        };
    };
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        TempFolder folder, scratch;
        CopyFolder(sets.earlier.Path(), folder.Path());
        const bool duringRenames =
            round < 3 ? killAfter(folder.Path(), scratch.Path(), inRenames(folder.Path()))
                      : killAfter(folder.Path(), scratch.Path(), afterMilliseconds(100 * round));
        const Outcome next = RunIn("oltrane", {"-?"}, folder.Path(), "");
        EXPECT_EQ(next.exitCode, 0) << next.output;
        EXPECT_EQ(next.output.find("was interrupted") != std::string::npos, duringRenames)
            << next.output;
        // Temporaries of a run killed before its renames stay until a run writes results.
        Entries after = EntriesIn(folder.Path());
        std::erase_if(after, [](const auto& entry) { return entry.first.ends_with(".part"); });
        EXPECT_TRUE(after == sets.earlierSet || after == sets.newSet)
            << Changed(sets.earlierSet, after).size() << " of " << sets.results
            << " results changed";
    }
}

// The sweep of leftovers takes a temporary of a result the run writes whose process has
// ended, and no file of the user that only looks like one.
TEST(LeftoverSweep, TakesOnlyTemporariesOfTheRunsOwnResults) {
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    ASSERT_GT(ended, 0);
    waitpid(ended, nullptr, 0);
    const std::string end = ".pelmora-" + std::to_string(ended) + ".part";
    TempFolder folder;
    WriteFile(folder / ("tmp1dmesh.txt" + end), "cut off");
    WriteFile(folder / ("notes" + end), "the user's notes");
    const Outcome run = RunIn("pelmora", {}, folder.Path(), "0 1\n40\n1.1\n0\n\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(fs::exists(folder / ("tmp1dmesh.txt" + end)));
    EXPECT_EQ(ReadFile(folder / ("notes" + end)), "the user's notes");
    EXPECT_TRUE(fs::exists(folder / "tmp1dmesh.txt"));
}

} // namespace

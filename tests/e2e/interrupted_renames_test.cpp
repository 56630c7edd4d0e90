// A run stopped while it puts its results in place never leaves a mix of two runs' results
// under a success marker: it removes the earlier markers before its first rename and puts
// its own in place last, so that at every moment the folder holds the earlier set, the new
// one, or a set without its markers. Two runs' renames into one folder never interleave.
// No program acts on a file it finds: a rename journal left by an earlier build is a file
// of the user's like any other.
#include "platform/converter_sets.h"
#include "platform/folder_lock.h"
#include "platform/run_temporary_name.h"
#include "tests/support/folder_entries.h"
#include "tests/support/folder_holder.h"
#include "tests/support/guarded_run.h"
#include "tests/support/hang_guard.h"
#include "tests/support/process_tree.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using testsupport::BinFolder;
using testsupport::EndedProcess;
using testsupport::Entries;
using testsupport::EntriesIn;
using testsupport::FixtureFolder;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

namespace fs = std::filesystem;

const fs::path DEMO = fs::path(FixtureFolder()) / "../examples/demo";
const std::string OLTRANE_ANSWERS = "demo.cut\nn\n\n";

// The names whose entries differ between the two, for a short failure message.
std::string Differences(const Entries& found, const Entries& expected) {
    std::string names;
    for (const auto& [name, bytes] : found)
        if (!expected.contains(name) || expected.at(name) != bytes)
            names += " " + name + (expected.contains(name) ? "" : " (unexpected)");
    for (const auto& [name, bytes] : expected)
        if (!found.contains(name))
            names += " " + name + " (missing)";
    return names;
}

Entries WithoutTemporaries(Entries entries) {
    std::erase_if(entries, [](const auto& entry) { return entry.first.ends_with(".part"); });
    return entries;
}

using Outcome = testsupport::GuardedRun;

// Starts a program of build/bin in `folder`, standard input from `scratch`/answers.txt and
// output to `scratch`/output.txt, with the test variables given.
pid_t Start(const std::string& program, const std::vector<std::string>& args,
            const fs::path& folder, const fs::path& scratch,
            const std::map<std::string, std::string>& variables = {}) {
    return testsupport::StartGuarded(program, args, folder, {.path = scratch / "answers.txt"},
                                     scratch / "output.txt", {.variables = variables});
}

Outcome Finish(pid_t child, const fs::path& scratch) {
    return testsupport::FinishGuarded(child, scratch / "output.txt");
}

Outcome RunIn(const std::string& program, const std::vector<std::string>& args,
              const fs::path& folder, const std::string& answers,
              const std::map<std::string, std::string>& variables = {}) {
    return testsupport::RunWithAnswers(program, args, folder, answers, {.variables = variables});
}

std::map<std::string, std::string> KillAt(long point) {
    return {{"TESSARY_TEST_KILL_AT_RENAME", std::to_string(point)}};
}

// Waits, a few seconds at most, until the child has stopped itself; false when it ended.
bool WaitStopped(pid_t child) {
    int status = 0;
    return waitpid(child, &status, WUNTRACED) == child && WIFSTOPPED(status);
}

void CopyDemo(const fs::path& folder) {
    for (const char* name : {"demo.cut", "demo_polygon.txt"})
        fs::copy_file(DEMO / name, folder / name);
}

// The demo's control file with other decks: other mesh sizes and another mask thickness.
std::string OtherDecksCut(const std::string& cut) {
    std::string other = cut;
    other.replace(other.find("mask_thick 1 layer=2"), 20, "mask_thick 2 layer=2");
    other.replace(other.find("hori_mesh=10"), 12, "hori_mesh=12");
    return other;
}

void UseOtherDecks(const fs::path& folder) {
    WriteFile(folder / "demo.cut", OtherDecksCut(ReadFile(folder / "demo.cut")));
}

// A program's earlier set of results in a folder, the inputs of the next run of other
// settings, and the set that run makes.
struct SetCase {
    const char* name;
    const char* program;
    std::vector<std::string> markers; // in the order they are put in place
    std::function<void(const fs::path&)> inputs;
    std::string answers;
    std::function<void(const fs::path&)> nextInputs; // turns the inputs into the next run's
    std::string nextAnswers;
};

struct TwoSets {
    TempFolder earlier; // the earlier set, with the next run's inputs
    Entries earlierSet;
    Entries newSet;
    long renames = 0; // of the next run over the earlier set
};

void MakeTwoSets(const SetCase& c, TwoSets& sets) {
    c.inputs(sets.earlier.Path());
    ASSERT_EQ(RunIn(c.program, {}, sets.earlier.Path(), c.answers).exitCode, 0);
    c.nextInputs(sets.earlier.Path());
    sets.earlierSet = EntriesIn(sets.earlier.Path(), {.below = true});
    TempFolder other;
    c.inputs(other.Path());
    c.nextInputs(other.Path());
    const Entries inputs = EntriesIn(other.Path(), {.below = true});
    ASSERT_EQ(RunIn(c.program, {}, other.Path(), c.nextAnswers).exitCode, 0);
    sets.newSet = EntriesIn(other.Path(), {.below = true});
    ASSERT_EQ(sets.newSet.size(), sets.earlierSet.size());
    ASSERT_NE(sets.newSet, sets.earlierSet);
    // Killed before its first rename, the run leaves a temporary for each.
    TempFolder folder;
    fs::copy(sets.earlier.Path(), folder.Path(), fs::copy_options::recursive);
    RunIn(c.program, {}, folder.Path(), c.nextAnswers, KillAt(1));
    for (const auto& [name, bytes] : EntriesIn(folder.Path(), {.below = true}))
        sets.renames += name.ends_with(".part");
}

// What a reader may find: the earlier set or the new one whole, or a set without the last
// marker, and then no earlier marker either and every result put in place before a marker.
void ExpectOneSetOrNoMarker(const Entries& found, const TwoSets& sets,
                            const std::vector<std::string>& markers) {
    const Entries results = WithoutTemporaries(found);
    if (results == sets.earlierSet || results == sets.newSet)
        return;
    EXPECT_FALSE(results.contains(markers.back()))
        << "a marker over a mix; not as the earlier set:" << Differences(results, sets.earlierSet);
    for (const std::string& marker : markers)
        if (results.contains(marker)) {
            EXPECT_TRUE(results.at(marker) == sets.newSet.at(marker)) << marker;
            Entries put = sets.newSet;
            for (const std::string& absent : markers)
                if (!results.contains(absent))
                    put.erase(absent);
            EXPECT_EQ(Differences(results, put), "") << marker << " beside results of another run";
        }
}

const std::vector<SetCase>& SetCases() {
    static const std::vector<SetCase> cases = {
        {"oltrane on the demo",
         "oltrane",
         {"zmesh.zst", "viewlayer.gnu"},
         CopyDemo,
         OLTRANE_ANSWERS,
         UseOtherDecks,
         OLTRANE_ANSWERS},
        {"varnel3d",
         "varnel3d",
         {"zmesh.zst"},
         [](const fs::path&) {},
         std::string(17, '\n'),
         [](const fs::path&) {},
         "\n3\n" + std::string(15, '\n')},
        {"varnel2d",
         "varnel2d",
         {"geoX.in"},
         [](const fs::path&) {},
         std::string(11, '\n') + "nmos\n\n",
         [](const fs::path&) {},
         "\n3\n" + std::string(9, '\n') + "nmos\n\n"},
    };
    return cases;
}

TEST(KilledRenames, AKillAtAnyRenameLeavesTheEarlierSetTheNewSetOrNoMarker) {
    for (const SetCase& c : SetCases()) {
        SCOPED_TRACE(c.name);
        TwoSets sets;
        MakeTwoSets(c, sets);
        ASSERT_GT(sets.renames, 2);
        bool sawUnmarked = false;
        for (long at = 1; at <= sets.renames + 1; ++at) {
            SCOPED_TRACE("killed before rename " + std::to_string(at) + " of " +
                         std::to_string(sets.renames));
            TempFolder folder;
            fs::copy(sets.earlier.Path(), folder.Path(), fs::copy_options::recursive);
            const Outcome killed = RunIn(c.program, {}, folder.Path(), c.nextAnswers, KillAt(at));
            ASSERT_EQ(killed.signal, SIGKILL) << killed.output;
            const Entries found = EntriesIn(folder.Path(), {.below = true});
            ExpectOneSetOrNoMarker(found, sets, c.markers);
            sawUnmarked = sawUnmarked || !found.contains(c.markers.back());
            if (at == sets.renames + 1) {
                EXPECT_EQ(Differences(found, sets.newSet), "");
            }
        }
        EXPECT_TRUE(sawUnmarked);
    }
}

// The set cases of the programs whose sets have several results and markers.
std::vector<SetCase> MarkedSetCases() {
    std::vector<SetCase> cases;
    for (const SetCase& c : SetCases())
        if (std::string(c.program) != "varnel2d")
            cases.push_back(c);
    return cases;
}

// A run over the earlier set of `sets`, paused just before its rename `point`: `meanwhile`
// acts on the folder; the run then goes on to its end.
Outcome PausedAt(const SetCase& c, const TwoSets& sets, long point, const fs::path& folder,
                 const std::function<void(const fs::path&)>& meanwhile) {
    TempFolder scratch;
    fs::copy(sets.earlier.Path(), folder, fs::copy_options::recursive);
    WriteFile(scratch / "answers.txt", c.nextAnswers);
    const pid_t run = Start(c.program, {}, folder, scratch.Path(),
                            {{"TESSARY_TEST_STOP_AT_RENAME", std::to_string(point)}});
    EXPECT_TRUE(WaitStopped(run));
    meanwhile(folder);
    kill(run, SIGCONT);
    return Finish(run, scratch.Path());
}

// The run's temporaries in `folder`, below it too, by their paths.
std::vector<fs::path> TemporariesIn(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename().string().ends_with(".part"))
            found.push_back(entry.path());
    return found;
}

// The result name a temporary of the run was made for, relative to `folder`.
std::string ResultOf(const fs::path& temporary, const fs::path& folder) {
    platform::RunTemporaryParts parts;
    EXPECT_TRUE(platform::ParseRunTemporaryName(temporary.filename().string(), parts)) << temporary;
    return fs::relative(temporary.parent_path() / parts.stem, folder).string();
}

// Another writer rewrites `path` in place, its size and times as they were.
void RewriteKeepingSizeAndTimes(const fs::path& path) {
    struct stat before {};
    ASSERT_EQ(::lstat(path.c_str(), &before), 0) << path;
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0) << path;
    char first = 0;
    ASSERT_EQ(::pread(fd, &first, 1, 0), 1) << path;
    ASSERT_EQ(::pwrite(fd, first == '#' ? "$" : "#", 1, 0), 1);
    ::close(fd);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Another process replaces or rewrites the temporaries of a run paused before its first, a
// middle or its first marker's rename: no rename takes such a temporary. The run stops naming
// the temporary and saying that another process took it, with no word of a lock; another
// process's file stays where it was put, every result not yet renamed keeps the earlier
// set's file, and no marker stands.
TEST(TakenTemporaries, NoRenameTakesATemporaryThatAnotherProcessReplacedOrRewrote) {
    struct Taking {
        const char* name;
        void (*take)(const fs::path& temporary);
        bool staysForeign; // the other process's file stays at the temporary name
    } const takings[] = {
        {"replaced by another file",
         [](const fs::path& temporary) {
             fs::remove(temporary);
             WriteFile(temporary, "another process's file\n");
         },
         true},
        {"rewritten in place, its size and times as they were", RewriteKeepingSizeAndTimes, false},
    };
    for (const SetCase& c : MarkedSetCases()) {
        SCOPED_TRACE(c.name);
        TwoSets sets;
        MakeTwoSets(c, sets);
        const long firstMarker = sets.renames - static_cast<long>(c.markers.size()) + 1;
        ASSERT_GT(firstMarker, 2);
        for (const long point : {1L, firstMarker / 2 + 1, firstMarker}) {
            for (const Taking& taking : takings) {
                SCOPED_TRACE(std::string(taking.name) + " before rename " + std::to_string(point) +
                             " of " + std::to_string(sets.renames));
                TempFolder folder;
                std::vector<fs::path> taken;
                Entries paused;
                const Outcome outcome =
                    PausedAt(c, sets, point, folder.Path(), [&](const fs::path& f) {
                        paused = EntriesIn(f, {.below = true});
                        taken = TemporariesIn(f);
                        for (const fs::path& temporary : taken)
                            taking.take(temporary);
                    });
                ASSERT_FALSE(taken.empty());
                EXPECT_EQ(outcome.exitCode, 1) << outcome.output;
                EXPECT_TRUE(
                    testsupport::Says(outcome, "was removed or replaced by another process"))
                    << outcome.output;
                EXPECT_TRUE(std::any_of(taken.begin(), taken.end(), [&](const fs::path& t) {
                    return testsupport::Says(outcome, t.filename().string());
                })) << outcome.output;
                EXPECT_FALSE(testsupport::Says(outcome, "lock the folder") ||
                             testsupport::Says(outcome, "lock file"))
                    << outcome.output;
                const Entries found = EntriesIn(folder.Path(), {.below = true});
                for (const fs::path& temporary : taken) {
                    const std::string result = ResultOf(temporary, folder.Path());
                    if (taking.staysForeign) {
                        EXPECT_EQ(ReadFile(temporary), "another process's file\n") << temporary;
                    }
                    // The earlier markers went before the first rename.
                    if (std::find(c.markers.begin(), c.markers.end(), result) == c.markers.end()) {
                        EXPECT_EQ(found.contains(result) ? found.at(result) : "(missing)",
                                  paused.contains(result) ? paused.at(result) : "(missing)")
                            << result;
                    }
                }
                for (const std::string& marker : c.markers)
                    EXPECT_FALSE(found.contains(marker)) << marker;
            }
        }
    }
}

// A result that the run has put in place is rewritten in place by another program before the
// markers go in place, or after them before the run ends: plainly, with its times set back, or
// with its size and times as they were. The run fails naming that file, and no marker stands.
TEST(TakenTemporaries, APlacedResultRewrittenInPlaceLeavesNoMarker) {
    struct Rewrite {
        const char* name;
        void (*rewrite)(const fs::path& result);
    } const rewrites[] = {
        {"rewritten", [](const fs::path& result) { WriteFile(result, "x"); }},
        {"rewritten, its times set back",
         [](const fs::path& result) {
             struct stat before {};
             ASSERT_EQ(::lstat(result.c_str(), &before), 0);
             WriteFile(result, "x");
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, result.c_str(), times, 0), 0);
         }},
        {"rewritten, its size and times as they were", RewriteKeepingSizeAndTimes},
    };
    for (const SetCase& c : MarkedSetCases()) {
        SCOPED_TRACE(c.name);
        TwoSets sets;
        MakeTwoSets(c, sets);
        const long firstMarker = sets.renames - static_cast<long>(c.markers.size()) + 1;
        for (const long point : {firstMarker, sets.renames + 1}) {
            for (const Rewrite& r : rewrites) {
                SCOPED_TRACE(std::string(r.name) + " before rename " + std::to_string(point) +
                             " of " + std::to_string(sets.renames));
                TempFolder folder;
                std::string rewritten;
                const Outcome outcome =
                    PausedAt(c, sets, point, folder.Path(), [&](const fs::path& f) {
                        // A result this run has put in place, other than a marker.
                        for (const auto& [name, bytes] : EntriesIn(f, {.below = true}))
                            if (rewritten.empty() && !name.ends_with(".part") &&
                                std::find(c.markers.begin(), c.markers.end(), name) ==
                                    c.markers.end() &&
                                sets.newSet.contains(name) && sets.newSet.at(name) == bytes &&
                                sets.earlierSet.contains(name) && sets.earlierSet.at(name) != bytes)
                                rewritten = name;
                        ASSERT_FALSE(rewritten.empty());
                        r.rewrite(f / rewritten);
                    });
                EXPECT_NE(outcome.exitCode, 0) << outcome.output;
                EXPECT_TRUE(testsupport::Says(outcome, fs::path(rewritten).filename().string()))
                    << outcome.output;
                const Entries found = EntriesIn(folder.Path(), {.below = true});
                for (const std::string& marker : c.markers)
                    EXPECT_FALSE(found.contains(marker)) << marker;
            }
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

// Waits, within the hang guard, until a run started with output in `scratch` has said that
// it waits for the folder; whether it did.
bool SaysItWaits(const fs::path& scratch, const fs::path& folder) {
    const std::string notice = "Waiting for another run to finish with the folder \"" +
                               fs::canonical(folder).string() + "/\"...";
    const auto deadline = std::chrono::steady_clock::now() + testsupport::HANG_GUARD;
    while (ReadFile(scratch / "output.txt").find(notice) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A run paused at its 150th rename while a second run of other settings runs whole: the
// second waits for the first to end its renames, and the folder shows one run's results
// throughout, or no zmesh.zst.
TEST(OverlappingRuns, ASecondRunWaitsUntilThePausedRunHasPutItsResultsInPlace) {
    const SetCase large{"oltrane, 600 results", "oltrane",       {"zmesh.zst", "viewlayer.gnu"},
                        ManyRectangles,         OLTRANE_ANSWERS, UseOtherDecks,
                        OLTRANE_ANSWERS};
    TwoSets sets;
    MakeTwoSets(large, sets);
    ASSERT_GT(sets.renames, 500);

    // The first run makes the earlier set again, the second the new one.
    TempFolder folder, firstScratch, secondScratch;
    fs::copy(sets.earlier.Path(), folder.Path(), fs::copy_options::recursive);
    const std::string otherCut = ReadFile(folder / "demo.cut");
    ManyRectangles(folder.Path());
    WriteFile(firstScratch / "answers.txt", OLTRANE_ANSWERS);
    const pid_t first = Start("oltrane", {}, folder.Path(), firstScratch.Path(),
                              {{"TESSARY_TEST_STOP_AT_RENAME", "150"}});
    ASSERT_TRUE(WaitStopped(first));
    const Entries paused = EntriesIn(folder.Path(), {.below = true});
    EXPECT_FALSE(paused.contains("zmesh.zst"));
    EXPECT_FALSE(paused.contains("viewlayer.gnu"));

    // The second run reads the other control file, makes its results and waits.
    WriteFile(folder / "demo.cut", otherCut);
    WriteFile(secondScratch / "answers.txt", OLTRANE_ANSWERS);
    const pid_t second = Start("oltrane", {}, folder.Path(), secondScratch.Path());
    EXPECT_TRUE(SaysItWaits(secondScratch.Path(), folder.Path()));
    // Nothing has changed but the control file the second run reads.
    Entries waiting = WithoutTemporaries(EntriesIn(folder.Path(), {.below = true})),
            before = WithoutTemporaries(paused);
    waiting.erase("demo.cut");
    before.erase("demo.cut");
    EXPECT_EQ(Differences(waiting, before), "");

    kill(first, SIGCONT);
    const Outcome firstRun = Finish(first, firstScratch.Path());
    const Outcome secondRun = Finish(second, secondScratch.Path());
    EXPECT_EQ(firstRun.exitCode, 0) << firstRun.output;
    EXPECT_EQ(secondRun.exitCode, 0) << secondRun.output;
    EXPECT_EQ(Differences(EntriesIn(folder.Path(), {.below = true}), sets.newSet), "");
}

// The variables of runs whose locks fail as `way` says (tests/e2e/flock_failing.cpp).
std::map<std::string, std::string> FailingLocks(const std::string& way) {
    std::map<std::string, std::string> variables = testsupport::Preloading(TESSARY_FLOCK_FAILING);
    variables["TESSARY_TEST_FLOCK_ERRNO"] = way;
    return variables;
}

// Waits, twenty seconds at most, until the run has ended or said that it waits for a folder.
void WaitEndedOrWaiting(pid_t child, const fs::path& scratch) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        siginfo_t info{};
        if (waitid(P_PID, child, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child)
            return;
        if (ReadFile(scratch / "output.txt").find("Waiting for another run") != std::string::npos)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Every converter marker that stands in `found` is one run's (of `runs`), and so is every
// file it vouches for (platform/converter_sets.h), none missing: no marker stands over a mix.
void ExpectNoMarkerOverAMix(const Entries& found, const std::vector<const Entries*>& runs,
                            const std::string& output) {
    for (const std::string_view marker : {platform::PLANES_MARKER, platform::PLOT_MARKER}) {
        const std::string name(marker);
        if (!found.contains(name))
            continue;
        const bool whole = std::any_of(runs.begin(), runs.end(), [&](const Entries* run) {
            if (!run->contains(name) || run->at(name) != found.at(name))
                return false;
            auto vouched = [&](const Entries& entries) {
                Entries set;
                for (const auto& [file, bytes] : entries)
                    if (platform::VouchesFor(marker, file))
                        set.emplace(file, bytes);
                return set;
            };
            return vouched(found) == vouched(*run);
        });
        EXPECT_TRUE(whole) << name << " over results of both runs\n" << output;
    }
}

// What two overlapping oltrane runs left (OverlapRuns).
struct Overlap {
    Outcome first, second;
    Entries found;       // the results, without temporaries
    bool marked = false; // a success marker stands
    bool waited = false; // the second said that it waits for the folder
};

// Two oltrane runs of two layouts overlap in a folder that holds the earlier set: the
// first, of the demo's layout, paused before its rename `at` while the second, of the other
// layout, starts and runs or waits; then the first goes on. `share` readies the folder for
// the runs' users before they start.
Overlap OverlapRuns(const TwoSets& sets, long at, testsupport::GuardedSettings first,
                    testsupport::GuardedSettings second,
                    const std::function<void(const fs::path&)>& share = {}) {
    const SetCase& oltrane = SetCases()[0];
    TempFolder folder, firstScratch, secondScratch;
    fs::copy(sets.earlier.Path(), folder.Path(), fs::copy_options::recursive);
    fs::remove(folder / platform::kFolderLockFileName); // the runs make their own
    const std::string otherCut = ReadFile(folder / "demo.cut");
    WriteFile(folder / "demo.cut", ReadFile(DEMO / "demo.cut"));
    if (share)
        share(folder.Path());
    WriteFile(firstScratch / "answers.txt", OLTRANE_ANSWERS);
    WriteFile(secondScratch / "answers.txt", OLTRANE_ANSWERS);
    first.variables["TESSARY_TEST_STOP_AT_RENAME"] = std::to_string(at);
    Overlap overlap;
    const pid_t firstRun = testsupport::StartGuarded("oltrane", {}, folder.Path(),
                                                     {.path = firstScratch / "answers.txt"},
                                                     firstScratch / "output.txt", first);
    if (!WaitStopped(firstRun)) {
        ADD_FAILURE() << "the first run did not pause: " << ReadFile(firstScratch / "output.txt");
        return overlap;
    }
    // The second run reads the other layout's control file.
    WriteFile(folder / "demo.cut", otherCut);
    second.variables["TESSARY_TEST_LOCK_WAIT_MS"] = "30000";
    const pid_t secondRun = testsupport::StartGuarded("oltrane", {}, folder.Path(),
                                                      {.path = secondScratch / "answers.txt"},
                                                      secondScratch / "output.txt", second);
    WaitEndedOrWaiting(secondRun, secondScratch.Path());
    kill(firstRun, SIGCONT);
    overlap.first = Finish(firstRun, firstScratch.Path());
    overlap.second = Finish(secondRun, secondScratch.Path());
    chmod(folder.Path().c_str(), 0755);
    overlap.found = WithoutTemporaries(EntriesIn(folder.Path(), {.below = true}));
    overlap.marked =
        std::any_of(oltrane.markers.begin(), oltrane.markers.end(),
                    [&](const std::string& marker) { return overlap.found.contains(marker); });
    overlap.waited = overlap.second.output.find("Waiting for another run") != std::string::npos;
    ExpectNoMarkerOverAMix(overlap.found, {&sets.earlierSet, &sets.newSet},
                           overlap.first.output + overlap.second.output);
    return overlap;
}

// Both runs took the one lock of the folder: the second waited, and its set stands.
void ExpectOneLock(const Overlap& overlap, const TwoSets& sets) {
    EXPECT_TRUE(overlap.waited) << overlap.second.output;
    EXPECT_EQ(overlap.first.exitCode, 0) << overlap.first.output;
    EXPECT_EQ(overlap.second.exitCode, 0) << overlap.second.output;
    EXPECT_EQ(Differences(overlap.found, sets.newSet), "");
}

// Two oltrane runs of two layouts overlap in one folder, the first paused at each point of
// its renames while the second runs. Where the folder's lock file can be locked (as on
// NFS, where a lock on a folder is one machine's only, with each run on a machine of its
// own; or in a drop folder of an ordinary user), the second waits and its set is the one
// that stands; where nothing can be locked, the folder may end without markers, but never
// with a marker over results of both runs.
TEST(OverlappingRuns, NeverLeaveAMarkerOverResultsOfBothRuns) {
    TwoSets sets;
    MakeTwoSets(SetCases()[0], sets);
    struct LockWay {
        std::string name;
        testsupport::GuardedSettings settings;
        bool locked;
        bool dropFolder;
    };
    std::vector<LockWay> ways = {
        {"no lock at all", {.variables = FailingLocks(std::to_string(ENOLCK))}, false, false},
        {"locks as on NFS", {.variables = FailingLocks("nfs")}, true, false},
    };
    if (geteuid() == 0)
        ways.push_back({"locks as on NFS, each run on a machine of its own",
                        {.variables = FailingLocks("nfs"), .ownPidNamespace = true},
                        true,
                        false});
    std::optional<testsupport::RunUser> nobody;
    if (const passwd* user = getpwnam("nobody"); user != nullptr && geteuid() == 0) {
        nobody = testsupport::RunUser{user->pw_uid, user->pw_gid};
        ways.push_back({"a drop folder of an ordinary user", {.user = nobody}, true, true});
    }
    for (const LockWay& way : ways) {
        for (const long at :
             {1L, 2L, sets.renames / 2, sets.renames - 1, sets.renames, sets.renames + 1}) {
            SCOPED_TRACE(way.name + ", the first paused before rename " + std::to_string(at) +
                         " of " + std::to_string(sets.renames));
            auto share = [&](const fs::path& folder) {
                if (!way.dropFolder)
                    return;
                for (const auto& entry : fs::recursive_directory_iterator(folder))
                    ASSERT_EQ(lchown(entry.path().c_str(), nobody->uid, nobody->gid), 0);
                ASSERT_EQ(chown(folder.c_str(), nobody->uid, nobody->gid), 0);
                ASSERT_EQ(chmod(folder.c_str(), 0333), 0);
            };
            const Overlap overlap = OverlapRuns(sets, at, way.settings, way.settings, share);
            if (way.locked) {
                ExpectOneLock(overlap, sets);
            } else if (at == sets.renames - 1) {
                // The second run's set has replaced all that the first put in place before
                // its markers: the first stands back and leaves that set whole.
                EXPECT_EQ(overlap.first.exitCode, 1) << overlap.first.output;
                EXPECT_TRUE(testsupport::Says(overlap.first, "have replaced all that this run "
                                                             "put in place"))
                    << overlap.first.output;
                EXPECT_EQ(overlap.second.exitCode, 0) << overlap.second.output;
                EXPECT_EQ(Differences(overlap.found, sets.newSet), "");
            } else if (at > 1 && at <= sets.renames) {
                // Results of the second run stand among the first's: it stands back.
                EXPECT_EQ(overlap.first.exitCode, 1) << overlap.first.output;
                EXPECT_NE(overlap.first.output.find("another run put its results in this "
                                                    "folder at the same time"),
                          std::string::npos)
                    << overlap.first.output;
                EXPECT_FALSE(overlap.marked);
            }
        }
    }
}

// Where nothing can be locked, a run paused in its renames while another run puts its set
// in place, then ended there, by a rename that fails or by a signal, exits non-zero and
// leaves no temporary and no marker over results of both runs; the other run's set, where
// it has replaced all that the run had put in place, stays whole with its markers. With the
// folder locked, a signal in the renames leaves a set without markers and no temporary.
TEST(OverlappingRuns, ARunEndedInItsRenamesLeavesNoMarkerOverAMix) {
    const SetCase& oltrane = SetCases()[0];
    TwoSets sets;
    MakeTwoSets(oltrane, sets);
    const std::string plotFilesOnly = "demo.cut\ny\n\n";
    struct Ending {
        std::string name;
        long pausedAt;            // the rename the first run is paused before
        std::string otherAnswers; // of the run in between; none without one
        int signal;               // that ends the first run; 0: its rename of zmesh.zst fails
        bool locked;
        bool otherSetStays;
        std::string says;
    };
    const std::vector<Ending> endings = {
        {"a rename fails after the other run's set went in place", 1, OLTRANE_ANSWERS, 0, false,
         false,
         "Is a directory; the results put in place before it are incomplete without it, and no "
         "zmesh.zst or viewlayer.gnu marks them finished (another run's markers, put in place "
         "meanwhile, are removed)"},
        {"SIGTERM after the other run's set replaced all of its own", sets.renames / 2,
         OLTRANE_ANSWERS, SIGTERM, false, true,
         "the run was ended (SIGTERM) while it put its results in place; another run's results, "
         "put in this folder at the same time, have replaced all that this run put in place"},
        {"SIGHUP after the other run's plot files went among its own", sets.renames, plotFilesOnly,
         SIGHUP, false, false,
         "the results put in place so far are incomplete, and no zmesh.zst or viewlayer.gnu "
         "marks them finished (another run's markers"},
        {"SIGINT with the folder locked", sets.renames / 2, "", SIGINT, true, false,
         "the run was ended (SIGINT) while it put its results in place; the results put in "
         "place so far are incomplete, and no zmesh.zst or viewlayer.gnu marks them finished"},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        TempFolder folder, firstScratch, secondScratch;
        fs::copy(sets.earlier.Path(), folder.Path(), fs::copy_options::recursive);
        const std::string otherCut = ReadFile(folder / "demo.cut");
        WriteFile(folder / "demo.cut", ReadFile(DEMO / "demo.cut"));
        std::map<std::string, std::string> variables = ending.locked
                                                           ? std::map<std::string, std::string>{}
                                                           : FailingLocks(std::to_string(ENOLCK));
        WriteFile(firstScratch / "answers.txt", OLTRANE_ANSWERS);
        auto first = variables;
        first["TESSARY_TEST_STOP_AT_RENAME"] = std::to_string(ending.pausedAt);
        const pid_t firstRun = Start("oltrane", {}, folder.Path(), firstScratch.Path(), first);
        ASSERT_TRUE(WaitStopped(firstRun)) << ReadFile(firstScratch / "output.txt");
        if (!ending.otherAnswers.empty()) {
            WriteFile(folder / "demo.cut", otherCut);
            const Outcome other =
                RunIn("oltrane", {}, folder.Path(), ending.otherAnswers, variables);
            EXPECT_EQ(other.exitCode, 0) << other.output;
        }
        if (ending.signal == 0) {
            fs::remove(folder / "zmesh.zst");
            fs::create_directory(folder / "zmesh.zst");
        } else {
            kill(firstRun, ending.signal);
        }
        kill(firstRun, SIGCONT);
        const Outcome firstOutcome = Finish(firstRun, firstScratch.Path());
        if (ending.signal == 0) {
            EXPECT_EQ(firstOutcome.exitCode, 1) << firstOutcome.output;
            fs::remove(folder / "zmesh.zst");
        } else {
            EXPECT_EQ(firstOutcome.signal, ending.signal) << firstOutcome.output;
        }
        EXPECT_TRUE(testsupport::Says(firstOutcome, ending.says)) << firstOutcome.output;
        const Entries all = EntriesIn(folder.Path(), {.below = true});
        const Entries found = WithoutTemporaries(all);
        EXPECT_EQ(found.size(), all.size()) << "temporaries left";
        if (ending.otherSetStays) {
            EXPECT_EQ(Differences(found, sets.newSet), "");
        } else {
            for (const std::string& marker : oltrane.markers)
                EXPECT_FALSE(found.contains(marker)) << marker << " over a mix";
        }
    }
}

// The number of renames of an oltrane run in a copy of `folder`: the temporaries it
// leaves killed before its first.
long RenamesOf(const fs::path& folder, const std::string& answers) {
    TempFolder copy;
    fs::copy(folder, copy.Path(), fs::copy_options::recursive);
    RunIn("oltrane", {}, copy.Path(), answers, KillAt(1));
    long renames = 0;
    for (const auto& [name, bytes] : EntriesIn(copy.Path(), {.below = true}))
        renames += name.ends_with(".part");
    return renames;
}

// Where nothing can be locked, a run of the demo paused before its success markers while a
// run without the substrate puts its whole set in place: the geometry decks, which only the
// first writes, still hold its files, but neither marker vouches for them. The first stands
// back, and the second's set stays whole under its markers.
TEST(OverlappingRuns, ANameOnlyTheStalledRunWritesLeavesTheOtherRunsSetWhole) {
    TempFolder folder, alone, scratch;
    CopyDemo(folder.Path());
    CopyDemo(alone.Path());
    std::string withoutSubstrate = ReadFile(folder / "demo.cut");
    const std::size_t substrate = withoutSubstrate.find("\nsubstrate ") + 1;
    withoutSubstrate.erase(substrate, withoutSubstrate.find('\n', substrate) + 1 - substrate);
    WriteFile(alone / "demo.cut", withoutSubstrate);
    ASSERT_EQ(RunIn("oltrane", {}, alone.Path(), OLTRANE_ANSWERS).exitCode, 0);
    const Entries secondSet = EntriesIn(alone.Path(), {.below = true});
    ASSERT_FALSE(secondSet.contains("geo1.in"));

    const long renames = RenamesOf(folder.Path(), OLTRANE_ANSWERS);
    ASSERT_GT(renames, 2);
    const auto noLocks = FailingLocks(std::to_string(ENOLCK));
    auto paused = noLocks;
    paused["TESSARY_TEST_STOP_AT_RENAME"] = std::to_string(renames - 1); // before zmesh.zst
    WriteFile(scratch / "answers.txt", OLTRANE_ANSWERS);
    const pid_t first = Start("oltrane", {}, folder.Path(), scratch.Path(), paused);
    ASSERT_TRUE(WaitStopped(first)) << ReadFile(scratch / "output.txt");
    WriteFile(folder / "demo.cut", withoutSubstrate);
    const Outcome second = RunIn("oltrane", {}, folder.Path(), OLTRANE_ANSWERS, noLocks);
    EXPECT_EQ(second.exitCode, 0) << second.output;
    kill(first, SIGCONT);
    const Outcome firstRun = Finish(first, scratch.Path());
    EXPECT_EQ(firstRun.exitCode, 1) << firstRun.output;
    EXPECT_TRUE(testsupport::Says(firstRun, "that run's set is left as it is")) << firstRun.output;

    const Entries all = EntriesIn(folder.Path(), {.below = true});
    Entries found = WithoutTemporaries(all);
    EXPECT_EQ(found.size(), all.size()) << "temporaries left";
    EXPECT_TRUE(std::erase_if(found, [](const auto& entry) {
        return entry.first.starts_with("geo") && entry.first.ends_with(".in");
    }));
    EXPECT_EQ(Differences(found, secondSet), "");
}

std::string Octal(mode_t mode) {
    std::ostringstream text;
    text << '0' << std::oct << mode;
    return text.str();
}

// Two users' runs overlap in a folder that both may write but only its owner, or no one,
// may read (0733, 0333), in both orders and whatever their umask: both lock the one lock
// file that the first made open to every user, so the second waits and its set stands.
TEST(OverlappingRuns, TwoUsersInASharedFolderTakeOneLock) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run as other users";
    std::map<std::string, std::optional<testsupport::RunUser>> users = {{"root", std::nullopt}};
    for (const char* name : {"nobody", "daemon"}) {
        const passwd* user = getpwnam(name);
        if (user == nullptr)
            GTEST_SKIP() << "no user " << name;
        users[name] = testsupport::RunUser{user->pw_uid, user->pw_gid};
    }
    TwoSets sets;
    MakeTwoSets(SetCases()[0], sets);
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"root", "nobody"}, {"nobody", "root"}, {"nobody", "daemon"}, {"daemon", "nobody"}};
    for (const auto& [firstUser, secondUser] : pairs)
        for (const mode_t folderMode : {0733, 0333})
            for (const mode_t mask : {0, 022, 077}) {
                SCOPED_TRACE(firstUser + " then " + secondUser + ", folder mode " +
                             Octal(folderMode) + ", umask " + Octal(mask));
                // The folder is the ordinary user's of the pair; its files open to both.
                const auto owner = users.at(firstUser) ? users.at(firstUser) : users.at(secondUser);
                auto share = [&](const fs::path& folder) {
                    for (const auto& entry : fs::recursive_directory_iterator(folder))
                        ASSERT_EQ(chmod(entry.path().c_str(), 0666), 0);
                    ASSERT_EQ(chown(folder.c_str(), owner->uid, owner->gid), 0);
                    ASSERT_EQ(chmod(folder.c_str(), folderMode), 0);
                };
                const Overlap overlap = OverlapRuns(
                    sets, sets.renames / 2, {.user = users.at(firstUser), .umask = mask},
                    {.user = users.at(secondUser), .umask = mask}, share);
                ExpectOneLock(overlap, sets);
            }
}

// The renames lock each result folder once, however many results it gets: 600 results go
// in place with few descriptors to spare.
TEST(OverlappingRuns, ManyResultsInOneFolderTakeOneLock) {
    TempFolder folder;
    ManyRectangles(folder.Path());
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit few{64, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    const Outcome run = RunIn("oltrane", {}, folder.Path(), OLTRANE_ANSWERS);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(fs::exists(folder / "zmesh.zst"));
}

// A success marker that is a link into another folder, on this file system or on another,
// goes as a name before the renames, and the new marker takes its place; the file it led
// to stays as it was.
TEST(KilledRenames, AMarkerThatIsALinkGoesAsANameItsTargetStays) {
    TwoSets sets;
    MakeTwoSets(SetCases()[0], sets);
    TempFolder sameSystem, otherSystem;
    // A file system of its own, where the test may mount one; unmounted at the end.
    struct Mounted {
        fs::path at;
        bool done;
        ~Mounted() {
            if (done)
                umount2(at.c_str(), MNT_DETACH);
        }
    } mounted{otherSystem.Path(),
              mount("tessary-test", otherSystem.Path().c_str(), "tmpfs", 0, "size=16m") == 0};
    for (const fs::path& elsewhere : {sameSystem.Path(), otherSystem.Path()}) {
        if (elsewhere == otherSystem.Path() && !mounted.done)
            continue; // no other file system to be had here
        for (const long killAt : {1L, -1L}) {
            SCOPED_TRACE(
                (killAt < 0 ? "a whole run" : "killed before its first rename") +
                std::string(elsewhere == sameSystem.Path() ? "" : ", another file system"));
            TempFolder folder;
            fs::copy(sets.earlier.Path(), folder.Path(), fs::copy_options::recursive);
            fs::copy_file(folder / "zmesh.zst", elsewhere / "zmesh.zst",
                          fs::copy_options::overwrite_existing);
            const std::string earlierMarker = ReadFile(elsewhere / "zmesh.zst");
            fs::remove(folder / "zmesh.zst");
            fs::create_symlink(elsewhere / "zmesh.zst", folder / "zmesh.zst");
            const Outcome run =
                RunIn("oltrane", {}, folder.Path(), OLTRANE_ANSWERS,
                      killAt < 0 ? std::map<std::string, std::string>{} : KillAt(killAt));
            EXPECT_EQ(ReadFile(elsewhere / "zmesh.zst"), earlierMarker);
            for (const std::string& name : testsupport::NamesIn(elsewhere))
                EXPECT_FALSE(name.ends_with(".part")) << name;
            if (killAt < 0) {
                EXPECT_EQ(run.exitCode, 0) << run.output;
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "zmesh.zst")));
                EXPECT_EQ(ReadFile(folder / "zmesh.zst"), sets.newSet.at("zmesh.zst"));
            } else {
                EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "zmesh.zst")));
            }
        }
    }
}

// A rename that fails after others leaves no marker of the run, and says so truly.
TEST(KilledRenames, AFailedRenameLeavesNoMarkerAndSaysWhy) {
    TwoSets sets;
    MakeTwoSets(SetCases()[0], sets);
    TempFolder scratch;
    WriteFile(scratch / "answers.txt", OLTRANE_ANSWERS);
    // Paused before viewlayer.gnu gets its name, the last rename; then a folder takes the name.
    const pid_t child = Start("oltrane", {}, sets.earlier.Path(), scratch.Path(),
                              {{"TESSARY_TEST_STOP_AT_RENAME", std::to_string(sets.renames)}});
    ASSERT_TRUE(WaitStopped(child));
    EXPECT_TRUE(fs::exists(sets.earlier / "zmesh.zst"));
    fs::create_directories(sets.earlier / "viewlayer.gnu" / "inside");
    kill(child, SIGCONT);
    const Outcome run = Finish(child, scratch.Path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("cannot write the file \"viewlayer.gnu\": Is a directory; the "
                              "results put in place before it are incomplete without it, and no "
                              "zmesh.zst or viewlayer.gnu marks them finished"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(fs::exists(sets.earlier / "zmesh.zst"));
    for (const auto& [name, bytes] : EntriesIn(sets.earlier.Path(), {.below = true}))
        EXPECT_FALSE(name.ends_with(".part")) << name;
}

// A journal of renames as an earlier build wrote it, well formed, that names as success
// markers a file outside the folder (by "../" and by its whole name) and a file of the
// user's inside it, and temporaries that are not there.
std::string PlantedJournal(const fs::path& outside) {
    std::string text = "tessary rename journal 1\n3\n";
    for (const std::string& name :
         {std::string("../outside.txt"), outside.string(), std::string("notes.txt")}) {
        const std::string temporary = "gone.part";
        text += "1 0 0 0 0 0 " + std::to_string(temporary.size()) + " " +
                std::to_string(name.size()) + "\n" + temporary + name + "\n";
    }
    return text + "end\n";
}

TEST(FoundFiles, AJournalLeftInTheFolderIsAFileLikeAnyOther) {
    TempFolder parent;
    const fs::path project = parent / "project";
    fs::create_directory(project);
    CopyDemo(project);
    WriteFile(parent / "outside.txt", "the user's thesis");
    WriteFile(project / "notes.txt", "the user's notes");
    const pid_t ended = EndedProcess();
    for (const char* program : {"oltrane", "trovik", "pelmora"})
        WriteFile(project / ("tessary-renames." + std::string(program) + "-" +
                             std::to_string(ended) + ".journal"),
                  PlantedJournal(parent / "outside.txt"));
    WriteFile(project / ("tessary-renames.oltrane-" + std::to_string(ended) + ".journal.part"),
              "a file of the user's");
    const Entries before = EntriesIn(parent.Path(), {.below = true});
    struct Run {
        const char* program;
        std::vector<std::string> args;
        std::string answers;
    };
    for (const Run& run : std::vector<Run>{{"oltrane", {"-?"}, ""},
                                           {"trovik", {}, ""},
                                           {"pelmora", {}, ""},
                                           {"skellan", {}, ""},
                                           {"varnel2d", {}, ""},
                                           {"varnel3d", {}, ""},
                                           {"holesep_driver", {}, ""}}) {
        SCOPED_TRACE(run.program);
        RunIn(run.program, run.args, project, run.answers);
        EXPECT_EQ(Differences(EntriesIn(parent.Path(), {.below = true}), before), "");
    }
    // A whole run changes only its own results.
    ASSERT_EQ(RunIn("oltrane", {}, project, OLTRANE_ANSWERS).exitCode, 0);
    const Entries after = EntriesIn(parent.Path(), {.below = true});
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(after.at(name), bytes) << name;
}

// A project whose mask decks go to a sub-folder, left by a killed run and copied: runs in
// the copy never reach the original.
TEST(FoundFiles, RunsInACopiedProjectLeaveTheOriginalAsItWas) {
    TempFolder parent;
    const fs::path original = parent / "original", copy = parent / "copy";
    fs::create_directories(original / "masks");
    CopyDemo(original);
    std::string cut = ReadFile(original / "demo.cut");
    cut.replace(cut.find("mask_outfile demo_mask"), 22, "mask_outfile masks/demo_mask");
    WriteFile(original / "demo.cut", cut);
    ASSERT_EQ(RunIn("oltrane", {}, original, OLTRANE_ANSWERS).exitCode, 0);
    UseOtherDecks(original);
    ASSERT_EQ(RunIn("oltrane", {}, original, OLTRANE_ANSWERS, KillAt(3)).signal, SIGKILL);
    bool maskTemporaries = false;
    for (const auto& [name, bytes] : EntriesIn(original, {.below = true}))
        maskTemporaries =
            maskTemporaries || (name.starts_with("masks/") && name.ends_with(".part"));
    ASSERT_TRUE(maskTemporaries);
    fs::copy(original, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const Entries before = EntriesIn(original, {.below = true});
    RunIn("trovik", {}, copy, "");
    RunIn("trovik", {(DEMO / "demo.gds").string(), "-o", "demo_polygon.txt"}, copy, "");
    RunIn("oltrane", {}, copy, OLTRANE_ANSWERS, KillAt(3));
    ASSERT_EQ(RunIn("oltrane", {}, copy, OLTRANE_ANSWERS).exitCode, 0);
    EXPECT_EQ(Differences(EntriesIn(original, {.below = true}), before), "");
}

// The sweep of leftovers takes a temporary of a result the run writes whose run has ended,
// with a run's token, and no file of the user that only looks like one: of another name,
// with a word or a number in the token's place (the process id form of earlier builds among
// them: "report.txt.trovik-2024.part" is a user's name).
TEST(LeftoverSweep, TakesOnlyTemporariesOfTheRunsOwnResults) {
    const struct {
        const char* program;
        std::vector<std::string> args;
        std::string answers;
        std::string result;
    } runs[] = {
        {"pelmora", {}, "0 1\n40\n1.1\n0\n\n", "tmp1dmesh.txt"},
        {"trovik", {"demo.gds", "-o", "report.txt"}, "", "report.txt"},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.program);
        const std::string end = "." + std::string(r.program) + "-";
        const std::vector<std::string> leftovers = {r.result + end + "=k3x9q0z7a1.part",
                                                    r.result + end + "=0123456789.part"};
        const std::vector<std::string> users = {
            "notes" + end + "=k3x9q0z7a1.part",
            r.result + end + std::to_string(EndedProcess()) + ".part",
            r.result + end + "2024.part",
            r.result + end + "1234.part",
            r.result + end + "1.part",
            r.result + end + "0.part",
            r.result + end + "00.part",
            r.result + end + "backup0001.part",
            r.result + end + "k3x9q0z7a1.part",
            r.result + end + "0123456789.part"};
        TempFolder folder;
        fs::copy_file(DEMO / "demo.gds", folder / "demo.gds");
        for (const std::string& name : leftovers)
            WriteFile(folder / name, "cut off");
        for (const std::string& name : users)
            WriteFile(folder / name, "the user's " + name);
        const Outcome run = RunIn(r.program, r.args, folder.Path(), r.answers);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        for (const std::string& name : leftovers)
            EXPECT_FALSE(fs::exists(folder / name)) << name;
        for (const std::string& name : users)
            EXPECT_EQ(ReadFile(folder / name), "the user's " + name);
        EXPECT_TRUE(fs::exists(folder / r.result));
    }
}

// A run that finds its folder held says at once which folder it waits for, and finishes
// when the holder lets go.
TEST(HeldFolders, ARunNamesTheFolderItWaitsForAndFinishesWhenTheLockGoes) {
    TempFolder folder, scratch;
    testsupport::FolderHolder holder(folder.Text(), LOCK_EX);
    WriteFile(scratch / "answers.txt", "0 1\n40\n1.1\n0\n\n");
    const pid_t run = Start("pelmora", {}, folder.Path(), scratch.Path());
    EXPECT_TRUE(SaysItWaits(scratch.Path(), folder.Path()));
    EXPECT_FALSE(fs::exists(folder / "tmp1dmesh.txt"));
    holder.Release();
    const Outcome outcome = Finish(run, scratch.Path());
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_TRUE(fs::exists(folder / "tmp1dmesh.txt"));
}

// Whether the run has ended, or sleeps (state S in /proc) while the folder holds a temporary
// file: it waits for the folder, after its notice.
bool EndedOrWaits(pid_t run, const fs::path& folder) {
    siginfo_t info{};
    if (waitid(P_PID, run, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == run)
        return true;
    if (testsupport::StatusOfProcess(run).state != 'S')
        return false;
    const Entries entries = EntriesIn(folder);
    return WithoutTemporaries(entries).size() < entries.size();
}

// trovik and oltrane with their standard output or error a pipe whose reader has gone: a
// notice that the run waits for a held folder, or goes on without a lock where none can be
// taken, is dropped, and the run goes on; it is not killed by SIGPIPE, its result stands
// and no temporary is left.
TEST(HeldFolders, NoticesToAReaderThatHasGoneNeverEndARun) {
    struct Run {
        const char* program;
        std::vector<std::string> args;
        std::string answers;
        std::function<void(const fs::path&)> inputs;
        const char* result;
    };
    const Run trovik{"trovik",
                     {"demo.gds"},
                     "",
                     [](const fs::path& f) { fs::copy_file(DEMO / "demo.gds", f / "demo.gds"); },
                     "demo.gds.txt"};
    const Run oltrane{"oltrane", {}, OLTRANE_ANSWERS, CopyDemo, "zmesh.zst"};
    struct Case {
        const Run& run;
        int gone;  // the standard stream whose reader has gone
        bool held; // held for a while; otherwise no lock can be taken at all
    };
    for (const Case& c : std::vector<Case>{{trovik, 2, true},
                                           {trovik, 1, true},
                                           {trovik, 2, false},
                                           {oltrane, 2, true},
                                           {oltrane, 1, true},
                                           {oltrane, 2, false},
                                           {oltrane, 1, false}}) {
        SCOPED_TRACE(std::string(c.run.program) + (c.gone == 1 ? ", output" : ", errors") +
                     (c.held ? " gone, the folder held" : " gone, no lock at all"));
        TempFolder folder, scratch;
        c.run.inputs(folder.Path());
        WriteFile(scratch / "answers.txt", c.run.answers);
        std::optional<testsupport::FolderHolder> holder;
        if (c.held)
            holder.emplace(folder.Text(), LOCK_EX);
        const pid_t run =
            testsupport::StartGuarded(c.run.program, c.run.args, folder.Path(),
                                      {.path = scratch / "answers.txt"}, scratch / "output.txt",
                                      {.variables = c.held ? std::map<std::string, std::string>{}
                                                           : FailingLocks(std::to_string(ENOLCK)),
                                       .readerGone = c.gone});
        ASSERT_GT(run, 0);
        if (c.held) {
            ASSERT_TRUE(testsupport::WaitUntil([&] { return EndedOrWaits(run, folder.Path()); }));
            // Where its errors can be read, the run has said that it waits.
            if (c.gone == 1) {
                EXPECT_NE(ReadFile(scratch / "output.txt").find("Waiting for another run"),
                          std::string::npos);
            }
            EXPECT_FALSE(fs::exists(folder / c.run.result));
            holder->Release();
        }
        const Outcome outcome = Finish(run, scratch.Path());
        EXPECT_EQ(outcome.signal, 0) << outcome.output;
        EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
        EXPECT_TRUE(fs::exists(folder / c.run.result));
        const Entries entries = EntriesIn(folder.Path(), {.below = true});
        EXPECT_EQ(WithoutTemporaries(entries).size(), entries.size()) << "temporaries left";
    }
}

// A program started with its standard output or error closed writes its prompts and notices
// nowhere: the first files it opens (the folder's lock file, a result) would otherwise take
// the closed stream's number and receive them. Every file is the one a run with open
// streams leaves, and the lock file stays empty.
TEST(HeldFolders, PromptsAndNoticesOfAClosedStreamGoNowhere) {
    struct Case {
        const char* program;
        std::vector<std::string> args;
        std::string answers;
        std::vector<int> closed;
        bool held; // held for a while, so that the run says that it waits
    };
    for (const Case& c : std::vector<Case>{{"oltrane", {}, OLTRANE_ANSWERS, {1}, false},
                                           {"oltrane", {}, OLTRANE_ANSWERS, {2}, true},
                                           {"oltrane", {}, OLTRANE_ANSWERS, {1, 2}, true},
                                           {"trovik", {"demo.gds"}, "", {0, 1, 2}, true}}) {
        SCOPED_TRACE(std::string(c.program) + " with " + testing::PrintToString(c.closed) +
                     " closed" + (c.held ? ", the folder held" : ""));
        TempFolder expected, folder, scratch;
        for (const TempFolder* project : {&expected, &folder}) {
            CopyDemo(project->Path());
            fs::copy_file(DEMO / "demo.gds", project->Path() / "demo.gds");
        }
        const Outcome open = RunIn(c.program, c.args, expected.Path(), c.answers);
        ASSERT_EQ(open.exitCode, 0) << open.output;
        WriteFile(scratch / "answers.txt", c.answers);
        std::optional<testsupport::FolderHolder> holder;
        if (c.held)
            holder.emplace(folder.Text(), LOCK_EX);
        const pid_t run = testsupport::StartGuarded(
            c.program, c.args, folder.Path(), {.path = scratch / "answers.txt"},
            scratch / "output.txt", {.closedStreams = c.closed});
        if (c.held) {
            ASSERT_TRUE(testsupport::WaitUntil([&] { return EndedOrWaits(run, folder.Path()); }));
            holder->Release();
        }
        const Outcome closed = Finish(run, scratch.Path());
        EXPECT_EQ(closed.exitCode, 0) << closed.output;
        EXPECT_EQ(EntriesIn(folder.Path(), {.below = true}),
                  EntriesIn(expected.Path(), {.below = true}));
        EXPECT_EQ(ReadFile(folder / platform::kFolderLockFileName), "");
    }
}

// Held longer than the bound, the folder stops every program, whichever way it puts its
// results in place, with a message naming the folder; its temporaries go and the earlier
// set stays as it was.
TEST(HeldFolders, ARunStopsAfterTheBoundWithTheFolderAsItWas) {
    struct Held {
        const char* program;
        std::vector<std::string> args;
        std::string answers;
        std::function<void(const fs::path&)> inputs;
    };
    const std::vector<Held> runs = {
        {"pelmora", {}, "0 1\n40\n1.1\n0\n\n", [](const fs::path&) {}},
        {"trovik",
         {"demo.gds"},
         "",
         [](const fs::path& f) { fs::copy_file(DEMO / "demo.gds", f / "demo.gds"); }},
        {"oltrane", {}, OLTRANE_ANSWERS, CopyDemo},
        {"varnel3d", {}, std::string(17, '\n'), [](const fs::path&) {}},
    };
    for (const Held& held : runs) {
        SCOPED_TRACE(held.program);
        TempFolder folder;
        held.inputs(folder.Path());
        // Run once, so that an earlier set is there.
        ASSERT_EQ(RunIn(held.program, held.args, folder.Path(), held.answers).exitCode, 0);
        const Entries before = EntriesIn(folder.Path(), {.below = true});
        testsupport::FolderHolder holder(folder.Text(), LOCK_EX);
        const auto start = std::chrono::steady_clock::now();
        const Outcome run = RunIn(held.program, held.args, folder.Path(), held.answers,
                                  {{"TESSARY_TEST_LOCK_WAIT_MS", "300"}});
        holder.Release();
        // The wait the test asks for ends the run, far sooner than a real wait would.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(100));
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("another run has held the folder \"" +
                                  fs::canonical(folder.Path()).string() + "/\" for too long"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(Differences(EntriesIn(folder.Path(), {.below = true}), before), "");
    }
}

// The demo converted, its layout changed and only its plot files made again: the earlier
// zmesh.zst, which the run does not write, never stands beside a new plot file, whenever
// the run is stopped.
TEST(PartialRuns, PlotFilesOnlyLeaveNoEarlierZmeshBesideThem) {
    TempFolder earlier;
    CopyDemo(earlier.Path());
    ASSERT_EQ(RunIn("oltrane", {}, earlier.Path(), OLTRANE_ANSWERS).exitCode, 0);
    std::string polygons = ReadFile(earlier / "demo_polygon.txt");
    polygons.replace(polygons.find("18    8"), 7, "19    8");
    WriteFile(earlier / "demo_polygon.txt", polygons);
    const Entries earlierSet = EntriesIn(earlier.Path(), {.below = true});
    const std::string plotOnly = "demo.cut\ny\n\n";
    // Killed before the first rename, the run leaves a temporary for each plot file.
    long renames = 0;
    {
        TempFolder folder;
        fs::copy(earlier.Path(), folder.Path());
        RunIn("oltrane", {}, folder.Path(), plotOnly, KillAt(1));
        for (const auto& [name, bytes] : EntriesIn(folder.Path(), {.below = true}))
            renames += name.ends_with(".part");
    }
    ASSERT_GE(renames, 2);
    for (long at = 1; at <= renames + 2; ++at) {
        SCOPED_TRACE(at > renames + 1 ? std::string("a whole run")
                                      : "killed before rename " + std::to_string(at));
        TempFolder folder;
        fs::copy(earlier.Path(), folder.Path());
        const Outcome run =
            RunIn("oltrane", {}, folder.Path(), plotOnly,
                  at > renames + 1 ? std::map<std::string, std::string>{} : KillAt(at));
        const Entries found = WithoutTemporaries(EntriesIn(folder.Path(), {.below = true}));
        EXPECT_FALSE(found.contains("zmesh.zst")) << run.output;
        if (at > renames + 1) {
            EXPECT_EQ(run.exitCode, 0) << run.output;
            EXPECT_NE(found.at("layer1.dat"), earlierSet.at("layer1.dat"));
            Entries kept = earlierSet; // everything but the markers and the plot files
            for (const char* name :
                 {"zmesh.zst", "viewlayer.gnu", "layer1.dat", "layer2.dat", "layer3.dat"})
                kept.erase(name);
            for (const auto& [name, bytes] : kept)
                EXPECT_EQ(found.at(name), bytes) << name;
        }
    }
}

// A temporary whose process seems to have ended stays while another live run, which may
// be that process seen from another PID namespace, marks the folder; it goes once the
// folder is unmarked.
TEST(LeftoverSweep, KeepsTemporariesInAFolderThatALiveRunMarks) {
    TempFolder folder;
    const std::string leftover = "tmp1dmesh.txt.pelmora-=k3x9q0z7a1.part";
    WriteFile(folder / leftover, "cut off");
    testsupport::FolderHolder marking(folder.Text(), 0);
    const std::string answers = "0 1\n40\n1.1\n0\n\n";
    EXPECT_EQ(RunIn("pelmora", {}, folder.Path(), answers).exitCode, 0);
    EXPECT_EQ(ReadFile(folder / leftover), "cut off");
    marking.Release();
    EXPECT_EQ(RunIn("pelmora", {}, folder.Path(), answers).exitCode, 0);
    EXPECT_FALSE(fs::exists(folder / leftover));
}

} // namespace

namespace {

// The entries of the folder's lock file and of what took its name, which no run reads.
Entries WithoutLockFiles(Entries entries) {
    std::erase_if(entries, [](const auto& entry) {
        return entry.first.starts_with(platform::kFolderLockFileName);
    });
    return entries;
}

// The ways in which `.tessary-lock` leaves its name while a run holds it.
const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>>& LockFileLosses() {
    static const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> ways = {
        {"removed", [](const fs::path& file) { fs::remove(file); }},
        {"renamed away", [](const fs::path& file) { fs::rename(file, file.string() + ".old"); }},
        {"replaced by another file",
         [](const fs::path& file) {
             WriteFile(file.string() + ".new", "");
             fs::rename(file.string() + ".new", file);
         }},
        {"replaced by a link",
         [](const fs::path& file) {
             WriteFile(file.string() + ".target", "");
             fs::remove(file);
             fs::create_symlink(file.string() + ".target", file);
         }},
        {"replaced by a folder",
         [](const fs::path& file) {
             fs::remove(file);
             fs::create_directory(file);
         }},
    };
    return ways;
}

// Two conversions of two layouts in one folder, the first paused inside its renames while
// its lock file leaves its name and the second runs whole: no success marker stands over
// results of both, and a run that does not end 0 says that the lock file was removed.
TEST(LockFileLost, NoMarkerStandsOverAMixAndTheRunSaysWhy) {
    TwoSets sets;
    MakeTwoSets(SetCases()[0], sets);
    const Entries earlierSet = WithoutLockFiles(sets.earlierSet);
    const Entries newSet = WithoutLockFiles(sets.newSet);
    for (const auto& [way, lose] : LockFileLosses()) {
        for (const long at : {2L, sets.renames - 1, sets.renames + 1}) {
            SCOPED_TRACE("the lock file " + way + ", the first paused before rename " +
                         std::to_string(at) + " of " + std::to_string(sets.renames));
            TempFolder folder, firstScratch;
            fs::copy(sets.earlier.Path(), folder.Path(), fs::copy_options::recursive);
            const std::string otherCut = ReadFile(folder / "demo.cut");
            WriteFile(folder / "demo.cut", ReadFile(DEMO / "demo.cut"));
            WriteFile(firstScratch / "answers.txt", OLTRANE_ANSWERS);
            const pid_t first = Start("oltrane", {}, folder.Path(), firstScratch.Path(),
                                      {{"TESSARY_TEST_STOP_AT_RENAME", std::to_string(at)}});
            ASSERT_TRUE(WaitStopped(first)) << ReadFile(firstScratch / "output.txt");
            lose(folder / platform::kFolderLockFileName);
            WriteFile(folder / "demo.cut", otherCut);
            const Outcome second = RunIn("oltrane", {}, folder.Path(), OLTRANE_ANSWERS);
            kill(first, SIGCONT);
            const Outcome firstRun = Finish(first, firstScratch.Path());
            const Entries found =
                WithoutLockFiles(WithoutTemporaries(EntriesIn(folder.Path(), {.below = true})));
            const bool marked = found.contains("zmesh.zst") || found.contains("viewlayer.gnu");
            if (marked) {
                EXPECT_TRUE(found == earlierSet || found == newSet)
                    << "a marker over results of both runs:" << Differences(found, newSet) << "\n"
                    << firstRun.output << second.output;
            }
            EXPECT_EQ(second.exitCode, 0) << second.output;
            if (firstRun.exitCode != 0) {
                EXPECT_EQ(firstRun.exitCode, 1) << firstRun.output;
                EXPECT_TRUE(testsupport::Says(firstRun, "the folder's lock file \"" +
                                                            fs::canonical(folder.Path()).string() +
                                                            "/.tessary-lock\" was removed or "
                                                            "replaced while this run put its "
                                                            "results in place"))
                    << firstRun.output;
            }
        }
    }
}

} // namespace

namespace {

const std::string PELMORA_ANSWERS = "0 1\n40\n1.1\n0\n\n";

mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The lock file gives write access to exactly those who may write the folder, whatever the
// umask; its owner brings a lock file of theirs of any other mode (an earlier build's 0600,
// 0000, 0200) to that rule, and a lock file that root makes in another's folder becomes the
// folder owner's. Only an empty file of one name is a lock file: a private file renamed to
// the lock file's name keeps its mode, owner, group and bytes, and root changes no file at
// that name that it did not make in that run. A user who can neither use nor change a lock
// file is told, at each run, what the folder lets be done about it, and goes on without it.
TEST(LockFileModes, FollowTheFoldersWriteAccess) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run as another user";
    const passwd* user = getpwnam("nobody");
    if (user == nullptr)
        GTEST_SKIP() << "no user nobody";
    const testsupport::RunUser nobody{user->pw_uid, user->pw_gid};
    const passwd* third = getpwnam("daemon");
    const std::string refused = "belongs to another user and may not be written by you: remove "
                                "it, or ask its owner to let those who may write the folder "
                                "write it";
    const std::string stickyRoot = "belongs to root and may not be written by you; in this "
                                   "sticky folder only root can remove it: ask them to, or ask "
                                   "root to let those who may write the folder write it";
    const std::string manyNames = "is closed to you and has more than one name, so it is left "
                                  "as it is: remove it";
    const std::string notEmpty = "is closed to you and is not empty, so it is left as it is: "
                                 "rename it";
    struct Step {
        std::optional<testsupport::RunUser> runner; // root when none
        mode_t mode;                                // of the lock file after the run
        uid_t owner;
        std::string withoutLock; // what the run says going without the folder's lock
    };
    struct Case {
        std::string name;
        mode_t folderMode;
        std::optional<std::pair<mode_t, uid_t>> existing; // a lock file there before
        std::vector<Step> steps;
        uid_t folderOwner = 0;
        bool linked = false; // the lock file is a second name of another file
        std::string bytes{}; // what the file there holds: a private file renamed there
    };
    std::vector<Case> cases = {
        {"0755, made by root", 0755, std::nullopt, {{std::nullopt, 0644, 0, ""}}},
        {"0775, made by root", 0775, std::nullopt, {{std::nullopt, 0664, 0, ""}}},
        {"0777, made by root", 0777, std::nullopt, {{std::nullopt, 0666, 0, ""}}},
        {"0733, made by nobody", 0733, std::nullopt, {{nobody, 0666, nobody.uid, ""}}},
        {"sticky 1777, made by nobody", 01777, std::nullopt, {{nobody, 0666, nobody.uid, ""}}},
        {"0777, root's 0600 that no run of root's made",
         0777,
         std::pair{mode_t(0600), uid_t(0)},
         {{nobody, 0600, 0, refused}, {std::nullopt, 0600, 0, ""}, {nobody, 0600, 0, refused}}},
        {"sticky 1777, root's 0644",
         01777,
         std::pair{mode_t(0644), uid_t(0)},
         {{nobody, 0644, 0, stickyRoot},
          {nobody, 0644, 0, stickyRoot},
          {std::nullopt, 0644, 0, ""},
          {nobody, 0644, 0, stickyRoot}}},
        {"0777, nobody's 0444",
         0777,
         std::pair{mode_t(0444), nobody.uid},
         {{nobody, 0666, nobody.uid, ""}}},
        {"0777, nobody's 0000",
         0777,
         std::pair{mode_t(0000), nobody.uid},
         {{nobody, 0666, nobody.uid, ""}}},
        {"nobody's 0755, nobody's 0200",
         0755,
         std::pair{mode_t(0200), nobody.uid},
         {{nobody, 0644, nobody.uid, ""}},
         nobody.uid},
        {"0755, nobody's 0666",
         0755,
         std::pair{mode_t(0666), nobody.uid},
         {{std::nullopt, 0666, nobody.uid, ""}}},
        {"nobody's 0755, made by root",
         0755,
         std::nullopt,
         {{std::nullopt, 0644, nobody.uid, ""}, {nobody, 0644, nobody.uid, ""}},
         nobody.uid},
        {"nobody's 0755, root's 0644 that no run of root's made",
         0755,
         std::pair{mode_t(0644), uid_t(0)},
         {{nobody, 0644, 0, refused}, {std::nullopt, 0644, 0, ""}, {nobody, 0644, 0, refused}},
         nobody.uid},
        {"0775, nobody's private 0600 renamed there by another writer",
         0775,
         std::pair{mode_t(0600), nobody.uid},
         {{nobody, 0600, nobody.uid, ""}, {std::nullopt, 0600, nobody.uid, ""}},
         nobody.uid,
         false,
         "nobody's notes"},
        {"nobody's 0755, root's private 0600 renamed there by nobody",
         0755,
         std::pair{mode_t(0600), uid_t(0)},
         {{std::nullopt, 0600, 0, ""}, {nobody, 0600, 0, refused}},
         nobody.uid,
         false,
         "root's secrets"},
        {"0777, nobody's 0000 that holds bytes",
         0777,
         std::pair{mode_t(0000), nobody.uid},
         {{nobody, 0000, nobody.uid, notEmpty}, {std::nullopt, 0000, nobody.uid, ""}},
         0,
         false,
         "nobody's draft"},
        {"0777, root's 0600 of two names",
         0777,
         std::pair{mode_t(0600), uid_t(0)},
         {{std::nullopt, 0600, 0, ""}, {nobody, 0600, 0, refused}},
         0,
         true},
        {"0777, nobody's 0600 of two names",
         0777,
         std::pair{mode_t(0600), nobody.uid},
         {{nobody, 0600, nobody.uid, ""}},
         0,
         true},
        {"0777, nobody's 0000 of two names",
         0777,
         std::pair{mode_t(0000), nobody.uid},
         {{nobody, 0000, nobody.uid, manyNames}, {nobody, 0000, nobody.uid, manyNames}},
         0,
         true},
        {"nobody's 0755 of two names, made by root",
         0755,
         std::pair{mode_t(0600), uid_t(0)},
         {{std::nullopt, 0600, 0, ""}},
         nobody.uid,
         true},
    };
    if (third != nullptr) {
        const std::string stickyThird =
            "belongs to " + std::string(third->pw_name) +
            " and may not be written by you; in this sticky folder only " + third->pw_name +
            " or the folder's owner, root, can remove it";
        cases.push_back({"sticky 1777, another user's 0600",
                         01777,
                         std::pair{mode_t(0600), third->pw_uid},
                         {{nobody, 0600, third->pw_uid, stickyThird},
                          {nobody, 0600, third->pw_uid, stickyThird}}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder, outside;
        const fs::path lockFile = folder / platform::kFolderLockFileName;
        if (c.existing) {
            const fs::path made = c.linked ? folder / "private.txt" : lockFile;
            WriteFile(made, c.bytes);
            // A private file keeps a group of its own, which the folder's is not.
            const gid_t group = c.bytes.empty() ? 0 : nobody.gid;
            ASSERT_EQ(chown(made.c_str(), c.existing->second, group), 0);
            ASSERT_EQ(chmod(made.c_str(), c.existing->first), 0);
            if (c.linked)
                fs::create_hard_link(made, lockFile);
        }
        ASSERT_EQ(chown(folder.Path().c_str(), c.folderOwner, 0), 0);
        ASSERT_EQ(chmod(folder.Path().c_str(), c.folderMode), 0);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.runner ? "run by nobody" : "run by root");
            const Outcome run = testsupport::RunWithAnswers(
                "pelmora", {}, folder.Path(), PELMORA_ANSWERS, {.user = step.runner, .umask = 077});
            EXPECT_EQ(run.exitCode, 0) << run.output;
            if (!step.withoutLock.empty())
                EXPECT_TRUE(testsupport::Says(run, step.withoutLock)) << run.output;
            EXPECT_EQ(testsupport::Says(run, "cannot be locked"), !step.withoutLock.empty())
                << run.output;
            EXPECT_EQ(Octal(ModeOf(lockFile)), Octal(step.mode));
            struct stat status {};
            ASSERT_EQ(lstat(lockFile.c_str(), &status), 0);
            EXPECT_EQ(status.st_uid, step.owner);
            EXPECT_EQ(status.st_nlink, c.linked ? 2u : 1u);
            if (!c.bytes.empty()) {
                EXPECT_EQ(status.st_gid, nobody.gid);
                EXPECT_EQ(ReadFile(lockFile), c.bytes);
            }
            fs::remove(folder / "tmp1dmesh.txt"); // the next run's user makes its own
        }
        chmod(folder.Path().c_str(), 0755);
    }
}

// The owner's lock file of mode 0000 is brought to the rule through its descriptor, with
// /proc or without it, on a kernel with fchmodat2 and on one without. Where neither way is
// there, the run goes on without the lock and says that the lock file's mode shuts the user
// out, and what to do.
TEST(LockFileModes, TheOwnersShutLockFileIsPutRightWithoutProc) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to hide /proc and to run as another user";
    const passwd* user = getpwnam("nobody");
    if (user == nullptr)
        GTEST_SKIP() << "no user nobody";
    const testsupport::RunUser nobody{user->pw_uid, user->pw_gid};
    // A kernel before 6.6 has no fchmodat2: the case that needs it cannot be told there.
    const bool modeCall =
        syscall(testsupport::MODE_CALL, -1, "", 0, AT_EMPTY_PATH) != 0 && errno == EBADF;
    const std::string shut = "(its lock file .tessary-lock has mode 0000, which shuts you out, "
                             "and the run could not change it (this system has no /proc): "
                             "give it mode 0666, or remove it): going on without its lock.";
    const struct {
        const char* name;
        bool withoutProc, withoutModeCall;
        mode_t mode; // of the lock file after the run
    } ways[] = {
        {"no /proc", true, false, 0666},
        {"no fchmodat2", false, true, 0666},
        {"neither", true, true, 0000},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        if ((!way.withoutModeCall && !modeCall) ||
            (way.withoutProc && !testsupport::PROGRAMS_RUN_WITHOUT_PROC))
            continue;
        TempFolder folder;
        const fs::path lockFile = folder / platform::kFolderLockFileName;
        WriteFile(lockFile, "");
        ASSERT_EQ(chown(lockFile.c_str(), nobody.uid, nobody.gid), 0);
        ASSERT_EQ(chmod(lockFile.c_str(), 0000), 0);
        ASSERT_EQ(chmod(folder.Path().c_str(), 0777), 0);
        const Outcome run =
            testsupport::RunWithAnswers("pelmora", {}, folder.Path(), PELMORA_ANSWERS,
                                        {.user = nobody,
                                         .withoutProc = way.withoutProc,
                                         .withoutModeCall = way.withoutModeCall});
        if (run.exitCode == testsupport::NO_HIDDEN)
            GTEST_SKIP() << "/proc or fchmodat2 cannot be hidden here";
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(Octal(ModeOf(lockFile)), Octal(way.mode));
        EXPECT_EQ(testsupport::Says(run, shut), way.mode == 0000) << run.output;
        EXPECT_EQ(testsupport::Says(run, "cannot be locked"), way.mode == 0000) << run.output;
        EXPECT_TRUE(fs::exists(folder / "tmp1dmesh.txt"));
        chmod(folder.Path().c_str(), 0755);
    }
}

// Whatever stands at the lock file's name and cannot be used, the notice says who in that
// folder can remove it: the user where they may; in a sticky folder, only the entry's owner,
// the folder's or root.
TEST(LockFileModes, AnUnusableLockNameSaysWhoCanRemoveIt) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to plant entries of other users";
    const passwd* user = getpwnam("nobody");
    if (user == nullptr)
        GTEST_SKIP() << "no user nobody";
    const testsupport::RunUser nobody{user->pw_uid, user->pw_gid};
    const passwd* third = getpwnam("daemon");
    if (third == nullptr)
        GTEST_SKIP() << "no user daemon";
    const uid_t daemon = third->pw_uid;
    const struct {
        const char* kind;
        std::function<void(const fs::path&)> plant;
    } plants[] = {
        {"a symbolic link", [](const fs::path& at) { fs::create_symlink("elsewhere", at); }},
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0666), 0); }},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }},
        {"another user's file", [](const fs::path& at) { WriteFile(at, ""); }},
    };
    const struct {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner, entryOwner;
        std::string removers; // none: the user may remove it
    } folders[] = {
        {"sticky 1777 of root's, root's entry", 01777, 0, 0, "only root can remove it"},
        {"sticky 1777 of root's, daemon's entry", 01777, 0, daemon,
         "only daemon or the folder's owner, root, can remove it"},
        {"sticky 1777 of daemon's, root's entry", 01777, daemon, 0,
         "only root or the folder's owner, daemon, can remove it"},
        {"sticky 1777 of nobody's, daemon's entry", 01777, nobody.uid, daemon, ""},
        {"0777 of root's, root's entry", 0777, 0, 0, ""},
    };
    for (const auto& place : folders)
        for (const auto& plant : plants) {
            SCOPED_TRACE(std::string(place.name) + ", " + plant.kind);
            TempFolder folder;
            const fs::path lockFile = folder / platform::kFolderLockFileName;
            plant.plant(lockFile);
            ASSERT_EQ(lchown(lockFile.c_str(), place.entryOwner, 0), 0);
            ASSERT_EQ(chown(folder.Path().c_str(), place.folderOwner, 0), 0);
            ASSERT_EQ(chmod(folder.Path().c_str(), place.folderMode), 0);
            const Outcome run = testsupport::RunWithAnswers("pelmora", {}, folder.Path(),
                                                            PELMORA_ANSWERS, {.user = nobody});
            EXPECT_EQ(run.exitCode, 0) << run.output;
            const bool regular = std::string(plant.kind) == "another user's file";
            const std::string owner = place.entryOwner == 0 ? "root" : "daemon";
            const std::string why =
                regular ? place.removers.empty()
                              ? "belongs to another user and may not be written by you: "
                                "remove it, or ask its owner"
                              : "belongs to " + owner +
                                    " and may not be written by you; in "
                                    "this sticky folder " +
                                    place.removers +
                                    ": ask them to, or "
                                    "ask " +
                                    owner + " to let those who may write the folder write it"
                : place.removers.empty()
                    ? std::string("there is ") + plant.kind + ", not a regular file: remove it)"
                    : std::string("there is ") + plant.kind +
                          ", not a regular file: in this sticky folder " + place.removers +
                          ": ask them to)";
            EXPECT_TRUE(testsupport::Says(run, ".tessary-lock " + why)) << run.output;
            struct stat after {};
            ASSERT_EQ(lstat(lockFile.c_str(), &after), 0);
            EXPECT_EQ(after.st_uid, place.entryOwner);
            chmod(folder.Path().c_str(), 0755);
        }
}

// After a run of root's in a user's folder, the user's runs lock the folder as before: a
// user's run waits for another that holds the folder, and never goes on without the lock.
TEST(LockFileModes, AUsersRunLocksAfterARootRun) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run as another user";
    const passwd* user = getpwnam("nobody");
    if (user == nullptr)
        GTEST_SKIP() << "no user nobody";
    const testsupport::RunUser nobody{user->pw_uid, user->pw_gid};
    TempFolder folder, scratch;
    ASSERT_EQ(chown(folder.Path().c_str(), nobody.uid, nobody.gid), 0);
    const Outcome root = RunIn("pelmora", {}, folder.Path(), PELMORA_ANSWERS);
    ASSERT_EQ(root.exitCode, 0) << root.output;
    struct stat lockFile {};
    ASSERT_EQ(lstat((folder / platform::kFolderLockFileName).c_str(), &lockFile), 0);
    EXPECT_EQ(lockFile.st_uid, nobody.uid);
    EXPECT_EQ(lockFile.st_mode & 07777, 0644u);
    fs::remove(folder / "tmp1dmesh.txt");
    WriteFile(scratch / "answers.txt", PELMORA_ANSWERS);
    testsupport::FolderHolder holder(folder.Text(), LOCK_EX);
    const pid_t run =
        testsupport::StartGuarded("pelmora", {}, folder.Path(), {.path = scratch / "answers.txt"},
                                  scratch / "output.txt", {.user = nobody});
    ASSERT_TRUE(SaysItWaits(scratch.Path(), folder.Path()));
    holder.Release();
    const Outcome outcome = Finish(run, scratch.Path());
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_FALSE(testsupport::Says(outcome, "cannot be locked")) << outcome.output;
    EXPECT_TRUE(fs::exists(folder / "tmp1dmesh.txt"));
}

// A run ended by SIGTERM, SIGINT or SIGHUP while it waits for a folder another process
// holds ends by that signal, says so, and leaves none of its temporaries.
TEST(HeldFolders, ARunEndedWhileItWaitsLeavesNoTemporary) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        TempFolder folder, scratch;
        CopyDemo(folder.Path());
        const Entries before = EntriesIn(folder.Path(), {.below = true});
        testsupport::FolderHolder holder(folder.Text(), LOCK_EX);
        WriteFile(scratch / "answers.txt", OLTRANE_ANSWERS);
        const pid_t run = Start("oltrane", {}, folder.Path(), scratch.Path());
        ASSERT_TRUE(SaysItWaits(scratch.Path(), folder.Path()));
        const Entries waiting = EntriesIn(folder.Path(), {.below = true});
        EXPECT_GT(waiting.size(), WithoutTemporaries(waiting).size()) << "no temporary to remove";
        kill(run, signal);
        const Outcome outcome = Finish(run, scratch.Path());
        holder.Release();
        EXPECT_EQ(outcome.signal, signal) << outcome.output;
        EXPECT_TRUE(testsupport::Says(outcome, "while it waited for the folder \"" +
                                                   fs::canonical(folder.Path()).string() + "/\""))
            << outcome.output;
        EXPECT_EQ(Differences(WithoutLockFiles(EntriesIn(folder.Path(), {.below = true})),
                              WithoutLockFiles(before)),
                  "");
    }
}

// The leftovers of a run killed in a PID namespace of its own are removed by the next run,
// there too: a temporary name holds no process id that the next run could take for its own.
TEST(LeftoverSweep, TakesTheLeftoversOfARunInAPidNamespace) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root for a PID namespace";
    TempFolder folder;
    const testsupport::GuardedSettings inNamespace{.variables = KillAt(1), .ownPidNamespace = true};
    const Outcome killed =
        testsupport::RunWithAnswers("pelmora", {}, folder.Path(), PELMORA_ANSWERS, inNamespace);
    ASSERT_EQ(killed.signal, SIGKILL) << killed.output;
    const Entries left = EntriesIn(folder.Path());
    ASSERT_GT(left.size(), WithoutTemporaries(left).size());
    // The next run has the same process id in its own namespace.
    const Outcome next = testsupport::RunWithAnswers("pelmora", {}, folder.Path(), PELMORA_ANSWERS,
                                                     {.ownPidNamespace = true});
    ASSERT_EQ(next.exitCode, 0) << next.output;
    const Entries after = EntriesIn(folder.Path());
    EXPECT_EQ(after.size(), WithoutTemporaries(after).size()) << "a leftover stayed";
    EXPECT_TRUE(after.contains("tmp1dmesh.txt"));
}

// Where a run is stopped while its project folder is moved: among its temporaries, before any
// lock (the n-th removal of a leftover that a killed run left), or at a rename (0: the end of
// `renames` plus `shift`).
struct MovePoint {
    const char* what;
    const char* hook;
    long at;
    long shift; // added to the run's number of renames, where `at` is 0
};

// A project folder moved during a run (mv proj proj-old; mkdir proj) takes the run and its
// lock file along: the run finishes in the folder it holds, where a second run waits for it,
// and the new folder at the old name stays empty. No marker stands over a mix in either, and
// no temporary of the run is left.
TEST(HeldFolders, AFolderMovedDuringARunTakesTheRunAndItsLockAlong) {
    TwoSets sets;
    MakeTwoSets(SetCases().front(), sets);
    const std::string earlierCut = ReadFile(DEMO / "demo.cut");
    const std::vector<MovePoint> points = {
        {"among its temporaries", "TESSARY_TEST_STOP_AT_REMOVAL", 10, 0},
        {"before its first rename", "TESSARY_TEST_STOP_AT_RENAME", 1, 0},
        {"before a middle rename", "TESSARY_TEST_STOP_AT_RENAME", 0, -sets.renames / 2},
        {"before its marker's rename", "TESSARY_TEST_STOP_AT_RENAME", 0, 0},
        {"after its last rename", "TESSARY_TEST_STOP_AT_RENAME", 0, 1},
    };
    // The inputs aside, and the record of the folder the set came from, which names the folder
    // by the name it had when the run began: a moved project shows no results until converted
    // again.
    const auto compared = [](Entries entries) {
        entries.erase("demo.cut");
        EXPECT_EQ(entries.erase(std::string(platform::SOURCE_RECORD)), 1u);
        return entries;
    };
    for (const MovePoint& point : points)
        for (const bool second : {false, true}) {
            SCOPED_TRACE(std::string(point.what) + (second ? ", a second run in it" : ""));
            TempFolder base, firstScratch, secondScratch;
            const fs::path project = base / "proj", moved = base / "proj-old";
            fs::copy(sets.earlier.Path(), project, fs::copy_options::recursive);
            const bool locked = std::string(point.hook) == "TESSARY_TEST_STOP_AT_RENAME";
            if (!locked) // leftovers, for the run to stop at their removal
                RunIn("oltrane", {}, project, OLTRANE_ANSWERS, KillAt(1));
            const long at = point.at != 0 ? point.at : sets.renames + point.shift;
            WriteFile(firstScratch / "answers.txt", OLTRANE_ANSWERS);
            const pid_t first = Start("oltrane", {}, project, firstScratch.Path(),
                                      {{point.hook, std::to_string(at)}});
            ASSERT_TRUE(WaitStopped(first));
            fs::rename(project, moved);
            fs::create_directory(project);

            // The second run makes the earlier set in the moved folder: it waits there while
            // the first run holds it for its renames.
            pid_t other = -1;
            if (second) {
                WriteFile(moved / "demo.cut", earlierCut);
                WriteFile(secondScratch / "answers.txt", OLTRANE_ANSWERS);
                other = Start("oltrane", {}, moved, secondScratch.Path());
                if (locked) {
                    EXPECT_TRUE(SaysItWaits(secondScratch.Path(), moved));
                } else {
                    const Outcome secondRun = Finish(other, secondScratch.Path());
                    EXPECT_EQ(secondRun.exitCode, 0) << secondRun.output;
                }
            }
            kill(first, SIGCONT);
            const Outcome firstRun = Finish(first, firstScratch.Path());
            EXPECT_EQ(firstRun.exitCode, 0) << firstRun.output;
            if (second && locked) {
                const Outcome secondRun = Finish(other, secondScratch.Path());
                EXPECT_EQ(secondRun.exitCode, 0) << secondRun.output;
            }
            // The run that put its set in place last stands whole, and nothing else.
            const Entries& last = second && locked ? sets.earlierSet : sets.newSet;
            const Entries found = EntriesIn(moved, {.below = true});
            EXPECT_EQ(Differences(compared(found), compared(last)), "");
            EXPECT_TRUE(fs::is_empty(project)) << "the new folder at the old name";
        }
}

} // namespace

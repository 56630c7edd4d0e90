// What the user set on a result survives its replacement: a replaced result keeps its mode
// and group; a result the user may not write, or one in a folder the user may not write,
// is refused with the reason before anything is written; and results with long names each
// get their own file, or the run is refused with the folder as it was.
#include "tests/support/folder_entries.h"
#include "tests/support/guarded_run.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using testsupport::BinFolder;
using testsupport::EntriesIn;
using testsupport::FixtureFolder;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

namespace fs = std::filesystem;

const fs::path DEMO = fs::path(FixtureFolder()) / "../examples/demo";

using User = testsupport::RunUser;

// The user that the permission cases run as: "nobody" when the tests run as root (for whom
// no permission is ever denied), otherwise the running user.
std::optional<User> OrdinaryUser() {
    if (geteuid() != 0)
        return User{geteuid(), getegid()};
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr)
        return std::nullopt;
    return User{nobody->pw_uid, nobody->pw_gid};
}

// Gives the path and everything in it to the user (only root can, and only root needs to).
void GiveTo(const fs::path& path, const User& user) {
    if (geteuid() != 0)
        return;
    ASSERT_EQ(lchown(path.c_str(), user.uid, user.gid), 0) << path;
    if (!fs::is_directory(fs::symlink_status(path)))
        return;
    for (const auto& entry : fs::recursive_directory_iterator(path))
        ASSERT_EQ(lchown(entry.path().c_str(), user.uid, user.gid), 0) << entry.path();
}

using Outcome = testsupport::GuardedRun;

// Runs a program of build/bin in `folder` with `answers` on its standard input, as `user`
// when one is given and the tests run as root (exit code testsupport::NO_USER: the user could
// not be taken).
Outcome RunAs(const std::optional<User>& user, const std::string& program,
              const std::vector<std::string>& args, const fs::path& folder,
              const std::string& answers) {
    return testsupport::RunWithAnswers(program, args, folder, answers, {.user = user});
}

Outcome RunAsRunningUser(const std::string& program, const std::vector<std::string>& args,
                         const fs::path& folder, const std::string& answers) {
    return RunAs(std::nullopt, program, args, folder, answers);
}

mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

gid_t GroupOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_gid;
}

const std::string CUT_ANSWERS = "demo.cut\nn\n\n";

void CopyDemo(const fs::path& folder) {
    for (const char* name : {"demo.cut", "demo.gds", "demo_polygon.txt"})
        fs::copy_file(DEMO / name, folder / name);
}

// A project of two planes as varnel3d writes it (untitled.in, zmesh.zst, geo1.in, ...).
void Project3D(const fs::path& folder) {
    ASSERT_EQ(RunAsRunningUser("varnel3d", {}, folder, std::string(17, '\n')).exitCode, 0);
}

// A program run that replaces a result of an earlier run.
struct Replacing {
    const char* program;
    std::vector<std::string> args;
    std::string answers;
    std::function<void(const fs::path&)> inputs;
    std::string result;
};

std::vector<Replacing> ReplacingRuns() {
    return {
        {"trovik", {"demo.gds"}, "", CopyDemo, "demo.gds.txt"},
        {"oltrane", {}, CUT_ANSWERS, CopyDemo, "demo_mask2.msk"},
        {"oltrane", {}, CUT_ANSWERS, CopyDemo, "zmesh.zst"},
        {"skellan", {}, "untitled.in\n2\nout.in\n\n", Project3D, "out.in"},
    };
}

TEST(ReplacedResults, KeepTheModeAndGroupTheUserGaveThem) {
    const mode_t mask = umask(0);
    umask(mask);
    for (const Replacing& r : ReplacingRuns()) {
        SCOPED_TRACE(std::string(r.program) + " " + r.result);
        TempFolder reference;
        r.inputs(reference.Path());
        ASSERT_EQ(RunAsRunningUser(r.program, r.args, reference.Path(), r.answers).exitCode, 0);
        const std::string expected = ReadFile(reference / r.result);
        // A new result has the mode the umask leaves.
        EXPECT_EQ(ModeOf(reference / r.result), 0666 & ~mask);

        for (const mode_t mode : {0600, 0640, 0755, 0444}) {
            SCOPED_TRACE(mode);
            const bool root = geteuid() == 0;
            if (!root && mode == 0444)
                continue; // refused for an ordinary user: the test below
            TempFolder folder;
            r.inputs(folder.Path());
            WriteFile(folder / r.result, "earlier");
            ASSERT_EQ(chmod((folder / r.result).c_str(), mode), 0);
            if (root) { // root may give the file any group
                ASSERT_EQ(chown((folder / r.result).c_str(), -1, 4321), 0);
            }
            const gid_t group = GroupOf(folder / r.result);
            const Outcome run = RunAsRunningUser(r.program, r.args, folder.Path(), r.answers);
            ASSERT_EQ(run.exitCode, 0) << run.output;
            EXPECT_EQ(ReadFile(folder / r.result), expected);
            EXPECT_EQ(ModeOf(folder / r.result), mode);
            EXPECT_EQ(GroupOf(folder / r.result), group);
        }
    }
}

TEST(ReplacedResults, AnOrdinaryUserKeepsTheModeOrIsRefusedWhereTheFileIsProtected) {
    const std::optional<User> user = OrdinaryUser();
    if (!user)
        GTEST_SKIP() << "no ordinary user to run as";
    TempFolder reference;
    CopyDemo(reference.Path());
    ASSERT_EQ(RunAsRunningUser("oltrane", {}, reference.Path(), CUT_ANSWERS).exitCode, 0);
    const std::string expected = ReadFile(reference / "demo_mask2.msk");

    for (const mode_t mode : {0600, 0640, 0755, 0444}) {
        SCOPED_TRACE(mode);
        TempFolder folder;
        CopyDemo(folder.Path());
        WriteFile(folder / "demo_mask2.msk", "earlier");
        ASSERT_EQ(chmod((folder / "demo_mask2.msk").c_str(), mode), 0);
        GiveTo(folder.Path(), *user);
        const auto before = EntriesIn(folder.Path(), {.modes = true});
        const Outcome run = RunAs(user, "oltrane", {}, folder.Path(), CUT_ANSWERS);
        if (run.exitCode == testsupport::NO_USER)
            GTEST_SKIP() << "cannot run as the ordinary user";
        if (mode == 0444) {
            EXPECT_EQ(run.exitCode, 1) << run.output;
            EXPECT_NE(
                run.output.find("cannot write the file \"demo_mask2.msk\": Permission denied"),
                std::string::npos)
                << run.output;
            EXPECT_EQ(EntriesIn(folder.Path(), {.modes = true}), before);
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.output;
            EXPECT_EQ(ReadFile(folder / "demo_mask2.msk"), expected);
            EXPECT_EQ(ModeOf(folder / "demo_mask2.msk"), mode);
            EXPECT_EQ(GroupOf(folder / "demo_mask2.msk"), user->gid);
        }
    }
}

TEST(ReplacedResults, AFolderTheUserCannotWriteIsNamedAsTheCause) {
    const std::optional<User> user = OrdinaryUser();
    if (!user)
        GTEST_SKIP() << "no ordinary user to run as";
    TempFolder reference;
    CopyDemo(reference.Path());
    ASSERT_EQ(RunAsRunningUser("oltrane", {}, reference.Path(), CUT_ANSWERS).exitCode, 0);
    for (const bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "writable earlier results" : "no earlier results");
        TempFolder folder;
        CopyDemo(folder.Path());
        if (earlier)
            for (const auto& entry : fs::directory_iterator(reference.Path()))
                if (!fs::exists(folder / entry.path().filename())) {
                    fs::copy_file(entry.path(), folder / entry.path().filename());
                    ASSERT_EQ(chmod((folder / entry.path().filename()).c_str(), 0666), 0);
                    GiveTo(folder / entry.path().filename(), *user);
                }
        // A folder no one may write in.
        ASSERT_EQ(chmod(folder.Path().c_str(), 0555), 0);
        const auto before = EntriesIn(folder.Path(), {.modes = true});
        const Outcome run = RunAs(user, "oltrane", {}, folder.Path(), CUT_ANSWERS);
        ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
        if (run.exitCode == testsupport::NO_USER)
            GTEST_SKIP() << "cannot run as the ordinary user";
        EXPECT_EQ(run.exitCode, 1) << run.output;
        const std::string folderText = fs::canonical(folder.Path()).string() + "/";
        EXPECT_NE(run.output.find("\": the folder \"" + folderText +
                                  "\" cannot be written: Permission denied"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(EntriesIn(folder.Path(), {.modes = true}), before);
    }
}

// trovik names the folder too, after the "Can't open file:" that the main program reads.
TEST(ReplacedResults, TrovikNamesTheFolderItCannotWrite) {
    const std::optional<User> user = OrdinaryUser();
    if (!user)
        GTEST_SKIP() << "no ordinary user to run as";
    TempFolder folder;
    CopyDemo(folder.Path());
    ASSERT_EQ(chmod(folder.Path().c_str(), 0555), 0);
    const auto before = EntriesIn(folder.Path(), {.modes = true});
    const Outcome run = RunAs(user, "trovik", {"demo.gds", "-o", "new.txt"}, folder.Path(), "");
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    if (run.exitCode == testsupport::NO_USER)
        GTEST_SKIP() << "cannot run as the ordinary user";
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const std::string folderText = fs::canonical(folder.Path()).string() + "/";
    EXPECT_EQ(run.output, "Can't open file: new.txt: the folder \"" + folderText +
                              "\" cannot be written: Permission denied\n");
    EXPECT_EQ(EntriesIn(folder.Path(), {.modes = true}), before);
}

// oltrane refused on one protected result leaves every result of the earlier run as it was,
// those it would have changed and written before the refusal included.
TEST(ReplacedResults, AProtectedResultStopsTheRunWithNoResultReplaced) {
    const std::optional<User> user = OrdinaryUser();
    if (!user)
        GTEST_SKIP() << "no ordinary user to run as";
    TempFolder folder;
    CopyDemo(folder.Path());
    ASSERT_EQ(RunAsRunningUser("oltrane", {}, folder.Path(), CUT_ANSWERS).exitCode, 0);
    ASSERT_TRUE(fs::exists(folder / "geo9.in"));
    // Another deck of layer 2 and other plane decks, the ninth of them protected.
    std::string cut = ReadFile(folder / "demo.cut");
    cut.replace(cut.find("mask_thick 1 layer=2"), 20, "mask_thick 2 layer=2");
    cut.replace(cut.find("hori_mesh=10"), 12, "hori_mesh=12");
    WriteFile(folder / "demo.cut", cut);
    ASSERT_EQ(chmod((folder / "geo9.in").c_str(), 0444), 0);
    GiveTo(folder.Path(), *user);
    const auto before = EntriesIn(folder.Path(), {.modes = true});
    const Outcome run = RunAs(user, "oltrane", {}, folder.Path(), CUT_ANSWERS);
    if (run.exitCode == testsupport::NO_USER)
        GTEST_SKIP() << "cannot run as the ordinary user";
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("cannot write the file \"geo9.in\": Permission denied"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(EntriesIn(folder.Path(), {.modes = true}), before);
}

// Mask decks named from a long mask_outfile: each deck holds its own layer, as with a short
// name; a deck name too long for a folder entry stops the run with the folder as it was.
TEST(LongResultNames, EachMaskDeckHoldsItsOwnLayerOrTheRunIsRefused) {
    TempFolder reference;
    CopyDemo(reference.Path());
    ASSERT_EQ(RunAsRunningUser("oltrane", {}, reference.Path(), CUT_ANSWERS).exitCode, 0);
    const auto results = EntriesIn(reference.Path(), {.modes = true});

    for (const std::size_t size : {230u, 236u, 240u, 250u, 251u}) {
        SCOPED_TRACE(size);
        const std::string base(size, 'k');
        TempFolder folder;
        CopyDemo(folder.Path());
        std::string cut = ReadFile(folder / "demo.cut");
        cut.replace(cut.find("mask_outfile demo_mask"), 22, "mask_outfile " + base);
        WriteFile(folder / "demo.cut", cut);
        const auto before = EntriesIn(folder.Path(), {.modes = true});
        const Outcome run = RunAsRunningUser("oltrane", {}, folder.Path(), CUT_ANSWERS);
        if (size + 5 > NAME_MAX) {
            EXPECT_EQ(run.exitCode, 1) << run.output;
            EXPECT_NE(run.output.find(base + "1.msk\": File name too long"), std::string::npos)
                << run.output;
            EXPECT_EQ(EntriesIn(folder.Path(), {.modes = true}), before);
            continue;
        }
        ASSERT_EQ(run.exitCode, 0) << run.output;
        auto expected = results;
        expected["demo.cut"] = before.at("demo.cut");
        for (const char* layer : {"1", "2", "3"}) {
            const std::string deck = std::string("demo_mask") + layer + ".msk";
            expected[base + layer + ".msk"] = expected.at(deck);
            expected.erase(deck);
        }
        EXPECT_EQ(EntriesIn(folder.Path(), {.modes = true}), expected);
    }
}

} // namespace

// What the user set on a result survives its replacement: a replaced result keeps its mode
// and group; a result the user may not write, or one in a folder the user may not write,
// is refused with the reason before anything is written; and results with long names each
// get their own file, or the run is refused with the folder as it was.
#include "platform/folder_lock.h"
#include "tests/support/file_flags.h"
#include "tests/support/folder_entries.h"
#include "tests/support/guarded_run.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
using testsupport::SetFileFlag;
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
// not be taken), with `variables` set.
Outcome RunAs(const std::optional<User>& user, const std::string& program,
              const std::vector<std::string>& args, const fs::path& folder,
              const std::string& answers,
              const std::map<std::string, std::string>& variables = {}) {
    return testsupport::RunWithAnswers(program, args, folder, answers,
                                       {.variables = variables, .user = user});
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
    // A profile of its own that does not exist: none the user may not read.
    const Outcome run = RunAs(user, "trovik", {"demo.gds", "-o", "new.txt"}, folder.Path(), "",
                              {{"XDG_CONFIG_HOME", (folder / "config").string()}});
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
        std::string& record = expected.at(std::string(platform::SOURCE_RECORD));
        record.replace(record.find("mask_outfile demo_mask"), 22, "mask_outfile " + base);
        EXPECT_EQ(EntriesIn(folder.Path(), {.modes = true}), expected);
    }
}

// In a drop folder (write and search, no read) a run takes the lock on the folder's lock
// file, which it makes open to every user who may write the folder, and puts its results,
// or its diagnostic file, in place.
TEST(FoldersWithoutALock, AnOrdinaryUserPutsResultsInADropFolder) {
    const std::optional<User> user = OrdinaryUser();
    if (!user || geteuid() != 0)
        GTEST_SKIP() << "needs root to run as an ordinary user";
    struct Drop {
        const char* name;
        const char* program;
        std::vector<std::string> args;
        std::string answers;
        std::function<void(const fs::path&)> inputs;
        std::vector<std::string> results;
        int exitCode;
    };
    const auto none = [](const fs::path&) {};
    const std::vector<Drop> drops = {
        {"pelmora", "pelmora", {}, "0 1\n40\n1.1\n0\n\n", none, {"tmp1dmesh.txt"}, 0},
        {"varnel3d",
         "varnel3d",
         {},
         std::string(17, '\n'),
         none,
         {"untitled.in", "zmesh.zst", "geo1.in", "geo2.in"},
         0},
        {"trovik", "trovik", {"demo.gds"}, "", CopyDemo, {"demo.gds.txt"}, 0},
        {"varnel3d stopped by a line too long, its fort.16",
         "varnel3d",
         {},
         std::string(5, '\n') + std::string(2000, '1') + "\n" + std::string(20, '\n'),
         none,
         {"fort.16"},
         1},
    };
    for (const Drop& drop : drops) {
        SCOPED_TRACE(drop.name);
        TempFolder reference, folder;
        drop.inputs(reference.Path());
        ASSERT_EQ(
            RunAsRunningUser(drop.program, drop.args, reference.Path(), drop.answers).exitCode,
            drop.exitCode);
        drop.inputs(folder.Path());
        GiveTo(folder.Path(), *user);
        ASSERT_EQ(chmod(folder.Path().c_str(), 0333), 0);
        const Outcome run = RunAs(user, drop.program, drop.args, folder.Path(), drop.answers);
        ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
        if (run.exitCode == testsupport::NO_USER)
            GTEST_SKIP() << "cannot run as the ordinary user";
        EXPECT_EQ(run.exitCode, drop.exitCode) << run.output;
        EXPECT_EQ(run.output.find("cannot be locked"), std::string::npos) << run.output;
        struct stat lockFile {};
        ASSERT_EQ(lstat((folder / platform::kFolderLockFileName).c_str(), &lockFile), 0);
        EXPECT_TRUE(S_ISREG(lockFile.st_mode));
        EXPECT_EQ(lockFile.st_uid, user->uid);
        EXPECT_EQ(lockFile.st_mode & 07777, 0666u);
        for (const std::string& result : drop.results)
            EXPECT_EQ(ReadFile(folder / result), ReadFile(reference / result)) << result;
        for (const auto& [name, entry] : EntriesIn(folder.Path(), {.modes = true}))
            EXPECT_FALSE(name.ends_with(".part")) << name;
    }
}

// In a drop folder, a name under the lock file's that is no regular file (a FIFO, a link, a
// folder, a device) is never opened, and another user's lock file that the user may not
// open for writing cannot be locked: the run goes on without the lock, says why, and
// leaves the name as it was.
TEST(FoldersWithoutALock, ADropFolderWithAPlantedLockNameGoesOnWithoutTheLock) {
    const std::optional<User> user = OrdinaryUser();
    if (!user || geteuid() != 0)
        GTEST_SKIP() << "needs root to run as an ordinary user";
    TempFolder outside;
    WriteFile(outside / "thesis.txt", "the user's thesis");
    auto notRegular = [](const std::string& kind) {
        return "(.tessary-lock there is " + kind + ", not a regular file: remove it)";
    };
    const std::string denied =
        "(its lock file .tessary-lock belongs to another user and may not be written by you: "
        "remove it, or ask its owner to let those who may write the folder write it)";
    auto othersFile = [](mode_t mode) {
        return [mode](const fs::path& at) {
            WriteFile(at, "root's");
            ASSERT_EQ(chmod(at.c_str(), mode), 0);
        };
    };
    struct Plant {
        std::string name;
        std::function<void(const fs::path&)> plant;
        std::string reason;
    };
    const std::vector<Plant> plants = {
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0666), 0); },
         notRegular("a FIFO")},
        {"a link", [&](const fs::path& at) { fs::create_symlink(outside / "thesis.txt", at); },
         notRegular("a symbolic link")},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }, notRegular("a folder")},
        {"a device",
         [](const fs::path& at) { ASSERT_EQ(mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); },
         notRegular("a device")},
        {"another user's file of mode 0600", othersFile(0600), denied},
        {"another user's file of mode 0644", othersFile(0644), denied},
    };
    for (const auto& [name, plant, reason] : plants) {
        SCOPED_TRACE(name);
        TempFolder folder;
        CopyDemo(folder.Path());
        GiveTo(folder.Path(), *user);
        const fs::path lockFile = folder / platform::kFolderLockFileName;
        plant(lockFile);
        struct stat before {};
        ASSERT_EQ(lstat(lockFile.c_str(), &before), 0);
        ASSERT_EQ(chmod(folder.Path().c_str(), 0333), 0);
        const Outcome run = RunAs(user, "oltrane", {}, folder.Path(), CUT_ANSWERS);
        ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("cannot be locked " + reason + ": going on without its lock."),
                  std::string::npos)
            << run.output;
        EXPECT_TRUE(fs::exists(folder / "zmesh.zst"));
        struct stat after {};
        ASSERT_EQ(lstat(lockFile.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(ReadFile(outside / "thesis.txt"), "the user's thesis");
    }
}

// Where the file system locks nothing, a run goes on without the lock, says why, and leaves
// no lock file it made. On NFS the run takes the lock on the folder's lock file, another
// user's too where it may open it for writing, and says nothing; but a name there that is
// no regular file is never opened, and stays as it was.
TEST(FoldersWithoutALock, OltraneGoesOnWhereLocksFail) {
    TempFolder reference, outside;
    CopyDemo(reference.Path());
    ASSERT_EQ(RunAsRunningUser("oltrane", {}, reference.Path(), CUT_ANSWERS).exitCode, 0);
    WriteFile(outside / "thesis.txt", "the user's thesis");
    struct Way {
        std::string name;
        std::string failure; // TESSARY_TEST_FLOCK_ERRNO
        std::function<void(const fs::path& lockFile)> plant;
        std::string reason; // of the notice; none when the lock is taken
    };
    const auto nothing = [](const fs::path&) {};
    std::vector<Way> ways;
    for (const int error : {ENOLCK, EOPNOTSUPP, ENOSYS, EINVAL})
        ways.push_back({strerror(error), std::to_string(error), nothing, strerror(error)});
    ways.push_back({"NFS", "nfs", nothing, ""});
    ways.push_back({"NFS, a FIFO planted", "nfs",
                    [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0666), 0); },
                    ".tessary-lock there is a FIFO, not a regular file: remove it"});
    ways.push_back({"NFS, a link planted", "nfs",
                    [&](const fs::path& at) { fs::create_symlink(outside / "thesis.txt", at); },
                    ".tessary-lock there is a symbolic link, not a regular file: remove it"});
    const std::optional<User> user = OrdinaryUser();
    if (geteuid() == 0 && user)
        for (const mode_t mode : {0600, 0644})
            ways.push_back({"NFS, another user's file of mode " + std::to_string(mode) + " planted",
                            "nfs",
                            [&, mode](const fs::path& at) {
                                WriteFile(at, "another user's");
                                ASSERT_EQ(chown(at.c_str(), user->uid, user->gid), 0);
                                ASSERT_EQ(chmod(at.c_str(), mode), 0);
                            },
                            ""});
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        TempFolder folder;
        CopyDemo(folder.Path());
        const fs::path lockFile = folder / platform::kFolderLockFileName;
        way.plant(lockFile);
        const auto planted = EntriesIn(folder.Path(), {.modes = true});
        struct stat before {};
        lstat(lockFile.c_str(), &before);
        std::map<std::string, std::string> variables =
            testsupport::Preloading(TESSARY_FLOCK_FAILING);
        variables["TESSARY_TEST_FLOCK_ERRNO"] = way.failure;
        const Outcome run =
            RunAs(std::nullopt, "oltrane", {}, folder.Path(), CUT_ANSWERS, variables);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const std::string notice =
            "cannot be locked (" + way.reason + "): going on without its lock.";
        if (way.reason.empty())
            EXPECT_EQ(run.output.find("cannot be locked"), std::string::npos) << run.output;
        else
            EXPECT_NE(run.output.find("\" " + notice), std::string::npos) << run.output;
        EXPECT_EQ(EntriesIn(folder.Path(), {.modes = true}),
                  EntriesIn(reference.Path(), {.modes = true}));
        struct stat after {};
        lstat(lockFile.c_str(), &after);
        if (before.st_ino != 0) { // what was planted stays
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_size, before.st_size);
        } else if (!way.reason.empty()) { // a lock file made in vain goes again
            EXPECT_EQ(after.st_ino, 0u);
        }
        EXPECT_EQ(ReadFile(outside / "thesis.txt"), "the user's thesis");
    }
}

// An earlier set of a program's results and the run of other settings that would replace it.
struct EarlierSet {
    const char* program;
    std::string answers;
    std::function<void(const fs::path&)> inputs;
    std::string nextAnswers;
    std::function<void(const fs::path&)> nextInputs;
    std::string kept; // a result of the earlier set that the test makes irreplaceable
};

std::vector<EarlierSet> EarlierSets() {
    const auto none = [](const fs::path&) {};
    const auto square = [](double side) {
        return [side](const fs::path& f) {
            const std::string s = std::to_string(side);
            WriteFile(f / "tmp.txt", "0 0\n" + s + " 0\n" + s + " " + s + "\n0 " + s + "\n0 0\n");
        };
    };
    return {
        {"oltrane", CUT_ANSWERS, CopyDemo, CUT_ANSWERS,
         [](const fs::path& f) {
             std::string cut = ReadFile(f / "demo.cut");
             cut.replace(cut.find("hori_mesh=10"), 12, "hori_mesh=12");
             WriteFile(f / "demo.cut", cut);
         },
         "geo9.in"},
        // Plot files only: the earlier zmesh.zst, which the run does not write, would go.
        {"oltrane", CUT_ANSWERS, CopyDemo, "demo.cut\ny\n\n",
         [](const fs::path& f) {
             std::string polygons = ReadFile(f / "demo_polygon.txt");
             polygons.replace(polygons.find("18    8"), 7, "19    8");
             WriteFile(f / "demo_polygon.txt", polygons);
         },
         "zmesh.zst"},
        {"varnel3d", std::string(17, '\n'), none, "\n3\n" + std::string(15, '\n'), none, "geo1.in"},
        {"varnel2d", std::string(11, '\n') + "nmos\n\n", none,
         "\n3\n" + std::string(9, '\n') + "nmos\n\n", none, "nmos.in"},
        {"holesep_driver", "", square(1), "", square(2), "fort.811"},
    };
}

// A result of the earlier set that cannot be replaced (another user's file in a sticky
// folder, an immutable or an append-only file, a file with a file system mounted on it)
// stops the run before anything changes: every file of the folder stays as it was, and the
// message says why.
TEST(UnreplaceableResults, StopTheRunWithEveryFileAsItWas) {
    const std::optional<User> user = OrdinaryUser();
    enum class Kind { Sticky, Flag, Mount };
    struct Obstacle {
        const char* name;
        Kind kind;
        int flag; // the attribute flag of Kind::Flag
        const char* reason;
    };
    const Obstacle obstacles[] = {
        {"another user's file in a sticky folder", Kind::Sticky, 0, "it belongs to another user"},
        {"an immutable file", Kind::Flag, FS_IMMUTABLE_FL, "it is immutable or append-only"},
        {"an append-only file", Kind::Flag, FS_APPEND_FL, "it is immutable or append-only"},
        {"a file mounted on it", Kind::Mount, 0, "a file system is mounted on it"},
    };
    std::vector<std::string> untried;
    for (const EarlierSet& set : EarlierSets()) {
        for (const Obstacle& obstacle : obstacles) {
            SCOPED_TRACE(std::string(set.program) + ", " + set.nextAnswers + ": " + obstacle.name);
            const bool sticky = obstacle.kind == Kind::Sticky;
            if (sticky && (!user || geteuid() != 0)) {
                untried.push_back(obstacle.name); // needs root to act as two users
                continue;
            }
            TempFolder folder, elsewhere;
            set.inputs(folder.Path());
            ASSERT_EQ(RunAsRunningUser(set.program, {}, folder.Path(), set.answers).exitCode, 0);
            ASSERT_TRUE(fs::exists(folder / set.kept));
            set.nextInputs(folder.Path());
            const fs::path kept = folder / set.kept;
            bool placed = true;
            if (sticky) {
                // The set is the ordinary user's, the folder and the one result root's.
                GiveTo(folder.Path(), *user);
                ASSERT_EQ(chown(folder.Path().c_str(), 0, 0), 0);
                ASSERT_EQ(chmod(folder.Path().c_str(), 01777), 0);
                ASSERT_EQ(chown(kept.c_str(), 0, 0), 0);
                ASSERT_EQ(chmod(kept.c_str(), 0666), 0);
            } else if (obstacle.kind == Kind::Flag) {
                placed = SetFileFlag(kept, obstacle.flag, true);
            } else {
                WriteFile(elsewhere / "mounted", ReadFile(kept));
                placed = mount((elsewhere / "mounted").c_str(), kept.c_str(), nullptr, MS_BIND,
                               nullptr) == 0;
            }
            if (!placed) {
                untried.push_back(obstacle.name); // the file system or the user may not
                continue;
            }
            const auto before = EntriesIn(folder.Path(), {.modes = true});
            const Outcome run = RunAs(sticky ? user : std::nullopt, set.program, {}, folder.Path(),
                                      set.nextAnswers);
            if (obstacle.kind == Kind::Flag) {
                ASSERT_TRUE(SetFileFlag(kept, obstacle.flag, false));
            }
            if (obstacle.kind == Kind::Mount) {
                ASSERT_EQ(umount2(kept.c_str(), MNT_DETACH), 0);
            }
            ASSERT_NE(run.exitCode, testsupport::NO_USER) << "cannot run as the ordinary user";
            EXPECT_EQ(run.exitCode, 1) << run.output;
            EXPECT_NE(run.output.find("cannot write the file \"" + set.kept + "\""),
                      std::string::npos)
                << run.output;
            EXPECT_NE(run.output.find(obstacle.reason), std::string::npos) << run.output;
            EXPECT_EQ(EntriesIn(folder.Path(), {.modes = true}), before);
        }
    }
    if (!untried.empty())
        std::printf("untried here: %zu cases (%s, ...)\n", untried.size(), untried[0].c_str());
}

} // namespace

// A writer's own files are the files it holds, whatever sizes and times say; a set's kept
// files must still be the files read, unchanged in content and status; a mix withdraws the
// markers over the writer's files but leaves another's marker over none of them, and the
// proof of a stage checks the lock, then the mix, then the kept files.
#include "platform/converter_sets.h"
#include "platform/set_proof.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

// Writes `bytes` to a new file at `path` and holds it, as a writer does.
platform::HeldFile WriteOwn(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    EXPECT_GE(fd, 0) << path;
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    platform::HeldFile own = platform::HeldFile::Hold(fd);
    ::close(fd);
    return own;
}

// Gives the file at `path` the times of `status`, as `touch -r` or `cp -p` do.
void SetTimesOf(const std::string& path, const struct stat& status) {
    const timespec times[2] = {status.st_atim, status.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Another writer's file of the same size and times takes the name: it is not the writer's.
void ExpectSameSizeAndTimesAreNotOwn(const std::string& path) {
    const platform::HeldFile own = WriteOwn(path, "deck");
    EXPECT_TRUE(platform::HoldsOwnFile({path, own}));
    fs::remove(path);
    WriteFile(path, "DECK");
    SetTimesOf(path, own.Status());
    EXPECT_FALSE(platform::HoldsOwnFile({path, own}));
    fs::remove(path);
    EXPECT_FALSE(platform::HoldsOwnFile({path, own}));
    EXPECT_FALSE(platform::HoldsOwnFile({path, {}})) << "no file owns nothing";
}

TEST(SetProof, OwnFileIsTheFileHeldNotItsStamp) {
    TempFolder folder;
    ExpectSameSizeAndTimesAreNotOwn((folder / "geo1.in").string());
}

// Out of descriptors, a file is known by its handle, which tells a file that took the
// number of a removed one.
TEST(SetProof, OwnFileWithoutADescriptorLeftIsKnownByItsHandle) {
    TempFolder folder;
    const std::string path = (folder / "geo1.in").string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No descriptor above the file's own is left: holding it takes a second, which fails.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        const struct rlimit one { static_cast<rlim_t>(fd) + 1, static_cast<rlim_t>(fd) + 1 };
        ::setrlimit(RLIMIT_NOFILE, &one);
        // A hold takes a number above the standard streams; the sanitizers' memory checks
        // take the lowest free ones, which standard input and output leave them.
        ::close(STDIN_FILENO);
        ::close(STDOUT_FILENO);
        const platform::HeldFile own = platform::HeldFile::Hold(fd);
        ::close(fd);
        const bool own1 = platform::HoldsOwnFile({path, own});
        ::unlink(path.c_str());
        const int other = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        ::close(other);
        SetTimesOf(path, own.Status());
        const bool own2 = platform::HoldsOwnFile({path, own});
        // 0: judged right; 1: its own file missed; 2: another file taken for its own.
        ::_exit(!own1 ? 1 : own2 ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(SetProof, KeptFilesMustStayTheFilesReadAndConditionsHold) {
    TempFolder folder;
    const std::string deck = (folder / "geo1.in").string();
    const std::string absent = (folder / "geo2.in").string();
    WriteFile(deck, "kept deck");
    platform::SetProof proof;
    proof.Keep(deck);
    proof.Keep(absent);
    std::string condition;
    proof.Require([&] { return condition; });
    EXPECT_EQ(proof.Disproof(), "");

    WriteFile(absent, "another run's deck");
    EXPECT_NE(proof.Disproof().find(absent), std::string::npos) << proof.Disproof();
    fs::remove(absent);

    fs::remove(deck);
    WriteFile(deck, "another run's deck");
    EXPECT_NE(proof.Disproof().find(deck), std::string::npos) << proof.Disproof();
    fs::remove(deck);
    EXPECT_NE(proof.Disproof(), "");

    platform::SetProof recordOnly;
    recordOnly.Require([&] { return condition; });
    condition = "the record names another project";
    EXPECT_EQ(recordOnly.Disproof(), condition);
    // The writer's own files count too.
    const std::string own = (folder / "zmesh.zst").string();
    const platform::HeldFile marker = WriteOwn(own, "marker");
    condition.clear();
    const auto fault = [&] {
        return platform::ProveSetStage([] { return platform::LockCheck{}; }, {{own, marker}},
                                       recordOnly, {}, nullptr)
            .fault;
    };
    EXPECT_EQ(fault(), platform::SetVerdict::Fault::None);
    fs::remove(own);
    EXPECT_EQ(fault(), platform::SetVerdict::Fault::Replaced);
}

// A kept deck rewritten in place, its size and times set back, or given another mode, is no
// longer the file read: the time of its last change of status tells, which no writer sets.
TEST(SetProof, AKeptFileRewrittenInPlaceWithItsTimesRestoredIsChanged) {
    struct Case {
        const char* what;
        void (*change)(const std::string& deck);
    } const cases[] = {
        {"rewritten",
         [](const std::string& deck) {
             const int fd = ::open(deck.c_str(), O_WRONLY);
             ASSERT_EQ(::pwrite(fd, "KEPT", 4, 0), 4);
             ::close(fd);
         }},
        {"given another mode", [](const std::string& deck) { ::chmod(deck.c_str(), 0600); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string deck = (folder / "geo1.in").string();
        WriteFile(deck, "kept deck");
        struct stat read {};
        ASSERT_EQ(::lstat(deck.c_str(), &read), 0);
        platform::SetProof proof;
        proof.Keep(deck);
        c.change(deck);
        SetTimesOf(deck, read);
        EXPECT_NE(proof.Disproof().find(deck), std::string::npos) << proof.Disproof();
    }
}

// A placed file is proven unchanged, not only present: the writer's own rename, noted, is no
// change; a rewrite in place, with its size and times set back too, or another mode is, and the
// stage's proof names the file and withdraws the markers over the writer's files.
TEST(SetProof, APlacedFileRewrittenInPlaceIsNoLongerProven) {
    using Fault = platform::SetVerdict::Fault;
    struct Case {
        const char* what;
        void (*change)(const std::string& path);
        bool proven;
    } const cases[] = {
        {"left alone", [](const std::string&) {}, true},
        {"rewritten, its size and times set back",
         [](const std::string& path) {
             struct stat before {};
             ASSERT_EQ(::lstat(path.c_str(), &before), 0);
             const int fd = ::open(path.c_str(), O_WRONLY);
             ASSERT_EQ(::pwrite(fd, "S", 1, 0), 1);
             ::close(fd);
             SetTimesOf(path, before);
         }},
        {"given another mode", [](const std::string& path) { ::chmod(path.c_str(), 0600); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        auto at = [&](const char* name) { return (folder / name).string(); };
        WriteFile(at("zmesh.zst"), "another's marker");
        platform::HeldFile section = WriteOwn(at("section.part"), "section");
        ASSERT_EQ(::rename(at("section.part").c_str(), at("layer1_ixz1.txt").c_str()), 0);
        section.NoteOwnChange(at("layer1_ixz1.txt"));
        const std::vector<platform::PlacedFile> placed = {
            {at("layer1_ixz1.txt"), section}, {at("geo1.in"), WriteOwn(at("geo1.in"), "deck")}};
        EXPECT_TRUE(platform::HoldsOwnFile(placed[0]));
        c.change(at("layer1_ixz1.txt"));
        EXPECT_EQ(platform::HoldsOwnFile(placed[0]), c.proven);
        const platform::SetVerdict verdict = platform::ProveSetStage(
            [] { return platform::LockCheck{}; }, placed, {}, {{at("zmesh.zst"), {}}}, nullptr);
        EXPECT_EQ(verdict.fault, c.proven ? Fault::None : Fault::Unproven);
        EXPECT_EQ(verdict.unproven.find(at("layer1_ixz1.txt")) != std::string::npos, !c.proven)
            << verdict.unproven;
        EXPECT_EQ(fs::exists(at("zmesh.zst")), c.proven);
    }
}

TEST(SetProof, MixWithdrawsMarkersOverOwnFilesOnly) {
    TempFolder folder;
    auto at = [&](const char* name) { return (folder / name).string(); };
    // This writer's ring section and zmesh.zst, and another writer's viewlayer.gnu.
    const platform::PlacedFile section{at("layer1_ixz1.txt"),
                                       WriteOwn(at("layer1_ixz1.txt"), "own section")};
    const platform::PlacedFile ownMarker{at("zmesh.zst"), WriteOwn(at("zmesh.zst"), "own")};
    WriteFile(at("viewlayer.gnu"), "another's plot marker");
    const platform::PlacedFile othersMarker{at("viewlayer.gnu"), {}};

    // The other writer has replaced the section: its marker stands over none of this writer's
    // files and stays; this writer's own marker goes.
    fs::remove(at("layer1_ixz1.txt"));
    WriteFile(at("layer1_ixz1.txt"), "another's section");
    platform::MarkerWithdrawal withdrawal = platform::WithdrawMarkersOverOwnFiles(
        {ownMarker, othersMarker}, {section}, platform::VouchesFor);
    EXPECT_EQ(withdrawal.removed, std::vector<std::string>{at("zmesh.zst")});
    EXPECT_EQ(withdrawal.kept, std::vector<std::string>{at("viewlayer.gnu")});
    EXPECT_FALSE(withdrawal.othersRemoved);
    EXPECT_TRUE(fs::exists(at("viewlayer.gnu")));

    // Another's zmesh.zst vouches for a section that still holds this writer's file: it goes.
    fs::remove(at("layer1_ixz1.txt"));
    const platform::PlacedFile ownSection{at("layer1_ixz1.txt"),
                                          WriteOwn(at("layer1_ixz1.txt"), "own section")};
    WriteFile(at("zmesh.zst"), "another's marker");
    withdrawal = platform::WithdrawMarkersOverOwnFiles({{at("zmesh.zst"), {}}}, {ownSection},
                                                       platform::VouchesFor);
    EXPECT_TRUE(withdrawal.othersRemoved);
    EXPECT_FALSE(fs::exists(at("zmesh.zst")));
}

// One order at every stage: a lost lock, then a mix, then the kept files; whichever fails
// while some names hold the writer's files, the markers over them go, whoever put them there.
TEST(SetProof, EachStageProvesLockThenMixThenKeptFiles) {
    using Fault = platform::SetVerdict::Fault;
    struct Case {
        const char* what;
        bool lockLossReason, takenAgain, sectionReplaced, geoReplaced, keptChanged;
        Fault fault;
        bool markerStays;
    } const cases[] = {
        {"all proven", false, false, false, false, false, Fault::None, true},
        {"lock lost", true, false, false, false, false, Fault::LockLost, false},
        {"lock taken again", true, true, false, false, false, Fault::None, true},
        {"lock taken again over a mix", true, true, true, false, false, Fault::Mixed, false},
        {"mixed", false, false, true, false, false, Fault::Mixed, false},
        {"all replaced", false, false, true, true, false, Fault::Replaced, true},
        {"kept file changed", false, false, false, false, true, Fault::Unproven, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        auto at = [&](const char* name) { return (folder / name).string(); };
        // Another writer's marker, which the set's files then came under: it vouches for
        // none of them by name, and stands over them by its time of change alone.
        WriteFile(at("zmesh.zst"), "marker");
        const std::vector<platform::PlacedFile> placed = {
            {at("layer1_ixz1.txt"), WriteOwn(at("layer1_ixz1.txt"), "section")},
            {at("geo1.in"), WriteOwn(at("geo1.in"), "deck")}};
        WriteFile(at("fabrion_taper_label.txt"), "labels");
        platform::SetProof proof;
        proof.Keep(at("fabrion_taper_label.txt"));
        if (c.sectionReplaced) {
            fs::remove(at("layer1_ixz1.txt"));
            WriteFile(at("layer1_ixz1.txt"), "another's");
        }
        if (c.geoReplaced) {
            fs::remove(at("geo1.in"));
            WriteFile(at("geo1.in"), "another's");
        }
        if (c.keptChanged)
            WriteFile(at("fabrion_taper_label.txt"), "rewritten");
        const platform::SetVerdict verdict = platform::ProveSetStage(
            [&] {
                return platform::LockCheck{c.lockLossReason ? "the lock file was removed" : "",
                                           c.takenAgain};
            },
            placed, proof, {{at("zmesh.zst"), {}}}, platform::VouchesFor);
        EXPECT_EQ(verdict.fault, c.fault);
        EXPECT_EQ(fs::exists(at("zmesh.zst")), c.markerStays);
    }
}

} // namespace

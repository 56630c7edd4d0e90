// A console run puts its success markers only over a set it can prove: the files it wrote,
// known by their whole stamps, and the files it included without writing them (the taper
// labels zmesh.zst includes), decided under the folder's lock, still the very files it found.
// A run whose temporaries another process took says so.
#include "platform/converter_sets.h"
#include "platform/folder_lock.h"
#include "tests/support/folder_entries.h"
#include "tests/support/guarded_run.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

using testsupport::Entries;
using testsupport::EntriesIn;
using testsupport::FixtureFolder;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

namespace fs = std::filesystem;

const fs::path DEMO = fs::path(FixtureFolder()) / "../examples/demo";
const std::string ANSWERS = "demo.cut\nn\n\n";
const std::string TAPER_LABELS = "fabrion_taper_label.txt";

void CopyDemo(const fs::path& folder) {
    for (const char* name : {"demo.cut", "demo_polygon.txt"})
        fs::copy_file(DEMO / name, folder / name);
}

// Starts oltrane on the demo in `folder`, stopped (SIGSTOP) just before its rename `point`.
pid_t StartStopped(const fs::path& folder, const fs::path& scratch, long point) {
    WriteFile(scratch / "answers.txt", ANSWERS);
    const pid_t child = testsupport::StartGuarded(
        "oltrane", {}, folder, {.path = scratch / "answers.txt"}, scratch / "output.txt",
        {.variables = {{"TESSARY_TEST_STOP_AT_RENAME", std::to_string(point)}}});
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, WUNTRACED), child);
    EXPECT_TRUE(WIFSTOPPED(status)) << ReadFile(scratch / "output.txt");
    return child;
}

testsupport::GuardedRun Continue(pid_t child, const fs::path& scratch) {
    kill(child, SIGCONT);
    return testsupport::FinishGuarded(child, scratch / "output.txt");
}

bool HasMarker(const fs::path& folder) {
    return fs::exists(folder / "zmesh.zst") || fs::exists(folder / "viewlayer.gnu");
}

// Another writer rewrites the taper labels in place, with their size and times as they were
// (`touch -r`, `cp -p`, `rsync -t`).
void RewriteInPlaceKeepingTimes(const fs::path& folder) {
    const fs::path labels = folder / TAPER_LABELS;
    struct stat read {};
    ASSERT_EQ(::lstat(labels.c_str(), &read), 0);
    const std::string bytes = ReadFile(labels);
    const int fd = ::open(labels.c_str(), O_WRONLY);
    ASSERT_EQ(::pwrite(fd, "#", 1, 0), 1);
    ::close(fd);
    ASSERT_EQ(ReadFile(labels).size(), bytes.size());
    const timespec times[2] = {read.st_atim, read.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, labels.c_str(), times, 0), 0);
}

// The taper labels found in the folder are kept, decided under the lock; when another
// program removes or rewrites them before the markers go in place, the run fails and no
// marker vouches for the set.
TEST(UnprovenSets, TaperLabelsIncludedButNotWrittenMustStayTheFileFound) {
    const std::string userLabels = "$ the user's own labels\r\n";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> meanwhile;
        bool kept;
    } const cases[] = {
        {"left alone", [](const fs::path&) {}, true},
        {"removed", [](const fs::path& f) { fs::remove(f / TAPER_LABELS); }, false},
        {"rewritten", [](const fs::path& f) { WriteFile(f / TAPER_LABELS, "$ other\r\n"); }, false},
        {"rewritten in place with its times set back", RewriteInPlaceKeepingTimes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder, scratch;
        CopyDemo(folder.Path());
        WriteFile(folder / TAPER_LABELS, userLabels);
        const pid_t run = StartStopped(folder.Path(), scratch.Path(), 1);
        c.meanwhile(folder.Path());
        const auto outcome = Continue(run, scratch.Path());
        EXPECT_EQ(outcome.exitCode, c.kept ? 0 : 1) << outcome.output;
        EXPECT_EQ(HasMarker(folder.Path()), c.kept) << outcome.output;
        if (c.kept)
            EXPECT_EQ(ReadFile(folder / TAPER_LABELS), userLabels);
        else
            EXPECT_TRUE(testsupport::Says(outcome, TAPER_LABELS)) << outcome.output;
    }
}

// Another process removes a temporary of the run stopped before its renames: the run fails,
// saying that its temporary was taken, and puts no marker in place.
TEST(UnprovenSets, ARunWhoseTemporaryWasTakenSaysSo) {
    TempFolder folder, scratch;
    CopyDemo(folder.Path());
    const pid_t run = StartStopped(folder.Path(), scratch.Path(), 1);
    bool swept = false;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        if (const std::string name = entry.path().filename().string();
            name.starts_with("geo1.in.") && name.ends_with(".part"))
            swept = fs::remove(entry.path());
    ASSERT_TRUE(swept);
    const auto outcome = Continue(run, scratch.Path());
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(testsupport::Says(outcome, "was removed or replaced by another process"))
        << outcome.output;
    EXPECT_FALSE(HasMarker(folder.Path()));
}

// A run stopped inside its renames while its lock file is removed, renamed away, or renamed
// away and back (so that no check of the lock file's name sees anything), and another run
// converts the folder whole: the complete set that ended 0 keeps its markers, or no marker
// stands over a mix of the two runs' files.
TEST(UnprovenSets, ALostLockNeverLeavesAMarkerOverTwoRunsFiles) {
    const fs::path lock = platform::kFolderLockFileName;
    TempFolder alone;
    CopyDemo(alone.Path());
    std::string otherCut = ReadFile(alone / "demo.cut");
    otherCut.replace(otherCut.find("hori_mesh=10"), 12, "hori_mesh=12");
    WriteFile(alone / "demo.cut", otherCut);
    ASSERT_EQ(testsupport::RunWithAnswers("oltrane", {}, alone.Path(), ANSWERS).exitCode, 0);
    const Entries secondSet = EntriesIn(alone.Path());
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> before, after;
    } const cases[] = {
        {"removed", [&](const fs::path& f) { fs::remove(f / lock); }, [](const fs::path&) {}},
        {"renamed away", [&](const fs::path& f) { fs::rename(f / lock, f / "away"); },
         [](const fs::path&) {}},
        {"renamed away and back", [&](const fs::path& f) { fs::rename(f / lock, f / "away"); },
         [&](const fs::path& f) { fs::rename(f / "away", f / lock); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder, scratch;
        CopyDemo(folder.Path());
        const pid_t first = StartStopped(folder.Path(), scratch.Path(), 4);
        c.before(folder.Path());
        WriteFile(folder / "demo.cut", otherCut);
        const auto second = testsupport::RunWithAnswers("oltrane", {}, folder.Path(), ANSWERS);
        ASSERT_EQ(second.exitCode, 0) << second.output;
        c.after(folder.Path());
        Continue(first, scratch.Path());
        fs::remove(folder / "away");
        Entries found = EntriesIn(folder.Path());
        std::erase_if(found, [](const auto& e) { return e.first.ends_with(".part"); });
        for (const char* marker : {"zmesh.zst", "viewlayer.gnu"}) {
            if (!found.contains(marker))
                continue;
            // A marker stands only over the whole set of the run that ended 0.
            for (const auto& [name, bytes] : secondSet) {
                if (name != marker && !platform::InMarkedSet(marker, name, "demo_mask"))
                    continue;
                EXPECT_EQ(found.contains(name) ? found.at(name) : "(missing)", bytes)
                    << name << " under " << marker;
            }
        }
    }
}

// A run stopped after its last rename while its lock file is removed, and another writer
// replaces every file the run put in place with one of the same bytes and times, made after
// the run's file went (so that ext4 gives it the removed file's inode number): the run takes
// none of them for its own, and that complete set keeps its markers.
TEST(UnprovenSets, AReplacedSetOfTheSameSizesAndTimesIsNoRunsOwn) {
    TempFolder folder, scratch;
    CopyDemo(folder.Path());
    ASSERT_EQ(testsupport::RunWithAnswers("oltrane", {}, folder.Path(), ANSWERS).exitCode, 0);
    Entries results = EntriesIn(folder.Path());
    for (const char* input : {"demo.cut", "demo_polygon.txt", platform::kFolderLockFileName})
        results.erase(input);
    // Stopped after its last rename: the taper labels found are kept, not renamed.
    const pid_t run =
        StartStopped(folder.Path(), scratch.Path(), static_cast<long>(results.size()));
    fs::remove(folder / platform::kFolderLockFileName);
    for (const auto& [name, bytes] : results) {
        struct stat earlier {};
        ASSERT_EQ(::lstat((folder / name).c_str(), &earlier), 0) << name;
        fs::remove(folder / name);
        WriteFile(folder / name, bytes);
        const timespec times[2] = {earlier.st_atim, earlier.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, (folder / name).c_str(), times, 0), 0);
    }
    const auto outcome = Continue(run, scratch.Path());
    EXPECT_EQ(outcome.exitCode, 1) << outcome.output;
    Entries found = EntriesIn(folder.Path());
    for (const auto& [name, bytes] : results)
        EXPECT_EQ(found.contains(name) ? found.at(name) : "(missing)", bytes) << name;
}

} // namespace

// A save proves each file it changes at the step that changes it: a staged file whose
// temporary name another process took is neither given a mode nor renamed, a kept copy is
// the earlier file itself (or the save's own copy), a staged copy is the very source it
// held, an entry moved aside is the one judged, and what a save removes afterwards is only
// what it proves its own.
#include "document_fixture.h"

#include "app/document/staged_files.h"
#include "platform/project_folder_lock.h"
#include "tests/support/guarded_run.h"
#include "tests/support/test_in_process.h"

#include <csignal>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// What a save run in a child of the test did.
struct SaveOutcome {
    bool done = false;
    std::string reason;
};

class StagedFileProofTest : public DocumentTest {
protected:
    // Runs `act` on a set of its own, under the folder's lock, in a forked child that stops
    // itself where the hook `hook` holds `point`; `meanwhile` acts while it is stopped. None
    // when the child did not stop there or did not end by itself.
    std::optional<SaveOutcome> RunStopped(const char* hook, std::size_t point,
                                          const std::function<bool(StagedFileSet&)>& act,
                                          const std::function<void()>& meanwhile) {
        const std::string reasonFile = root.Text() + "reason.txt";
        testsupport::SetTestHook(hook, std::to_string(point));
        const pid_t child = ::fork();
        if (child == 0) {
            const platform::ProjectFolderLock lock(projectFolder,
                                                   platform::FolderLocks::Kind::Exclusive);
            StagedFileSet files;
            const bool done = act(files);
            WriteFile(reasonFile, files.FailureReason());
            ::_exit(done ? 0 : 1);
        }
        ::unsetenv(hook);
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, WUNTRACED) != child)
            return std::nullopt;
        const bool stopped = WIFSTOPPED(status);
        if (stopped) {
            meanwhile();
            ::kill(child, SIGCONT);
            if (::waitpid(child, &status, 0) != child)
                return std::nullopt;
        }
        if (!stopped || !WIFEXITED(status))
            return std::nullopt;
        return SaveOutcome{WEXITSTATUS(status) == 0, ReadFile(reasonFile)};
    }

    // The save's names in the project folder that end with `ending`.
    std::vector<std::string> SaveNames(const std::string& ending = {}) const {
        std::vector<std::string> names;
        for (const std::string& name : testsupport::NamesIn(projectFolder))
            if (name.starts_with(".tessary-save-") && name.ends_with(ending))
                names.push_back(name);
        return names;
    }

    // Renames a file of another process, `text` with mode `mode`, over the save's one name
    // that ends with `ending`; that name, or "" when there is not exactly one.
    std::string PutForeignFileAt(const std::string& ending, const std::string& text, mode_t mode) {
        const auto names = SaveNames(ending);
        if (names.size() != 1)
            return {};
        WriteFile(root.Text() + "foreign", text);
        ::chmod((root.Text() + "foreign").c_str(), mode);
        std::filesystem::rename(root.Text() + "foreign", Project(names[0]));
        return names[0];
    }

    static mode_t ModeOf(const std::string& path) {
        struct stat status {};
        return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
    }
};

// A private file that another process puts at a staged file's temporary name keeps its mode
// and its name: it is not renamed into the project file's place, which stays as it was, and
// the save's own temporaries go.
TEST_F(StagedFileProofTest, AForeignFileAtAStagedNameKeepsItsModeAndIsNotPutInPlace) {
    WriteFile(Project("chip.cut"), "earlier project");
    ::chmod(Project("chip.cut").c_str(), 0640);
    std::string foreign;
    const auto outcome = RunStopped(
        "TESSARY_TEST_STOP_AT_SAVE_RENAME", 0,
        [&](StagedFileSet& files) {
            return files.Stage(Project("chip.cut"), "new project") &&
                   files.Stage(Project("chip_polygon.txt"), "new polygons") && files.Commit();
        },
        [&] { foreign = PutForeignFileAt("-chip.cut.new", "private", 0600); });
    ASSERT_TRUE(outcome);
    ASSERT_FALSE(foreign.empty());
    EXPECT_FALSE(outcome->done);
    EXPECT_NE(outcome->reason.find(foreign + " was removed or replaced by another process"),
              std::string::npos)
        << outcome->reason;
    EXPECT_EQ(ReadProject("chip.cut"), "earlier project");
    EXPECT_EQ(ModeOf(Project("chip.cut")), 0640u);
    EXPECT_EQ(ReadProject(foreign), "private");
    EXPECT_EQ(ModeOf(Project(foreign)), 0600u);
    EXPECT_FALSE(std::filesystem::exists(Project("chip_polygon.txt")));
    EXPECT_EQ(SaveNames(), std::vector<std::string>{foreign});
}

// A file that another process puts at the kept name of a project file survives the save:
// put there just after the earlier file took that name, the save cannot keep the earlier
// file and changes nothing; put there after the last rename, the save goes through and
// removes only what it kept itself.
TEST_F(StagedFileProofTest, AForeignFileAtAKeptNameSurvivesTheSave) {
    struct Case {
        const char* when;
        const char* hook;
        std::size_t point;
        bool saved;
    };
    for (const Case& moment :
         {Case{"just after it was kept", "TESSARY_TEST_STOP_AT_SAVE_KEPT", 0, false},
          Case{"after the last rename", "TESSARY_TEST_STOP_AT_SAVE_RENAME", 2, true}}) {
        SCOPED_TRACE(moment.when);
        WriteFile(Project("chip.cut"), "earlier project");
        WriteFile(Project("chip_polygon.txt"), "earlier polygons");
        std::string foreign;
        const auto outcome = RunStopped(
            moment.hook, moment.point,
            [&](StagedFileSet& files) {
                return files.Stage(Project("chip.cut"), "new project") &&
                       files.Stage(Project("chip_polygon.txt"), "new polygons") && files.Commit();
            },
            [&] { foreign = PutForeignFileAt("-chip.cut.old", "another's", 0644); });
        ASSERT_TRUE(outcome);
        ASSERT_FALSE(foreign.empty());
        EXPECT_EQ(outcome->done, moment.saved) << outcome->reason;
        EXPECT_EQ(ReadProject(foreign), "another's");
        EXPECT_EQ(ReadProject("chip.cut"), moment.saved ? "new project" : "earlier project");
        EXPECT_EQ(ReadProject("chip_polygon.txt"),
                  moment.saved ? "new polygons" : "earlier polygons");
        EXPECT_EQ(SaveNames(), std::vector<std::string>{foreign});
        std::filesystem::remove(Project(foreign));
    }
}

// A file staged as a copy of another is the very file held when it was staged: a source moved
// away and replaced before its second name is made gives the replacement no second name, and
// the save puts the file held in place, with /proc (a second name made from the held
// descriptor) and without it (a copy of the file held, its name no longer holding it).
TEST_F(StagedFileProofTest, AStagedCopyIsTheSourceHeldThoughItsNameIsSwappedMeanwhile) {
    for (const bool withProc : {true, false}) {
        SCOPED_TRACE(withProc ? "with /proc" : "without /proc");
        if (!withProc && !testsupport::CheckWithoutProc([] { return true; }))
            continue; // /proc cannot be hidden here (no mount namespace)
        WriteFile(Project("layout.gds"), "judged layout");
        const auto outcome = RunStopped(
            "TESSARY_TEST_STOP_AT_STAGE_LINK", 0,
            [&](StagedFileSet& files) {
                return (withProc || testsupport::HideProc()) &&
                       files.StageCopyOf(Project("chip.gds"), Project("layout.gds")) &&
                       files.Commit();
            },
            [&] {
                std::filesystem::rename(Project("layout.gds"), Project("judged.gds"));
                WriteFile(root.Text() + "replacement", "another layout");
                std::filesystem::rename(root.Text() + "replacement", Project("layout.gds"));
            });
        ASSERT_TRUE(outcome);
        EXPECT_TRUE(outcome->done) << outcome->reason;
        EXPECT_EQ(ReadProject("chip.gds"), "judged layout");
        EXPECT_EQ(ReadProject("layout.gds"), "another layout");
        EXPECT_TRUE(SaveNames().empty());
        struct stat status {};
        ASSERT_EQ(::lstat(Project("layout.gds").c_str(), &status), 0);
        EXPECT_EQ(status.st_nlink, 1u);
        std::filesystem::remove(Project("chip.gds"));
        std::filesystem::remove(Project("judged.gds"));
    }
}

// Where the file system has no rename that replaces nothing (NFS), a save moves an entry aside
// by a plain rename proven just before it acts: an entry that another process put at the
// target's name, or a file at the kept name, stays where it is, and the save changes nothing.
TEST_F(StagedFileProofTest, AMoveAsideWithoutANoReplaceRenameActsOnlyOnTheEntryJudged) {
    if (std::getenv("TESSARY_TEST_NOREPLACE_REFUSED") == nullptr) {
        EXPECT_TRUE(testsupport::PassesInProcessWith(
            "StagedFileProofTest.AMoveAsideWithoutANoReplaceRenameActsOnlyOnTheEntryJudged",
            {std::string("LD_PRELOAD=") + TESSARY_NOREPLACE_REFUSED,
             "TESSARY_TEST_NOREPLACE_REFUSED=1"}));
        return;
    }
    struct Case {
        const char* what;
        const char* variable; // the shim's: where another process puts its file
        const char* reason;
        const char* atTarget; // what the target holds after the save
    };
    for (const Case& c : {Case{"the entry replaced", "TESSARY_TEST_AT_NOREPLACE_SOURCE",
                               "replaced by another process", "another's"},
                          Case{"the kept name taken", "TESSARY_TEST_AT_NOREPLACE_TARGET",
                               "something else has taken the name", "earlier"}}) {
        SCOPED_TRACE(c.what);
        WriteFile(Project("chip_old.txt"), "earlier");
        WriteFile(root.Text() + "foreign", "another's");
        ::setenv(c.variable, (root.Text() + "foreign").c_str(), 1);
        StagedFileSet files;
        files.StageRemoval(Project("chip_old.txt"));
        EXPECT_FALSE(files.LockAndCommit());
        ::unsetenv(c.variable);
        EXPECT_NE(files.FailureReason().find(c.reason), std::string::npos) << files.FailureReason();
        EXPECT_EQ(ReadProject("chip_old.txt"), c.atTarget);
        const auto kept = SaveNames(".old");
        if (c.atTarget == std::string("earlier")) {
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(ReadProject(kept[0]), "another's");
            std::filesystem::remove(Project(kept[0]));
        }
        EXPECT_TRUE(SaveNames().empty());
    }
}

} // namespace

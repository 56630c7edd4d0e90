// A save puts every project file in place or none: a file that cannot be written (a
// folder in its place, a project folder that is gone) leaves every file of the project
// byte for byte as it was, names the file and keeps the document modified.
#include "document_fixture.h"

#include "app/document/staged_files.h"
#include "platform/folder_lock.h"
#include "platform/project_folder_lock.h"
#include "tests/support/folder_entries.h"
#include "tests/support/folder_holder.h"
#include "tests/support/stopped_child.h"

#include <csignal>
#include <map>
#include <optional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::ReadFile;

namespace {

class SaveAllOrNothingTest : public DocumentTest {
protected:
    // Puts a folder holding a file in the place of the project's file `name`.
    void BlockWithFolder(const std::string& name) {
        std::filesystem::remove(Project(name));
        std::filesystem::create_directories(Project(name) + "/inside");
        testsupport::WriteFile(Project(name) + "/inside/kept.txt", "kept");
    }

    // The names of the save's temporaries in the project folder.
    std::vector<std::string> SaveTemporaries() const {
        std::vector<std::string> names;
        for (const std::string& name : testsupport::NamesIn(projectFolder))
            if (name.starts_with(".tessary-save-"))
                names.push_back(name);
        return names;
    }

    bool OnlyMessageNames(const std::string& path) const {
        const auto texts = messages.Texts();
        return texts.size() == 1 && texts[0].find(path) != std::string::npos;
    }
};

TEST_F(SaveAllOrNothingTest, AFolderInThePlaceOfAnyFileLeavesEveryFileAsItWas) {
    MakeTwoLayerProject();
    // A mesh template list of its own, so that the save writes it too.
    testsupport::WriteFile(Project("zmesh.zms"), "");
    const auto before = testsupport::EntriesIn(projectFolder, {.below = true});
    ASSERT_TRUE(before.count("chip.cut") && before.count("chip_polygon.txt") &&
                before.count("chip.gds") && before.count("temp.in"));

    for (const char* blocked :
         {"chip.cut", "chip_polygon.txt", "zmesh.zms", "temp.in", "chip.gds"}) {
        SCOPED_TRACE(blocked);
        // Opened again: the files put back by hand are the ones the project has read.
        {
            platform::ScriptedMessages quiet;
            ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
        }
        const std::string kept = ReadProject(blocked);
        BlockWithFolder(blocked);
        auto expected = testsupport::EntriesIn(projectFolder, {.below = true});
        ChangeLayout();
        platform::ScriptedMessages shown;
        EXPECT_FALSE(document->OnFileSave());
        EXPECT_TRUE(document->IsModified());
        const auto texts = shown.Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find(Project(blocked)), std::string::npos) << texts[0];
        EXPECT_EQ(testsupport::EntriesIn(projectFolder, {.below = true}), expected);
        std::filesystem::remove_all(Project(blocked));
        testsupport::WriteFile(Project(blocked), kept);
        EXPECT_EQ(testsupport::EntriesIn(projectFolder, {.below = true}), before);
    }
    // Nothing in the way: the save goes through and writes the changed layout.
    EXPECT_TRUE(document->OnFileSave());
    EXPECT_FALSE(document->IsModified());
    EXPECT_NE(ReadProject("chip_polygon.txt"), before.at("chip_polygon.txt"));
}

TEST_F(SaveAllOrNothingTest, SaveAsIntoAFolderWithABlockedFileKeepsTheProjectWhereItWas) {
    MakeTwoLayerProject();
    const auto before = testsupport::EntriesIn(projectFolder, {.below = true});
    const std::string other = root.Text() + "other/";
    // The copy's own polygon text is named after it.
    std::filesystem::create_directories(other + "copy_polygon.txt");
    ChangeLayout();
    ScriptedFileChoices choice({other + "copy.cut"});
    EXPECT_FALSE(document->OnFileSaveAs());
    EXPECT_TRUE(OnlyMessageNames(other + "copy_polygon.txt"));
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->GetPathName(), Project("chip.cut"));
    EXPECT_EQ(document->cutFile.GetGdsTxtFile(), "chip_polygon.txt");
    EXPECT_EQ(testsupport::EntriesIn(projectFolder, {.below = true}), before);
    EXPECT_EQ(testsupport::NamesIn(other), std::set<std::string>{"copy_polygon.txt"});
    EXPECT_TRUE(std::filesystem::is_directory(other + "copy_polygon.txt"));
}

// Were the program stopped while the failure is on the screen, nothing of the save
// would stay behind.
TEST_F(SaveAllOrNothingTest, NoTemporaryStaysWhileAFailedSaveIsReported) {
    MakeTwoLayerProject();
    // The polygon text, the second file, outgrows what the process may write (as on a full
    // disk): the .cut file's temporary is there by then.
    for (int i = 0; i < 3000; ++i)
        ChangeLayout();
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit limited = before;
    limited.rlim_cur = 64 * 1024;
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::vector<std::vector<std::string>> seen;
    std::string said;
    const platform::MessageHandler previous =
        platform::SetMessageHandler([&](const platform::MessageRequest& request) {
            seen.push_back(SaveTemporaries());
            said = request.text;
            return platform::IDOK;
        });
    EXPECT_FALSE(document->OnFileSave());
    platform::SetMessageHandler(previous);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousSignal);
    EXPECT_EQ(seen, std::vector<std::vector<std::string>>{{}});
    EXPECT_NE(said.find(Project("chip_polygon.txt")), std::string::npos) << said;
    EXPECT_TRUE(document->IsModified());
}

// The temporaries of a save are its own: made under names nothing has (a file planted under
// the first name stays as it is), and the folder is marked as used by a live run while they
// exist, so that another process, in any PID namespace, never takes them for leftovers.
TEST_F(SaveAllOrNothingTest, ASaveMarksItsFolderWhileItsTemporariesExist) {
    MakeTwoLayerProject();
    const std::string planted = Project(".tessary-save-" + std::to_string(::getpid()) + "-0.new");
    testsupport::WriteFile(planted, "another process's");
    auto markedElsewhere = [&] {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(platform::AnotherRunIn(projectFolder) ? 1 : 0);
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 1;
    };
    EXPECT_FALSE(markedElsewhere());
    {
        StagedFileSet files;
        ASSERT_TRUE(files.Stage(Project("chip.cut"), "staged"));
        EXPECT_TRUE(markedElsewhere());
        EXPECT_EQ(SaveTemporaries().size(), 2u);
        ASSERT_TRUE(files.Commit());
        EXPECT_FALSE(markedElsewhere());
    }
    EXPECT_EQ(ReadProject("chip.cut"), "staged");
    EXPECT_EQ(ReadFile(planted), "another process's");
}

// A commit whose folder's lock file left its name after the action locked it (removed, as
// "rm .??*" does) checks the name before its first rename: where another process holds the
// file the name holds now, nothing is put in place and the commit says why; where that file
// can be locked, the commit goes on under its lock.
TEST_F(SaveAllOrNothingTest, ACommitWhoseLockFileLeftItsNameChecksTheNameFirst) {
    const std::string target = Project("zmesh.zst");
    for (const bool heldElsewhere : {true, false}) {
        SCOPED_TRACE(heldElsewhere ? "the new lock file held" : "the new lock file free");
        testsupport::WriteFile(target, "earlier");
        const platform::ProjectFolderLock lock(projectFolder,
                                               platform::FolderLocks::Kind::Exclusive);
        ASSERT_EQ(lock.Failure(), "");
        StagedFileSet files;
        ASSERT_TRUE(files.Stage(target, "new"));
        std::filesystem::remove(projectFolder + platform::kFolderLockFileName);
        std::optional<testsupport::FolderHolder> holder;
        if (heldElsewhere)
            holder.emplace(projectFolder, LOCK_EX);
        EXPECT_EQ(files.Commit(), !heldElsewhere) << files.FailureReason();
        EXPECT_EQ(ReadFile(target), heldElsewhere ? "earlier" : "new");
        if (heldElsewhere) {
            EXPECT_EQ(files.FailedTarget(), target);
            EXPECT_NE(files.FailureReason().find(".tessary-lock\" was removed or replaced while "
                                                 "the files of this change were staged"),
                      std::string::npos)
                << files.FailureReason();
            EXPECT_TRUE(SaveTemporaries().empty());
        }
    }
}

// A commit whose lock file is removed between its renames and its end, while another program
// replaces one of its files and holds the new lock file, fails saying why, and leaves no
// success marker over the mix.
TEST_F(SaveAllOrNothingTest, ACommitThatLostItsLockLeavesNoMarkerOverAMix) {
    const std::string deck = Project("geo1.in"), marker = Project("zmesh.zst");
    testsupport::WriteFile(deck, "earlier deck");
    testsupport::WriteFile(marker, "earlier planes");
    const std::string reasonFile = root.Text() + "reason.txt";
    testsupport::SetTestHook("TESSARY_TEST_STOP_AT_SAVE_RENAME", "2");
    const pid_t child = ::fork();
    if (child == 0) {
        const platform::ProjectFolderLock lock(projectFolder,
                                               platform::FolderLocks::Kind::Exclusive);
        StagedFileSet files;
        const bool committed =
            files.Stage(deck, "new deck") && files.Stage(marker, "new planes") && files.Commit();
        testsupport::WriteFile(reasonFile, files.FailureReason());
        // The files are in place: no caller may say that they are as they were.
        ::_exit(committed ? 0 : files.FailedAfterPlacing() ? 1 : 2);
    }
    ::unsetenv("TESSARY_TEST_STOP_AT_SAVE_RENAME");
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    // Another program, going by a fresh lock file, puts its deck in place.
    std::filesystem::remove(projectFolder + platform::kFolderLockFileName);
    testsupport::FolderHolder other(projectFolder, LOCK_EX);
    testsupport::WriteFile(Project("other.new"), "another program's deck");
    std::filesystem::rename(Project("other.new"), deck);
    ::kill(child, SIGCONT);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(ReadFile(reasonFile)
                  .find(".tessary-lock\" was removed or replaced while the "
                        "files of this change were put in place"),
              std::string::npos)
        << ReadFile(reasonFile);
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_EQ(ReadFile(deck), "another program's deck");
    EXPECT_TRUE(SaveTemporaries().empty());
}

// The temporaries that a save stopped by force left behind go at the next open or save of
// the project, whatever process number their names carry: the user's own files with no
// other name, while no live run marks the folder, and nothing else. So do the kept copies of
// a save stopped after its last rename, which left no files of two saves.
TEST_F(SaveAllOrNothingTest, LeftoversOfAStoppedSaveGoAtTheNextOpenOrSave) {
    MakeTwoLayerProject();
    const std::string self = std::to_string(::getpid());
    // The parent's number; for the first process of a PID namespace, whose parent stands
    // outside it as 0 (a number no process has, nor any save's name), its own.
    const std::string parent = std::to_string(::getppid() > 0 ? ::getppid() : ::getpid());
    const std::vector<std::string> ended = {".tessary-save-4194301-0-chip.cut.new",
                                            ".tessary-save-" + self + "-7.new",
                                            ".tessary-save-" + parent + "-0-chip.cut.new",
                                            ".tessary-side-4194301-0.new",
                                            ".tessary-save-4194302-3-chip.gds.old",
                                            ".tessary-save-=k3x9q0z7a1-4-chip.cut.new",
                                            ".tessary-side-=k3x9q0z7a1-5.new"};
    // Names no save or side file has: a user's.
    std::vector<std::string> kept = {"tessary-save-4194301-0.new",
                                     ".tessary-save-4194301-0.new.txt",
                                     ".tessary-save-x-0.new",
                                     ".tessary-save-00-0-chip.cut.new",
                                     ".tessary-save-backup0001-0-chip.cut.new",
                                     ".tessary-side-k3x9q0z7a1-5.new"};
    // Another user's, where the test can give a file away (only the superuser can).
    const std::string theirs = ".tessary-save-4194303-1.new";
    const bool anotherUser = ::geteuid() == 0;
    if (anotherUser)
        kept.push_back(theirs);
    const std::string linked = ".tessary-save-4194301-2.new"; // a hard link's name
    testsupport::WriteFile(root.Text() + "thesis.txt", "the user's thesis");
    std::filesystem::create_hard_link(root.Text() + "thesis.txt", Project(linked));
    auto plant = [&] {
        for (const std::string& name : kept)
            testsupport::WriteFile(Project(name), "kept");
        if (anotherUser) {
            ASSERT_EQ(::chown(Project(theirs).c_str(), 65534, 65534), 0);
        }
        for (const std::string& name : ended)
            testsupport::WriteFile(Project(name), "left");
    };
    auto reopen = [&] {
        CKORVEXDoc reopened{GetTessaryApp()};
        GetTessaryApp().SetDocument(&reopened);
        EXPECT_TRUE(reopened.OnOpenDocument(Project("chip.cut")));
        GetTessaryApp().SetDocument(document.get());
    };
    // A live run marks the folder: its temporaries may be any of these.
    {
        plant();
        testsupport::FolderHolder run(projectFolder, 0);
        reopen();
        for (const std::string& name : ended)
            if (name.starts_with(".tessary-save-"))
                EXPECT_EQ(ReadProject(name), "left") << name;
    }
    for (const bool byOpen : {true, false}) {
        SCOPED_TRACE(byOpen ? "open" : "save");
        plant();
        if (byOpen)
            reopen();
        else
            EXPECT_TRUE(document->OnFileSave());
        for (const std::string& name : ended)
            EXPECT_FALSE(std::filesystem::exists(Project(name))) << name;
        for (const std::string& name : kept)
            EXPECT_EQ(ReadProject(name), "kept") << name;
        EXPECT_EQ(ReadProject(linked), "the user's thesis");
    }
    EXPECT_TRUE(messages.Texts().empty());
}

// A leftover goes only as the file judged: a file that another program puts under its name
// between its judging and its removal stays.
TEST_F(SaveAllOrNothingTest, AFileThatTakesALeftoversNameAfterItWasJudgedStays) {
    MakeTwoLayerProject();
    const std::string leftover = Project(".tessary-save-4194301-0-chip.cut.new");
    testsupport::WriteFile(leftover, "left");
    const int status = testsupport::RunStoppedAt(
        "TESSARY_TEST_STOP_AT_LEFTOVER_REMOVAL", 1,
        [&] { return SweepSaveLeftovers(projectFolder, {}).failure.empty(); },
        [&] {
            testsupport::WriteFile(Project("other.new"), "another program's");
            std::filesystem::rename(Project("other.new"), leftover);
        });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFile(leftover), "another program's");
}

TEST_F(SaveAllOrNothingTest, AProjectFolderThatIsGoneIsReported) {
    MakeTwoLayerProject();
    std::filesystem::remove_all(projectFolder);
    ChangeLayout();
    EXPECT_FALSE(document->OnFileSave());
    EXPECT_TRUE(OnlyMessageNames(Project("chip.cut"))) << testing::PrintToString(messages.Texts());
    EXPECT_TRUE(document->IsModified());
    EXPECT_FALSE(std::filesystem::exists(projectFolder));
}

} // namespace

// A project folder moved away (and a new one made at its name) after the commit has checked
// it and before its first rename: the commit finishes in the folder it holds, whole, and
// leaves nothing of its own in either folder.
TEST_F(SaveAllOrNothingTest, ACommitWhoseFolderIsMovedFinishesInTheFolderItHolds) {
    testsupport::WriteFile(Project("geo1.in"), "earlier deck");
    testsupport::WriteFile(Project("zmesh.zst"), "earlier planes");
    testsupport::SetTestHook("TESSARY_TEST_STOP_AT_SAVE_RENAME", "0");
    const pid_t child = ::fork();
    if (child == 0) {
        const platform::ProjectFolderLock lock(projectFolder,
                                               platform::FolderLocks::Kind::Exclusive);
        StagedFileSet files;
        ::_exit(files.Stage(Project("geo1.in"), "new deck") &&
                        files.Stage(Project("zmesh.zst"), "new planes") && files.Commit()
                    ? 0
                    : 1);
    }
    ::unsetenv("TESSARY_TEST_STOP_AT_SAVE_RENAME");
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    const std::string folder = projectFolder.substr(0, projectFolder.size() - 1);
    std::filesystem::rename(folder, folder + "-moved");
    std::filesystem::create_directory(folder);
    ::kill(child, SIGCONT);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(folder + "-moved/geo1.in"), "new deck");
    EXPECT_EQ(ReadFile(folder + "-moved/zmesh.zst"), "new planes");
    EXPECT_TRUE(testsupport::NamesIn(projectFolder).empty());
    for (const std::string& name : testsupport::NamesIn(folder + "-moved/"))
        EXPECT_FALSE(name.starts_with(".tessary-save-")) << name;
}

// A save replaces the project's files only as this window read or last wrote them: a file
// another window or program changed since is named first and No writes nothing; one changed
// while the save's questions were open is named before anything is replaced, and two
// windows' saves never interleave. A save never drops the other view's unsaved edit. A save
// stopped between its renames is never taken for a whole one, whatever PID namespace it ran
// in: the next open says so and keeps the files that tell the two saves apart, and no save
// removes them before the window said so; a logout's or a terminal's signal waits for the
// renames. The shipped demo project is opened as a user would open it.
#include "document_fixture.h"
#include "tests/support/folder_entries.h"

#include "platform/folder_wait.h"
#include "tests/support/folder_holder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>

#include <optional>
#include <sched.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

namespace fs = std::filesystem;

const fs::path DEMO = fs::path(testsupport::FixtureFolder()) / "../examples/demo";

class SaveOverWhatWasReadTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        CopyDemo();
        ASSERT_TRUE(document->OnOpenDocument(Project("demo.cut")));
    }

    void CopyDemo() {
        for (const auto& entry : fs::directory_iterator(projectFolder))
            fs::remove_all(entry.path());
        for (const auto& entry : fs::directory_iterator(DEMO))
            fs::copy_file(entry.path(), Project(entry.path().filename().string()));
    }

    // Every file of the project folder with its bytes, hidden ones included.
    std::map<std::string, std::string> Files() const {
        return testsupport::EntriesIn(projectFolder);
    }

    // The same while a save runs: without the save's own temporaries.
    std::map<std::string, std::string> FilesBesideTheSave() const {
        auto files = Files();
        std::erase_if(files,
                      [](const auto& file) { return file.first.starts_with(".tessary-save-"); });
        return files;
    }

    std::vector<std::string> SaveLeftovers() const {
        std::vector<std::string> names;
        for (const std::string& name : testsupport::NamesIn(projectFolder))
            if (name.starts_with(".tessary-save-"))
                names.push_back(name);
        return names;
    }

    static void DeleteSecondSquare(CKORVEXDoc& window) {
        auto& polygons = window.editedLayout.layers.at(3).polygons;
        polygons.erase(polygons.begin() + 1);
        window.RecordChange();
    }
    static void DrawRectangle(CKORVEXDoc& window) {
        CPolyline rectangle;
        for (auto [x, y] : {std::pair{1.0, 0.5}, {2.0, 0.5}, {2.0, 1.5}, {1.0, 1.5}})
            rectangle.emplace_back(x, y);
        window.editedLayout.layers.at(1).AddPolygon(rectangle);
        window.RecordChange();
    }

    static bool Names(const std::string& text, const std::string& path) {
        return text.find(path) != std::string::npos;
    }

    // Another writer's polygon text: the demo's with a layer relabelled, a second later.
    void RelabelPolygonText() {
        std::string text = ReadProject("demo_polygon.txt");
        const std::size_t label = text.find("masklayer3");
        ASSERT_NE(label, std::string::npos);
        text.replace(label, 10, "masklayerZ");
        testsupport::WriteFile(Project("demo_polygon.txt"), text);
        fs::last_write_time(Project("demo_polygon.txt"),
                            fs::last_write_time(Project("demo_polygon.txt")) +
                                std::chrono::seconds(2));
    }

    // A window that opens the project now, saves it unchanged and is asked nothing, and
    // writes every file as it was: the files are those of one save.
    void ExpectFilesOfOneSave() {
        const auto before = Files();
        CKORVEXDoc third{GetTessaryApp()};
        platform::ScriptedMessages answers;
        ASSERT_TRUE(third.OnOpenDocument(Project("demo.cut")));
        third.SetModifiedFlag();
        ASSERT_TRUE(third.OnFileSave());
        EXPECT_TRUE(answers.Texts().empty()) << testing::PrintToString(answers.Texts());
        EXPECT_EQ(Files(), before);
    }
};

// Answers the window's questions with `answer`, which may act first (as another writer
// would while the question is open); records the texts.
class AnsweringMessages {
public:
    explicit AnsweringMessages(std::function<int(const std::string& text)> answer)
        : previous_(
              platform::SetMessageHandler([this, answer](const platform::MessageRequest& request) {
                  texts.push_back(request.text);
                  return answer(request.text);
              })) {}
    ~AnsweringMessages() { platform::SetMessageHandler(previous_); }
    std::vector<std::string> texts;

private:
    platform::MessageHandler previous_;
};

// The window's wait for a folder as a person waits: `meanwhile` runs (the other window goes
// on), then the wait polls as the window's does.
class WaitingWhile {
public:
    explicit WaitingWhile(std::function<void()> meanwhile)
        : previous_(platform::SetFolderWaitHook(
              [this, meanwhile](const std::string& text, const platform::FolderTry& tryOnce) {
                  texts.push_back(text);
                  meanwhile();
                  return platform::PollForFolder(tryOnce);
              })) {}
    ~WaitingWhile() { platform::SetFolderWaitHook(previous_); }
    std::vector<std::string> texts;

private:
    platform::FolderWaitHook previous_;
};

// Window B saves a deletion; window A, which still shows the polygon, saves its own edit:
// it names the files B wrote and, answered No or Cancel, writes none of them. Only Yes
// replaces them.
TEST_F(SaveOverWhatWasReadTest, TwoWindowsOnOneProjectNeverSaveOverEachOtherUnasked) {
    CKORVEXDoc windowB{GetTessaryApp()};
    ASSERT_TRUE(windowB.OnOpenDocument(Project("demo.cut")));
    DeleteSecondSquare(windowB);
    ASSERT_TRUE(windowB.OnFileSave());
    const auto savedByB = Files();

    DrawRectangle(*document);
    for (const int answer : {platform::IDNO, platform::IDCANCEL}) {
        platform::ScriptedMessages answers({answer});
        EXPECT_FALSE(document->OnFileSave());
        ASSERT_EQ(answers.Texts().size(), 1u);
        for (const char* file : {"demo.cut", "demo_polygon.txt", "demo.gds", "temp.in"})
            EXPECT_TRUE(Names(answers.Texts()[0], Project(file))) << file;
        EXPECT_EQ(Files(), savedByB);
        EXPECT_TRUE(document->IsModified());
        EXPECT_EQ(document->editedLayout.layers.at(3).polygons.size(), 2u);
    }
    // Yes: A's project is saved whole, without a question about its own GDSII file.
    platform::ScriptedMessages answers({platform::IDYES});
    ASSERT_TRUE(document->OnFileSave());
    EXPECT_EQ(answers.Texts().size(), 1u);
    EXPECT_FALSE(document->IsModified());
    // B's next save is now the one that asks.
    DrawRectangle(windowB);
    platform::ScriptedMessages answersB({platform::IDNO});
    EXPECT_FALSE(windowB.OnFileSave());
    ASSERT_EQ(answersB.Texts().size(), 1u);
    EXPECT_TRUE(Names(answersB.Texts()[0], Project("demo_polygon.txt")));
}

// The polygon text relabelled on disk by another writer (same size, in place): a deletion
// saved with No or Cancel leaves the file as that writer left it, and the question named
// it. The window's own writes (a save, the process deck) never count as another writer's.
TEST_F(SaveOverWhatWasReadTest, AFileRelabelledOnDiskIsNamedAndKeptUnlessTheUserAgrees) {
    DrawRectangle(*document);
    {
        platform::ScriptedMessages answers;
        ASSERT_TRUE(document->OnFileSave());
        ASSERT_TRUE(document->WriteProcessDeck());
        DrawRectangle(*document);
        ASSERT_TRUE(document->OnFileSave());
        EXPECT_TRUE(answers.Texts().empty()) << testing::PrintToString(answers.Texts());
    }
    std::string text = ReadProject("demo_polygon.txt");
    const std::size_t label = text.find("masklayer3");
    ASSERT_NE(label, std::string::npos);
    text.replace(label, 10, "masklayerZ");
    {
        std::ofstream rewrite(Project("demo_polygon.txt"), std::ios::binary | std::ios::in);
        rewrite << text;
    }
    fs::last_write_time(Project("demo_polygon.txt"),
                        fs::last_write_time(Project("demo_polygon.txt")) + std::chrono::seconds(2));
    const auto relabelled = Files();
    DeleteSecondSquare(*document);
    for (const int answer : {platform::IDNO, platform::IDCANCEL}) {
        platform::ScriptedMessages answers({answer});
        EXPECT_FALSE(document->OnFileSave());
        ASSERT_EQ(answers.Texts().size(), 1u);
        EXPECT_TRUE(Names(answers.Texts()[0], Project("demo_polygon.txt")));
        EXPECT_FALSE(Names(answers.Texts()[0], Project("demo.cut")));
        EXPECT_EQ(Files(), relabelled);
        EXPECT_TRUE(document->IsModified());
    }
}

// A GDSII file beside the project that it did not write: Yes replaces it, No keeps it and
// saves the rest, Cancel saves nothing.
TEST_F(SaveOverWhatWasReadTest, AForeignGdsiiFileIsReplacedKeptOrTheSaveCancelled) {
    WriteFile(Project("demo.gds"), "the user's own GDSII bytes");
    CKORVEXDoc reopened{GetTessaryApp()};
    ASSERT_TRUE(reopened.OnOpenDocument(Project("demo.cut")));
    DeleteSecondSquare(reopened);
    const auto before = Files();
    {
        platform::ScriptedMessages answers({platform::IDCANCEL});
        EXPECT_FALSE(reopened.OnFileSave());
        ASSERT_EQ(answers.Texts().size(), 1u);
        EXPECT_TRUE(Names(answers.Texts()[0], Project("demo.gds")));
        EXPECT_EQ(Files(), before);
        EXPECT_TRUE(reopened.IsModified());
    }
    {
        platform::ScriptedMessages answers({platform::IDNO});
        EXPECT_TRUE(reopened.OnFileSave());
        EXPECT_EQ(answers.Texts().size(), 1u);
        EXPECT_EQ(ReadProject("demo.gds"), "the user's own GDSII bytes");
        EXPECT_NE(ReadProject("demo_polygon.txt"), before.at("demo_polygon.txt"));
        EXPECT_EQ(ReadProject("demo.cut").find("gds_file_written"), std::string::npos);
    }
    platform::ScriptedMessages answers({platform::IDYES});
    EXPECT_TRUE(reopened.OnFileSave());
    EXPECT_EQ(answers.Texts().size(), 1u);
    EXPECT_NE(ReadProject("demo.gds"), "the user's own GDSII bytes");
}

// An edit in Preview View, Save in Processed View, back to Preview View: the edit is still
// there and the project still modified for it. Without such an edit both views show what
// was saved and the project is saved.
TEST_F(SaveOverWhatWasReadTest, ASaveKeepsTheOtherViewsUnsavedEdit) {
    DeleteSecondSquare(*document);
    document->OnProcessedView();
    EXPECT_EQ(document->editedLayout.layers.at(3).polygons.size(), 2u);
    DrawRectangle(*document);
    ASSERT_TRUE(document->OnFileSave());
    EXPECT_TRUE(document->IsModified());
    document->OnPreviewView();
    EXPECT_EQ(document->editedLayout.layers.at(3).polygons.size(), 1u);
    EXPECT_EQ(document->editedLayout.layers.at(1).polygons.size(), 1u);
    // Saved in Preview View, whose layout lacks the rectangle the Processed View saved: the
    // save names it and, answered Yes, takes it out; the Processed View was saved as it is,
    // nothing is left.
    const std::size_t asked = messages.Texts().size();
    ASSERT_TRUE(document->OnFileSave());
    ASSERT_EQ(messages.Texts().size(), asked + 1);
    EXPECT_NE(
        messages.Texts().back().find("removes layer 1: the polygon in x 1 to 2, y 0.5 to 1.5"),
        std::string::npos)
        << messages.Texts().back();
    EXPECT_FALSE(document->IsModified());
    document->OnProcessedView();
    EXPECT_EQ(document->editedLayout.layers.at(3).polygons.size(), 1u);
    EXPECT_EQ(document->editedLayout.layers.at(1).polygons.size(), 1u);
    DrawRectangle(*document);
    ASSERT_TRUE(document->OnFileSave());
    EXPECT_FALSE(document->IsModified());
    document->OnPreviewView();
    EXPECT_EQ(document->editedLayout.layers.at(1).polygons.size(), 2u);
}

// A child that saves the opened, edited demo, with `variable` set to `point`; returns its
// wait status.
int SaveInChild(CKORVEXDoc& window, const char* variable, std::size_t point,
                const std::function<void(pid_t)>& whileStopped = {}) {
    const pid_t child = ::fork();
    if (child == 0) {
        testsupport::SetTestHook(variable, std::to_string(point));
        window.OnFileSave();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
        if (whileStopped)
            whileStopped(child);
        ::kill(child, SIGCONT);
        ::waitpid(child, &status, 0);
    }
    return status;
}

// The window killed at each rename of a save (the demo's GDSII file another user's, so that
// its kept copy is the user's own): the next open finds one save whole and says nothing,
// or says that the last save was interrupted and names the files it kept; the save after
// it clears them.
TEST_F(SaveOverWhatWasReadTest, AWindowKilledAtEachRenameLeavesOneSaveOrSaysSo) {
    const auto opened = Files();
    DrawRectangle(*document);
    ASSERT_EQ(SaveInChild(*document, "TESSARY_TEST_KILL_AT_SAVE_RENAME", 99), 0);
    const auto saved = Files();
    ASSERT_NE(saved, opened);
    // .cut, polygon text, process deck, GDSII file.
    const std::size_t renames = 4;
    for (std::size_t point = 0; point <= renames; ++point) {
        SCOPED_TRACE(point);
        CopyDemo();
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(Project("demo.gds").c_str(), 65534, 65534), 0);
        }
        const int status = SaveInChild(*document, "TESSARY_TEST_KILL_AT_SAVE_RENAME", point);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        const std::vector<std::string> left = SaveLeftovers();
        CKORVEXDoc reopened{GetTessaryApp()};
        platform::ScriptedMessages answers;
        ASSERT_TRUE(reopened.OnOpenDocument(Project("demo.cut")));
        if (point == 0 || point == renames) {
            EXPECT_TRUE(answers.Texts().empty()) << testing::PrintToString(answers.Texts());
            EXPECT_TRUE(SaveLeftovers().empty());
            EXPECT_EQ(Files(), point == 0 ? opened : saved);
            continue;
        }
        ASSERT_EQ(answers.Texts().size(), 1u);
        EXPECT_TRUE(Names(answers.Texts()[0], "was stopped between its renames"));
        for (const std::string& name : left)
            EXPECT_TRUE(Names(answers.Texts()[0], name)) << name;
        EXPECT_EQ(SaveLeftovers(), left);
        DrawRectangle(reopened);
        ASSERT_TRUE(reopened.OnFileSave());
        EXPECT_TRUE(SaveLeftovers().empty());
    }
}

// SIGTERM, SIGHUP or SIGINT while a save renames: the renames finish first, then the
// signal ends the window; the next open finds the new save whole.
TEST_F(SaveOverWhatWasReadTest, ATerminatingSignalWaitsForTheRenames) {
    DrawRectangle(*document);
    ASSERT_EQ(SaveInChild(*document, "TESSARY_TEST_KILL_AT_SAVE_RENAME", 99), 0);
    const auto saved = Files();
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        CopyDemo();
        const int status =
            SaveInChild(*document, "TESSARY_TEST_STOP_AT_SAVE_RENAME", 2,
                        [signal](pid_t child) { ASSERT_EQ(::kill(child, signal), 0); });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_TRUE(SaveLeftovers().empty());
        EXPECT_EQ(Files(), saved);
    }
}

// Another program rewrites the polygon text while the save's question about the GDSII file
// is open, and the question is answered Yes: before anything is replaced the save names the
// rewritten file; No keeps every file as the other program left it.
TEST_F(SaveOverWhatWasReadTest, AFileChangedWhileTheSaveAsksIsNamedBeforeItIsReplaced) {
    WriteFile(Project("demo.gds"), "the user's own GDSII bytes");
    CKORVEXDoc window{GetTessaryApp()};
    ASSERT_TRUE(window.OnOpenDocument(Project("demo.cut")));
    DeleteSecondSquare(window);
    std::map<std::string, std::string> rewritten;
    AnsweringMessages answers([&](const std::string& text) {
        if (Names(text, "was not written by this project")) {
            RelabelPolygonText();
            rewritten = FilesBesideTheSave();
            return platform::IDYES;
        }
        return platform::IDNO;
    });
    EXPECT_FALSE(window.OnFileSave());
    ASSERT_EQ(answers.texts.size(), 2u) << testing::PrintToString(answers.texts);
    EXPECT_TRUE(Names(answers.texts[1], "While this save's questions were open"));
    EXPECT_TRUE(Names(answers.texts[1], Project("demo_polygon.txt")));
    EXPECT_FALSE(Names(answers.texts[1], Project("demo.cut")));
    EXPECT_EQ(Files(), rewritten);
    EXPECT_TRUE(window.IsModified());
}

// Another run takes the folder while the save's question is open: after the answer the save
// waits for the folder, naming it, and Cancel writes nothing and says nothing more.
TEST_F(SaveOverWhatWasReadTest, AWaitForTheFolderAfterTheQuestionsCanBeCancelled) {
    WriteFile(Project("demo.gds"), "the user's own GDSII bytes");
    CKORVEXDoc window{GetTessaryApp()};
    ASSERT_TRUE(window.OnOpenDocument(Project("demo.cut")));
    DeleteSecondSquare(window);
    const auto before = Files();
    std::optional<testsupport::FolderHolder> run;
    AnsweringMessages answers([&](const std::string&) {
        run.emplace(projectFolder, LOCK_EX);
        return platform::IDYES;
    });
    std::vector<std::string> waits;
    const platform::FolderWaitHook previous =
        platform::SetFolderWaitHook([&](const std::string& text, const platform::FolderTry&) {
            waits.push_back(text);
            return ECANCELED;
        });
    EXPECT_FALSE(window.OnFileSave());
    platform::SetFolderWaitHook(previous);
    EXPECT_EQ(answers.texts.size(), 1u) << testing::PrintToString(answers.texts);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_TRUE(Names(waits[0], projectFolder)) << waits[0];
    EXPECT_EQ(Files(), before);
    EXPECT_TRUE(SaveLeftovers().empty());
    EXPECT_TRUE(window.IsModified());
}

// A child that has opened the project as window B did, saves B's edit and stops (SIGSTOP)
// between its renames, holding the folder; returns its process once it has stopped.
pid_t SaveStoppedInChild(CKORVEXDoc& windowB, std::size_t point) {
    const pid_t child = ::fork();
    if (child == 0) {
        platform::ScriptedMessages yes({platform::IDYES, platform::IDYES});
        testsupport::SetTestHook("TESSARY_TEST_STOP_AT_SAVE_RENAME", std::to_string(point));
        ::_exit(windowB.OnFileSave() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, WUNTRACED);
    EXPECT_TRUE(WIFSTOPPED(status)) << status;
    return child;
}

// Window B's save is stopped between its renames while window A's question is open: A,
// answered, waits for the folder (B goes on meanwhile), finds B's files and asks again,
// naming them. No leaves B's save whole; Yes writes A's. Either way the project's files are
// those of one save.
TEST_F(SaveOverWhatWasReadTest, TwoWindowsSavesNeverInterleave) {
    CKORVEXDoc windowB{GetTessaryApp()};
    ASSERT_TRUE(windowB.OnOpenDocument(Project("demo.cut")));
    DeleteSecondSquare(windowB);
    RelabelPolygonText(); // so that A's save asks, and B's too
    DrawRectangle(*document);
    for (const int second : {platform::IDNO, platform::IDYES}) {
        SCOPED_TRACE(second);
        pid_t child = 0;
        std::map<std::string, std::string> savedByB;
        WaitingWhile wait([&] {
            ::kill(child, SIGCONT);
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            savedByB = FilesBesideTheSave();
        });
        AnsweringMessages answers([&](const std::string&) {
            if (child != 0)
                return second;
            child = SaveStoppedInChild(windowB, 2);
            return platform::IDYES;
        });
        EXPECT_EQ(document->OnFileSave(), second == platform::IDYES);
        EXPECT_EQ(wait.texts.size(), 1u);
        ASSERT_EQ(answers.texts.size(), 2u) << testing::PrintToString(answers.texts);
        EXPECT_TRUE(Names(answers.texts[1], "While this save's questions were open"));
        for (const char* file : {"demo.cut", "demo_polygon.txt", "demo.gds", "temp.in"})
            EXPECT_TRUE(Names(answers.texts[1], Project(file))) << file;
        if (second == platform::IDNO)
            EXPECT_EQ(Files(), savedByB);
        else
            EXPECT_EQ(document->editedLayout.layers.at(3).polygons.size(), 2u);
        EXPECT_TRUE(SaveLeftovers().empty());
        ExpectFilesOfOneSave();
    }
}

// A window killed between a save's renames inside a PID namespace of its own (where it is
// process 2, as a sandboxed window is at every start): an open in this namespace says that
// save was stopped and names each kept file with the project file it belongs to. A window
// that was not told removes nothing: its save says so first, and only its next save clears
// them.
TEST_F(SaveOverWhatWasReadTest, ASaveKilledInAnotherPidNamespaceIsSaid) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a PID namespace needs the superuser";
    CKORVEXDoc windowB{GetTessaryApp()};
    ASSERT_TRUE(windowB.OnOpenDocument(Project("demo.cut")));
    DrawRectangle(windowB);
    const pid_t child = ::fork();
    if (child == 0) {
        // The first child of the new namespace is its process 1, which no signal of its own
        // ends; the save runs in its child, process 2.
        if (::unshare(CLONE_NEWPID) != 0)
            ::_exit(3);
        const pid_t init = ::fork();
        if (init == 0) {
            const pid_t window = ::fork();
            if (window == 0) {
                testsupport::SetTestHook("TESSARY_TEST_KILL_AT_SAVE_RENAME", "2");
                windowB.OnFileSave();
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(window, &status, 0);
            ::_exit(window == 2 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 0 : 4);
        }
        int status = 0;
        ::waitpid(init, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 5);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::vector<std::string> left = SaveLeftovers();
    ASSERT_FALSE(left.empty());

    CKORVEXDoc reopened{GetTessaryApp()};
    {
        platform::ScriptedMessages answers;
        ASSERT_TRUE(reopened.OnOpenDocument(Project("demo.cut")));
        ASSERT_EQ(answers.Texts().size(), 1u) << testing::PrintToString(answers.Texts());
        const std::string said = answers.Texts()[0];
        EXPECT_TRUE(Names(said, "was stopped between its renames")) << said;
        for (const std::string& name : left)
            EXPECT_TRUE(Names(said, name)) << name;
        for (const char* file : {"demo.cut", "demo_polygon.txt", "temp.in", "demo.gds"})
            EXPECT_TRUE(Names(said, file)) << file;
    }
    // This window opened the project before: it was never told.
    DrawRectangle(*document);
    for (const bool told : {false, true}) {
        SCOPED_TRACE(told);
        platform::ScriptedMessages answers({platform::IDYES});
        EXPECT_TRUE(document->OnFileSave());
        if (!told) {
            ASSERT_FALSE(answers.Texts().empty());
            EXPECT_TRUE(Names(answers.Texts()[0], "was stopped between its renames"));
            EXPECT_EQ(SaveLeftovers(), left);
        } else {
            EXPECT_TRUE(answers.Texts().empty()) << testing::PrintToString(answers.Texts());
            EXPECT_TRUE(SaveLeftovers().empty());
        }
        document->SetModifiedFlag();
    }
}

} // namespace

// A save replaces the project's files only as this window read or last wrote them: a file
// another window or program changed since is named first and No writes nothing. A save
// never drops the other view's unsaved edit. A save stopped between its renames is never
// taken for a whole one: the next open says so and keeps the files that tell the two
// saves apart, and a logout's or a terminal's signal waits for the renames. The shipped
// demo project is opened as a user would open it.
#include "document_fixture.h"
#include "tests/support/folder_entries.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>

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
    // Saved in Preview View: the Processed View was saved as it is, nothing is left.
    ASSERT_TRUE(document->OnFileSave());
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

} // namespace

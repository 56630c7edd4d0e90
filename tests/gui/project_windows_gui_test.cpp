// The modeless windows of a project end with it: New, Close, Open, a recent file and Exit
// close the cut-file sheet, "Meshes", "Customize z planes" and the "Fabrion command"
// window unapplied, so that nothing composed for one project reaches another.
#include "app/dialogs/cut_file_sheet.h"
#include "app/dialogs/cut_plane_dialogs.h"
#include "app/dialogs/grid_ctrl.h"
#include "app/dialogs/mesh_dialogs.h"
#include "app/dialogs/process_input_dialog.h"
#include "app/document/cutfile/file_choice.h"
#include "app/editing/command_table.h"
#include "app/views/side_panes.h"
#include "app/views/view_dialogs_qt.h"
#include "platform/message_box.h"
#include "tests/gui/project_frame_test.h"
#include "tests/support/folder_entries.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTableWidgetItem>

#include <functional>
#include <map>
#include <vector>

using testsupport::ReadFile;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

// Layers 1 to 4 of the layers fixture, named after the project.
std::string ProjectText(const std::string& name) {
    return "gdstxt_file " + name + "_polygon.txt\r\nmask_outfile " + name +
           "_mask\r\nbegin_layer\r\n1 n\r\n2 p\r\n3 n\r\n4 n\r\nend_layer\r\n"
           "begin_topview\r\ncut_dir x\r\nxrange 0 100\r\nyrange -10 70\r\nend_topview\r\n"
           "unit_factor 1\r\nquit\r\n";
}

class ProjectWindowsTest : public ProjectFrameTest {
protected:
    void SetUp() override {
        ProjectFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const std::string name : {"a", "b"}) {
            fs::create_directory(folder / name);
            WriteFile(folder / name / (name + ".cut"), ProjectText(name));
            fs::copy_file(testsupport::FixtureFolder() + "gui/fixtures/layers_polygon.txt",
                          folder / name / (name + "_polygon.txt"));
        }
    }
    std::string PathOf(const std::string& name) const {
        return (folder / name / (name + ".cut")).string();
    }
    CMyPropertySheet* Sheet() const { return frame.findChild<CMyPropertySheet*>("cutFileSheet"); }

    // Every modeless window of project A opened, the "Fabrion command" window with a row
    // composed for A's layer 4.
    QPointer<CDlg3DInputs> OpenEveryWindow() {
        frame.FireCommand(command::CUT_FILE_PROPERTIES);
        frame.Dialogs().SegmentedMeshes();
        frame.Dialogs().CustomizeZPlanes();
        frame.GetRightView()->LoadLayer(4, 0);
        frame.GetRightView()->OnFabrionCommand();
        QPointer<CDlg3DInputs> window;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<CDlg3DInputs*>(top); found && found->isVisible())
                window = found;
        if (window)
            window->StatementGrid()->setItem(0, 0,
                                             new QTableWidgetItem("diffuse time=20 temp=800"));
        return window;
    }
    // What replaces or empties the project, with the project that is open after it: B opened
    // by File > Open and as a recent file, New and Close.
    struct ProjectEvent {
        const char* name;
        std::function<void()> run;
        std::string projectAfter;
    };
    std::vector<ProjectEvent> ReplacingEvents(const std::string& b) {
        return {
            {"Open",
             [this, b]() {
                 ScriptedFileChoices choice({b});
                 frame.FireCommand(command::FILE_OPEN);
             },
             b},
            {"Recent file", [this, b]() { OpenRecentFile(b); }, b},
            {"New", [this]() { frame.FireCommand(command::FILE_NEW); }, ""},
            {"Close", [this]() { frame.FireCommand(command::FILE_CLOSE); }, ""},
        };
    }
    void OpenRecentFile(const std::string& path) {
        QMenu* fileMenu = frame.menuBar()->actions().front()->menu();
        QMetaObject::invokeMethod(fileMenu, "aboutToShow");
        for (QAction* action : fileMenu->actions())
            if (action->property("recentFile").toString().toStdString() == path) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << path << " is not in the recent-file list";
    }
};

} // namespace

TEST_F(ProjectWindowsTest, EveryWindowOfAProjectClosesWhenTheProjectIsReplacedOrEnds) {
    const std::string a = PathOf("a"), b = PathOf("b");
    ASSERT_TRUE(project.OnOpenDocument(a));
    ASSERT_TRUE(project.OnOpenDocument(b)); // B is a recent file
    const std::map<std::string, std::string> filesOfA = testsupport::EntriesIn(folder / "a");
    std::vector<ProjectEvent> events = ReplacingEvents(b);
    // The program ends with A as its project.
    events.push_back({"Exit", [&]() { frame.FireCommand(command::APP_EXIT); }, a});
    for (const auto& event : events) {
        SCOPED_TRACE(event.name);
        ASSERT_TRUE(project.OnOpenDocument(a));
        QApplication::processEvents();
        QPointer<CDlg3DInputs> fabrion = OpenEveryWindow();
        ASSERT_FALSE(fabrion.isNull());
        ASSERT_TRUE(Sheet()->isVisible());
        ASSERT_TRUE(frame.Dialogs().Meshes()->isVisible());
        ASSERT_TRUE(frame.Dialogs().ZPlanes()->isVisible());

        event.run();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(Sheet()->isVisible());
        EXPECT_FALSE(Sheet()->HasWindow());
        EXPECT_FALSE(frame.Dialogs().Meshes()->isVisible());
        EXPECT_FALSE(frame.Dialogs().ZPlanes()->isVisible());
        EXPECT_TRUE(fabrion.isNull());
        EXPECT_EQ(project.GetPathName(), event.projectAfter);
        if (event.projectAfter != b)
            continue;
        // The sheet opened again shows B's files; Save writes B's project alone.
        frame.FireCommand(command::CUT_FILE_PROPERTIES);
        EXPECT_EQ(frame.Dialogs().CutFileSheet().GetCutFile().GetGdsTxtFile(), "b_polygon.txt");
        Sheet()->done(QDialog::Accepted);
        project.SetModifiedFlag();
        ASSERT_TRUE(project.OnFileSave());
        const std::string savedB = ReadFile(b);
        EXPECT_NE(savedB.find("gdstxt_file b_polygon.txt"), std::string::npos) << savedB;
        EXPECT_EQ(savedB.find("a_"), std::string::npos) << savedB;
        EXPECT_EQ(savedB.find("diffuse"), std::string::npos) << savedB;
        EXPECT_EQ(testsupport::EntriesIn(folder / "a"), filesOfA);
    }
    EXPECT_FALSE(frame.isVisible());
}

// The process-step pane shows no layer after the project was replaced or emptied: a label
// typed there and " Save layer property" name no layer of the next project, which saves
// its layer 2 with its own name and process step.
TEST_F(ProjectWindowsTest, ThePaneActsOnNoLayerOfTheNextProject) {
    const std::string a = PathOf("a"), b = PathOf("b");
    std::string textOfB = ProjectText("b");
    textOfB.replace(textOfB.find("2 p"), 3, "2 p change_material poly /air");
    WriteFile(b, textOfB);
    ASSERT_TRUE(project.OnOpenDocument(b)); // B is a recent file
    const std::vector<ProjectEvent> events = ReplacingEvents(b);
    CRightView& pane = *frame.GetRightView();
    auto* label = static_cast<QLineEdit*>(pane.Control(stepctl::LABEL));
    for (const auto& event : events) {
        SCOPED_TRACE(event.name);
        ASSERT_TRUE(project.OnOpenDocument(a));
        pane.LoadLayer(2, 0);
        ASSERT_EQ(pane.layerNumber, 2);
        event.run();
        ASSERT_EQ(project.GetPathName(), event.projectAfter);
        EXPECT_EQ(pane.layerNumber, 0);
        EXPECT_EQ(pane.applyMode, 0);
        EXPECT_EQ(static_cast<QLabel*>(pane.Control(stepctl::LAYER_NUMBER))->text(), "Layer No.0");

        label->setText("gate");
        platform::ScriptedMessages refusal;
        EXPECT_FALSE(pane.OnSaveLayerProperty());
        EXPECT_EQ(refusal.Texts(),
                  std::vector<std::string>{"No layer is shown in the pane: click a polygon of the "
                                           "layer first. The layer property was not saved."});
        EXPECT_FALSE(project.IsModified());
        if (event.projectAfter != b)
            continue;
        ASSERT_TRUE(project.OnFileSave());
        const std::string savedB = ReadFile(b);
        EXPECT_NE(savedB.find("2 p change_material poly /air\r\n"), std::string::npos) << savedB;
        EXPECT_EQ(ReadFile(folder / "b" / "b_polygon.txt").find("gate"), std::string::npos);
        for (const auto& [number, layer] : project.editedLayout.layers)
            EXPECT_NE(layer.name, "gate") << number;
    }
}

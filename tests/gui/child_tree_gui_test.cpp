// Outside programs that start programs of their own, used from the main window: closing
// the preview, or the window or project once the user agrees, ends the whole tree; the
// window waits for a save and cut whose converter is still running, so nothing of its tree
// outlives it; and a stop is waited for with the window responsive and its input dropped.
#include "app/dialogs/cut_2d_dialog.h"
#include "app/document/cutfile/file_choice.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/editing/command_table.h"
#include "app/editing/layer_list.h"
#include "app/views/korvex_view.h"
#include "app/views/layer_grid_widget.h"
#include "app/views/left_view.h"
#include "app/views/main_frame.h"
#include "app/views/preview_dialog.h"
#include "platform/message_box.h"
#include "tests/gui/modal_answer.h"
#include "tests/support/folder_entries.h"
#include "tests/support/hang_guard.h"
#include "tests/support/process_tree.h"
#include "tests/support/test_files.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// A saved project (the layers fixture, layer 4 ticked) in a temporary folder whose "bin/"
// is the program folder; the folder itself is the install root where the simulator is
// looked for. The window is made by the test and can go before the project does.
class ChildTreeTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder / "bin");
        GetTessaryApp().SetExeDir((folder / "bin/").string());
        GetTessaryApp().SetProfilePath(folder.Text() + "Tessary.ini");
        GetTessaryApp().SetDocument(&project);
        fs::copy_file(FixtureFolder() + "gui/fixtures/layers.cut", folder / "layers.cut");
        fs::copy_file(FixtureFolder() + "gui/fixtures/layers_polygon.txt",
                      folder / "layers_polygon.txt");
        frame = std::make_unique<CMainFrame>(&project);
        frame->SetProfilePath(folder.Text() + "Tessary.ini");
        frame->setGeometry(50, 50, 1200, 800);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        ASSERT_TRUE(project.OnOpenDocument(folder.Text() + "layers.cut"));
        project.cutFile.FindLayer(4)->used = true;
        QApplication::processEvents();
    }
    void TearDown() override {
        frame.reset();
        GetTessaryApp().SetExeDir({});
        GetTessaryApp().SetProfilePath({});
        GetTessaryApp().SetDocument(nullptr);
    }

    void WriteScript(const fs::path& path, const std::string& body) {
        testsupport::WriteStandInProgram(path, body);
    }
    // A converter that leaves planes at once, and a simulator that starts a sleeper and
    // waits for it.
    void WritePreviewPrograms() {
        WriteScript(folder / "bin/oltrane", "cat > /dev/null\necho 'z_structure 1' > zmesh.zst\n");
        WriteScript(folder / "fabrion", TreeScriptBody(folder / "tree.pids"));
    }
    // A converter that starts a process of its own and ends once both the file "go" is
    // there and that process has ended.
    void WriteWaitingConverter() {
        WriteScript(folder / "bin/oltrane",
                    "cat > /dev/null\n"
                    "(i=0; while [ ! -f '" +
                        (folder / "go").string() +
                        "' ] && [ $i -lt 30000 ]; do sleep 0.01; i=$((i+1)); done) &\n"
                        "echo $$ $! > '" +
                        (folder / "tree.pids").string() +
                        "'\nwait\n"
                        "printf 'z_structure uniform_zseg_from=30 uniform_zseg_to=30 "
                        "&&\\r\\nzplanes=1 zseg_num=2\\r\\n' > zmesh.zst\n");
    }
    // Starts the preview and waits until the simulator has started its sleeper.
    std::vector<int> StartPreviewTree() {
        frame->FireCommand(command::PREVIEW_BUTTON);
        EXPECT_TRUE(QTest::qWaitFor([&]() { return fs::exists(folder / "tree.pids"); },
                                    testsupport::HANG_GUARD_MS));
        return TreeProcessIds(folder / "tree.pids");
    }

    // The commands that replace or empty the project: Close, New and Open of layers.cut.
    std::vector<std::pair<const char*, std::function<void()>>> ProjectReplacingCommands() {
        const std::string projectPath = folder.Text() + "layers.cut";
        return {
            {"Close", [this]() { frame->FireCommand(command::FILE_CLOSE); }},
            {"New", [this]() { frame->FireCommand(command::FILE_NEW); }},
            {"Open",
             [this, projectPath]() {
                 ScriptedFileChoices choice({projectPath});
                 frame->FireCommand(command::FILE_OPEN);
             }},
        };
    }

    TempFolder folder;
    platform::ScriptedMessages messages;
    CKORVEXDoc project{GetTessaryApp()};
    std::unique_ptr<CMainFrame> frame;
};

// Every way of closing the window or the project while the Preview's simulator runs asks
// first: No keeps the window, the project and the run; Yes ends the run with its tree.
TEST_F(ChildTreeTest, ClosingDuringAPreviewAsksAndNoKeepsTheRun) {
    WritePreviewPrograms();
    const std::string projectPath = folder.Text() + "layers.cut";
    std::vector<std::pair<const char*, std::function<void()>>> events = {
        {"the window's close", [&]() { frame->close(); }},
        {"Exit", [&]() { frame->FireCommand(command::APP_EXIT); }},
    };
    for (auto& command : ProjectReplacingCommands())
        events.push_back(std::move(command));
    const std::vector<int> tree = StartPreviewTree();
    ASSERT_EQ(tree.size(), 2u);
    CDlgPreview* preview = frame->GetLayoutView()->PreviewDialog();
    for (const auto& [name, run] : events) {
        SCOPED_TRACE(name);
        platform::ScriptedMessages answers({platform::IDNO});
        run();
        ASSERT_EQ(answers.Texts().size(), 1u) << testing::PrintToString(answers.Texts());
        EXPECT_NE(answers.Texts()[0].find("fabrion is running"), std::string::npos);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(project.GetPathName(), projectPath);
        EXPECT_TRUE(preview->Preview().IsRunning());
        EXPECT_FALSE(ProcessesGone(tree, 0));
    }
    // Yes: the run ends with its tree, then the window.
    platform::ScriptedMessages answers({platform::IDYES});
    frame->FireCommand(command::APP_EXIT);
    EXPECT_EQ(answers.Texts().size(), 1u);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(ProcessesGone(tree));
}

// What a termination signal to the window does first (app/views/termination_watch): the
// Preview's simulator ends with its tree, without a question or a word.
TEST_F(ChildTreeTest, StoppingAllRunsEndsThePreviewsSimulatorTree) {
    WritePreviewPrograms();
    const std::vector<int> tree = StartPreviewTree();
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_TRUE(frame->RunsGoOn());
    frame->StopAllRuns();
    EXPECT_FALSE(frame->RunsGoOn());
    EXPECT_TRUE(ProcessesGone(tree));
    EXPECT_TRUE(messages.Texts().empty()) << testing::PrintToString(messages.Texts());
}

// A simulator that ignores SIGTERM is cancelled: until it is killed after the grace, the
// window answers (the stop's box counts) and a click made meanwhile changes nothing, then
// or afterwards.
TEST_F(ChildTreeTest, CancelOfASimulatorThatIgnoresTermKeepsTheWindowAndDropsInput) {
    WriteScript(folder / "bin/oltrane", "cat > /dev/null\necho 'z_structure 1' > zmesh.zst\n");
    WriteScript(folder / "fabrion", "trap '' TERM\necho $$ > started.part\nmv started.part '" +
                                        (folder / "started").string() +
                                        "'\ni=0\nwhile [ $i -lt 30000 ]; do sleep 0.01; "
                                        "i=$((i+1)); done\n");
    CLeftView* left = frame->GetLeftView();
    const auto ticked = [&]() {
        int rows = 0;
        for (int row = 1; row < left->GetLayerGrid()->GetRowCount(); ++row)
            rows += left->GetLayerGrid()->GetCheck(row, ILayerGrid::NUMBER) ? 1 : 0;
        return rows;
    };
    QTest::mouseClick(left->FindButton(layerbutton::ALL_LAYERS_ON), Qt::LeftButton);
    const int tickedBefore = ticked();
    ASSERT_GT(tickedBefore, 0);
    messages.Answer(platform::IDOK); // the new ticks are unsaved: the Preview asks to save them
    frame->FireCommand(command::PREVIEW_BUTTON);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return fs::exists(folder / "started"); },
                                testsupport::HANG_GUARD_MS));
    const std::vector<int> simulator = TreeProcessIds(folder / "started", 0);
    ASSERT_EQ(simulator.size(), 1u);
    CDlgPreview* preview = frame->GetLayoutView()->PreviewDialog();
    ASSERT_TRUE(preview->isVisible());

    // Once the stop's box is up and its count has moved on, "Off all layers" is clicked.
    std::string firstText, laterText;
    int tickedDuring = -1;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (box == nullptr || box->objectName() != "childRunBox" || !box->isVisible())
            return;
        const std::string text = box->findChild<QLabel*>()->text().toStdString();
        if (firstText.empty())
            firstText = text;
        if (text == firstText)
            return;
        poll.stop();
        laterText = text;
        QPushButton* off = left->FindButton(layerbutton::ALL_LAYERS_OFF);
        QTest::mouseClick(frame->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          off->mapTo(frame.get(), off->rect().center()));
        QTest::mouseClick(off, Qt::LeftButton);
        tickedDuring = ticked();
    });
    poll.start();
    QTest::mouseClick(preview->findChild<QPushButton*>(), Qt::LeftButton);
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();

    EXPECT_EQ(firstText.rfind("Stopping fabrion: ", 0), 0u) << firstText;
    EXPECT_EQ(laterText.rfind("Stopping fabrion: ", 0), 0u) << laterText;
    EXPECT_EQ(tickedDuring, tickedBefore);
    EXPECT_EQ(ticked(), tickedBefore);
    EXPECT_TRUE(ProcessesGone(simulator, 0));
    EXPECT_FALSE(preview->Preview().IsRunning());
    EXPECT_FALSE(preview->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(messages.Texts().size(), 1u) << testing::PrintToString(messages.Texts());
    EXPECT_EQ(messages.Texts()[0].rfind("\"Preview\" saves the project", 0), 0u);
}

// The box names the running simulator; its close button, Cancel and Escape end it.
TEST_F(ChildTreeTest, ClosingThePreviewEndsTheSimulatorAndWhatItStarted) {
    WritePreviewPrograms();
    const std::pair<const char*, std::function<void(CDlgPreview&)>> answers[] = {
        {"close button", [](CDlgPreview& box) { box.close(); }},
        {"Cancel",
         [](CDlgPreview& box) {
             QTest::mouseClick(box.findChild<QPushButton*>(), Qt::LeftButton);
         }},
        {"Escape", [](CDlgPreview& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
    };
    for (const auto& [name, answer] : answers) {
        SCOPED_TRACE(name);
        fs::remove(folder / "tree.pids");
        const std::vector<int> tree = StartPreviewTree();
        ASSERT_EQ(tree.size(), 2u);
        CDlgPreview* preview = frame->GetLayoutView()->PreviewDialog();
        ASSERT_NE(preview, nullptr);
        auto* status = preview->findChild<QLabel*>("runStatus");
        ASSERT_NE(status, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return status->text().startsWith("Running fabrion: "); },
                                    testsupport::HANG_GUARD_MS))
            << status->text().toStdString();
        answer(*preview);
        EXPECT_TRUE(ProcessesGone(tree));
        EXPECT_EQ(preview->Preview().GetStep(), CProcessPreview::Step::Done);
        EXPECT_FALSE(preview->isVisible());
        EXPECT_TRUE(frame->isVisible());
    }
    EXPECT_TRUE(messages.Texts().empty()) << testing::PrintToString(messages.Texts());
}

// Whatever replaces or empties the project during its preview, once the user agrees,
// stops the simulator with everything it started, and the structure viewer is never
// started on the result.
TEST_F(ChildTreeTest, CloseNewAndOpenDuringAPreviewEndTheSimulatorTree) {
    WritePreviewPrograms();
    WriteScript(folder / "VeritaneView", "touch '" + (folder / "viewer.started").string() + "'\n");
    const std::string projectPath = folder.Text() + "layers.cut";
    for (const auto& [name, run] : ProjectReplacingCommands()) {
        SCOPED_TRACE(name);
        fs::remove(folder / "tree.pids");
        ASSERT_TRUE(project.OnOpenDocument(projectPath));
        project.cutFile.FindLayer(4)->used = true;
        const std::vector<int> tree = StartPreviewTree();
        ASSERT_EQ(tree.size(), 2u);
        CDlgPreview* preview = frame->GetLayoutView()->PreviewDialog();
        ASSERT_TRUE(preview->isVisible());
        const platform::ScriptedMessages asked({platform::IDYES});
        run();
        EXPECT_TRUE(ProcessesGone(tree));
        EXPECT_FALSE(preview->isVisible());
        EXPECT_EQ(preview->Preview().GetStep(), CProcessPreview::Step::Done);
        QApplication::processEvents();
        EXPECT_FALSE(fs::exists(folder / "viewer.started"));
        // The user was asked (the scripted Yes), and a run the user ended is no failed run.
        EXPECT_EQ(asked.Texts().size(), 1u) << testing::PrintToString(asked.Texts());
        for (const std::string& text : asked.Texts())
            EXPECT_EQ(text.find("failed"), std::string::npos) << text;
    }
}

// The Preview asked for while another window's Preview of the project simulates is refused,
// with the reason, before it saves or converts anything: the project folder and the other
// simulation's inputs stay as they are.
TEST_F(ChildTreeTest, APreviewWhileAnotherWindowsPreviewSimulatesIsRefusedBeforeItSaves) {
    WritePreviewPrograms();
    CProcessPreview other((folder / "bin/").string());
    other.StartPreview(folder.Text() + "layers.cut",
                       results::StampResultSet(platform::HeldFolder::Open(folder.Text())));
    other.Tick(); // starts the simulator
    const std::vector<int> tree = TreeProcessIds(folder / "tree.pids");
    ASSERT_EQ(tree.size(), 2u);
    const fs::path work = folder / "Preview";
    const Entries inputs = EntriesIn(work, {.inodes = true});
    const Entries projectFolder = EntriesIn(folder.Text(), {.inodes = true});

    frame->FireCommand(command::PREVIEW_BUTTON);
    ASSERT_EQ(messages.Texts().size(), 1u) << testing::PrintToString(messages.Texts());
    EXPECT_EQ(messages.Texts()[0],
              CProcessPreview::AnotherPreviewAtWork(folder.Text() + "layers.cut"));
    EXPECT_EQ(messages.Texts()[0].rfind(
                  "Another Preview is at work in the folder \"" + work.string() + "/\"", 0),
              0u)
        << messages.Texts()[0];
    EXPECT_EQ(EntriesIn(folder.Text(), {.inodes = true}), projectFolder);
    EXPECT_EQ(EntriesIn(work, {.inodes = true}), inputs);
    EXPECT_TRUE(other.IsRunning());
    EXPECT_FALSE(ProcessesGone(tree, 0));
    other.Close();
    EXPECT_TRUE(ProcessesGone(tree));
}

// Exit and Close asked for while a save and cut waits for the converter are refused; the
// run ends with its whole tree, and the window can go after it.
TEST_F(ChildTreeTest, ExitAndCloseWaitForTheSaveAndCutTree) {
    for (const int button : {layerbutton::SAVE_AND_CUT_3D, layerbutton::SAVE_AND_CUT_2D}) {
        SCOPED_TRACE(button);
        fs::remove(folder / "go");
        fs::remove(folder / "tree.pids");
        WriteWaitingConverter();
        bool closed = true;
        bool converterRunning = false;
        // The 2D run asks for its cut line first.
        const testsupport::ModalAnswer<CDlg2DCut> cutLine([](CDlg2DCut& dialog) {
            dialog.findChild<QLineEdit*>("edit1198")->setText("30");
            dialog.accept();
        });
        // Once the converter has started its process: Close, then Exit, then "go".
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&]() {
            if (!fs::exists(folder / "tree.pids"))
                return;
            poll.stop();
            converterRunning = true;
            closed = frame->close();
            frame->FireCommand(command::APP_EXIT);
            closed = closed || !frame->isVisible();
            WriteFile(folder / "go", "");
        });
        poll.start();
        QTest::mouseClick(frame->GetLeftView()->FindButton(button), Qt::LeftButton);
        EXPECT_TRUE(converterRunning);
        EXPECT_FALSE(closed);
        EXPECT_TRUE(frame->isVisible());
        const std::vector<int> tree = TreeProcessIds(folder / "tree.pids", 0);
        ASSERT_EQ(tree.size(), 2u);
        EXPECT_TRUE(ProcessesGone(tree));
    }
    project.SetModifiedFlag(false);
    EXPECT_TRUE(frame->close());
}

} // namespace

// The window while "3D save and cut" waits for the converter: a box names the program and
// offers Cancel, input to the window meanwhile is dropped rather than kept for after the
// run, and a Cancel ends the run with no success marker left standing.
#include "app/editing/layer_list.h"
#include "app/views/layer_grid_widget.h"
#include "app/views/left_view.h"
#include "tests/gui/project_frame_test.h"
#include "tests/support/hang_guard.h"
#include "tests/support/process_tree.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace fs = std::filesystem;

namespace {

class ChildRunBoxGuiTest : public ProjectFrameTest {
protected:
    void SetUp() override {
        ProjectFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        // The converter writes its planes first, under a temporary name of the token the
        // window gave it as the real one does, says that it has started, and ends only once
        // told to (or after the hang guard), putting its planes in place.
        WriteProgram("oltrane",
                     "cat > /dev/null\nplanes=\"zmesh.zst.oltrane-${TESSARY_RUN_TOKEN#*:}.part\"\n"
                     "echo 'z_structure 1' > \"$planes\"\n"
                     "echo $$ > started.part\nmv started.part started\n"
                     "i=0\nwhile [ ! -f go ] && [ $i -lt 30000 ]; do sleep 0.01; "
                     "i=$((i+1)); done\nmv \"$planes\" zmesh.zst\n");
        CopyFixture("layers.cut");
        CopyFixture("layers_polygon.txt");
        OpenProject("layers.cut");
        ClickButton(layerbutton::ALL_LAYERS_ON);
        ASSERT_GT(Grid()->GetRowCount(), 2);
    }

    CLayerGridWidget* Grid() const { return frame.GetLeftView()->GetLayerGrid(); }
    void ClickButton(int id) {
        QTest::mouseClick(frame.GetLeftView()->FindButton(id), Qt::LeftButton);
    }
    int TickedRows() const {
        int ticked = 0;
        for (int row = 1; row < Grid()->GetRowCount(); ++row)
            ticked += Grid()->GetCheck(row, ILayerGrid::NUMBER) ? 1 : 0;
        return ticked;
    }
    // The run's box once it is up and the converter has started.
    static QDialog* RunBox() {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        return box != nullptr && box->objectName() == "childRunBox" && box->isVisible() ? box
                                                                                        : nullptr;
    }
    // Clicks "3D save and cut" and, once the converter runs and its box is up, calls
    // `during` with the box; returns when the run has ended.
    void RunSaveAndCut(const std::function<void(QDialog&)>& during) {
        bool seen = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QDialog* box = RunBox();
            if (box == nullptr || !fs::exists(folder / "started"))
                return;
            poll.stop();
            seen = true;
            boxText = box->findChild<QLabel*>()->text().toStdString();
            during(*box);
        });
        poll.start();
        ClickButton(layerbutton::SAVE_AND_CUT_3D);
        EXPECT_TRUE(seen);
        // Whatever the run left queued acts now.
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
    }

    std::string boxText;
};

TEST_F(ChildRunBoxGuiTest, InputDuringTheRunIsDroppedNotReplayedAfterIt) {
    const int ticked = TickedRows();
    RunSaveAndCut([&](QDialog&) {
        // "Off all layers" clicked as the window system delivers a click, and as a widget
        // gets one.
        QPushButton* off = frame.GetLeftView()->FindButton(layerbutton::ALL_LAYERS_OFF);
        QTest::mouseClick(frame.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          off->mapTo(&frame, off->rect().center()));
        QTest::mouseClick(off, Qt::LeftButton);
        EXPECT_EQ(TickedRows(), ticked);
        testsupport::WriteFile(folder / "go", "");
    });
    EXPECT_NE(boxText.find("oltrane"), std::string::npos) << boxText;
    EXPECT_EQ(TickedRows(), ticked);
    EXPECT_TRUE(fs::exists(folder / "zmesh.zst"));
    EXPECT_TRUE(messages.Texts().empty()) << testing::PrintToString(messages.Texts());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The window takes input again.
    ClickButton(layerbutton::ALL_LAYERS_OFF);
    EXPECT_EQ(TickedRows(), 0);
}

// Cancel, Escape and the box's close button end the run with everything it started; its
// planes, written before its end under a temporary name, go with it.
TEST_F(ChildRunBoxGuiTest, CancelEndsTheRunAndLeavesNoSuccessMarker) {
    const std::pair<const char*, std::function<void(QDialog&)>> answers[] = {
        {"Cancel",
         [](QDialog& box) { QTest::mouseClick(box.findChild<QPushButton*>(), Qt::LeftButton); }},
        {"Escape", [](QDialog& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
        {"close button", [](QDialog& box) { box.close(); }},
    };
    for (const auto& [name, answer] : answers) {
        SCOPED_TRACE(name);
        fs::remove(folder / "started");
        const QString idlePrompt = frame.PromptPane()->text();
        RunSaveAndCut(answer);
        const std::vector<int> converter = testsupport::TreeProcessIds(folder / "started", 0);
        ASSERT_EQ(converter.size(), 1u);
        EXPECT_TRUE(testsupport::ProcessesGone(converter));
        EXPECT_FALSE(fs::exists(folder / "zmesh.zst"));
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            EXPECT_FALSE(entry.path().string().ends_with(".part")) << entry.path();
        EXPECT_FALSE(project.HasCutResults());
        // The user ended it: no failure is reported, and the window is as it was.
        EXPECT_TRUE(messages.Texts().empty()) << testing::PrintToString(messages.Texts());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(frame.PromptPane()->text(), idlePrompt);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

} // namespace

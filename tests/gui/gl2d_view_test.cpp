// The z-segment view in a mode-1 frame: what it paints (read back from its frame buffer),
// and its mouse, keys and commands reaching the editor through the document.
#include "app/document/cutfile/file_choice.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/editing/command_table.h"
#include "app/model/program_constants.h"
#include "app/views/main_frame.h"
#include "app/zsegment/gl2d_view.h"
#include "app/zstructure/zst_view_scene.h"
#include "platform/message_box.h"
#include "tests/support/test_files.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include <filesystem>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records each opening of the block sheet and answers OK or Cancel.
class RecordingSheet : public IBlockSheet {
public:
    bool Run(const BlockSheetRequest& request, CDataBlock&) override {
        titles.push_back(request.title);
        return accept;
    }
    std::vector<std::string> titles;
    bool accept = false;
};

struct BlockSpec {
    const char* bulk;
    int colour;
};

class GL2dViewTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"veritane.mac", "more.mac"})
            testsupport::WriteFile(folder.Text() + name, "");
        MACRO_LIBRARY_FOLDER = folder.Text();
        ZSEG_MODEL_STATE = CZstModelState();
        GetTessaryApp().SetProfilePath(folder.Text() + "Tessary.ini");
        GetTessaryApp().SetDocument(&project);
        frame = std::make_unique<CMainFrame>(&project, 1);
        frame->SetProfilePath(folder.Text() + "Tessary.ini");
        frame->setGeometry(50, 50, 1200, 800);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        view = frame->FindGL2dView();
        ASSERT_NE(view, nullptr);
        view->SetBlockSheet(&sheet);
    }
    void TearDown() override {
        frame.reset();
        GetTessaryApp().SetDocument(nullptr);
        GetTessaryApp().SetProfilePath({});
        MACRO_LIBRARY_FOLDER.clear();
        ZSEG_MODEL_STATE = CZstModelState();
    }

    // One face with one column of these blocks from the bottom, each 1 thick and high
    // with a gap of 0.2, `width` wide; the view fitted to it.
    void UseColumn(const std::vector<BlockSpec>& specs, float width = 1.0f) {
        CZstFace face;
        CZstColumn& column = face.columns.emplace_back();
        column.blocks.resize(500);
        column.slotCount = 500;
        column.blockCount = int(specs.size());
        for (int i = 0; i < column.blockCount; ++i) {
            CDataBlock& block = column.blocks[i];
            block.material.bulkName = specs[i].bulk;
            block.material.activeName = "void";
            block.colourIndex = specs[i].colour;
            block.height = 1.0f;
            block.gap = 0.2f;
            block.width = block.topWidth = block.bottomWidth = width;
        }
        face.columnCount = face.columnSlotCount = 1;
        view->Editor().faces = {face, CZstFace()};
        ZSEG_MODEL_STATE.faceCount = 1;
        ZSEG_MODEL_STATE.currentFace = 1;
        view->FitToWindow();
    }

    CDataBlock& At(int b) { return view->Editor().faces[0].columns[0].blocks[b]; }
    int Count() const { return view->Editor().faces[0].columns[0].blockCount; }

    // The client point in the middle of block b as drawn.
    QPoint Centre(int b) {
        const CZstFace drawn =
            DrawnFace(view->Editor().faces[0], true, view->Transform().MinimumHeight());
        const CDataBlock& block = drawn.columns[0].blocks[b];
        const ZstClientPoint point =
            view->Transform().ModelToScreen((block.bottomLeft.x + block.topRight.x) / 2,
                                            (block.bottomLeft.y + block.topRight.y) / 2);
        return {point.x, point.y};
    }
    QColor PixelAt(const QPoint& point) { return view->grabFramebuffer().pixelColor(point); }

    void Mouse(QEvent::Type type, const QPoint& point, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QMouseEvent event(type, point, view->mapToGlobal(point), button, buttons, keys);
        QApplication::sendEvent(view, &event);
    }
    void Click(const QPoint& point, Qt::MouseButton button = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonPress, point, button, button);
        Mouse(QEvent::MouseButtonRelease, point, button, Qt::NoButton);
    }
    // Presses on `from`, moves to `to` in `steps` steps and releases there.
    void Drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers keys = Qt::NoModifier,
              int steps = 4) {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, keys);
        for (int k = 1; k <= steps; ++k)
            Mouse(QEvent::MouseMove, from + (to - from) * k / steps, Qt::NoButton, Qt::LeftButton,
                  keys);
        Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, keys);
    }

    testsupport::TempFolder folder;
    CKORVEXDoc project{GetTessaryApp()};
    std::unique_ptr<CMainFrame> frame;
    CGL2dView* view = nullptr;
    RecordingSheet sheet;
};

QColor Rgb(const ZstRgb& colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

} // namespace

TEST_F(GL2dViewTest, PaintsBlocksInTheirColoursAndKeepsTheStoredWidths) {
    UseColumn({{"algaas", 3}, {"void macro", 4}, {"gaas", 6}, {"void", 9}, {"inp", 22}}, 1.5f);
    view->Editor().SelectBlock(0, 0, 2);
    view->update();
    QApplication::processEvents();
    const QImage picture = view->grabFramebuffer();
    EXPECT_EQ(picture.pixelColor(Centre(0)), Rgb(ZST_BLOCK_COLOURS[3]));
    EXPECT_EQ(picture.pixelColor(Centre(1)), QColor(176, 216, 255));
    EXPECT_EQ(picture.pixelColor(Centre(2)), QColor(60, 60, 60));
    EXPECT_EQ(picture.pixelColor(Centre(4)), Rgb(ZST_BLOCK_COLOURS[22]));
    // A block named exactly "void" is not drawn: the grid's background shows through.
    const QColor hidden = picture.pixelColor(Centre(3));
    EXPECT_NE(hidden, Rgb(ZST_BLOCK_COLOURS[9]));
    EXPECT_NE(hidden, QColor(176, 216, 255));
    // The gap band between two blocks is light grey.
    const QPoint gap = (Centre(0) + Centre(1)) / 2;
    EXPECT_EQ(picture.pixelColor(gap), QColor(240, 240, 240));
    for (int b = 0; b < Count(); ++b) {
        EXPECT_FLOAT_EQ(At(b).width, 1.5f);
        EXPECT_FLOAT_EQ(At(b).topWidth, 1.5f);
        EXPECT_FLOAT_EQ(At(b).bottomWidth, 1.5f);
    }
    // The fit: five blocks of 1 + 0.2 fill the 16 units with a fifth to spare.
    EXPECT_FLOAT_EQ(view->Transform().scaleY, 16.0f / (1.2f * 6.0f));
}

TEST_F(GL2dViewTest, ClicksSelectAndClearTheSelection) {
    UseColumn({{"algaas", 3}, {"gaas", 6}});
    Click(Centre(1));
    EXPECT_EQ(At(1).selected, 1);
    EXPECT_EQ(view->Editor().faces[0].selectedBlock, 1);
    EXPECT_EQ(PixelAt(Centre(1)), QColor(60, 60, 60));
    // The selected block again: cleared.
    Click(Centre(1));
    EXPECT_EQ(view->Editor().hasSelection, 0);
    EXPECT_EQ(At(1).selected, 0);
    Click(Centre(0));
    EXPECT_EQ(At(0).selected, 1);
    // An empty area clears it too.
    Click(QPoint(5, 5));
    EXPECT_EQ(view->Editor().hasSelection, 0);
}

TEST_F(GL2dViewTest, RightClickSelectsTheBlockAndOpensModifyThroughTheDocument) {
    UseColumn({{"algaas", 3}, {"gaas", 6}});
    Mouse(QEvent::MouseButtonPress, Centre(1), Qt::RightButton, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, Centre(1), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(sheet.titles, (std::vector<std::string>{"Modify z-segment"}));
    EXPECT_EQ(view->Editor().faces[0].selectedBlock, 1);
    // On an empty area nothing opens.
    Mouse(QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(sheet.titles.size(), 1u);
}

TEST_F(GL2dViewTest, BlockDropCopiesOrWithCtrlMovesTheBlockAboveTheTarget) {
    UseColumn({{"algaas", 3}, {"gaas", 6}, {"inp", 9}});
    // Released within 6 pixels of the press: nothing is dropped.
    Drag(Centre(0), Centre(0) + QPoint(5, -5));
    EXPECT_EQ(Count(), 3);
    // Without Ctrl: a copy of block 0 goes above block 2.
    Click(QPoint(5, 5));
    Drag(Centre(0), Centre(2));
    ASSERT_EQ(Count(), 4);
    EXPECT_EQ(At(3).material.bulkName, "algaas");
    EXPECT_EQ(At(0).material.bulkName, "algaas");
    EXPECT_EQ(At(3).dropTarget, 0);
    EXPECT_EQ(At(2).dropTarget, 0);
    // With Ctrl: block 1 is cut and put above block 2 (now at index 1).
    Click(QPoint(5, 5));
    Drag(Centre(1), Centre(2), Qt::ControlModifier);
    ASSERT_EQ(Count(), 4);
    std::vector<std::string> names;
    for (int b = 0; b < Count(); ++b)
        names.push_back(At(b).material.bulkName);
    EXPECT_EQ(names, (std::vector<std::string>{"algaas", "inp", "gaas", "algaas"}));
    EXPECT_TRUE(project.IsModified());
}

TEST_F(GL2dViewTest, DeleteKeyCutsTheSelectedBlock) {
    UseColumn({{"algaas", 3}, {"gaas", 6}});
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    EXPECT_EQ(Count(), 2); // nothing selected
    Click(Centre(0));
    QApplication::sendEvent(view, &press);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(At(0).material.bulkName, "gaas");
    // Cut copies: the block can be pasted back.
    EXPECT_EQ(view->Editor().faces[0].copiedBlocks.at(0).material.bulkName, "algaas");
}

TEST_F(GL2dViewTest, ZoomPanAndTheViewsOwnCommands) {
    EXPECT_FALSE(view->IsZoomEnabled());
    EXPECT_FALSE(view->IsFitEnabled());
    // Without a face the mouse does nothing.
    Click(QPoint(50, 50));
    EXPECT_EQ(view->Editor().hasSelection, 0);

    UseColumn({{"algaas", 3}, {"gaas", 6}});
    EXPECT_TRUE(view->IsZoomEnabled());
    EXPECT_TRUE(view->IsFitEnabled());
    const float scaleY = view->Transform().scaleY;
    view->OnZoomIn();
    EXPECT_FLOAT_EQ(view->Transform().scaleX, 1.0f);
    EXPECT_FLOAT_EQ(view->Transform().scaleY, scaleY * 1.5f);
    view->OnZoomOut();
    EXPECT_FLOAT_EQ(view->Transform().scaleY, scaleY);
    // A Shift drag pans: the block follows the mouse.
    const QPoint before = Centre(0);
    Drag(QPoint(5, 5), QPoint(25, 45), Qt::ShiftModifier, 1);
    EXPECT_NEAR(Centre(0).x(), before.x() + 20, 1);
    EXPECT_NEAR(Centre(0).y(), before.y() + 40, 1);
    EXPECT_EQ(PixelAt(Centre(0)), Rgb(ZST_BLOCK_COLOURS[3]));
    view->OnFitToWindow();
    EXPECT_EQ(Centre(0), before);

    platform::ScriptedMessages messages;
    view->OnScrollHelp();
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{
                  "   Please press the shift key and move mouse \n to scroll zst scene!"}));
}

TEST_F(GL2dViewTest, HoverShowsTheSegmentTip) {
    UseColumn({{"algaas", 3}, {"gaas", 6}});
    Mouse(QEvent::MouseMove, Centre(1), Qt::NoButton, Qt::NoButton);
    EXPECT_GT(view->ToolTip().BoxWidth(), 0);
    Mouse(QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(view->ToolTip().BoxWidth(), 0);
}

// New and Close leave the view with the empty structure of a started program, and the
// next mode-1 save writes none of the structure the earlier project had.
TEST_F(GL2dViewTest, NewAndCloseForgetTheStructure) {
    for (const unsigned command : {command::FILE_NEW, command::FILE_CLOSE}) {
        SCOPED_TRACE(command);
        UseColumn({{"algaas", 3}, {"gaas", 6}});
        view->OnZoomIn();
        Click(Centre(1));
        ASSERT_EQ(view->Editor().hasSelection, 1);
        const QPoint block = Centre(0);
        ASSERT_EQ(PixelAt(block), Rgb(ZST_BLOCK_COLOURS[3]));

        frame->FireCommand(command);
        QApplication::processEvents();
        EXPECT_TRUE(view->Editor().faces.empty());
        EXPECT_EQ(view->Editor().hasSelection, 0);
        EXPECT_FALSE(view->IsZoomEnabled());
        EXPECT_FALSE(view->IsFitEnabled());
        EXPECT_FLOAT_EQ(view->Transform().scaleX, 1.0f);
        EXPECT_FLOAT_EQ(view->Transform().scaleY, 1.0f);
        EXPECT_NE(PixelAt(block), Rgb(ZST_BLOCK_COLOURS[3]));

        const std::filesystem::path other = folder / "b";
        std::filesystem::create_directories(other);
        platform::ScriptedMessages messages;
        ScriptedFileChoices choice({(other / "main.in").string()});
        EXPECT_FALSE(project.OnFileSave());
        EXPECT_FALSE(std::filesystem::exists(other / "zmesh.zst"));
        EXPECT_FALSE(std::filesystem::exists(other / "geo1.in"));
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"face num is not 1, please set zst layer info.!"});
        project.OnNewDocument();
    }
}

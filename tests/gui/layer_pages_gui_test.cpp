// The "Layer properties" and "Fabrion command" pages in a real sheet and as the modeless
// window, tried as a user would: choosing, typing, clicking, keys and OK.
#include "app/dialogs/grid_ctrl.h"
#include "app/dialogs/layer_properties_page.h"
#include "app/dialogs/process_input_dialog.h"
#include "app/model/command_base.h"
#include "app/model/string_utils.h"
#include "tests/document/document_fixture.h"
#include "tests/gui/modal_answer.h"
#include "tests/gui/views_fakes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Drives the two pages with real Qt events. Each test starts from a document whose layer 3 has one
// rectangle and one etch step of oxide, and from an empty sheet. Sheet tests set up a page, add
// it, show the sheet, work its controls by object name, and then read the document after accept(),
// which plays OK. The modeless tests leave the sheet empty and show the page as its own window.
class LayerPagesGuiTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        AddLayer(*document, 3, {Rectangle(0, 0, 2, 2)});
        document->cutFile.FindLayer(3)->AddActionStep("etch", "oxide", "", "", "0.5", "", "");
        sheet = std::make_unique<CPropertySheet>("Layer property", nullptr, false);
    }
    // The pages in the sheet were built on *document, so the sheet goes before the base fixture
    // tears down its part.
    void TearDown() override {
        sheet.reset();
        DocumentTest::TearDown();
    }
    void Show() {
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    }
    // The search is recursive, so controls inside an added page are found too. An unknown name or
    // a wrong type gives nullptr, which the callers use unchecked.
    template <typename T> T* Control(const char* name) const { return sheet->findChild<T*>(name); }
    // Clicks a check box on its box, as a user would.
    void Tick(const char* name) const {
        auto* box = Control<QCheckBox>(name);
        // Without a position QTest clicks the centre of the widget, which can lie beyond box and
        // label when the check box is stretched wide; x=6 at half height hits the box.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    // On the layer page row 0 holds the column headings and steps start at row 1; on the command
    // page row 0 is already the first statement.
    std::string Cell(CGridCtrl* grid, int row, int column = 0) const {
        return grid->GetItemText(row, column);
    }
    // Leaves out the control statements, so a depth or angle doesn't show in these texts. The
    // layer must have a record and each of its steps a statement, since both are dereferenced
    // unchecked.
    std::vector<std::string> StepStatements(int layer) const {
        std::vector<std::string> texts;
        for (const auto& step : document->cutFile.FindLayer(layer)->steps)
            texts.push_back(TrimRight(step->statement->Format(false)));
        return texts;
    }

    std::unique_ptr<CPropertySheet> sheet;
};

TEST_F(LayerPagesGuiTest, TheLayerPageShowsTheStepsOfThePurposeAndStoresThemOnOk) {
    auto* page = new CDlgLayerProperties(*document, 1, 3, 0);
    sheet->AddPage(page);
    Show();
    CGridCtrl* grid = page->StepGrid();
    EXPECT_EQ(Control<QComboBox>("combo1068")->currentText(), "etch");
    EXPECT_EQ(Cell(grid, 0, 1), "Depth(um)");
    EXPECT_EQ(Cell(grid, 1, 0), "oxide");
    EXPECT_EQ(Cell(grid, 1, 1), "0.5");
    EXPECT_EQ(Cell(grid, 1, 2), "");
    EXPECT_EQ(Control<QLineEdit>("edit1148")->text(), "masklayer3");
    // Switching the purpose and back shows the loaded steps again.
    Control<QComboBox>("combo1068")->setCurrentIndex(2);
    // The loaded step is an etch step, so the grid of this other purpose has its own six columns
    // and an empty first row.
    EXPECT_EQ(grid->columnCount(), 6);
    EXPECT_EQ(Cell(grid, 0, 4), "    Dopant    ");
    EXPECT_EQ(Cell(grid, 1, 0), "");
    Control<QComboBox>("combo1068")->setCurrentIndex(1);
    EXPECT_EQ(Cell(grid, 1, 0), "oxide");
    // A typed prefix keeps the grid of the item it selects; its rows become etch steps.
    Control<QComboBox>("combo1068")->setEditText("etc");
    // Row 1 still holds the loaded oxide, so the new material goes into row 2. Its 80 lands in the
    // angle column, which belongs to the control statement and is therefore absent from the texts
    // compared below.
    grid->SetItemText(2, 0, "nitride");
    grid->SetItemText(2, 2, "80");
    // "Bended plane" and its sides.
    Tick("check1111");
    EXPECT_TRUE(Control<QCheckBox>("check1184")->isChecked());
    Tick("check1184");
    // Clearing the one ticked side also clears "Bended plane", so the single insert step expected
    // after OK stems from the tick that follows.
    EXPECT_FALSE(Control<QCheckBox>("check1111")->isChecked());
    Tick("check1112");
    const std::size_t undoSteps = document->undoHistory.Size();
    sheet->accept();
    EXPECT_EQ(StepStatements(3),
              (std::vector<std::string>{"etch oxide", "etch nitride", "insert"}));
    EXPECT_EQ(document->editedLayout.layers.at(3).name, "masklayer3");
    // The page stores; the "Layer property" sheet records the undo step after all its pages.
    EXPECT_EQ(document->undoHistory.Size(), undoSteps);
}

TEST_F(LayerPagesGuiTest, TextThatIsNoNumberAppliesNothing) {
    auto* page = new CDlgLayerProperties(*document, 1, 3, 0);
    sheet->AddPage(page);
    Show();
    Control<QLineEdit>("edit1156")->setText("thick");
    // Index 0 is "general", which drops etch steps when applied. The etch step still being there
    // afterwards shows that the refused number stopped the whole page, not just the thickness.
    Control<QComboBox>("combo1068")->setCurrentIndex(0);
    const std::size_t undoSteps = document->undoHistory.Size();
    page->OnApply();
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Please enter a number.\nField: Mask thickness(um)"});
    EXPECT_EQ(StepStatements(3), std::vector<std::string>{"etch oxide"});
    EXPECT_EQ(document->undoHistory.Size(), undoSteps);
}

TEST_F(LayerPagesGuiTest, TheLayerPageFollowsTheLayerNumberItIsGiven) {
    document->colourPool = {RGB(5, 6, 7)};
    auto* page = new CDlgLayerProperties(*document, 2, 1, 0);
    sheet->AddPage(page);
    Show();
    page->FollowLayerNumber(8);
    EXPECT_EQ(Control<QLineEdit>("edit1065")->text(), "8");
    EXPECT_EQ(Control<QLineEdit>("edit1148")->text(), "masklayer8");
    // The layer enters the layout only now, after the page has taken its colour from the pool. It
    // has to exist before OK, because the page's colour is stored in an existing layout entry.
    AddLayer(*document, 8, {}, false);
    // OK applies the page to the layer number the sheet hands over last.
    page->SetLayerNumber(8);
    sheet->accept();
    EXPECT_EQ(document->editedLayout.layers.at(8).GetColor(), RGB(5, 6, 7));
    ASSERT_NE(document->cutFile.FindLayer(8), document->cutFile.GetLayers().end());
}

TEST_F(LayerPagesGuiTest, TheBeforeLayerOnePageEditsTheProjectSteps) {
    auto* page = new CDlg3DInputs(*document, CDlg3DInputs::CAPTION_BEFORE_LAYER1);
    page->SetPerLayer(0);
    sheet->AddPage(page);
    Show();
    EXPECT_EQ(page->Caption(), "Fabrion command(Before layer1)");
    CGridCtrl* grid = page->StatementGrid();
    EXPECT_EQ(Cell(grid, 0), "mode quasi3d");
    EXPECT_EQ(Cell(grid, 3), "init");
    // Rows 0 to 3 are already filled, so the statements added by the buttons land in rows 4 and 5.
    QTest::mouseClick(Control<QPushButton>("button1046"), Qt::LeftButton);
    EXPECT_EQ(Cell(grid, 4), "deposit silicon thick=0.1   meshlayer=2 ");
    QTest::mouseClick(Control<QPushButton>("button1008"), Qt::LeftButton);
    EXPECT_EQ(Cell(grid, 5), "etch photoresist all ");
    // Shift+Down moves the selected statement, and the selection with it.
    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Cell(grid, 1), "mode quasi3d");
    EXPECT_EQ(grid->currentRow(), 1);
    QTest::keyClick(grid, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Up, Qt::ShiftModifier); // the first row stays first
    EXPECT_EQ(Cell(grid, 0), "mode quasi3d");
    // Delete asks first; no keeps the statement.
    grid->setCurrentCell(4, 0);
    // The answer is set before the key press because the question comes up, and is answered, while
    // the key is being handled.
    messages.Answer(platform::IDNO);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(Cell(grid, 4), "deposit silicon thick=0.1   meshlayer=2 ");
    messages.Answer(platform::IDYES);
    page->OnDelete();
    // Deleting blanks the row and moves nothing up: "etch photoresist all" stays in row 5, the
    // next statement goes to row 6, and the stored list keeps an empty entry at index 4.
    EXPECT_EQ(Cell(grid, 4), "");
    Control<QLineEdit>("edit1121")->setText("deposit oxide thick=1 dopant=boron");
    QTest::mouseClick(Control<QPushButton>("button1122"), Qt::LeftButton);
    // The grid shows the statement as the program formats it, with the dopant's bare name, while
    // the edit field keeps the typed text.
    EXPECT_EQ(Cell(grid, 6), "deposit oxide thick=1 boron");
    EXPECT_EQ(Control<QLineEdit>("edit1121")->text(), "deposit oxide thick=1 dopant=boron");
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"This operation will delete the selected command, sure?",
                                        "This operation will delete the selected command, sure?"}));
    sheet->accept();
    std::vector<std::string> stored;
    for (auto* step : document->steps.steps)
        stored.push_back(step->Format(false));
    EXPECT_EQ(stored, (std::vector<std::string>{
                          "mode quasi3d", "3d_mesh inf=geo", "#restart file=xxxx.str", "init", "",
                          "etch photoresist all ", "deposit oxide thick=1 boron"}));
}

TEST_F(LayerPagesGuiTest, TheStatementGridGrowsWithTheList) {
    auto* page = new CDlg3DInputs(*document, CDlg3DInputs::CAPTION_LAYER);
    page->SetPerLayer(1);
    page->SetLayerNumber(3);
    sheet->AddPage(page);
    Show();
    EXPECT_EQ(page->StatementGrid()->rowCount(), 200);
    // 230 additions go past the 200 rows the grid starts with. The last statement is in row 229,
    // and a row count above 230 means at least one free row remains.
    for (int count = 0; count < 230; ++count)
        QTest::mouseClick(Control<QPushButton>("button1007"), Qt::LeftButton);
    EXPECT_GT(page->StatementGrid()->rowCount(), 230);
    EXPECT_EQ(Cell(page->StatementGrid(), 229), "diffuse time=20 temp=800 ");
    sheet->accept();
    EXPECT_EQ(document->editedLayout.layers.at(3).steps.steps.size(), 230u);
    // Delete all asks, then empties list and grid.
    messages.Answer(platform::IDYES);
    // The page is still usable after accept(), as the fixture keeps the sheet alive until
    // TearDown.
    page->OnDeleteAll();
    EXPECT_EQ(Cell(page->StatementGrid(), 0), "");
    EXPECT_TRUE(page->Steps().steps.empty());
}

TEST_F(LayerPagesGuiTest, TheModelessWindowDiscardsItsEditsWhenClosed) {
    document->editedLayout.layers.at(3).steps.steps.push_back(
        Zentri::Command::Create3DInput("init"));
    auto* page = new CDlg3DInputs(*document, CDlg3DInputs::CAPTION_LAYER);
    page->SetPerLayer(1);
    page->SetLayerNumber(3);
    // Turns null when the page is destroyed, so the test can check that without touching a
    // dangling pointer.
    QPointer<CDlg3DInputs> alive(page);
    QStringList sent;
    // Connected before the window is shown, because showing it already sends the current
    // statements, each ended by CR LF.
    QObject::connect(page, &CDlg3DInputs::StatementsChanged,
                     [&sent](const QString& text) { sent << text; });
    page->ShowModeless();
    EXPECT_EQ(page->windowTitle(), "Fabrion command - layer 3");
    EXPECT_TRUE(page->findChild<QPushButton*>("button1")->isVisible());
    EXPECT_EQ(sent, QStringList{"init\r\n"});
    page->StatementGrid()->SetItemText(1, 0, "diffuse time=1");
    page->close();
    // Closing only schedules the deletion, and no event loop runs here to carry it out, so the
    // pending deletions are delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(document->editedLayout.layers.at(3).steps.steps.size(), 1u);
    EXPECT_FALSE(document->IsModified());
}

// Two modeless windows open at once for two layers: each title names its layer.
TEST_F(LayerPagesGuiTest, EachModelessWindowNamesItsLayer) {
    AddLayer(*document, 12, {Rectangle(4, 4, 6, 6)});
    QList<QPointer<CDlg3DInputs>> pages;
    QStringList titles;
    for (int layer : {3, 12}) {
        auto* page = new CDlg3DInputs(*document, CDlg3DInputs::CAPTION_LAYER);
        page->SetPerLayer(1);
        page->SetLayerNumber(layer);
        page->ShowModeless();
        pages << page;
        titles << page->windowTitle();
    }
    EXPECT_EQ(titles, (QStringList{"Fabrion command - layer 3", "Fabrion command - layer 12"}));
    // Both windows stay open until the titles are compared; one delivery of the deferred deletions
    // then serves both.
    for (const QPointer<CDlg3DInputs>& page : pages)
        page->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(LayerPagesGuiTest, InputPreviewShowsTempInAndEnterKeepsItOpen) {
    document->SetPathName(Project("chip.cut"), false);
    // The file lies in the same project folder as the document path set above and must exist
    // before the preview is opened.
    testsupport::WriteFile(Project("temp.in"), "mode quasi3d\r\ninit\r\n");
    auto* page = new CDlg3DInputs(*document, CDlg3DInputs::CAPTION_LAYER);
    sheet->AddPage(page);
    Show();
    QString shown;
    bool stayedOpen = false;
    // Has to be in place before the click, which doesn't return while the modal preview is open.
    // The handler therefore closes the preview itself and keeps its findings in locals for the
    // checks afterwards.
    const testsupport::ModalAnswer<CDlgInPutPreview> answer([&](CDlgInPutPreview& preview) {
        shown = preview.findChild<QPlainTextEdit*>("edit32970")->toPlainText();
        QTest::keyClick(&preview, Qt::Key_Return);
        stayedOpen = preview.isVisible();
        preview.reject();
    });
    QTest::mouseClick(Control<QPushButton>("button32969"), Qt::LeftButton);
    // The text widget returns its lines separated by a plain line feed, so the file's CR LF pairs
    // don't appear here.
    EXPECT_EQ(shown, "mode quasi3d\ninit\n");
    EXPECT_TRUE(stayedOpen);
}

} // namespace

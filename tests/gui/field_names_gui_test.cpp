// "abc" typed into number fields of the "Layer property" sheet: the message names the field,
// and a page whose field is refused stays the one shown, also while its message shows.
#include "app/dialogs/layer_general.h"
#include "app/dialogs/layer_properties_page.h"
#include "app/dialogs/polygon_properties_page.h"
#include "app/dialogs/process_input_dialog.h"
#include "tests/document/document_fixture.h"
#include "tests/gui/views_fakes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// Shows the sheet of layer 3 in a real window and swaps in a message handler that records each
// text together with the page shown at that moment.
class FieldNamesGuiTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        AddLayer(*document, 3, {Rectangle(0, 0, 2, 2)});
        LayerSheetRequest request;
        request.layer = 3;
        request.page = 1;
        sheet = std::make_unique<CLayerGeneral>(*document, request, nullptr);
        sheet->show();
        // The tests click at positions within the tab bar, so the window has to be on screen
        // before they start.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        tabs = sheet->findChild<QTabWidget*>();
        // Every message notes the page shown while it is up.
        previous = platform::SetMessageHandler([this](const platform::MessageRequest& request) {
            // The page is noted inside the handler because a look after the click would miss a tab
            // that changed and then changed back.
            shown.push_back({request.text, tabs->currentWidget()});
            return platform::IDOK;
        });
    }
    void TearDown() override {
        // The handler captures this fixture, so it is taken out first; the sheet, built on the
        // document, goes before the base class tears down.
        platform::SetMessageHandler(previous);
        sheet.reset();
        DocumentTest::TearDown();
    }
    // Searches below the given page only, so a control of the same name on another page is not
    // picked up.
    template <typename T> T* Control(QWidget* page, const char* name) const {
        return page->findChild<T*>(name);
    }
    // A click on the tab of `page`, as a user would.
    void ClickTab(QWidget* page) {
        QTabBar* bar = tabs->tabBar();
        // The tab's rectangle is in the bar's own coordinates, which is what a click sent to the
        // bar expects.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs->indexOf(page)).center());
    }

    struct Shown {
        std::string text;
        QWidget* page;
    };
    std::vector<Shown> shown;
    std::unique_ptr<CLayerGeneral> sheet;
    QTabWidget* tabs = nullptr;
    platform::MessageHandler previous;
};

TEST_F(FieldNamesGuiTest, TheLayerPageNamesTheFieldAndKeepsItsTabWhileItSaysSo) {
    CDlgLayerProperties* layerPage = sheet->LayerPage();
    ASSERT_EQ(tabs->currentWidget(), layerPage);
    struct Case {
        const char* edit;
        const char* field;
    };
    // Each pass sets all three edits to 1 and then spoils one, so the message can only be about
    // that field.
    for (const Case& c :
         {Case{"edit1060", "InSide Range"}, Case{"edit1067", "OutSide Spacing ratio"},
          Case{"edit1156", "Mask thickness(um)"}}) {
        SCOPED_TRACE(c.field);
        Control<QCheckBox>(layerPage, "check1111")->setChecked(true);
        Control<QCheckBox>(layerPage, "check1112")->setChecked(true);
        Control<QCheckBox>(layerPage, "check1184")->setChecked(true);
        for (const char* edit : {"edit1060", "edit1067", "edit1156"})
            Control<QLineEdit>(layerPage, edit)->setText("1");
        Control<QLineEdit>(layerPage, c.edit)->setText("abc");
        // Drops what was recorded while the fields were filled, so the count below belongs to the
        // click alone.
        shown.clear();
        ClickTab(sheet->LayerStatementPage());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, std::string("Please enter a number.\nField: ") + c.field);
        // The first check is the page while the message was up, the second the page after it
        // closed.
        EXPECT_EQ(shown[0].page, layerPage);
        EXPECT_EQ(tabs->currentWidget(), layerPage);
    }
    // A field that reads lets the tab change.
    Control<QLineEdit>(layerPage, "edit1156")->setText("0.5");
    // The other two edits still hold 1 from the last pass, so with 0.5 in edit1156 all three can
    // be read.
    shown.clear();
    ClickTab(sheet->LayerStatementPage());
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(tabs->currentWidget(), sheet->LayerStatementPage());
}

TEST_F(FieldNamesGuiTest, ThePolygonPageNamesItsFieldsOnOk) {
    ClickTab(sheet->PolygonPage());
    ASSERT_EQ(tabs->currentWidget(), sheet->PolygonPage());
    Control<QLineEdit>(sheet->PolygonPage(), "edit1131")->setText("abc");
    shown.clear();
    sheet->accept();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Please enter a number.\nField: Height");
    // The refused field keeps OK from closing the sheet.
    EXPECT_TRUE(sheet->isVisible());
}

} // namespace

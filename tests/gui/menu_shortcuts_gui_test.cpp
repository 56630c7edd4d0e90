// Every key a menu shows beside a command works: the main frame, in each application mode
// (the z-segment editor's among them), shows only the keys bound to its commands, and each
// of those keys, pressed in the frame, fires its command and no other. The context menus
// show no keys at all.
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/editing/command_table.h"
#include "app/model/program_constants.h"
#include "app/views/korvex_view.h"
#include "app/views/main_frame.h"
#include "tests/support/test_files.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Every command of a menu and of the menus below it.
void CollectActions(const QMenu* menu, std::vector<QAction*>& actions) {
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr)
            CollectActions(action->menu(), actions);
        else if (!action->isSeparator())
            actions.push_back(action);
    }
}

void ExpectNoShownKeys(const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& entry : entries) {
        EXPECT_EQ(entry.text.find('\t'), std::string::npos) << entry.text;
        ExpectNoShownKeys(entry.children);
    }
}

class MenuShortcutsTest : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        // The z-segment view loads its macro library when it is made.
        for (const char* name : {"veritane.mac", "more.mac"})
            testsupport::WriteFile(folder.Text() + name, "");
        MACRO_LIBRARY_FOLDER = folder.Text();
        GetTessaryApp().SetDocument(&project);
    }
    void TearDown() override {
        GetTessaryApp().SetDocument(nullptr);
        MACRO_LIBRARY_FOLDER.clear();
    }

    testsupport::TempFolder folder;
    CKORVEXDoc project{GetTessaryApp()};
};

} // namespace

TEST_P(MenuShortcutsTest, EveryShownKeyFiresItsCommand) {
    CMainFrame frame(&project, GetParam());
    frame.SetProfilePath(folder.Text() + "Tessary.ini");
    frame.setGeometry(60, 40, 1200, 800);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));

    std::vector<QAction*> actions;
    for (QAction* top : frame.menuBar()->actions())
        if (top->menu() != nullptr)
            CollectActions(top->menu(), actions);
    ASSERT_GT(actions.size(), 30u);
    // Redo shows Ctrl+Y, and the key works.
    EXPECT_EQ(frame.FindAction(command::EDIT_REDO)->shortcut(), QKeySequence("Ctrl+Y"));

    std::size_t keys = 0;
    for (QAction* action : actions) {
        SCOPED_TRACE(action->text().toStdString());
        // A key the menu shows is one bound to the command: the text carries none of its own.
        EXPECT_FALSE(action->text().contains('\t'));
        if (action->shortcuts().isEmpty())
            continue;
        // The command's handler goes, so that the key only tells whether it reaches it.
        QObject::disconnect(action, &QAction::triggered, &frame, nullptr);
        for (const QKeySequence& key : action->shortcuts()) {
            SCOPED_TRACE(key.toString().toStdString());
            for (QAction* other : actions)
                other->setEnabled(true);
            QSignalSpy fired(action, &QAction::triggered);
            QApplication::setActiveWindow(&frame);
            frame.GetLayoutView()->setFocus();
            const QKeyCombination combination = key[0];
            QTest::keyClick(frame.GetLayoutView(), combination.key(),
                            combination.keyboardModifiers());
            EXPECT_EQ(fired.count(), 1);
            ++keys;
        }
    }
    EXPECT_GE(keys, 9u);
}

INSTANTIATE_TEST_SUITE_P(EachApplicationMode, MenuShortcutsTest, testing::Values(0, 1, 2));

TEST(ContextMenus, ShowNoKeys) {
    ExpectNoShownKeys(PolygonMenu());
    ExpectNoShownKeys(LayerMenu());
}

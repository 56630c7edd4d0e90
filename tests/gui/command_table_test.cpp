/*
 * Checks the command data behind the toolbar and the main menu without opening a window. The
 * toolbar is compared as one ordered id list, then its ids are looked up one by one for a tooltip.
 * The menu tree is flattened first, so that ids can be tested for duplicates and for a text of
 * their own.
 */
#include "app/editing/command_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Works depth first: a command's id comes before those below it, and entries of another kind add
// no id but are still searched for children.
void CollectIds(const std::vector<MenuEntry>& entries, std::vector<unsigned>& ids) {
    for (const MenuEntry& entry : entries) {
        if (entry.kind == MenuEntry::Command)
            ids.push_back(entry.id);
        CollectIds(entry.children, ids);
    }
}

} // namespace

TEST(CommandTable, ToolbarHasTheButtonsInTheirOrder) {
    const std::vector<unsigned> expected = {
        57600, 57601, 32868, 57603, 0, 57643, 57644, 0,     32773, 0, 32817, 32774, 0, 32811, 32805,
        0,     32810, 32888, 32946, 0, 32800, 32799, 32798, 32784, 0, 32945, 57664};
    EXPECT_EQ(MainToolbar(), expected);
    for (unsigned id : MainToolbar()) {
        // 0 occurs repeatedly between groups of buttons and is no command to look up.
        if (id != 0) {
            EXPECT_FALSE(FindCommandText(id).tooltip.empty()) << id;
        }
    }
    EXPECT_EQ(FindCommandText(32810).tooltip, " Draw rectangle");
    EXPECT_EQ(FindCommandText(32798).prompt, "Zoom in the selected  area with mouse");
}

TEST(CommandTable, MainMenuHasItsSevenPopupsAndEveryItemHasItsText) {
    std::vector<std::string> titles;
    for (const MenuEntry& popup : MainMenu())
        titles.push_back(popup.text);
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "Action", "&View", "&Options",
                                                "&Zoom", "&Help"}));
    std::vector<unsigned> ids;
    CollectIds(MainMenu(), ids);
    EXPECT_EQ(std::set<unsigned>(ids.begin(), ids.end()).size(), ids.size()) << "no duplicates";
    for (unsigned id : ids)
        EXPECT_EQ(FindCommandText(id).id, id) << id;
    for (unsigned id : {32853u, 32835u, 32837u, 32923u, 32784u, 32780u, 32898u, 32971u})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    EXPECT_EQ(FindCommandText(32835).menuText, "Import GDSII  data");
    EXPECT_EQ(FindCommandText(32868).menuText, "&Close...\tCtrl+W");
    // An id without a text yields id 0, which is why comparing the returned id in the loop above
    // detects a missing entry.
    EXPECT_EQ(FindCommandText(1).id, 0u);
}

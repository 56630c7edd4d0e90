// The owner-drawn tooltip's profile entries and the placement of its box.
#include "app/editing/tooltip_rules.h"
#include "platform/profile.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

TEST(ToolTipRules, FontAndColourComeFromTheProfileAndGoBack) {
    testsupport::TempFolder folder;
    const std::string path = folder.Text() + "Tessary.ini";
    // A null font leaves both entries unwritten, and like empty text it gives the defaults. Blanks
    // after the comma are skipped, text without a comma is read as the height with an empty face,
    // and a height that is no number becomes 0.
    const struct {
        const char* font;
        const char* colour;
        std::string face;
        int height;
        int textColour;
    } cases[] = {
        {nullptr, nullptr, "Courier New", -8, 9},  {"", "", "Courier New", -8, 9},
        {"Arial,  -12", "255", "Arial", -12, 255}, {"-10", "7", "", -10, 7},
        {"Arial, big", "9", "Arial", 0, 9},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.font ? test.font : "(missing)");
        // Each row starts without a file, so a null row can't read entries an earlier row wrote.
        std::filesystem::remove(path);
        platform::Profile profile(path);
        if (test.font) {
            profile.WriteString("CMyToolTip", "prompt-font", test.font);
            profile.WriteString("CMyToolTip", "font-color", test.colour);
        }
        const ToolTipFont font = ReadToolTipFont(platform::Profile(path));
        EXPECT_EQ(font.face, test.face);
        EXPECT_EQ(font.height, test.height);
        EXPECT_EQ(font.colour, test.textColour);
    }
    // The file still holds the last row's "Arial, big", which this write has to replace.
    platform::Profile profile(path);
    ASSERT_TRUE(WriteToolTipFont(profile, ToolTipFont{}));
    EXPECT_EQ(platform::Profile(path).GetString("CMyToolTip", "prompt-font"), "Courier New, -8");
    EXPECT_EQ(platform::Profile(path).GetString("CMyToolTip", "font-color"), "9");
}

TEST(ToolTipRules, TheBoxStaysInsideItsOwner) {
    const ToolTipRect owner{0, 0, 400, 300};
    // At y 280 a box 40 high would end at 320, past 300, so it moves up to end at 299, one short
    // of the edge. At x 350 it flips to end at the point; at x 90 in a width of 150 flipping would
    // start at -10, so it starts at 1.
    const struct {
        const char* name;
        ToolTipRect owner;
        int x, y;
        ToolTipRect box;
    } cases[] = {
        {"below and right of the point", owner, 100, 50, {100, 50, 200, 90}},
        {"above the bottom edge", owner, 100, 280, {100, 259, 200, 299}},
        {"ending at the point", owner, 350, 50, {250, 50, 350, 90}},
        {"from the left edge", {0, 0, 150, 300}, 90, 50, {1, 50, 101, 90}},
        {"shrunk in a low owner", {0, 0, 400, 30}, 100, 10, {100, 7, 160, 29}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // 100 by 40 is the normal size; 60 by 22 replaces it when the owner is too low, as with
        // height 30.
        EXPECT_EQ(PlaceToolTip(test.owner, test.x, test.y, 100, 40, 60, 22), test.box);
    }
}

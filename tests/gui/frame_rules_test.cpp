/*
 * Checks the arithmetic that lays out the main window and records its placement. The column and
 * row functions turn content widths and a frame size into an ideal and a minimum for each pane,
 * and SplitterWidths turns those into final sizes with a bar of 4 between panes. The last pane
 * gets what is left, whatever its ideal, and a pane below its minimum gets 0. The placement tests
 * cover the text and flags, then their way through an ini file.
 */
#include "app/editing/frame_rules.h"

#include "platform/profile.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(StatusBarParts, CoordinatePartIs120AndTheRestSharesOneThirdToTwoThirds) {
    EXPECT_EQ(StatusBarPartEdges(0, 1020), (std::array<int, 3>{300, 900, 1020}));
    // 421 - 120 = 301 gives parts of 100 and 200, so the edges are 10 + 100, 110 + 200 and 310 +
    // 120 = 430, one short of 431 through truncation.
    EXPECT_EQ(StatusBarPartEdges(10, 421), (std::array<int, 3>{110, 310, 430}));
    // Narrower than the coordinate part: truncation toward zero.
    EXPECT_EQ(StatusBarPartEdges(0, 100), (std::array<int, 3>{-6, -19, 101}));
}

TEST(PaneWidths, SideColumnsFromTheirContentsAndTheViewTakesTheRest) {
    const auto columns = Mode0Columns(285, 0, 291, 0, 1200, 17);
    EXPECT_EQ(columns[0].ideal, 288);
    EXPECT_EQ(columns[0].minimum, 288);
    EXPECT_EQ(columns[2].ideal, 291);
    EXPECT_EQ(columns[2].minimum, 281);
    EXPECT_EQ(columns[1].ideal, 1200 - 17 - 288 - 291);
    EXPECT_EQ(columns[1].minimum, 200);
    // The last column gets 1200 - 288 - 604 - 2 * 4 = 300, not its ideal 291.
    EXPECT_EQ(SplitterWidths(columns, 1200, 4), (std::array<int, 3>{288, 604, 300}));
}

TEST(PaneWidths, AWindowNarrowerThanTheSideColumnsGivesTheViewNoWidth) {
    const auto columns = Mode0Columns(285, 0, 291, 0, 500, 17);
    // 500 - 17 - 288 - 291 is negative, so the ideal is held at 0.
    EXPECT_EQ(columns[1].ideal, 0);
    EXPECT_EQ(columns[1].minimum, 200);
    const auto widths = SplitterWidths(columns, 500, 4);
    EXPECT_EQ(widths[0], 288);
    EXPECT_EQ(widths[1], 0);
    EXPECT_EQ(widths[2], 0); // 204 left, below the pane's minimum
}

TEST(PaneWidths, ModeOneGivesTheZSegmentView200AndTheLayoutViewTheRest) {
    const auto columns = Mode1Columns(285, 0, 1200);
    EXPECT_EQ(columns[0].ideal, 288);
    EXPECT_EQ(columns[0].minimum, 288);
    EXPECT_EQ(columns[1].ideal, 1200 - 288 - 300);
    EXPECT_EQ(columns[1].minimum, 200);
    EXPECT_EQ(columns[2].ideal, 200);
    EXPECT_EQ(columns[2].minimum, 200);
    // 1200 - 288 - 612 - 8 leaves 292 for the last column.
    EXPECT_EQ(SplitterWidths(columns, 1200, 4), (std::array<int, 3>{288, 612, 292}));
    // Narrower than the side columns: the layout view's ideal is 0, its minimum stays.
    const auto narrow = Mode1Columns(285, 0, 500);
    EXPECT_EQ(narrow[1].ideal, 0);
    EXPECT_EQ(narrow[1].minimum, 200);
    // The 204 left over is enough here, as this pane's minimum is 200 and not 281 as in mode 0.
    EXPECT_EQ(SplitterWidths(narrow, 500, 4), (std::array<int, 3>{288, 0, 204}));
}

TEST(PaneWidths, ModeTwoSharesTheWidthHalfQuarterQuarterAndTheHeightInHalves) {
    const auto columns = Mode2Columns(1203);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(columns[i].minimum, 100);
    EXPECT_EQ(columns[0].ideal, 601);
    EXPECT_EQ(columns[1].ideal, 300);
    EXPECT_EQ(columns[2].ideal, 300);
    // Halves and quarters drop their fractions: 601, 300, and 1203 - 601 - 300 - 8 = 294 for the
    // last.
    EXPECT_EQ(SplitterWidths(columns, 1203, 4), (std::array<int, 3>{601, 300, 294}));
    const auto rows = Mode2Rows(801);
    EXPECT_EQ(rows[0].ideal, 400);
    EXPECT_EQ(rows[1].ideal, 400);
    EXPECT_EQ(rows[0].minimum, 100);
    EXPECT_EQ(rows[1].minimum, 100);
    // The rows were made for a height of 801 but are fitted into 700: the first keeps 400 and the
    // second gets 700 - 400 - 4.
    EXPECT_EQ(SplitterWidths(rows, 700, 4), (std::array<int, 2>{400, 296}));
    // A small frame: a quarter below 100 leaves the pane no width.
    EXPECT_EQ(SplitterWidths(Mode2Columns(300), 300, 4), (std::array<int, 3>{150, 0, 142}));
    EXPECT_EQ(SplitterWidths(Mode2Rows(150), 150, 4), (std::array<int, 2>{0, 146}));
}

TEST(Placement, RectTextKeepsFourCharactersWithTheSign) {
    EXPECT_EQ(PlacementRectText({100, 50, 740, 530}), "0100 0050 0740 0530");
    EXPECT_EQ(PlacementRectText({-8, -8, 1288, 968}), "-008 -008 1288 0968");
}

// A minimised window still carries the max flag if it is to come back maximised.
TEST(Placement, IconAndMaxFlagsByShowState) {
    struct Case {
        ShowState state;
        bool restoreToMaximised;
        int icon, max;
    } cases[] = {{ShowState::Normal, false, 0, 0},
                 {ShowState::Maximised, false, 0, 1},
                 {ShowState::Minimised, true, 1, 1},
                 {ShowState::Minimised, false, 1, 0}};
    for (const Case& c : cases) {
        WindowPlacement placement{0, 0, 10, 10, c.state, c.restoreToMaximised};
        EXPECT_EQ(PlacementIconFlag(placement), c.icon);
        EXPECT_EQ(PlacementMaxFlag(placement), c.max);
    }
}

TEST(Placement, WrittenToTheWindowSizeSectionKeepingOtherKeys) {
    TempFolder folder;
    const std::string path = folder.Text() + "Tessary.ini";
    platform::Profile(path).WriteString("Misc", "No warning on broken link", "1");
    ASSERT_TRUE(WritePlacement({100, 50, 740, 530, ShowState::Maximised, false}, path));
    // Opened anew after the write, so the values come from the file. The default of -1 tells a
    // missing key from a stored 0.
    const platform::Profile profile(path);
    EXPECT_EQ(profile.GetString("Window size", "Rect"), "0100 0050 0740 0530");
    EXPECT_EQ(profile.GetInt("Window size", "icon", -1), 0);
    EXPECT_EQ(profile.GetInt("Window size", "max", -1), 1);
    EXPECT_EQ(profile.GetString("Misc", "No warning on broken link"), "1");
}

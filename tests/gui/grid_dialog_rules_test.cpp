// The grid dialog's values against the grid settings, and the check of its intervals.
#include "app/editing/grid_dialog_rules.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

namespace {

TEST(GridDialogValues, LoadAndStoreMapLineTypeAndIntervalChoice) {
    struct Case {
        int style, linkSpacing;
        int lineType, intervalChoice; // as loaded
        int storedStyle;
    };
    // Only line type 1 is "Solid"; storing writes 1 or 2.
    for (const Case& c : {Case{1, 1, 0, 0, 1}, Case{2, 0, 1, 1, 2}, Case{0, 1, 1, 0, 2}}) {
        CGrid grid;
        grid.style = c.style;
        grid.linkSpacing = c.linkSpacing;
        grid.colour = 0x123456;
        grid.shown = 0;
        grid.xSpacing = 0.25;
        grid.ySpacing = 4;
        grid.labelDecimals = 3;
        const GridDialogValues values = LoadGridValues(grid);
        EXPECT_EQ(values.lineType, c.lineType) << c.style;
        EXPECT_EQ(values.intervalChoice, c.intervalChoice);
        EXPECT_EQ(values.colour, 0x123456u);
        EXPECT_EQ(values.xInterval, 0.25);
        EXPECT_EQ(values.yInterval, 4);
        EXPECT_EQ(values.decimals, 3);

        CGrid stored;
        StoreGridValues(values, stored);
        EXPECT_EQ(stored.style, c.storedStyle);
        EXPECT_EQ(stored.linkSpacing, c.linkSpacing);
        EXPECT_EQ(stored.shown, 0);
        EXPECT_EQ(stored.colour, 0x123456u);
        EXPECT_EQ(stored.xSpacing, 0.25);
        EXPECT_EQ(stored.labelDecimals, 3);
    }
}

TEST(GridDialogValues, IntervalsBelowThreePixelsOfferTheRecommendedValue) {
    GridDialogValues values;
    values.xInterval = 0.001;
    values.yInterval = 0.001;
    {
        // No to both: the intervals stay and the check passes.
        platform::ScriptedMessages messages({platform::IDNO, platform::IDNO});
        EXPECT_TRUE(ValidateIntervals(values, 0.01, 0.02));
        EXPECT_EQ(values.xInterval, 0.001);
        EXPECT_EQ(messages.Texts(),
                  (std::vector<std::string>{
                      "the x grid inverval is smaller than the recommended smallest inverval of "
                      "0.03 um, do you want to use the recommended value instead?",
                      "the y grid inverval is smaller than the recommended smallest inverval of "
                      "0.06 um, do you want to use the recommended value instead?"}));
        EXPECT_EQ(messages.Requests()[0].kind, platform::MessageKind::YesNo);
    }
    {
        // Yes for x only: x takes 3 pixels and the check fails.
        platform::ScriptedMessages messages({platform::IDYES, platform::IDNO});
        EXPECT_FALSE(ValidateIntervals(values, 0.01, 0.02));
        EXPECT_DOUBLE_EQ(values.xInterval, 0.03);
        EXPECT_EQ(values.yInterval, 0.001);
    }
    {
        // At or above the recommended value (within float precision) nothing is asked.
        platform::ScriptedMessages messages;
        values.yInterval = 0.06 - 1e-8;
        EXPECT_TRUE(ValidateIntervals(values, 0.01, 0.02));
        EXPECT_TRUE(messages.Texts().empty());
    }
}

} // namespace

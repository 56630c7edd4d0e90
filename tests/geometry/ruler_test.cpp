#include "app/geometry/ruler.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(RulerScale, NiceStepsAndRoundedRanges) {
    const std::pair<double, double> ranges[] = {{3.7, 0.5}, {15, 2}, {100, 20}, {999, 100}};
    for (auto [hi, step] : ranges)
        EXPECT_DOUBLE_EQ(NiceStep(0, hi), step) << hi;
    EXPECT_DOUBLE_EQ(NiceStep(0, 0.0037), 0.0005);
    double lo = 0.3, hi = 3.7, step = 0;
    RoundRange(lo, hi, step);
    EXPECT_DOUBLE_EQ(step, 0.5);
    EXPECT_DOUBLE_EQ(lo, 0);
    EXPECT_DOUBLE_EQ(hi, 4);
    lo = hi = 5;
    RoundRange(lo, hi, step); // widened to 4.95 .. 5.05 first
    EXPECT_DOUBLE_EQ(step, 0.01);
    EXPECT_NEAR(lo, 4.95, 1e-12);
    EXPECT_NEAR(hi, 5.05, 1e-12);
    lo = hi = 0;
    RoundRange(lo, hi, step);
    EXPECT_DOUBLE_EQ(step, 0.5);
    lo = NAN, hi = 1;
    RoundRange(lo, hi, step);
    EXPECT_EQ(step, 1.0);
    EXPECT_TRUE(NearlyEqual(0, 0));
    EXPECT_TRUE(NearlyEqual(1, 1 + 1e-16));
    EXPECT_FALSE(NearlyEqual(1, 1.001));
    EXPECT_EQ(FormatFixed(2.25, 1), "2.2");
    EXPECT_EQ(FormatFixed(-3, 2), "-3.00");
}

TEST(RulerScale, UpdateScaleLinksGridAndSurvivesACollapsedView) {
    CRuler ruler;
    ruler.xMin = 0, ruler.xMax = 100, ruler.yMin = 0, ruler.yMax = 3.7;
    ruler.windowXMin = 0, ruler.windowXMax = 200, ruler.windowYMin = 0, ruler.windowYMax = 50;
    ruler.clientRight = 400, ruler.clientBottom = 100;
    ruler.UpdateScale();
    EXPECT_DOUBLE_EQ(ruler.xTick, 20);
    EXPECT_DOUBLE_EQ(ruler.grid.xSpacing, 2);
    EXPECT_DOUBLE_EQ(ruler.grid.ySpacing, 0.05);
    EXPECT_DOUBLE_EQ(ruler.unitsPerPixelX, 0.5);
    ruler.grid.linkSpacing = 0;
    ruler.grid.xSpacing = 7;
    ruler.clientRight = 0, ruler.clientBottom = 0; // collapsed: the last scale stays
    ruler.UpdateScale();
    EXPECT_DOUBLE_EQ(ruler.grid.xSpacing, 7);
    EXPECT_DOUBLE_EQ(ruler.unitsPerPixelX, 0.5);
    EXPECT_TRUE(std::isfinite(ruler.unitsPerPixelY));
    ruler.Reset();
    EXPECT_EQ(ruler.grid.linkSpacing, 1);
    EXPECT_EQ(ruler.xTick, 1.0);
    EXPECT_EQ(ruler.windowXMax, 200);
}

TEST(RulerTicks, StartAndLabels) {
    EXPECT_NEAR(TickStart(3.7), 4, 1e-12);
    EXPECT_DOUBLE_EQ(TickStart(1234), 2000);
    EXPECT_EQ(TickStart(0), 0);

    double lowest = 0;
    auto ticks = AxisTicks(3.7, 9.2, 0.05, lowest);
    ASSERT_FALSE(ticks.empty());
    EXPECT_NEAR(ticks.front().position, 4, 1e-12);
    EXPECT_TRUE(ticks.front().IsLabelled());
    EXPECT_NEAR(lowest, 3.7, 0.05);
    for (const RulerTick& tick : ticks) {
        EXPECT_GE(tick.position, 3.7 - 1e-9);
        EXPECT_LT(tick.position, 9.2 + 0.05);
        if (tick.IsLabelled()) { // labels at 4 minus and plus multiples of the label step
            EXPECT_NEAR(std::remainder(tick.position - 4, 0.5), 0, 1e-9);
        }
    }

    // A window that starts at exactly 0 still gets its ticks, labelled from 0.
    ticks = AxisTicks(0, 10, 0.2, lowest);
    ASSERT_GT(ticks.size(), 40u);
    EXPECT_EQ(ticks.front().position, 0);
    EXPECT_EQ(lowest, 0);

    // 1234 .. 1334 counts from 2000: labels stay on multiples of 20.
    ticks = AxisTicks(1234, 1334, 2, lowest);
    ASSERT_FALSE(ticks.empty());
    for (const RulerTick& tick : ticks)
        if (tick.IsLabelled()) {
            EXPECT_NEAR(std::remainder(tick.position, 20), 0, 1e-9) << tick.position;
        }
    EXPECT_NEAR(lowest, 1234, 2);
}

TEST(RulerTicks, DeepZoomAndWideWindowsStayBounded) {
    double lowest = 0;
    // Far from the origin at a tiny step: the start moves near the window.
    auto deep = AxisTicks(123456.789, 123456.79, 1e-5, lowest);
    EXPECT_GT(deep.size(), 50u);
    EXPECT_LE(deep.size(), 5000u);
    for (const RulerTick& tick : deep)
        if (tick.IsLabelled()) {
            EXPECT_NEAR(std::remainder(tick.position, 1e-4), 0, 1e-9);
        }
    // Steps below the resolution of the position, and a huge window: bounded, no hang.
    EXPECT_LE(AxisTicks(1e30, 1e30 + 1e15, 1e-3, lowest).size(), 10000u);
    EXPECT_LE(AxisTicks(-1e9, 1e9, 1e-6, lowest).size(), 10000u);
    EXPECT_TRUE(AxisTicks(0, 10, 0, lowest).empty());
    EXPECT_TRUE(AxisTicks(0, 10, NAN, lowest).empty());
    EXPECT_LE(AxisTicks(5, 5, 0.1, lowest).size(), 20u); // a collapsed view
}

TEST(Grid, PositionsAndPrepareDraw) {
    EXPECT_EQ(CGrid::Positions(0, 1, 0.25), (std::vector<double>{0.25, 0.5, 0.75}));
    EXPECT_TRUE(CGrid::Positions(0, 1, 0).empty());
    EXPECT_EQ(CGrid::Positions(0, 1, -0.5), (std::vector<double>{0.5}));
    EXPECT_LE(CGrid::Positions(0, 1e9, 1e-3).size(), 10000u);

    CRuler ruler;
    ruler.windowXMin = 3.7, ruler.windowXMax = 9.2, ruler.windowYMin = 0, ruler.windowYMax = 4;
    ruler.xTick = 0.5, ruler.yTick = 1;
    ruler.grid.xSpacing = 0; // typed into the grid dialog
    std::vector<RulerTick> xTicks, yTicks;
    ruler.PrepareDraw(xTicks, yTicks);
    EXPECT_EQ(ruler.grid.xSpacing, 1.0);
    EXPECT_EQ(ruler.grid.xTick, 0.5);
    EXPECT_EQ(ruler.grid.xMax, 9.2);
    EXPECT_NEAR(ruler.grid.xMin, 3.7, 0.05);
    EXPECT_EQ(ruler.yMin, 0);
    EXPECT_FALSE(yTicks.empty());
    CGrid grid;
    grid.colour = 1, grid.style = 2, grid.xSpacing = 3;
    grid.SetDefaults();
    EXPECT_EQ(grid.colour, 0xC0C0C0u);
    EXPECT_EQ(grid.style, 1);
    EXPECT_EQ(grid.xSpacing, 1.0);
}

namespace {

// Every character four pixels wide, labels ten pixels high.
class FixedWidthFont : public CRulerFont {
public:
    void TextExtent(const std::string& text, int& width, int& height) const override {
        width = int(text.size()) * 4;
        height = 10;
    }
    void Print(const std::string&) const override {}
};

} // namespace

TEST(RulerLabels, CornerLabelsNeverOverlapAndTheRestStayInPlace) {
    // A 400 x 300 pixel view of 0..40 x 0..30: one unit is ten pixels.
    CRuler ruler;
    ruler.font = std::make_shared<FixedWidthFont>();
    ruler.windowXMin = 0, ruler.windowXMax = 40, ruler.windowYMin = 0, ruler.windowYMax = 30;
    ruler.unitsPerPixelX = ruler.unitsPerPixelY = 0.1;
    std::vector<RulerTick> xTicks, yTicks;
    for (double x : {2.0, 12.0, 22.0, 38.0})
        xTicks.push_back({x, 0});
    for (double y : {2.0, 15.0, 27.0})
        yTicks.push_back({y, 0});
    const std::vector<RulerLabel> labels = ruler.PlaceLabels(xTicks, yTicks);

    // Every x label stays, centred on its tick 15 pixels inside the bottom and top edges.
    std::vector<std::pair<double, double>> placed;
    for (const RulerLabel& label : labels)
        placed.emplace_back(std::round(label.x * 100) / 100, std::round(label.y * 100) / 100);
    const std::vector<std::pair<double, double>> expected = {
        {1.4, 1.5},
        {1.4, 27.5},
        {11.2, 1.5},
        {11.2, 27.5},
        {21.2, 1.5},
        {21.2, 27.5},
        {37.2, 1.5},
        {37.2, 27.5},
        // Only the y labels of 15 stay: those of 2 and 27 would cover the corner x labels.
        // They start 15 pixels inside the left edge and end 15 pixels inside the right.
        {1.5, 14.5},
        {36.9, 14.5}};
    EXPECT_EQ(placed, expected);
    EXPECT_EQ(labels.back().text, "15.0");

    ruler.font.reset();
    EXPECT_TRUE(ruler.PlaceLabels(xTicks, yTicks).empty());
}

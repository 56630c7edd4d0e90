/*
 * Checks how model coordinates map to client pixels and back, how zoom, pan and fit change that
 * mapping, and which grid lines follow from a spacing. The transform tests start from a default
 * transform, with scales of 1 and the origin at view (2, 1), and apply operations in sequence, so
 * later expectations build on the scales that earlier calls left. The grid tests pass spacings in
 * directly or read them from a profile in a temporary folder.
 */
#include "app/zstructure/zst_view_grid.h"
#include "app/zstructure/zst_view_transform.h"

#include "platform/profile.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ZstViewTransform, ModelPointsMapThroughOrthoTenBySixteenAfterTranslateAndScale) {
    CZstViewTransform transform;
    transform.SetViewport(200, 320); // 20 pixels per view unit
    // The origin sits at view (2, 1): 40 pixels right, 20 up from the bottom.
    EXPECT_EQ(transform.ModelToScreen(0, 0), (ZstClientPoint{40, 299}));
    transform.scaleY = 2;
    // View y is 1 + 2 * 1 = 3, or 60 pixels up. Rows count down from 319 at the bottom, hence 319
    // - 60 = 259.
    EXPECT_EQ(transform.ModelToScreen(1, 1), (ZstClientPoint{60, 259}));
    // Back from pixels: the pixel's own position, y counted from the bottom.
    const ZstModelPoint model = transform.ScreenToModel(60, 260);
    EXPECT_DOUBLE_EQ(model.x, 1.0);
    EXPECT_DOUBLE_EQ(model.y, 1.0);
    // The matrices say the same as the conversions.
    const auto p = transform.ProjectionMatrix();
    const auto m = transform.ModelViewMatrix();
    // Elements 0 and 5 scale, 12 and 13 translate, as in OpenGL's column-major layout. Projected
    // values run from -1 to 1: view x 3 becomes -0.4, and (-0.4 + 1) / 2 * 200 = 60.
    const double viewX = m[0] * 1 + m[12], viewY = m[5] * 1 + m[13];
    EXPECT_DOUBLE_EQ((p[0] * viewX + p[12] + 1) / 2 * 200, 60.0);
    EXPECT_DOUBLE_EQ((p[5] * viewY + p[13] + 1) / 2 * 320, 60.0);
    EXPECT_DOUBLE_EQ(p[10], -2.0 / 2200);
}

TEST(ZstViewTransform, ZoomChangesOnlyTheScalesItsFlagsEnable) {
    CZstViewTransform transform;
    transform.ZoomIn();
    EXPECT_FLOAT_EQ(transform.scaleX, 1.0f);
    EXPECT_FLOAT_EQ(transform.scaleY, 1.5f);
    transform.ZoomOut();
    EXPECT_FLOAT_EQ(transform.scaleY, 1.0f);
    // The gesture: 50 pixels up multiplies by 1.5, 100 doubles, 100 down gives 0.
    transform.ZoomDrag(300, 250);
    EXPECT_FLOAT_EQ(transform.scaleY, 1.5f);
    // Drags accumulate: this one doubles the 1.5 left by the drag before, giving 3.
    transform.ZoomDrag(300, 200);
    EXPECT_FLOAT_EQ(transform.scaleY, 3.0f);
    // With the flags swapped, x takes the zoom step and y must keep its 3.
    transform.zoomX = 1;
    transform.zoomY = 0;
    transform.ZoomIn();
    EXPECT_FLOAT_EQ(transform.scaleX, 1.5f);
    EXPECT_FLOAT_EQ(transform.scaleY, 3.0f);
    EXPECT_FLOAT_EQ(transform.MinimumHeight(), 0.2f / 3.0f);
}

TEST(ZstViewTransform, PanKeepsTheModelPointUnderTheMouse) {
    CZstViewTransform transform;
    transform.SetViewport(200, 320);
    transform.scaleX = 2;
    transform.scaleY = 0.5f;
    // Read before Pan, which changes the translation that this conversion depends on.
    const ZstModelPoint grabbed = transform.ScreenToModel(50, 100);
    transform.Pan({50, 100}, {90, 60});
    const ZstModelPoint after = transform.ScreenToModel(90, 60);
    EXPECT_NEAR(after.x, grabbed.x, 1e-6);
    EXPECT_NEAR(after.y, grabbed.y, 1e-6);
    // The shift is in view units and ignores the scales: 40 pixels right is 2 units, 2 + 2 = 4,
    // and 40 pixels up gives 1 + 2 = 3.
    EXPECT_FLOAT_EQ(transform.translateX, 4.0f);
    EXPECT_FLOAT_EQ(transform.translateY, 3.0f);
}

TEST(ZstViewTransform, FitFillsTheHeightInTwoPasses) {
    CZstViewTransform transform;
    // Values other than the defaults, so that the expectations below show Fit resetting them.
    transform.translateX = 7;
    transform.scaleX = 3;
    transform.Fit(std::vector<float>(5, 1.0f));
    // Five heights of 1 with a margin factor of 1.2 take 6 of the 16 view units.
    EXPECT_FLOAT_EQ(transform.scaleY, 16.0f / 6.0f);
    EXPECT_FLOAT_EQ(transform.scaleX, 1.0f);
    EXPECT_FLOAT_EQ(transform.translateX, 2.0f);
    EXPECT_FLOAT_EQ(transform.translateY, 1.0f);
    // Thin blocks count 0.2 on the first pass and 0.2 / scale y on the second:
    // 0.1 + 0.1 + 4 -> 4.4, scale 16 / 5.28; then 0.2 / that = 0.066, both thin blocks 0.1.
    transform.Fit(std::vector<float>{0.1f, 0.1f, 4.0f});
    EXPECT_FLOAT_EQ(transform.scaleY, 16.0f / (1.2f * 4.2f));
    // 0.05 counts 0.2 first (scale 16 / 0.24), then 0.2 / 66.7 = 0.003 < 0.05.
    transform.Fit(std::vector<float>{0.05f});
    EXPECT_FLOAT_EQ(transform.scaleY, 16.0f / (1.2f * 0.05f));
    // Nothing to fit: unchanged.
    transform.Fit(std::vector<float>{});
    EXPECT_FLOAT_EQ(transform.scaleY, 16.0f / (1.2f * 0.05f));
}

TEST(ZstViewGrid, LineRangesFromTheSpacing) {
    struct Case {
        float x, y;
        bool drawn;
        int firstX = 0, lastX = 0, firstY = 0, lastY = 0;
    } cases[] = {
        // 0.8 in single precision: W = 12 gives -3 .. 14, H = 18 gives -3 .. 22.
        {0.8f, 0.8f, true, -3, 14, -3, 22},
        {1.0f, 2.0f, true, -3, 12, -2, 9},
        {0.01f, 0.8f, false},
        {0.8f, 0.01f, false},
        {0.0f, 0.8f, false},
        {-1.0f, 0.8f, false},
    };
    for (const Case& c : cases) {
        const ZstGridLines lines = GridLines({c.x, c.y, 1});
        EXPECT_EQ(lines.drawn, c.drawn) << c.x << " " << c.y;
        // Where nothing is drawn the table leaves the ranges at 0, and they are not compared.
        if (!c.drawn)
            continue;
        EXPECT_EQ(lines.firstX, c.firstX) << c.x;
        EXPECT_EQ(lines.lastX, c.lastX) << c.x;
        EXPECT_EQ(lines.firstY, c.firstY) << c.y;
        EXPECT_EQ(lines.lastY, c.lastY) << c.y;
    }
    EXPECT_TRUE(IsMajorGridLine(0));
    EXPECT_TRUE(IsMajorGridLine(-5));
    EXPECT_TRUE(IsMajorGridLine(10));
    // A negative index off the multiples of 5 must not count as major either.
    EXPECT_FALSE(IsMajorGridLine(-3));
    EXPECT_FALSE(IsMajorGridLine(14));
}

TEST(ZstViewGrid, SpacingFromTheProfileWithDefaultsForMissingOrEmptyValues) {
    testsupport::TempFolder folder;
    const std::string path = folder.Text() + "Tessary.ini";
    ZstGridSpacing spacing = ReadGridSpacing(path);
    EXPECT_FLOAT_EQ(spacing.x, 0.8f);
    EXPECT_FLOAT_EQ(spacing.y, 0.8f);
    EXPECT_EQ(spacing.uniformY, 1);
    platform::Profile profile(path);
    profile.WriteString("CPageSpacing", "x_spacing", "0.25");
    profile.WriteString("CPageSpacing", "y_spacing", "");
    // The default is 1, so reading 0 back proves that the stored value was used.
    profile.WriteString("CPageSpacing", "uniform_y", "0");
    spacing = ReadGridSpacing(path);
    EXPECT_FLOAT_EQ(spacing.x, 0.25f);
    EXPECT_FLOAT_EQ(spacing.y, 0.8f);
    EXPECT_EQ(spacing.uniformY, 0);
}

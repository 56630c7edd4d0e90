/*
 * Checks the arithmetic that maps layout units to client pixels and back. Transform first gives
 * the drawing extents, then the client size, and tests change zoom, pan or stretch on the result
 * before converting points. Expected values come from GLU for the full matrix path and from
 * hand-worked numbers for fitting, zooming and panning. Degenerate extents and client sizes are
 * checked as well, since both end up as divisors in the conversions.
 */
#include "app/editing/view_transform.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

CViewTransform Transform(double x0, double x1, double y0, double y1, int w, int h) {
    CViewTransform t;
    t.SetDrawingExtents(x0, x1, y0, y1);
    t.UpdateWindow(w, h);
    return t;
}

} // namespace

// The window grows, and does not shrink, until its sides have the client's ratio. A 10 by 10
// window in a 200 by 100 client needs width 20, so x becomes 5 - 10 to 5 + 10, that is -5 to 15.
// With zero height, width 100 at ratio 2 gives height 50 about y = 5, so -20 to 30.
TEST(FitWindowToAspect, WidensTheShortSideAboutItsCentre) {
    struct Case {
        double x0, x1, y0, y1;
        int w, h;
        double ex0, ex1, ey0, ey1;
    } cases[] = {
        {0, 10, 0, 10, 200, 100, -5, 15, 0, 10},   // wide client widens x
        {0, 10, 0, 10, 100, 200, 0, 10, -5, 15},   // tall narrow client widens y
        {0, 100, 5, 5, 200, 100, 0, 100, -20, 30}, // zero height: y set from x
        {0, 10, 0, 10, 0, 100, 0, 10, 0, 10},      // collapsed client: unchanged
        {0, 10, 0, 10, 100, 0, 0, 10, 0, 10},
    };
    for (const Case& c : cases) {
        double x0 = c.x0, x1 = c.x1, y0 = c.y0, y1 = c.y1;
        CViewTransform::FitWindowToAspect(x0, x1, y0, y1, c.w, c.h);
        EXPECT_DOUBLE_EQ(x0, c.ex0);
        EXPECT_DOUBLE_EQ(x1, c.ex1);
        EXPECT_DOUBLE_EQ(y0, c.ey0);
        EXPECT_DOUBLE_EQ(y1, c.ey1);
    }
}

TEST(ViewTransform, ConversionsAgreeWithGluProjectAndUnProject) {
    CViewTransform t = Transform(-3, 17, 2, 9, 640, 480);
    t.zoomX = 1.3;
    t.zoomY = 0.7;
    t.stretchY = 2.5;
    t.panX = 1.25;
    t.panY = -0.75;
    const GLMatrix model = t.ModelViewMatrix();
    const GLMatrix projection = t.ProjectionMatrix();
    const GLint viewport[4] = {0, 0, 640, 480};
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{-3.0, 9.0}, std::pair{12.5, 4.0}}) {
        GLdouble wx, wy, wz;
        ASSERT_TRUE(gluProject(x, y, 0, model.data(), projection.data(), viewport, &wx, &wy, &wz));
        int sx, sy;
        t.WorldToScreen(x, y, 640, 480, sx, sy);
        EXPECT_EQ(sx, int(wx));
        // GLU counts window y from the bottom, the client from the top. The flip comes before the
        // cut to int, because 480 - int(wy) would differ by one pixel for a fractional wy.
        EXPECT_EQ(sy, int(480 - wy));
    }
    for (const auto& [px, py] : {std::pair{0, 0}, std::pair{320, 240}, std::pair{639, 17}}) {
        GLdouble ox, oy, oz;
        ASSERT_TRUE(gluUnProject(px, 480 - py, 0, model.data(), projection.data(), viewport, &ox,
                                 &oy, &oz));
        double x, y;
        t.ScreenToWorld(px, py, 640, 480, x, y);
        EXPECT_NEAR(x, ox, 1e-9);
        EXPECT_NEAR(y, oy, 1e-9);
    }
}

TEST(ViewTransform, ZoomScalesAboutTheCentreOfTheExtentsAndPanMovesByPanTimesZoom) {
    CViewTransform t = Transform(0, 10, 0, 10, 100, 100);
    // A new transform starts at zoom 0.8, so the zoom is set to 1 to get round numbers: 10 units
    // over 100 pixels, 10 pixels a unit.
    t.zoomX = t.zoomY = 1;
    int cx, cy, sx, sy;
    t.WorldToScreen(5, 5, 100, 100, cx, cy);
    EXPECT_EQ(cx, 50);
    EXPECT_EQ(cy, 50);
    t.ZoomBy(2);
    t.WorldToScreen(5, 5, 100, 100, sx, sy);
    EXPECT_EQ(sx, 50);
    t.WorldToScreen(7.5, 5, 100, 100, sx, sy);
    // 2.5 units right of the centre at 20 pixels a unit is 50 pixels beyond pixel 50.
    EXPECT_EQ(sx, 100);
    t.panX = 1; // one layout unit at zoom 2 moves the picture 20 pixels
    t.WorldToScreen(5, 5, 100, 100, sx, sy);
    EXPECT_EQ(sx, 70);
}

TEST(ViewTransform, WheelForwardAndBackReturnsToTheStartWithinSinglePrecision) {
    CViewTransform t;
    for (int i = 0; i < 3; ++i)
        t.WheelZoom(120);
    // The wheel's factor is 1.1 rounded to single precision, so three notches differ from 0.8 *
    // 1.331 by more than this tolerance allows.
    EXPECT_NEAR(t.zoomX, 0.8 * std::pow(1.100000023841858, 3), 1e-15);
    for (int i = 0; i < 3; ++i)
        t.WheelZoom(-120);
    EXPECT_NEAR(t.zoomX, 0.8, 1e-6);
    EXPECT_NEAR(t.zoomY, 0.8, 1e-6);
    t.WheelZoom(0); // a delta of 0 zooms out
    EXPECT_LT(t.zoomX, 0.8);
}

TEST(ViewTransform, ZoomDirectionDecidesWhichFactorsChange) {
    for (const auto& [direction, changesX, changesY] :
         {std::tuple{1, true, false}, std::tuple{2, false, true}, std::tuple{3, true, true},
          std::tuple{0, false, false}}) {
        CViewTransform t;
        t.zoomDirection = direction;
        for (int i = 0; i < 3; ++i)
            t.ZoomBy(CViewTransform::COMMAND_ZOOM_IN);
        // The command's factor is 1.1 in double precision, unlike the wheel's: three steps give
        // 1.331 to within 1e-12.
        EXPECT_NEAR(t.zoomX, changesX ? 0.8 * 1.331 : 0.8, 1e-12) << direction;
        EXPECT_NEAR(t.zoomY, changesY ? 0.8 * 1.331 : 0.8, 1e-12) << direction;
    }
}

TEST(ViewTransform, UnitsPerPixelFollowTheStretch) {
    CViewTransform t = Transform(0, 100, 0, 1, 400, 300);
    t.stretchY = 10; // the document's fit for a layout 100 times wider than high
    EXPECT_NEAR(t.UnitsPerPixelY(400, 300), t.UnitsPerPixelX(400, 300) / 10, 1e-12);
    EXPECT_GT(t.UnitsPerPixelX(400, 300), 0);
}

TEST(ViewTransform, ACollapsedViewNeverDividesByZero) {
    CViewTransform t = Transform(0, 10, 0, 10, 0, 0);
    double x = -1, y = -1;
    t.ScreenToWorld(0, 0, 0, 0, x, y);
    EXPECT_TRUE(std::isfinite(x));
    EXPECT_TRUE(std::isfinite(y));
    // A client side of zero gives zero units per pixel instead of infinity.
    EXPECT_EQ(t.UnitsPerPixelX(0, 300), 0);
    EXPECT_EQ(t.UnitsPerPixelY(400, 0), 0);
    // A layout of a single point still gives a window with an area.
    CViewTransform point = Transform(3, 3, 4, 4, 200, 100);
    EXPECT_GT(point.window.right - point.window.left, 0);
    EXPECT_GT(point.window.top - point.window.bottom, 0);
}

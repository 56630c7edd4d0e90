/*
 * Renders a real layout view and checks the pixels and the coordinate conversions that come out of
 * it. The fixture joins a document, a view and a thin adapter that passes the document's window
 * calls on to the view; its one layer holds a 10 by 10 square, fitted into a 600 by 300 pixel
 * window. The tests change the layer data or send mouse events, then grab a new picture or convert
 * world points to pixels. Their expected numbers rest on that fixed size and on the fit scale of
 * 24 pixels per unit.
 */
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/views/korvex_view.h"

#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Corners run counter-clockwise from the lower left one in world coordinates, where y points up,
// and the outline is marked closed.
CPolyline Square(double x0, double y0, double size) {
    CPolyline square;
    for (const auto& [x, y] :
         {std::pair{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}})
        square.emplace_back(x, y);
    square.closed = true;
    return square;
}

// The colour a layer colour shows as: drawn at alpha 128 over the white background.
QColor OverWhite(int red, int green, int blue) {
    // Integer blend, with the added 127 rounding to nearest: a channel of 0 gives (0 + 32385 +
    // 127) / 255 = 127, and a channel of 255 stays 255. Pure blue therefore shows as (127, 127,
    // 255).
    const auto blend = [](int c) { return (c * 128 + 255 * 127 + 127) / 255; };
    return QColor(blend(red), blend(green), blend(blue));
}

// Allows 3 steps of difference in a channel, since blending on the graphics side need not round as
// the integer formula above does.
bool Near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

// The layout-view half of the document's window side.
class ViewOnly : public IDocumentViews {
public:
    explicit ViewOnly(CKORVEXView& view) : view(view) {}
    void StoreLayersInDocument() override {}
    void RefreshLayerGrid() override {}
    std::set<int> GetAllMaskLayers() override { return {}; }
    void ResetLayoutView() override {}
    void InvalidateLayoutView(bool) override { view.update(); }
    void SetDrawingExtents(double xmin, double xmax, double ymin, double ymax, double xStretch,
                           double yStretch) override {
        // The stretch and the extents are handed over first, so that the projection is updated
        // with both new values in place.
        view.SetStretch(xStretch, yStretch);
        view.SetDrawingExtents(xmin, xmax, ymin, ymax);
        view.UpdateProjection();
    }
    void ClearProcessPanel() override {}
    void SetConverterMode(bool) override {}

private:
    CKORVEXView& view;
};

// Sets up the document, the view and the adapter for each test, with one filled blue layer, number
// 5.
class LayoutViewTest : public testing::Test {
protected:
    void SetUp() override {
        project.SetViews(&views);
        CLayoutLayer layer;
        layer.SetLayerNumber(5);
        layer.SetColor(RGB(0, 0, 255));
        layer.fillMode = 1;
        layer.AddPolygon(Square(0, 0, 10));
        project.editedLayout.layers[5] = layer;
        // Grid lines would otherwise run through the sampled pixels and change their colours.
        project.ruler.grid.shown = 0;
        view.SetDocument(&project);
        view.resize(600, 300);
        view.show();
        // The window must be on screen before pictures are grabbed from it. A failure here is
        // fatal, so the test body is not run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.ZoomToFit();
    }

    // Grabs a new picture at each call, so a change made to the layers since the last call shows
    // in the result.
    QColor PixelAt(double x, double y) {
        int sx, sy;
        view.WorldToScreen(x, y, sx, sy);
        return view.grabFramebuffer().pixelColor(sx, sy);
    }

    // A delta of 120 is one notch of a usual wheel. The event goes to the middle of the 600 by 300
    // view and is handled before the call returns.
    void Wheel(int delta) {
        const QPointF centre(300, 150);
        QWheelEvent event(centre, view.mapToGlobal(centre), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &event);
    }

    // The order of these members matters: the adapter keeps a reference to the view, so the view
    // is built before it. Destruction runs backwards, and the document, which was given pointers
    // to the adapter and is known to the view, goes last.
    CKORVEXDoc project{GetTessaryApp()};
    CKORVEXView view;
    ViewOnly views{view};
};

} // namespace

TEST_F(LayoutViewTest, AFilledSquareShowsItsLayerColourInsideAndWhiteOutside) {
    EXPECT_TRUE(Near(PixelAt(5, 5), OverWhite(0, 0, 255))) << PixelAt(5, 5).name().toStdString();
    EXPECT_TRUE(Near(PixelAt(2, 8), OverWhite(0, 0, 255)));
    EXPECT_EQ(PixelAt(-3, 5), QColor(Qt::white));
    EXPECT_EQ(PixelAt(13, 5), QColor(Qt::white));
}

TEST_F(LayoutViewTest, FitShowsTheWholeLayoutCentredAtEightyPercent) {
    int left, top, right, bottom;
    // The height limits the fit: 240 pixels for 10 units is 24 pixels per unit, so the square
    // spans about x 180 to 420 and y 30 to 270.
    view.WorldRectToScreen(0, 10, 0, 10, left, top, right, bottom);
    EXPECT_NEAR(bottom - top, 240, 1); // 80 percent of the 300 pixel height
    EXPECT_NEAR((left + right) / 2, 300, 1);
    EXPECT_NEAR((top + bottom) / 2, 150, 1);
}

TEST_F(LayoutViewTest, WheelForwardAndBackReturnsToTheStart) {
    int left0, top0, right0, bottom0;
    view.WorldRectToScreen(0, 10, 0, 10, left0, top0, right0, bottom0);
    for (int i = 0; i < 3; ++i)
        Wheel(120);
    int left, top, right, bottom;
    view.WorldRectToScreen(0, 10, 0, 10, left, top, right, bottom);
    EXPECT_GT(right - left, right0 - left0);
    // Each notch multiplies the zoom by 1.1, and 1.1 cubed is 1.331, so three notches lead from
    // 0.8 to about 1.065.
    EXPECT_NEAR(view.Transform().zoomX, 0.8 * 1.331, 1e-6);
    for (int i = 0; i < 3; ++i)
        Wheel(-120);
    EXPECT_NEAR(view.Transform().zoomX, 0.8, 1e-6);
    EXPECT_NEAR(view.Transform().zoomY, 0.8, 1e-6);
    view.WorldRectToScreen(0, 10, 0, 10, left, top, right, bottom);
    // Back to the start within a pixel: the wheel factors are single-precision values.
    for (const auto& [now, start] : {std::pair{left, left0}, std::pair{top, top0},
                                     std::pair{right, right0}, std::pair{bottom, bottom0}})
        EXPECT_NEAR(now, start, 1);
}

TEST_F(LayoutViewTest, RightDragPansAndFitBringsTheLayoutBack) {
    QTest::mousePress(&view, Qt::RightButton, Qt::NoModifier, QPoint(300, 150));
    // A move has no button of its own; the held right button is given in the set of pressed
    // buttons, which is what makes it a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(400, 150), view.mapToGlobal(QPointF(400, 150)),
                     Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    QTest::mouseRelease(&view, Qt::RightButton, Qt::NoModifier, QPoint(400, 150));
    int left, top, right, bottom;
    view.WorldRectToScreen(0, 10, 0, 10, left, top, right, bottom);
    EXPECT_NEAR((left + right) / 2, 400, 1); // the picture followed the pointer
    EXPECT_EQ(PixelAt(5, 5).rgb(), OverWhite(0, 0, 255).rgb());

    view.ZoomToFit();
    view.WorldRectToScreen(0, 10, 0, 10, left, top, right, bottom);
    EXPECT_NEAR((left + right) / 2, 300, 1);
    EXPECT_GE(left, 0);
    EXPECT_LE(right, 600);
}

TEST_F(LayoutViewTest, ScreenAndWorldConversionsAreInverse) {
    double x, y;
    // Pixel (300, 150) is the middle of the view, where the fit puts the middle of the square, (5,
    // 5).
    view.ScreenToWorld(300, 150, x, y);
    EXPECT_NEAR(x, 5, 1e-9);
    EXPECT_NEAR(y, 5, 1e-9);
    EXPECT_NEAR(view.GetUnitsPerPixelX(), 10.0 / 240, 1e-9);
    EXPECT_NEAR(view.GetUnitsPerPixelY(), 10.0 / 240, 1e-9);
}

TEST_F(LayoutViewTest, AFillKeptWithThePolygonFollowsAChangeOfItsVertices) {
    // This picture comes before the change, so that a fill kept from it would show up below as a
    // stale one.
    EXPECT_TRUE(Near(PixelAt(5, 5), OverWhite(0, 0, 255)));
    // The same polygon, its vertices moved in place: the next picture fills the new place.
    CPolyline& square = project.editedLayout.layers[5].polygons[0];
    for (auto& vertex : square)
        vertex.x += 12;
    // The square now spans x from 12 to 22. The point x = 17 lies 12 units, or 288 pixels, right
    // of the centre: pixel 588, still inside the 600 pixel width.
    EXPECT_EQ(PixelAt(5, 5), QColor(Qt::white));
    EXPECT_TRUE(Near(PixelAt(17, 5), OverWhite(0, 0, 255)));
}

TEST_F(LayoutViewTest, APolygonSmallerThanAPixelShowsAsAMarkAndOneOutsideIsNotDrawn) {
    CLayoutLayer& layer = project.editedLayout.layers[5];
    layer.AddPolygon(Square(2, 2, view.GetUnitsPerPixelX() / 4));
    // Replacing the big square also clears the area around the tiny one, so a mark found there can
    // come only from the tiny one.
    layer.polygons[0] = Square(-1000, 0, 10); // far outside the view
    const QImage picture = view.grabFramebuffer();
    int sx, sy;
    view.WorldToScreen(2, 2, sx, sy);
    EXPECT_NE(picture.pixelColor(sx, sy), QColor(Qt::white));
    EXPECT_EQ(PixelAt(5, 5), QColor(Qt::white));
}

TEST_F(LayoutViewTest, OverlappingPolygonsOfALayerLookAsIfDrawnOneByOne) {
    // Overlapping squares, L shapes, circles and a hole, some with wider outlines: the
    // layer draws them in batches, which must not change a single pixel against drawing
    // each polygon alone (one layer per polygon, in the same order).
    std::vector<CPolyline> shapes;
    // Six columns by four rows, at steps of 1.7 and 1.9 for squares 2.5 wide, so neighbours
    // overlap. Shape 9 is an L and becomes the hole; the wide outlines fall on shapes 3, 10 and
    // 17, a square, a circle and an L.
    for (int i = 0; i < 24; ++i) {
        const double x = (i % 6) * 1.7, y = (i / 6) * 1.9;
        CPolyline shape = Square(x, y, 2.5);
        if (i % 4 == 1) {
            shape.clear();
            for (const auto& [px, py] :
                 {std::pair{0.0, 0.0}, {3.0, 0.0}, {3.0, 1.0}, {1.0, 1.0}, {1.0, 3.0}, {0.0, 3.0}})
                shape.emplace_back(x + px, y + py);
        } else if (i % 4 == 2) {
            shape.MakeCircle(x + 1, y + 1, 1.4, 20);
        }
        shape.isHole = i == 9 ? 1 : 0;
        shape.lineWidth = i % 7 == 3 ? 5.0f : 3.0f;
        shapes.push_back(shape);
    }
    const auto picture = [&](bool oneLayerEach) {
        project.editedLayout.layers.clear();
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const int number = oneLayerEach ? int(i) + 1 : 1;
            CLayoutLayer& layer = project.editedLayout.layers[number];
            layer.SetLayerNumber(number);
            layer.SetColor(RGB(0, 90, 200));
            layer.fillMode = 1;
            layer.AddPolygon(shapes[i]);
        }
        // Both runs hold the same shapes, so the fit gives both the same scale and the pictures
        // can be compared pixel by pixel.
        view.ZoomToFit();
        return view.grabFramebuffer();
    };
    const QImage batched = picture(false);
    const QImage alone = picture(true);
    // Guards the comparison below, which two blank pictures would pass too.
    EXPECT_NE(batched.pixelColor(300, 150), QColor(Qt::white));
    EXPECT_TRUE(batched == alone);
}

TEST_F(LayoutViewTest, PolygonsSmallerThanAPixelInOnePixelShowAsDarkAsTheirMarksOneByOne) {
    // The six squares start a quarter of their width apart, so together they span 2.25 / 8, or
    // about 0.28, of a pixel.
    const double tiny = view.GetUnitsPerPixelX() / 8;
    const auto picture = [&](bool oneLayerEach) {
        project.editedLayout.layers.erase(5);
        for (int i = 0; i < 6; ++i) {
            const int number = oneLayerEach ? 10 + i : 10;
            CLayoutLayer& layer = project.editedLayout.layers[number];
            layer.SetLayerNumber(number);
            layer.SetColor(RGB(200, 0, 0));
            layer.AddPolygon(Square(5 + i * tiny / 4, 5, tiny));
        }
        const QColor colour = PixelAt(5 + tiny, 5 + tiny / 2);
        // Clears the numbers of either run, so that the second picture does not show the first
        // one's layer as well. In the shared run just layer 10 exists and the other erasures find
        // nothing.
        for (int i = 0; i < 6; ++i)
            project.editedLayout.layers.erase(10 + i);
        return colour;
    };
    const QColor together = picture(false);
    const QColor alone = picture(true);
    // Each blend at half alpha roughly halves the green of the white background: 127, 63, 32, 16,
    // 8, 4. A single blend would leave 127, far above the limit.
    EXPECT_LT(together.green(), 40); // six blends, not one
    EXPECT_TRUE(Near(together, alone))
        << together.name().toStdString() << " " << alone.name().toStdString();
}

/*
 * Drives a shown 300 by 300 control through its public fields and synthetic mouse and wheel
 * events. Most tests set `rows` and call FitToData, which sets the world window from them; they
 * then check that window, the pixels drawn through WorldToScreen, the pan after a drag, or the
 * round trip between screen and world. Rows must be set before the fit, since the window is
 * derived from them.
 */
#include "app/widgets/gl_static.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

class GLStaticTest : public testing::Test {
protected:
    void SetUp() override {
        control.resize(300, 300);
        control.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    }

    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(&control, Qt::LeftButton, Qt::NoModifier, from);
        // A move event has no button of its own; the left button is given as held, which marks
        // this as a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), control.mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&control, &move);
        QTest::mouseRelease(&control, Qt::LeftButton, Qt::NoModifier, to);
    }

    CGLStatic control;
};

} // namespace

TEST_F(GLStaticTest, FitCoversTheRowsAndTheUnitSquare) {
    control.rows = {{100, 150, 200, 300}, {120, 250}, {110, 130}};
    control.resize(400, 100);
    QApplication::processEvents();
    control.FitToData();
    EXPECT_DOUBLE_EQ(control.xMin, 0); // the ruler's unit square is merged in
    EXPECT_DOUBLE_EQ(control.xMax, 300);
    // y was -0.3 .. 1.2 before the window took the control's aspect about its centre.
    EXPECT_NEAR((control.yMin + control.yMax) / 2, 0.45, 1e-12);
    // The width of 300 stays and the height of 1.5 grows to 300 / 4 = 75.
    EXPECT_NEAR((control.xMax - control.xMin) / (control.yMax - control.yMin), 4.0, 1e-9);
}

TEST_F(GLStaticTest, RowsAreDrawnAsBarsAtTheirHeights) {
    control.rows = {{0.2, 0.8}, {}, {0.4, 0.6}};
    control.FitToData();
    const QImage picture = control.grabFramebuffer();
    const auto pixel = [&](double x, double y) {
        int sx, sy;
        control.WorldToScreen(x, y, sx, sy);
        return picture.pixelColor(sx, sy);
    };
    EXPECT_EQ(pixel(0.5, 0.05), QColor(0, 0, 128));
    EXPECT_EQ(pixel(0.5, 2 * MASK_ROW_STEP + 0.05), QColor(0, 0, 128));
    EXPECT_EQ(pixel(0.5, MASK_ROW_STEP + 0.05), QColor(Qt::white)); // the empty row
    EXPECT_EQ(pixel(0.9, 0.05), QColor(Qt::white));
}

TEST_F(GLStaticTest, DraggingPansOnlyWithRowsAndTheWheelChangesNothing) {
    Drag({100, 100}, {130, 90});
    EXPECT_EQ(control.panX, 0);
    control.rows = {{0.2, 0.8}};
    control.FitToData();
    Drag({100, 100}, {130, 90});
    EXPECT_EQ(control.panX, 30);
    // Screen y runs downwards, so going from 100 to 90 pans up by 10.
    EXPECT_EQ(control.panY, 10);
    QWheelEvent wheel(QPointF(50, 50), control.mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&control, &wheel);
    EXPECT_EQ(control.zoom, 0.8);
}

TEST_F(GLStaticTest, ScreenAndWorldConversionsAreInverse) {
    control.rows = {{0.2, 0.8}};
    control.FitToData();
    // A pan other than zero shows that both conversions apply it.
    control.panX = 12;
    double x, y;
    control.ScreenToWorld(150, 100, x, y);
    int sx, sy;
    control.WorldToScreen(x, y, sx, sy);
    EXPECT_NEAR(sx, 150, 1);
    EXPECT_NEAR(sy, 100, 1);
}

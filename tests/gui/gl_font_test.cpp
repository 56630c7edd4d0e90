/*
 * Checks text measuring and drawing with bitmap GL fonts against a real OpenGL context on an
 * offscreen surface. The fixture sets a projection of one unit per pixel, so the raster position
 * after a print can be compared directly with the measured width. Most checks therefore need no
 * pixels: they place the raster, print, and read back where it stopped. The last test instead
 * draws into a framebuffer object and compares glyph shapes with Qt's own rendering.
 */
#include "app/views/gl_font.h"
#include "app/views/gl_ruler_font.h"

#include <QFontInfo>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPainter>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <map>

namespace {

// A current legacy OpenGL context with a pixel projection for raster positions.
class GLFontTest : public testing::Test {
protected:
    void SetUp() override {
        surface.create();
        ASSERT_TRUE(context.create());
        ASSERT_TRUE(context.makeCurrent(&surface));
        glViewport(0, 0, 400, 400);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 400, 0, 400, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        font = CreateGLFont("System", 10, 10, false, false, false);
        ASSERT_NE(font, nullptr);
        // Reading the error also clears it, so a later check in a test body sees errors raised
        // after this point.
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    void TearDown() override {
        // GL objects can be released only while their context is current, so this comes before
        // doneCurrent.
        DeleteGLFont(font);
        context.doneCurrent();
    }
    // The query writes four values (x, y, z, w), hence the array of four although x alone is used.
    int RasterX() {
        GLint position[4];
        glGetIntegerv(GL_CURRENT_RASTER_POSITION, position);
        return position[0];
    }

    // Members are destroyed in reverse order, so the surface outlives the context that was made
    // current on it.
    QOffscreenSurface surface;
    QOpenGLContext context;
    GLFont* font = nullptr;
};

} // namespace

TEST_F(GLFontTest, MeasuresBySummingAdvanceWidthsAndReportsTheRequestedHeight) {
    EXPECT_EQ(font->height, 10);
    EXPECT_GT(font->widths['W'], 0);
    EXPECT_EQ(GLTextExtent(font, "%s", ""), std::make_pair(0, 10));
    EXPECT_EQ(GLTextExtent(font, "%d", 42).first, font->widths['4'] + font->widths['2']);
    // A character above 127 is measured with its own entry of the table.
    const std::string micro = "\xB5m";
    // Where char is signed, this byte is -75, so the lookup must go through unsigned char to reach
    // entry 181.
    EXPECT_EQ(GLTextSize(font, micro).first, font->widths[0xB5] + font->widths['m']);
    EXPECT_EQ(GLTextExtent(nullptr, "x"), std::make_pair(0, 0));
}

TEST_F(GLFontTest, AlignmentMovesTheStartAndTheRasterEndsAfterTheText) {
    const std::string text = "12.5";
    const int width = GLTextSize(font, text).first;
    ASSERT_GT(width, 0);
    // The alignment shifts the start by the full width, half of it, or nothing. The half is
    // rounded down: a width of 25 centred on 100 starts at 88 and ends at 113.
    for (const auto& [alignment, expectedEnd] :
         {std::pair{-1, 100}, std::pair{0, 100 + width - width / 2}, std::pair{1, 100 + width}}) {
        glRasterPos2i(100, 100);
        GLPrintText(font, alignment, text);
        EXPECT_EQ(RasterX(), expectedEnd) << alignment;
    }
    glRasterPos2i(100, 100);
    GLPrintf(font, 1, "%s", text.c_str());
    EXPECT_EQ(RasterX(), 100 + width);
}

TEST_F(GLFontTest, ProjectTextIsPrintedAsTextNotAsAFormat) {
    // A layer name with conversions draws exactly its own characters.
    const std::string name = "poly %s %n %d";
    // Treated as a format, the name would make %s and %n use arguments that were never passed.
    const int width = GLTextSize(font, name).first;
    glRasterPos2i(10, 10);
    GLPrintText(font, 1, name);
    EXPECT_EQ(RasterX(), 10 + width);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLFontTest, OverlongTextIsCutAtTheLimit) {
    // The length must not be below GL_TEXT_LIMIT, or the expected width could not be reached.
    const std::string longText(3000, 'a');
    EXPECT_EQ(GLTextSize(font, longText).first, int(GL_TEXT_LIMIT) * font->widths['a']);
}

namespace {

// The lit pixels of a picture, cut to their bounding box, one text row a line.
std::string LitPixels(const QImage& image) {
    // The box starts inverted, so a picture with no lit pixel skips the loops below and gives an
    // empty string.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) >= 128) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    std::string rows;
    for (int y = top; y <= bottom; ++y, rows += '\n')
        for (int x = left; x <= right; ++x)
            rows += qGray(image.pixel(x, y)) >= 128 ? '#' : '.';
    return rows;
}

} // namespace

TEST_F(GLFontTest, RulerGlyphsAreTheFontsOwnOneBitRendering) {
    // The reference: the installed face drawn by the font engine without anti-aliasing.
    QFont reference(RULER_FONT_FACE);
    reference.setPixelSize(RULER_FONT_HEIGHT);
    reference.setStyleStrategy(QFont::NoAntialias);
    // Qt silently substitutes another family for a missing one, which would make the reference a
    // different face.
    ASSERT_EQ(QFontInfo(reference).family(), QString(RULER_FONT_FACE))
        << "the ruler's face is not installed (fonts-dejavu-core)";

    GLFont* ruler = CreateGLFont(RULER_FONT_FACE, RULER_FONT_HEIGHT, 0, false, false, false);
    ASSERT_NE(ruler, nullptr);
    QOpenGLFramebufferObject target(40, 40);
    ASSERT_TRUE(target.bind());
    // The viewport and projection shrink together to the 40-pixel target, keeping one unit per
    // pixel.
    glViewport(0, 0, 40, 40);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 40, 0, 40, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    std::map<char, std::string> drawn;
    for (char c : std::string("0123456789.-")) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The colour is set before the raster position because glRasterPos captures the current
        // colour for bitmaps.
        glColor3f(1, 1, 1);
        glRasterPos2i(10, 15);
        GLPrintText(ruler, 1, std::string(1, c));
        drawn[c] = LitPixels(target.toImage());

        QImage expected(40, 40, QImage::Format_RGB32);
        expected.fill(Qt::black);
        QPainter painter(&expected);
        painter.setFont(reference);
        painter.setPen(Qt::white);
        // Qt counts y downwards, so baseline 25 here matches raster y 15 above (40 - 15).
        painter.drawText(10, 25, QString(QChar(c)));
        painter.end();
        EXPECT_EQ(drawn[c], LitPixels(expected)) << "glyph " << c;
        // Two blank pictures would compare equal, so emptiness is checked separately.
        EXPECT_FALSE(drawn[c].empty()) << "glyph " << c;
    }
    // Guards against one placeholder shape standing in for different characters on both sides.
    EXPECT_NE(drawn['0'], drawn['8']);
    target.release();
    DeleteGLFont(ruler);
}

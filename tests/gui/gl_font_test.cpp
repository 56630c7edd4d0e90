#include "app/views/gl_font.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <GL/gl.h>
#include <gtest/gtest.h>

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
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    void TearDown() override {
        DeleteGLFont(font);
        context.doneCurrent();
    }
    int RasterX() {
        GLint position[4];
        glGetIntegerv(GL_CURRENT_RASTER_POSITION, position);
        return position[0];
    }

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
    EXPECT_EQ(GLTextSize(font, micro).first, font->widths[0xB5] + font->widths['m']);
    EXPECT_EQ(GLTextExtent(nullptr, "x"), std::make_pair(0, 0));
}

TEST_F(GLFontTest, AlignmentMovesTheStartAndTheRasterEndsAfterTheText) {
    const std::string text = "12.5";
    const int width = GLTextSize(font, text).first;
    ASSERT_GT(width, 0);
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
    const int width = GLTextSize(font, name).first;
    glRasterPos2i(10, 10);
    GLPrintText(font, 1, name);
    EXPECT_EQ(RasterX(), 10 + width);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLFontTest, OverlongTextIsCutAtTheLimit) {
    const std::string longText(3000, 'a');
    EXPECT_EQ(GLTextSize(font, longText).first, int(GL_TEXT_LIMIT) * font->widths['a']);
}

/*
 * Turns a QFont into one-bit OpenGL bitmaps, one display list per Latin-1 code, and draws text by
 * calling the lists with its bytes as offsets. Each list moves the raster position on by its
 * character's advance, and the same advances, summed, measure and align a text. Creating, drawing
 * and deleting need the context that holds the lists to be current. The printf-style functions
 * format first and then go through the plain-text ones.
 */
#include "app/views/gl_font.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <GL/gl.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

// An empty bitmap that only moves the raster position. Mesa refuses to record a null
// bitmap in a display list, so it gets one blank byte.
void MoveRaster(GLfloat dx) {
    static const GLubyte blank = 0;
    glBitmap(0, 0, 0, 0, dx, 0, &blank);
}

// Builds the display list of one character: its glyph as a bitmap drawn from the raster
// position, which then advances by the character's width.
void BuildGlyphList(unsigned list, const QFont& font, const QFontMetrics& metrics,
                    unsigned char code, int advance) {
    const QChar character = QChar::fromLatin1(char(code));
    // right() is the last column of the glyph's box, so one of the two makes it a count and the
    // other leaves a spare column. An empty box still gets a width of 1.
    const int width = std::max(1, metrics.boundingRect(character).right() + 2);
    const int height = metrics.height();
    std::vector<GLubyte> bits;
    int rowBytes = (width + 7) / 8;
    if (character.isPrint() && code != ' ') {
        QImage image(width, height, QImage::Format_Grayscale8);
        image.fill(0);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(0, metrics.ascent(), QString(character));
        painter.end();
        bits.assign(std::size_t(rowBytes) * height, 0);
        // OpenGL bitmaps run from the bottom row up.
        for (int y = 0; y < height; ++y) {
            const uchar* line = image.constScanLine(height - 1 - y);
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the second byte of its
            // row.
            for (int x = 0; x < width; ++x)
                if (line[x] >= 128)
                    bits[std::size_t(y) * rowBytes + x / 8] |= GLubyte(0x80 >> (x % 8));
        }
    }
    // OpenGL copies the bitmap while it compiles the list, so bits may go when the function
    // returns.
    glNewList(list, GL_COMPILE);
    if (bits.empty())
        MoveRaster(GLfloat(advance));
    else
        glBitmap(width, height, 0, GLfloat(metrics.descent()), GLfloat(advance), 0, bits.data());
    glEndList();
}

std::string FormatText(const char* format, va_list arguments) {
    char buffer[GL_TEXT_LIMIT + 1];
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    return buffer;
}

int TextWidth(const GLFont& font, const std::string& text) {
    int width = 0;
    // The unsigned type matters: as a signed char, a code from 128 up would index the widths with
    // a negative number.
    for (unsigned char c : text)
        width += font.widths[c];
    return width;
}

} // namespace

GLFont* CreateGLFont(const std::string& faceName, int height, int weight, bool italic,
                     bool underline, bool strikeOut) {
    // The 256 lists are consecutive, which is what lets a character code serve as the offset from
    // the base.
    const GLuint base = glGenLists(256);
    if (base == 0)
        return nullptr;
    auto* font = new GLFont;
    font->listBase = base;
    font->height = height;

    QFont qfont(QString::fromStdString(faceName));
    qfont.setStyleHint(QFont::TypeWriter);
    // Bitmap lists hold one bit a pixel: the glyphs are rendered without anti-aliasing, so
    // every bitmap is the font's own one-bit rendering and no thin stroke is lost.
    qfont.setStyleStrategy(QFont::NoAntialias);
    qfont.setPixelSize(std::max(1, height < 0 ? -height : height));
    qfont.setWeight(weight <= 0 ? QFont::Normal : QFont::Weight(std::min(weight, 1000)));
    qfont.setItalic(italic);
    qfont.setUnderline(underline);
    qfont.setStrikeOut(strikeOut);
    const QFontMetrics metrics(qfont);

    GLint alignment = 4;
    // The glyph rows are packed to whole bytes, 9 pixels taking 2, so OpenGL must not expect rows
    // padded to 4. The caller's setting is put back after the loop.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int code = 0; code < 256; ++code) {
        font->widths[code] = metrics.horizontalAdvance(QChar::fromLatin1(char(code)));
        BuildGlyphList(base + code, qfont, metrics, (unsigned char)code, font->widths[code]);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return font;
}

void DeleteGLFont(GLFont* font) {
    if (!font)
        return;
    glDeleteLists(font->listBase, 256);
    delete font;
}

void GLPrintText(const GLFont* font, int alignment, const std::string& text) {
    if (!font)
        return;
    const std::string shown = text.substr(0, GL_TEXT_LIMIT);
    const int width = TextWidth(*font, shown);
    // A bitmap move shifts the position in window pixels, whatever the projection, and keeps it
    // valid even outside the viewport. A centred text 41 wide starts 20 pixels further left.
    if (alignment < 0)
        MoveRaster(GLfloat(-width));
    else if (alignment == 0)
        MoveRaster(GLfloat(-(width / 2)));
    // The list base belongs to the saved state, so lists called by other drawing code keep their
    // own base.
    glPushAttrib(GL_LIST_BIT);
    glListBase(font->listBase);
    glCallLists(GLsizei(shown.size()), GL_UNSIGNED_BYTE, shown.data());
    glPopAttrib();
}

void GLPrintf(const GLFont* font, int alignment, const char* format, ...) {
    if (!font || !format)
        return;
    va_list arguments;
    va_start(arguments, format);
    const std::string text = FormatText(format, arguments);
    va_end(arguments);
    GLPrintText(font, alignment, text);
}

std::pair<int, int> GLTextSize(const GLFont* font, const std::string& text) {
    if (!font)
        return {0, 0};
    return {TextWidth(*font, text.substr(0, GL_TEXT_LIMIT)), font->height};
}

std::pair<int, int> GLTextExtent(const GLFont* font, const char* format, ...) {
    if (!font || !format)
        return {0, 0};
    va_list arguments;
    va_start(arguments, format);
    const std::string text = FormatText(format, arguments);
    va_end(arguments);
    return GLTextSize(font, text);
}

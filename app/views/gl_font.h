// OpenGL bitmap fonts: 256 display lists, one per character code, built from the glyph
// images of a QFont in the current OpenGL context, with the advance widths to measure
// and align text.
#pragma once

#include <array>
#include <string>
#include <utility>

struct GLFont {
    unsigned listBase = 0;
    std::array<int, 256> widths{};
    int height = 0; // as requested at creation
};

// A new font in the current context, or null when no display lists can be reserved.
// The height is in pixels (a negative height counts as its absolute value); the weight is
// on the 1..1000 scale (0: normal).
GLFont* CreateGLFont(const std::string& faceName, int height, int weight, bool italic,
                     bool underline, bool strikeOut);
void DeleteGLFont(GLFont* font);

// Draws the formatted text at the current raster position: alignment < 0 right-aligned,
// 0 centred, > 0 left-aligned. The format is the program's own, never outside text: use
// GLPrintText for text from a project.
void GLPrintf(const GLFont* font, int alignment, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void GLPrintText(const GLFont* font, int alignment, const std::string& text);

// Width (sum of the advance widths) and height (the font's height) of the text.
std::pair<int, int> GLTextExtent(const GLFont* font, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
std::pair<int, int> GLTextSize(const GLFont* font, const std::string& text);

// Text longer than this after formatting is cut off.
constexpr std::size_t GL_TEXT_LIMIT = 1023;

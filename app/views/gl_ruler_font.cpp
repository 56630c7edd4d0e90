#include "app/views/gl_ruler_font.h"

#include "app/geometry/ruler.h"
#include "app/views/gl_font.h"

#include <GL/gl.h>

namespace {

class GLRulerFont : public CRulerFont {
public:
    explicit GLRulerFont(GLFont* font) : font(font) {}
    // The owner makes the font's context current before it lets the font go.
    ~GLRulerFont() override { DeleteGLFont(font); }

    void TextExtent(const std::string& text, int& width, int& height) const override {
        const auto size = GLTextSize(font, text);
        width = size.first;
        height = size.second;
    }
    // Label text goes out as plain text, never as a format.
    void Print(const std::string& text) const override { GLPrintText(font, 1, text); }

private:
    GLFont* font;
};

} // namespace

void InstallGLRulerFont() {
    SetRulerFontFactory([]() -> std::shared_ptr<CRulerFont> {
        GLFont* font = CreateGLFont(RULER_FONT_FACE, RULER_FONT_HEIGHT, 0, false, false, false);
        if (!font)
            return nullptr;
        return std::make_shared<GLRulerFont>(font);
    });
}

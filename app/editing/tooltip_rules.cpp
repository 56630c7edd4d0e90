/*
 * Turns two profile strings into the tooltip's font and colour and back, and places the tooltip
 * box by integer arithmetic alone. The vertical position is settled first, because shrinking there
 * also changes the width that the horizontal tests use.
 */
#include "app/editing/tooltip_rules.h"

#include "app/model/string_utils.h"
#include "platform/profile.h"

namespace {
const std::string SECTION = "CMyToolTip";
}

ToolTipFont ReadToolTipFont(const platform::Profile& profile) {
    ToolTipFont font;
    const std::string text = profile.GetString(SECTION, "prompt-font");
    if (!text.empty()) {
        const std::size_t comma = text.find(',');
        // Text without a comma counts as the height alone: "-12" gives an empty face and -12, not
        // the default face.
        font.face = comma == std::string::npos ? std::string() : text.substr(0, comma);
        font.height = 0;
        StringToInt(comma == std::string::npos ? text : text.substr(comma + 1), font.height);
    }
    const std::string colour = profile.GetString(SECTION, "font-color");
    if (!colour.empty())
        StringToInt(colour, font.colour);
    return font;
}

bool WriteToolTipFont(platform::Profile& profile, const ToolTipFont& font) {
    // A failed first write ends the expression, so the colour is then not written.
    return profile.WriteString(SECTION, "prompt-font",
                               font.face + ", " + std::to_string(font.height)) &&
           profile.WriteInt(SECTION, "font-color", font.colour);
}

ToolTipRect PlaceToolTip(const ToolTipRect& owner, int x, int y, int width, int height,
                         int shrunkWidth, int shrunkHeight) {
    ToolTipRect box;
    if (owner.bottom < y + height) {
        if (owner.bottom - owner.top < height) {
            height = shrunkHeight;
            width = shrunkWidth;
        }
        box.bottom = owner.bottom - 1;
        box.top = owner.bottom - height - 1;
    } else {
        box.top = y;
        box.bottom = y + height;
    }
    const int half = width / 2;
    // The halves cancel, leaving x: 40 with width 25 gives (28 + 52) / 2 = 40.
    const int centre = ((x - half) + (x + half)) / 2;
    if (owner.right < centre + width) {
        // With an owner from 0 to 100, x 80 and width 30, the box runs from 50 to 80.
        if (owner.left < centre - width) {
            box.left = centre - width;
            box.right = centre;
        } else {
            box.left = owner.left + 1;
            box.right = box.left + width;
        }
    } else {
        box.left = centre;
        box.right = centre + width;
    }
    return box;
}

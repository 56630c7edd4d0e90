// What the owner-drawn tooltip decides without a window: its font and colour in the
// profile (section "CMyToolTip") and where its box goes in the owner's client area.
#pragma once

#include <string>

namespace platform {
class Profile;
}

struct ToolTipFont {
    std::string face = "Courier New";
    int height = -8; // points, negative as the font request has it
    int colour = 9;  // COLORREF of the text
};

// "prompt-font" ("face, height") and "font-color" of the profile; an empty or missing
// value keeps the default; a height that is no number gives 0.
ToolTipFont ReadToolTipFont(const platform::Profile& profile);
// False when the profile cannot be written.
bool WriteToolTipFont(platform::Profile& profile, const ToolTipFont& font);

struct ToolTipRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ToolTipRect&) const = default;
};

// The box of `width` x `height` for the point (x, y) inside the owner's client rectangle:
// below the point unless that would leave the owner (then with its bottom one pixel above
// the owner's bottom edge, shrunk to `shrunkWidth` x `shrunkHeight` when the owner is
// lower than the box), starting at the point unless it would leave the owner on the right
// (then ending at the point, or starting one pixel right of the owner's left edge).
ToolTipRect PlaceToolTip(const ToolTipRect& owner, int x, int y, int width, int height,
                         int shrunkWidth, int shrunkHeight);

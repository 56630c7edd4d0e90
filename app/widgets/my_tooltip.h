// A multi-line tooltip box drawn in its owner view's client area, with the font and text
// colour of the profile. Only the z-segment view of application mode 1 makes one.
#pragma once

#include "app/editing/tooltip_rules.h"
#include "app/geometry/colorref.h"

#include <QPointer>

#include <memory>
#include <string>
#include <vector>

class QWidget;

struct ToolTipInfo {
    int lineCount = 0;
    std::vector<std::string> lines;
    COLORREF textColour = 0;
    COLORREF backColour = 0xFFFFFF;
};

class CMyToolTip {
public:
    // `profilePath` empty: the standard profile.
    explicit CMyToolTip(std::string profilePath = {});
    ~CMyToolTip(); // writes the font to the profile
    CMyToolTip(const CMyToolTip&) = delete;
    CMyToolTip& operator=(const CMyToolTip&) = delete;

    // Takes the owner and reads the font from the profile.
    void Create(QWidget* owner);
    // Replaces the content; 1, or 0 (the old content kept) when it cannot be stored.
    int SetTipText(const std::vector<std::string>& lines, COLORREF back, COLORREF text);
    // show: the box for the point (x, y) of the owner's client area (nothing without a
    // line); else the box is hidden.
    void ShowTip(int x, int y, bool show);

    const ToolTipFont& Font() const { return font; }
    // The box as last measured and placed; width and height 0 while none is shown.
    int BoxWidth() const { return boxWidth; }
    int BoxHeight() const { return boxHeight; }
    ToolTipRect BoxRect() const { return boxRect; }

private:
    ToolTipRect Place(int x, int y, int width, int height) const;
    void Hide();

    std::string profilePath;
    QPointer<QWidget> owner;
    std::unique_ptr<ToolTipInfo> content;
    ToolTipFont font;
    int boxHeight = 0, boxWidth = 0;
    int lineCount = 0, longest = 0;
    int lastWidth = 0;
    bool widthChanged = false;
    int lineHeight = 8; // minus the font height; the shrunk box's line height
    ToolTipRect boxRect;
    QPointer<QWidget> box; // the painted box, a child of the owner
};

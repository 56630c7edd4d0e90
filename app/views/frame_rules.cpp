/*
 * Works out numbers for a frame window without touching the window itself: the status bar's edges,
 * the splitter's column widths and the placement values kept in a profile. Mode0Columns gives each
 * column an ideal and a minimum width, and SplitterWidths fits such columns into the space there
 * is.
 */
#include "app/views/frame_rules.h"

#include "platform/profile.h"

#include <cstdio>

namespace {
constexpr int COORDINATE_PART_WIDTH = 120;
}

// With left 0 and width 1020, rest is 900 and the edges are 300, 900 and 1020.
std::array<int, 3> StatusBarPartEdges(int left, int width) {
    const int rest = width - COORDINATE_PART_WIDTH;
    const int x1 = left + rest / 3;
    const int x2 = x1 + (2 * rest) / 3;
    return {x1, x2, x2 + COORDINATE_PART_WIDTH};
}

std::array<SplitterColumn, 3> Mode0Columns(int gridRight, int listLeft, int preferredRight,
                                           int rightLeft, int frameWidth, int scrollBarHeight) {
    std::array<SplitterColumn, 3> columns;
    const int left = gridRight + 3 - listLeft;
    columns[0] = {left, left};
    const int right = preferredRight - rightLeft;
    columns[2] = {right, right - 10};
    const int middle = frameWidth - scrollBarHeight - left - right;
    columns[1] = {middle > 0 ? middle : 0, 200};
    return columns;
}

std::array<int, 3> SplitterWidths(const std::array<SplitterColumn, 3>& columns, int totalWidth,
                                  int barWidth) {
    std::array<int, 3> widths{};
    int remaining = totalWidth - 2 * barWidth;
    for (int i = 0; i < 3; ++i) {
        int width = i < 2 ? columns[i].ideal : remaining;
        if (width > remaining)
            width = remaining;
        // A column that cannot reach its minimum collapses to 0 and leaves its space to the next.
        // With 600 in total, bars of 5, ideals 200 and 500 and minimums 200, 200 and 290, the
        // widths are 200, 390 and 0.
        if (width < columns[i].minimum || width < 0)
            width = 0;
        widths[i] = width;
        remaining -= width;
    }
    return widths;
}

std::string PlacementRectText(const WindowPlacement& placement) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d %04d %04d %04d", placement.left, placement.top,
                  placement.right, placement.bottom);
    return text;
}

int PlacementIconFlag(const WindowPlacement& placement) {
    return placement.state == ShowState::Minimised ? 1 : 0;
}

int PlacementMaxFlag(const WindowPlacement& placement) {
    switch (placement.state) {
    case ShowState::Maximised:
        return 1;
    case ShowState::Minimised:
        return placement.restoreToMaximised ? 1 : 0;
    default:
        return 0;
    }
}

bool WritePlacement(const WindowPlacement& placement, const std::string& profilePath) {
    platform::Profile profile(profilePath);
    const std::string section = "Window size";
    // The first failed write skips the rest, so after false the section may be partly updated.
    return profile.WriteString(section, "Rect", PlacementRectText(placement)) &&
           profile.WriteInt(section, "icon", PlacementIconFlag(placement)) &&
           profile.WriteInt(section, "max", PlacementMaxFlag(placement));
}

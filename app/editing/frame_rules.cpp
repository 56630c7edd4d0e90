/*
 * Computes pixel sizes for the frame and stores its window placement, keeping no state between
 * calls. The column and row functions turn control positions and client sizes into pairs of ideal
 * and minimum size, and SplitterWidths resolves such pairs once the total is known. The placement
 * helpers derive the values that WritePlacement passes to the profile.
 */
#include "app/editing/frame_rules.h"

#include "platform/profile.h"

#include <cstdio>

namespace {
constexpr int COORDINATE_PART_WIDTH = 120;
}

// With left 0 and width 1020 the rest is 900 and the edges are 300, 900 and 1020. Both divisions
// truncate, so width 220 gives 33, 99 and 219, one pixel short of the full width.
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
    // Ideal and minimum are equal, so SplitterWidths gives this column its full width or nothing.
    columns[0] = {left, left};
    const int right = preferredRight - rightLeft;
    columns[2] = {right, right - 10};
    const int middle = frameWidth - scrollBarHeight - left - right;
    columns[1] = {middle > 0 ? middle : 0, 200};
    return columns;
}

std::array<SplitterColumn, 3> Mode1Columns(int gridRight, int listLeft, int frameWidth) {
    const int left = gridRight + 3 - listLeft;
    const int middle = frameWidth - left - 300;
    return {SplitterColumn{left, left}, SplitterColumn{middle > 0 ? middle : 0, 200},
            SplitterColumn{200, 200}};
}

std::array<SplitterColumn, 3> Mode2Columns(int frameWidth) {
    return {SplitterColumn{frameWidth / 2, 100}, SplitterColumn{frameWidth / 4, 100},
            SplitterColumn{frameWidth / 4, 100}};
}

std::array<SplitterColumn, 2> Mode2Rows(int frameHeight) {
    return {SplitterColumn{frameHeight / 2, 100}, SplitterColumn{frameHeight / 2, 100}};
}

// With a total of 1000, bars of 5 and ideals 203 and 400, 990 is shared out as 203, 400 and 387. A
// column set to 0 takes nothing from the remainder, so its space passes to the later ones.
template <std::size_t N>
std::array<int, N> SplitterWidths(const std::array<SplitterColumn, N>& columns, int totalWidth,
                                  int barWidth) {
    std::array<int, N> widths{};
    int remaining = totalWidth - int(N - 1) * barWidth;
    for (std::size_t i = 0; i < N; ++i) {
        int width = i + 1 < N ? columns[i].ideal : remaining;
        if (width > remaining)
            width = remaining;
        if (width < columns[i].minimum || width < 0)
            width = 0;
        widths[i] = width;
        remaining -= width;
    }
    return widths;
}

// The template's body is visible in this file alone, so callers elsewhere link against these two
// instantiations; another N needs its own line.
template std::array<int, 2> SplitterWidths(const std::array<SplitterColumn, 2>&, int, int);
template std::array<int, 3> SplitterWidths(const std::array<SplitterColumn, 3>&, int, int);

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
    // A window minimised from the maximised state gets both flags, icon and max, as 1.
    case ShowState::Minimised:
        return placement.restoreToMaximised ? 1 : 0;
    default:
        return 0;
    }
}

bool WritePlacement(const WindowPlacement& placement, const std::string& profilePath) {
    platform::Profile profile(profilePath);
    const std::string section = "Window size";
    // The first write that fails skips those after it.
    return profile.WriteString(section, "Rect", PlacementRectText(placement)) &&
           profile.WriteInt(section, "icon", PlacementIconFlag(placement)) &&
           profile.WriteInt(section, "max", PlacementMaxFlag(placement));
}

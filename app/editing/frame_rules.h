// The main frame's size rules, kept apart from the widgets: the status-bar part edges,
// the splitter column widths of application mode 0 and the window placement that is
// written to the profile when the frame closes. Application mode 0 is the product's;
// modes 1 and 2 are what the frame does when it is built for them.
#pragma once

#include <array>
#include <string>

// Right edges of the three status-bar parts: the coordinate part is 120 pixels, the
// first two share the rest one third to two thirds.
std::array<int, 3> StatusBarPartEdges(int left, int width);

struct SplitterColumn {
    int ideal = 0;
    int minimum = 0;
};

// Mode 0: layer list | layout view | process-step pane.
//   gridRight, listLeft: the layer list's grid right edge and its own left edge;
//   preferredRight, rightLeft: the step pane's preferred width and its own left edge;
//   frameWidth: the frame's client width; scrollBarHeight: the system scroll-bar height.
std::array<SplitterColumn, 3> Mode0Columns(int gridRight, int listLeft, int preferredRight,
                                           int rightLeft, int frameWidth, int scrollBarHeight);

// Mode 1: layer list | layout view | z-segment view; the layer list as in mode 0, the
// z-segment view 200 wide.
std::array<SplitterColumn, 3> Mode1Columns(int gridRight, int listLeft, int frameWidth);

// Mode 2: (layout view over layer list) | Fabrion form | Devora form: half, a quarter and a
// quarter of the frame's client width, at least 100 each.
std::array<SplitterColumn, 3> Mode2Columns(int frameWidth);
// Mode 2's inner splitter: two rows of half the frame's client height, at least 100 each.
std::array<SplitterColumn, 2> Mode2Rows(int frameHeight);

// The sizes a static splitter gives its columns (or rows): from the first on each gets its
// ideal size within what is left, or 0 when that is below its minimum; the last one takes
// the rest (0 when that is below its minimum). N is 2 or 3.
template <std::size_t N>
std::array<int, N> SplitterWidths(const std::array<SplitterColumn, N>& columns, int totalWidth,
                                  int barWidth);

enum class ShowState { Normal, Minimised, Maximised, Other };

struct WindowPlacement {
    int left = 0, top = 0, right = 0, bottom = 0; // the restored rectangle
    ShowState state = ShowState::Normal;
    bool restoreToMaximised = false; // the flags word of a minimised window
};

// "Rect" of the "Window size" section: "%04d %04d %04d %04d".
std::string PlacementRectText(const WindowPlacement& placement);
int PlacementIconFlag(const WindowPlacement& placement);
int PlacementMaxFlag(const WindowPlacement& placement);

// Writes "Rect", "icon" and "max" to the "Window size" section of the profile at the path
// (empty: the application's profile). False when the profile cannot be written.
bool WritePlacement(const WindowPlacement& placement, const std::string& profilePath = {});

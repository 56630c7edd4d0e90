#include "app/zstructure/sheet_position.h"

#include <algorithm>
#include <cstdio>

std::optional<CScreenPoint> ParseSheetPosition(const std::string& text) {
    CScreenPoint point;
    if (std::sscanf(text.c_str(), "%d, %d", &point.x, &point.y) != 2)
        return std::nullopt;
    return point;
}

std::string FormatSheetPosition(int left, int top) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d, %d", left, top);
    return buffer;
}

CScreenPoint SheetOpeningCorner(const std::string& stored, const CScreenRect& sheet,
                                const CScreenRect& screen) {
    const std::optional<CScreenPoint> corner = ParseSheetPosition(stored);
    if (!corner)
        return {sheet.left + screen.Right() - sheet.Right(), sheet.top};
    // Onto the screen: the right and bottom edges first, then the left and top ones, so
    // a sheet larger than the screen shows its left-top part.
    CScreenPoint point = *corner;
    point.x = std::max(std::min(point.x, screen.Right() - sheet.width), screen.left);
    point.y = std::max(std::min(point.y, screen.Bottom() - sheet.height), screen.top);
    return point;
}

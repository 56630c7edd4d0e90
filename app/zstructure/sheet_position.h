// Where the block sheet opens: its left-top corner is kept in the application profile
// (section "CGenearlDlg", entry "left-top", as "%d, %d" in screen coordinates).
#pragma once

#include <optional>
#include <string>

inline const std::string SHEET_POSITION_SECTION = "CGenearlDlg";
inline const std::string SHEET_POSITION_KEY = "left-top";

struct CScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
};

struct CScreenPoint {
    int x = 0;
    int y = 0;
};

// The two integers of a stored "%d, %d" text; none when it does not begin with them.
std::optional<CScreenPoint> ParseSheetPosition(const std::string& text);
std::string FormatSheetPosition(int left, int top);

// The left-top corner at which a sheet of `sheet`'s size opens on `screen`. Without a
// stored text the sheet keeps its top and its right edge meets the screen's right edge.
// A stored corner is taken, moved just far enough that the whole sheet lies on the
// screen (its left-top corner first, when the sheet is larger than the screen).
CScreenPoint SheetOpeningCorner(const std::string& stored, const CScreenRect& sheet,
                                const CScreenRect& screen);

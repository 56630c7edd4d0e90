// The grid of the layer list as the list's logic sees it: row 0 holds the header texts,
// rows 1 to n one mask layer each, seven columns; cells with a text, a check box, an item
// number and a background colour; a selection of cells and a focus cell. The window
// implements it on a table widget; tests on plain vectors.
#pragma once

#include "app/geometry/colorref.h"

#include <string>

class ILayerGrid {
public:
    enum Column {
        NUMBER = 0,
        LABEL = 1,
        COLOUR = 2,
        FILL = 3,
        PURPOSE = 4,
        POLARITY = 5,
        BEND = 6
    };
    static constexpr int COLUMN_COUNT = 7;

    virtual ~ILayerGrid() = default;
    virtual bool HasWindow() const = 0;
    // Rows including the header row.
    virtual int GetRowCount() const = 0;
    // New rows have empty cells; the cell kinds come with SetRowCellKinds.
    virtual void SetRowCount(int rows) = 0;
    // Column 0 check box (read-only), 2 and 4 read-only, 3 and 6 editable check boxes,
    // 5 a combo box with "p" and "n".
    virtual void SetRowCellKinds(int row) = 0;
    virtual std::string GetItemText(int row, int column) const = 0;
    virtual void SetItemText(int row, int column, const std::string& text) = 0;
    virtual int GetItemData(int row, int column) const = 0;
    virtual void SetItemData(int row, int column, int data) = 0;
    virtual bool GetCheck(int row, int column) const = 0;
    virtual void SetCheck(int row, int column, bool checked) = 0;
    virtual COLORREF GetItemBackground(int row, int column) const = 0;
    virtual void SetItemBackground(int row, int column, COLORREF colour) = 0;

    // The rows spanned by the selected cells; false when nothing is selected.
    virtual bool GetSelectedRange(int& top, int& bottom) const = 0;
    virtual bool IsCellSelected(int row, int column) const = 0;
    // Adds every cell of the row to the selection.
    virtual void SelectRow(int row) = 0;
    virtual void ClearSelection() = 0;
    virtual void ClearFocusCell() = 0;
};

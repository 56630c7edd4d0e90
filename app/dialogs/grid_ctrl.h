// The grid of the program's dialogs on a QTableWidget. Row 0 and, where asked, column 0
// are fixed title cells, so cells keep the row and column numbers of the dialogs that use
// them. Cells hold text, read-only text, a check box, or an editable drop-down list.
#pragma once

#include <QTableWidget>

#include <string>
#include <vector>

class CGridCtrl : public QTableWidget {
    Q_OBJECT
public:
    explicit CGridCtrl(QWidget* parent = nullptr);

    // Rows and columns, the first `fixedRows` rows and `fixedColumns` columns fixed.
    void SetGridSize(int rows, int columns, int fixedRows, int fixedColumns);
    // Whole rows are selected, one at a time.
    void SetSingleRowSelection();

    void SetItemText(int row, int column, const std::string& text);
    // The cell's text; an editable drop-down gives its current text.
    std::string GetItemText(int row, int column) const;
    void SetItemReadOnly(int row, int column);
    void SetCheckCell(int row, int column, bool checked);
    bool IsChecked(int row, int column) const;
    // An editable drop-down list (typed text allowed) with `options`.
    void SetComboCell(int row, int column, const std::vector<std::string>& options);
    // The cell under a point of the viewport; false when there is none.
    bool CellAt(const QPoint& point, int& row, int& column) const;
    // Stretches the columns over the grid's width.
    void StretchColumns();

signals:
    // A check-box cell was ticked or unticked by the user.
    void checkToggled(int row, int column, bool checked);

private:
    QTableWidgetItem* Item(int row, int column);
    int fixedRows = 0;
    int fixedColumns = 0;
    bool filling = false;
};

// Asks "The selected points will be deleted,are you sure?" (OK, Cancel); on OK empties
// every cell of the rows from the first to the last selected one, from `firstColumn` to
// the last column. Nothing happens without a grid.
void DeleteSelectedGridPoints(CGridCtrl* grid, int firstColumn);

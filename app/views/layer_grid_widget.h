// The layer list's grid (control 1183) on a table widget: the header row is the table's
// header, grid row r is table row r - 1. Beyond the table it reports a left drag that
// ends on another row, and hands its keys to the layer list first.
#pragma once

#include "app/editing/layer_grid.h"
#include "app/editing/layer_list.h"

#include <QTableWidget>

#include <functional>

class CLayerGridWidget : public QTableWidget, public ILayerGrid {
    Q_OBJECT
public:
    static const char* const HEADER_TEXTS[COLUMN_COUNT];
    static constexpr int ROW_HEIGHT = 25;

    explicit CLayerGridWidget(QWidget* parent);

    // Called for each key press; true when the key was consumed.
    std::function<bool(GridKey key, bool shift)> keyHandler;

    // Column 1 takes what the others leave of the client width.
    void LayoutColumns();

    bool HasWindow() const override { return true; }
    int GetRowCount() const override { return rowCount() + 1; }
    void SetRowCount(int rows) override;
    void SetRowCellKinds(int row) override;
    std::string GetItemText(int row, int column) const override;
    void SetItemText(int row, int column, const std::string& text) override;
    int GetItemData(int row, int column) const override;
    void SetItemData(int row, int column, int data) override;
    bool GetCheck(int row, int column) const override;
    void SetCheck(int row, int column, bool checked) override;
    COLORREF GetItemBackground(int row, int column) const override;
    void SetItemBackground(int row, int column, COLORREF colour) override;
    bool GetSelectedRange(int& top, int& bottom) const override;
    bool IsCellSelected(int row, int column) const override;
    void SelectRow(int row) override;
    void ClearSelection() override { clearSelection(); }
    void ClearFocusCell() override;

signals:
    // A left drag that started on one row ended `rows` rows further down (negative: up).
    void RowDragged(int rows);
    // The user finished editing a cell (grid row, column).
    void CellEdited(int row, int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTableWidgetItem* Cell(int row, int column) const;

    int dragStartRow = -1;
    bool dragMoved = false;
};

/*
 * Adapts QTableWidget to dialogs that address cells by row and column. Item creates a cell's table
 * item on first use, while a drop-down is a widget set on the cell, so the text methods look for a
 * combo box first. The filling flag is raised while SetItemText, SetCheckCell and Item write, so
 * that itemChanged isn't passed on as checkToggled for those writes.
 */
#include "app/dialogs/grid_ctrl.h"

#include <QComboBox>
#include <QHeaderView>

#include "platform/message_box.h"

#include <algorithm>

CGridCtrl::CGridCtrl(QWidget* parent) : QTableWidget(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setDragEnabled(false);
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!filling && (item->flags() & Qt::ItemIsUserCheckable))
            emit checkToggled(item->row(), item->column(), item->checkState() == Qt::Checked);
    });
}

void CGridCtrl::SetGridSize(int rows, int columns, int fixedRowCount, int fixedColumnCount) {
    setRowCount(rows);
    setColumnCount(columns);
    fixedRows = fixedRowCount;
    fixedColumns = fixedColumnCount;
    const QBrush fixedBrush = palette().button();
    // Fixed cells keep only ItemIsEnabled, so they can't be selected, edited or ticked. In a grid
    // of 3 rows and 4 columns with one fixed row and one fixed column, these are 4 + 2 = 6 cells.
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            if (row < fixedRows || column < fixedColumns) {
                QTableWidgetItem* item = Item(row, column);
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(fixedBrush);
            }
}

void CGridCtrl::SetSingleRowSelection() {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

QTableWidgetItem* CGridCtrl::Item(int row, int column) {
    QTableWidgetItem* cell = item(row, column);
    if (cell == nullptr) {
        // A new item is user-checkable by default, so setItem would otherwise lead to
        // checkToggled. The old flag value is restored rather than cleared, because SetCheckCell
        // calls this with filling already set and goes on writing.
        const bool wasFilling = filling;
        filling = true;
        cell = new QTableWidgetItem;
        setItem(row, column, cell);
        filling = wasFilling;
    }
    return cell;
}

void CGridCtrl::SetItemText(int row, int column, const std::string& text) {
    if (auto* combo = qobject_cast<QComboBox*>(cellWidget(row, column))) {
        combo->setEditText(QString::fromStdString(text));
        return;
    }
    filling = true;
    Item(row, column)->setText(QString::fromStdString(text));
    filling = false;
}

std::string CGridCtrl::GetItemText(int row, int column) const {
    if (auto* combo = qobject_cast<QComboBox*>(cellWidget(row, column)))
        return combo->currentText().toStdString();
    // A cell that was never written has no item and reads as empty text; IsChecked likewise gives
    // false for it.
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text().toStdString() : std::string();
}

void CGridCtrl::SetItemReadOnly(int row, int column) {
    QTableWidgetItem* cell = Item(row, column);
    cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
}

void CGridCtrl::SetCheckCell(int row, int column, bool checked) {
    filling = true;
    QTableWidgetItem* cell = Item(row, column);
    // The user may change the tick but not the cell's text.
    cell->setFlags((cell->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    cell->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    filling = false;
}

bool CGridCtrl::IsChecked(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell && cell->checkState() == Qt::Checked;
}

void CGridCtrl::SetComboCell(int row, int column, const std::vector<std::string>& options) {
    auto* combo = new QComboBox;
    combo->setEditable(true);
    for (const std::string& option : options)
        combo->addItem(QString::fromStdString(option));
    // The first option added becomes the current one, so the text is cleared to start the cell
    // empty. The table then takes ownership of the combo box.
    combo->setEditText({});
    setCellWidget(row, column, combo);
}

bool CGridCtrl::CellAt(const QPoint& point, int& row, int& column) const {
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return false;
    row = index.row();
    column = index.column();
    return true;
}

void CGridCtrl::StretchColumns() {
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

void DeleteSelectedGridPoints(CGridCtrl* grid, int firstColumn) {
    if (grid == nullptr ||
        platform::ShowMessage("The selected points will be deleted,are you sure?",
                              platform::MessageKind::OkCancel) != platform::IDOK)
        return;
    const QList<QTableWidgetSelectionRange> ranges = grid->selectedRanges();
    if (ranges.isEmpty())
        return;
    // The emptied span has no gaps: with rows 2 and 5 selected, rows 3 and 4 are emptied too.
    // Going through SetItemText clears the text of drop-downs as well, while a ticked box keeps
    // its tick.
    int top = ranges.front().topRow(), bottom = ranges.front().bottomRow();
    for (const QTableWidgetSelectionRange& range : ranges) {
        top = std::min(top, range.topRow());
        bottom = std::max(bottom, range.bottomRow());
    }
    for (int row = top; row <= bottom; ++row)
        for (int column = firstColumn; column < grid->columnCount(); ++column)
            grid->SetItemText(row, column, "");
}

/*
 * Presents a Qt table as a grid whose data rows count from 1, while Qt's own rows count from 0.
 * Cell makes that shift for the text, data, check and colour accessors, so a missing cell reads as
 * empty and ignores writes. SetRowCount makes the items and has to run before SetRowCellKinds
 * gives a row its flags and boxes. The mouse handlers together turn a left drag from one row to
 * another into a single RowDragged signal.
 */
#include "app/views/layer_grid_widget.h"
#include "app/widgets/combo_cell_delegate.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

// The trailing blanks have an effect: LayoutColumns measures these texts, so they widen their
// columns.
const char* const CLayerGridWidget::HEADER_TEXTS[COLUMN_COUNT] = {
    "No.       ", "Label", "Color", "Fill", "Purpose        ", "Polarity", "Bend"};

namespace {

GridKey ToGridKey(int key) {
    switch (key) {
    case Qt::Key_Escape:
        return GridKey::Escape;
    case Qt::Key_Up:
        return GridKey::Up;
    case Qt::Key_Down:
        return GridKey::Down;
    case Qt::Key_Left:
        return GridKey::Left;
    case Qt::Key_Right:
        return GridKey::Right;
    case Qt::Key_Delete:
        return GridKey::Delete;
    default:
        return GridKey::Other;
    }
}

} // namespace

CLayerGridWidget::CLayerGridWidget(QWidget* parent) : QTableWidget(0, COLUMN_COUNT, parent) {
    setObjectName("grid1183");
    QStringList headers;
    for (const char* text : HEADER_TEXTS)
        headers << text;
    setHorizontalHeaderLabels(headers);
    verticalHeader()->setVisible(false);
    // Fixed sections keep the user from dragging the sizes that LayoutColumns and SetRowCellKinds
    // set.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setDragEnabled(false);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The polarity is picked from "p" and "n" or typed; the grid hears of every edit.
    auto* delegate = new CComboCellDelegate(this);
    delegate->items[ILayerGrid::POLARITY] = {"p", "n"};
    delegate->edited = [this](const QModelIndex& index) {
        emit CellEdited(index.row() + 1, index.column());
    };
    setItemDelegate(delegate);
}

// Each column but the label gets the width of its header text plus margins, and the label takes
// the rest: with a viewport of 400 and 280 for the others it gets 120. If nothing is left, it
// keeps its previous width.
void CLayerGridWidget::LayoutColumns() {
    const QFontMetrics metrics(horizontalHeader()->font());
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    int others = 0;
    for (int column = 0; column < COLUMN_COUNT; ++column) {
        if (column == LABEL)
            continue;
        const int width = metrics.horizontalAdvance(HEADER_TEXTS[column]) + 3 + margin;
        setColumnWidth(column, width);
        others += width;
    }
    const int rest = viewport()->width() - others;
    if (rest > 0)
        setColumnWidth(LABEL, rest);
}

// Row 0 gives null, and so does a row past the end, for which item() finds nothing.
QTableWidgetItem* CLayerGridWidget::Cell(int row, int column) const {
    return row >= 1 ? item(row - 1, column) : nullptr;
}

// The count includes a header row that the table does not hold as data: 5 makes 4 table rows, and
// 0 or 1 makes none. Old items are deleted and each cell gets a new one, which SetRowCellKinds
// relies on when it uses cells without a null test.
void CLayerGridWidget::SetRowCount(int rows) {
    clearContents();
    setRowCount(std::max(rows - 1, 0));
    for (int row = 0; row < rowCount(); ++row)
        for (int column = 0; column < COLUMN_COUNT; ++column)
            setItem(row, column, new QTableWidgetItem);
}

void CLayerGridWidget::SetRowCellKinds(int row) {
    if (row < 1 || row > rowCount())
        return;
    setRowHeight(row - 1, ROW_HEIGHT);
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The "No." box is read-only: the list itself ticks it on a click.
    Cell(row, NUMBER)->setFlags(base);
    // Setting a check state, even unchecked, is what makes Qt show a box at all. Without the
    // user-checkable flag Qt does not toggle it.
    Cell(row, NUMBER)->setCheckState(Qt::Unchecked);
    Cell(row, LABEL)->setFlags(base | Qt::ItemIsEditable);
    Cell(row, COLOUR)->setFlags(base);
    Cell(row, FILL)->setFlags(base | Qt::ItemIsUserCheckable);
    Cell(row, FILL)->setCheckState(Qt::Unchecked);
    Cell(row, PURPOSE)->setFlags(base);
    Cell(row, POLARITY)->setFlags(base | Qt::ItemIsEditable);
    Cell(row, POLARITY)->setTextAlignment(Qt::AlignCenter);
    Cell(row, BEND)->setFlags(base | Qt::ItemIsUserCheckable);
    Cell(row, BEND)->setCheckState(Qt::Unchecked);
}

std::string CLayerGridWidget::GetItemText(int row, int column) const {
    const QTableWidgetItem* cell = Cell(row, column);
    return cell ? cell->text().toStdString() : std::string();
}

void CLayerGridWidget::SetItemText(int row, int column, const std::string& text) {
    if (QTableWidgetItem* cell = Cell(row, column))
        cell->setText(QString::fromStdString(text));
}

int CLayerGridWidget::GetItemData(int row, int column) const {
    const QTableWidgetItem* cell = Cell(row, column);
    // Data that was never set also reads as 0.
    return cell ? cell->data(Qt::UserRole).toInt() : 0;
}

void CLayerGridWidget::SetItemData(int row, int column, int data) {
    if (QTableWidgetItem* cell = Cell(row, column))
        cell->setData(Qt::UserRole, data);
}

bool CLayerGridWidget::GetCheck(int row, int column) const {
    const QTableWidgetItem* cell = Cell(row, column);
    // A cell without a box has no value for this role and counts as unchecked.
    return cell && cell->data(Qt::CheckStateRole).isValid() && cell->checkState() == Qt::Checked;
}

void CLayerGridWidget::SetCheck(int row, int column, bool checked) {
    if (QTableWidgetItem* cell = Cell(row, column))
        cell->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// A missing cell and one that never got a background both read as 0, which is black.
COLORREF CLayerGridWidget::GetItemBackground(int row, int column) const {
    const QTableWidgetItem* cell = Cell(row, column);
    if (!cell)
        return 0;
    const QColor colour = cell->background().color();
    return RGB(colour.red(), colour.green(), colour.blue());
}

void CLayerGridWidget::SetItemBackground(int row, int column, COLORREF colour) {
    if (QTableWidgetItem* cell = Cell(row, column))
        cell->setBackground(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
}

// Gives the span from the first to the last selected row, gaps included: table rows 1 and 4 come
// out as 2 to 5. With nothing selected, top and bottom are left unchanged.
bool CLayerGridWidget::GetSelectedRange(int& top, int& bottom) const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return false;
    top = rowCount();
    bottom = -1;
    for (const QModelIndex& index : selected) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
    }
    ++top;
    ++bottom;
    return true;
}

bool CLayerGridWidget::IsCellSelected(int row, int column) const {
    return row >= 1 && selectionModel()->isSelected(model()->index(row - 1, column));
}

// Adds the row to the selection without clearing it first; a caller that wants this row alone has
// to clear before.
void CLayerGridWidget::SelectRow(int row) {
    if (row < 1 || row > rowCount())
        return;
    selectionModel()->select(
        QItemSelection(model()->index(row - 1, 0), model()->index(row - 1, COLUMN_COUNT - 1)),
        QItemSelectionModel::Select);
}

void CLayerGridWidget::ClearFocusCell() {
    // NoUpdate takes away the current cell but leaves the selection as it is.
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void CLayerGridWidget::mousePressEvent(QMouseEvent* event) {
    // rowAt gives -1 below the last row, so a press there, like one with another button, cannot
    // start a drag.
    dragStartRow = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint().y()) : -1;
    dragMoved = false;
    QTableWidget::mousePressEvent(event);
}

void CLayerGridWidget::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        dragMoved = true;
    QTableWidget::mouseMoveEvent(event);
}

void CLayerGridWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const int endRow = rowAt(point.y());
    // A release beside the columns, below the rows or on the start row is no drag, and neither is
    // a press without movement.
    const bool dragged = event->button() == Qt::LeftButton && dragMoved && dragStartRow >= 0 &&
                         endRow >= 0 && columnAt(point.x()) >= 0 && endRow != dragStartRow;
    QTableWidget::mouseReleaseEvent(event);
    if (!dragged)
        return;
    // The start row is the one that moves.
    clearSelection();
    // The rows here count from 0 and SelectRow's from 1. The selection is set before the signal,
    // so a receiver can read the start row from it; a drag from table row 1 to 4 emits 3, and an
    // upward one is negative.
    SelectRow(dragStartRow + 1);
    emit RowDragged(endRow - dragStartRow);
}

void CLayerGridWidget::keyPressEvent(QKeyEvent* event) {
    // The handler may be unset, and then the table sees each key. When it returns true the table's
    // own navigation and editing are skipped.
    if (keyHandler && keyHandler(ToGridKey(event->key()), event->modifiers() & Qt::ShiftModifier)) {
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

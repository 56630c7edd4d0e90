/*
 * Shows the grid's shown flag as a check box and returns an edited copy, so the caller's own grid
 * changes only when the caller stores the result.
 */
#include "app/dialogs/minimal_dialogs.h"
#include "app/dialogs/dialog_buttons.h"

#include <QCheckBox>
#include <QVBoxLayout>

CDlgGrid::CDlgGrid(const CGrid& grid, QWidget* parent) : QDialog(parent), grid(grid) {
    setWindowTitle("Grid properties");
    setObjectName("dialog137");
    showGrid = new QCheckBox("Show grid", this);
    showGrid->setObjectName("check1035");
    showGrid->setChecked(grid.shown != 0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(showGrid);
    layout->addWidget(DialogButtons(this));
}

CGrid CDlgGrid::GetGrid() const {
    // Copying the stored grid first carries its other settings through unchanged.
    CGrid edited = grid;
    edited.shown = showGrid->isChecked() ? 1 : 0;
    return edited;
}

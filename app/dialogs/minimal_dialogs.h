// First forms of dialogs whose full contents come later: "Grid properties" with only
// "Show grid".
#pragma once

#include "app/views/view_dialogs.h"

#include <QDialog>

class QCheckBox;

// Dialog 137 "Grid properties".
class CDlgGrid : public QDialog {
    Q_OBJECT
public:
    CDlgGrid(const CGrid& grid, QWidget* parent);
    CGrid GetGrid() const;

private:
    CGrid grid;
    QCheckBox* showGrid;
};

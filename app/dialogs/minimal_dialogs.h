// First forms of dialogs whose full contents come later: the "Layer property" sheet with
// only its layer number and "Grid properties" with only "Show grid".
#pragma once

#include "app/views/view_dialogs.h"

#include <QDialog>

class QCheckBox;
class QSpinBox;

// The "Layer property" sheet: the layer number; OK applies the request to the document.
class CLayerGeneral : public QDialog {
    Q_OBJECT
public:
    CLayerGeneral(CKORVEXDoc& document, const LayerSheetRequest& request, QWidget* parent);
    void accept() override;

private:
    CKORVEXDoc& document;
    LayerSheetRequest request;
    QSpinBox* layerEdit;
};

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

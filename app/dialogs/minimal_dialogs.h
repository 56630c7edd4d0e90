// First forms of dialogs whose full contents come later: the "Layer property" sheet with
// only its layer number, "Grid properties" with only "Show grid", and the "Extract GDS
// Layer" window, which only shows what it was opened on.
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

// Dialog 225 "Extract GDS Layer": a text and OK.
class CDlgMessageForm : public QDialog {
    Q_OBJECT
public:
    CDlgMessageForm(const QString& title, const QString& objectName, const QString& text,
                    QWidget* parent);
};

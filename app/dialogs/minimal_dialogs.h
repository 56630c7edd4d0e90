// First form of a dialog whose full contents come later: the "Layer property" sheet with
// only its layer number.
#pragma once

#include "app/views/view_dialogs.h"

#include <QDialog>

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

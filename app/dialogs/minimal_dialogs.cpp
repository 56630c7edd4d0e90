#include "app/dialogs/minimal_dialogs.h"
#include "app/dialogs/dialog_buttons.h"

#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

CLayerGeneral::CLayerGeneral(CKORVEXDoc& document, const LayerSheetRequest& request,
                             QWidget* parent)
    : QDialog(parent), document(document), request(request) {
    setWindowTitle(QString::fromStdString(request.title));
    setObjectName("layerGeneral");
    layerEdit = new QSpinBox(this);
    layerEdit->setObjectName("layerNumber");
    layerEdit->setRange(1, INT_MAX);
    layerEdit->setValue(std::max(request.layer, 1));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow("Layer number", layerEdit);
    layout->addLayout(form);
    layout->addWidget(DialogButtons(this));
}

void CLayerGeneral::accept() {
    ApplyLayerSheet(document, request, layerEdit->value());
    QDialog::accept();
}

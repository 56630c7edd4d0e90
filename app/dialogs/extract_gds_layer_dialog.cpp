/*
 * Lets the user tick layers and export options, then hands them on as one LayerTextExport request.
 * The constructor adds one checkable row per layer and takes the first unit factor and base name
 * from a default request, so those defaults are kept in one place. The three tick buttons go
 * through TickAll, each with its own small rule function. OK runs accept, which checks the factor,
 * collects the ticked rows and starts the export.
 */
#include "app/dialogs/extract_gds_layer_dialog.h"

#include "app/dialogs/dialog_buttons.h"
#include "app/dialogs/line_edit_fields.h"
#include "app/document/import/layer_text_export.h"
#include "app/document/korvex_doc.h"
#include "app/model/field_number.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// The document is kept by reference and read again in accept, so it must outlive the dialog.
// Layers come from a std::set, so the rows stand in ascending order without duplicates.
CDlgExtractGDSLayer::CDlgExtractGDSLayer(const CKORVEXDoc& document, const std::set<int>& layers,
                                         QWidget* parent)
    : QDialog(parent), document(document) {
    setWindowTitle("Extract GDS Layer");
    setObjectName("dialog225");
    layerList = new QListWidget(this);
    layerList->setObjectName("list1105");
    for (int layer : layers) {
        auto* item = new QListWidgetItem(QString::number(layer), layerList);
        item->setData(Qt::UserRole, layer);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    // The rule is a plain function pointer, which a lambda converts to only while it captures
    // nothing.
    const auto button = [this](const char* text, const char* name, bool (*tick)(bool)) {
        auto* pushButton = new QPushButton(text, this);
        pushButton->setObjectName(name);
        connect(pushButton, &QPushButton::clicked, this, [this, tick]() { TickAll(tick); });
        return pushButton;
    };
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button("Select All", "button1202", [](bool) { return true; }));
    buttons->addWidget(button("Select None", "button1203", [](bool) { return false; }));
    buttons->addWidget(button("Reverse Select", "button1123", [](bool was) { return !was; }));

    LayerTextExport defaults;
    unitFactor = new QLineEdit(QString::number(defaults.unitFactor), this);
    unitFactor->setObjectName("edit1061");
    unitFactor->setAccessibleName("unit_factor");
    flipY = new QCheckBox("Flip y coordinate", this);
    flipY->setObjectName("check1111");
    baseName = new QLineEdit(QString::fromStdString(defaults.baseName), this);
    baseName->setObjectName("edit1189");
    useProjectPath =
        new QCheckBox("Use the poject path(If unchecked, after pressing \"ok\", a path "
                      "selecting diague will be poped up.)",
                      this);
    useProjectPath->setObjectName("check1184");
    // A document without a path leaves the box unticked and greyed, so the user can't ask for a
    // path that isn't there.
    useProjectPath->setChecked(!document.GetPathName().empty());
    useProjectPath->setEnabled(!document.GetPathName().empty());

    auto* options = new QGroupBox("Options", this);
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(
        new QLabel("unit_factor(This scales GDSII/graphic data into micron)", options));
    optionsLayout->addWidget(unitFactor);
    optionsLayout->addWidget(flipY);
    optionsLayout->addWidget(new QLabel("Output base file name", options));
    optionsLayout->addWidget(baseName);
    optionsLayout->addWidget(useProjectPath);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Please select one layer to extract", this));
    layout->addWidget(layerList);
    layout->addLayout(buttons);
    layout->addWidget(options);
    layout->addWidget(DialogButtons(this));
}

// Gives each row the state that tick returns for its present one. With layers 1 and 2 ticked and 5
// not, Reverse Select leaves only 5 ticked.
void CDlgExtractGDSLayer::TickAll(bool (*tick)(bool wasTicked)) {
    for (int row = 0; row < layerList->count(); ++row) {
        QListWidgetItem* item = layerList->item(row);
        item->setCheckState(tick(item->checkState() == Qt::Checked) ? Qt::Checked : Qt::Unchecked);
    }
}

void CDlgExtractGDSLayer::accept() {
    LayerTextExport request;
    const std::string factor = unitFactor->text().toStdString();
    // An empty problem text means the factor is usable. Otherwise the dialog stays open and
    // nothing is exported.
    if (const std::string problem = LayerTextFactorProblem(factor); !problem.empty()) {
        RefuseField(unitFactor, problem);
        return;
    }
    request.unitFactor = static_cast<float>(ReadFieldNumber(factor).value_or(1.0));
    request.flipY = flipY->isChecked();
    request.baseName = baseName->text().toStdString();
    // The layer number is read from the int stored under UserRole, not from the row's text. With
    // no row ticked, request.layers stays empty and the export is still called.
    for (int row = 0; row < layerList->count(); ++row)
        if (layerList->item(row)->checkState() == Qt::Checked)
            request.layers.push_back(layerList->item(row)->data(Qt::UserRole).toInt());
    // A false result keeps the dialog open with its entries, so the user can change them and press
    // OK again.
    if (RunLayerTextExport(document.editedLayout, request, useProjectPath->isChecked(),
                           document.GetProjectFolder(), document.GetKnownProject()))
        QDialog::accept();
}

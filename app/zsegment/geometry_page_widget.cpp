/*
 * Builds the form that edits a block's geometry and carries its values in both directions. The
 * controls come first, then the initialisation fills the dopant list, makes the doping grid once,
 * loads the values from the block and shows them. Storing runs the other way: the field texts are
 * parsed into the page's values, and if none is refused the values go to the block. The page's
 * values thus sit between the controls and the block, and a field's enum value is its index in
 * both the edit array and the text array.
 */
#include "app/zsegment/geometry_page_widget.h"

#include "app/dialogs/grid_ctrl.h"
#include "app/model/program_constants.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QLineEdit* FieldEdit(QWidget* parent, int id) {
    // The object name is built from the number, such as "edit1155", so that a field can be found
    // by name.
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString("edit%1").arg(id));
    return edit;
}

// One mesh-design group: the three questions and their fields.
QGroupBox* MeshDesignGroup(QWidget* parent, char axis, QLineEdit* points, QLineEdit* ratio,
                           QLineEdit* densify) {
    auto* group = new QGroupBox(QString("Mesh design for %1-direction").arg(axis), parent);
    auto* layout = new QGridLayout(group);
    layout->addWidget(
        new QLabel(QString("Mesh points in %1-direction ? (10, 20, 30, ...)").arg(axis)), 0, 0);
    // The edits were made as children of the page; adding them to this layout moves them into the
    // group box.
    layout->addWidget(points, 0, 1);
    layout->addWidget(new QLabel("Mininum_over_maximum mesh spacing ratio ? (0.2, 0.3, 0.4, ...)"),
                      1, 0);
    layout->addWidget(ratio, 1, 1);
    const QString question =
        axis == 'x' ? "x-locations to densify mesh? (one or more numbers separated by space)"
                    : "y-locations to densify mesh ? (one or more numbers separated by space)";
    layout->addWidget(new QLabel(question), 2, 0, 1, 2);
    layout->addWidget(densify, 3, 0, 1, 2);
    return group;
}

} // namespace

CDlgVarnel::CDlgVarnel(CDataBlock& block) : CMyPropertyPage("Geometry"), block(block) {}

void CDlgVarnel::CreateControls() {
    using F = GeometryField;
    // The order here is free, since the enum value picks the array slot. A field without an entry
    // would keep a null pointer, which UpdateData dereferences.
    const std::pair<F, int> ids[] = {{F::XSize, 1155},       {F::YSize, 1156},
                                     {F::Thickness, 1130},   {F::XMeshPoints, 1157},
                                     {F::XRatio, 1066},      {F::XDensify, 1120},
                                     {F::YMeshPoints, 1160}, {F::YRatio, 1067},
                                     {F::YDensify, 1191},    {F::Concentration, 1123},
                                     {F::PlaneNumber, 1119}, {F::MeshRatio, 1131},
                                     {F::Gap, 1132}};
    for (const auto& [field, id] : ids)
        fields[static_cast<int>(field)] = FieldEdit(this, id);
    const auto field = [this](F which) { return fields[static_cast<int>(which)]; };

    auto* layout = new QGridLayout(this);
    auto* sizes = new QGridLayout;
    sizes->addWidget(new QLabel("X-size(um)", this), 0, 0);
    sizes->addWidget(field(F::XSize), 0, 1);
    sizes->addWidget(new QLabel("Y-size(um)", this), 1, 0);
    sizes->addWidget(field(F::YSize), 1, 1);
    layout->addLayout(sizes, 0, 0);

    auto* segment = new QGroupBox("Z-segment", this);
    auto* segmentLayout = new QGridLayout(segment);
    segmentLayout->addWidget(new QLabel("Thickness(um)"), 0, 0);
    segmentLayout->addWidget(field(F::Thickness), 0, 1);
    segmentLayout->addWidget(new QLabel("plane number"), 1, 0);
    segmentLayout->addWidget(field(F::PlaneNumber), 1, 1);
    segmentLayout->addWidget(new QLabel("mesh_ratio"), 2, 0);
    segmentLayout->addWidget(field(F::MeshRatio), 2, 1);
    segmentLayout->addWidget(new QLabel("Gap with next z-segment"), 3, 0);
    segmentLayout->addWidget(field(F::Gap), 3, 1);
    layout->addWidget(segment, 0, 1);

    layout->addWidget(
        MeshDesignGroup(this, 'x', field(F::XMeshPoints), field(F::XRatio), field(F::XDensify)), 1,
        0);
    layout->addWidget(
        MeshDesignGroup(this, 'y', field(F::YMeshPoints), field(F::YRatio), field(F::YDensify)), 1,
        1);

    auto* dopantGroup = new QGroupBox("Dopant and conc(1/cm^3)", this);
    auto* dopantLayout = new QHBoxLayout(dopantGroup);
    dopant = new QComboBox(dopantGroup);
    dopant->setObjectName("combo1091");
    dopant->setEditable(true);
    // A typed dopant is not added to the list; UpdateData reads it from the edit text.
    dopant->setInsertPolicy(QComboBox::NoInsert);
    dopantLayout->addWidget(dopant);
    dopantLayout->addWidget(field(F::Concentration));
    // Connected after the edits exist, because the handler uses the concentration field and
    // refilling the list can already trigger it.
    connect(dopant, &QComboBox::currentIndexChanged, this, &CDlgVarnel::OnDopantChanged);
    layout->addWidget(dopantGroup, 2, 0, 1, 2);

    auto* regions = new QGroupBox("Uniform doping(1/cm^3)  regions", this);
    auto* regionsLayout = new QVBoxLayout(regions);
    dopingBox = new QGroupBox(regions);
    dopingBox->setObjectName("group1124");
    // Left empty here: OnInitDialog adds the grid through this layout, so the box must have one by
    // then.
    auto* boxLayout = new QVBoxLayout(dopingBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    regionsLayout->addWidget(dopingBox);
    layout->addWidget(regions, 3, 0, 1, 2);
    layout->setRowStretch(3, 1);
}

void CDlgVarnel::OnInitDialog() {
    // Emptied first, so that a repeated initialisation does not list the names twice.
    dopant->clear();
    for (const std::string& name : GEOMETRY_DOPANT_NAMES)
        dopant->addItem(QString::fromStdString(name));
    dopant->setCurrentIndex(0);
    if (dopingGrid == nullptr) {
        dopingGrid = new CGridCtrl(dopingBox);
        dopingGrid->setObjectName("dopingGrid");
        dopingBox->layout()->addWidget(dopingGrid);
        // Row 0 is the heading row, hence the extra row: doping row r of the values stands in grid
        // row r + 1.
        dopingGrid->SetGridSize(DOPING_GRID_ROWS + 1, 6, 1, 0);
        for (int column = 0; column < 6; ++column) {
            dopingGrid->SetItemText(0, column, DOPING_BOX_TITLES[column]);
            dopingGrid->item(0, column)->setTextAlignment(Qt::AlignCenter);
        }
        // Column 4 holds the region's dopant, chosen from the same names as the combo box above.
        for (int row = 1; row <= DOPING_GRID_ROWS; ++row)
            dopingGrid->SetComboCell(row, 4, GEOMETRY_DOPANT_NAMES);
        SizeGridColumns();
    }
    // Comes last, because UpdateData(false) writes into the combo list and the grid made above.
    values = LoadGeometryPage(block);
    UpdateData(false);
}

void CDlgVarnel::SizeGridColumns() {
    // A resize can arrive before OnInitDialog has made the grid.
    if (dopingGrid == nullptr)
        return;
    // A sixth of the box less 3 pixels: 600 wide gives 97 for a column. A very narrow box would
    // give a negative width, which the floor of 1 below prevents.
    const int width = dopingBox->contentsRect().width() / 6 - 3;
    for (int column = 0; column < 6; ++column)
        dopingGrid->setColumnWidth(column, std::max(width, 1));
}

void CDlgVarnel::resizeEvent(QResizeEvent* event) {
    CMyPropertyPage::resizeEvent(event);
    SizeGridColumns();
}

void CDlgVarnel::OnDopantChanged() {
    // The first list entry switches the concentration field off; any other index enables it.
    fields[static_cast<int>(GeometryField::Concentration)]->setEnabled(dopant->currentIndex() != 0);
}

bool CDlgVarnel::UpdateData(bool save) {
    // With save false the values go to the controls, with save true the controls go to the values.
    if (!save) {
        const CGeometryFieldTexts texts = GeometryFieldTexts(values);
        for (std::size_t k = 0; k < fields.size(); ++k)
            fields[k]->setText(QString::fromStdString(texts[k]));
        // A dopant that is not in the list gives -1 and falls back to the first entry.
        const int item = dopant->findText(QString::fromStdString(values.dopant), Qt::MatchExactly);
        dopant->setCurrentIndex(std::max(item, 0));
        // Called directly because the combo box sends no change signal when the index stays the
        // same.
        OnDopantChanged();
        for (int row = 0; row < DOPING_GRID_ROWS; ++row)
            for (int column = 0; column < 6; ++column)
                dopingGrid->SetItemText(row + 1, column, values.dopingRows[row][column]);
        return true;
    }
    CGeometryFieldTexts texts;
    for (std::size_t k = 0; k < fields.size(); ++k)
        texts[k] = fields[k]->text().toStdString();
    GeometryField failed = GeometryField::Count;
    // Runs before the dopant and the grid are read, so a refused field leaves those two parts of
    // the values as they were. The field reported in failed gets the focus with its text selected;
    // it has to be a real field, as Count lies one past the array.
    if (!ReadGeometryFields(texts, values, failed)) {
        QLineEdit* edit = fields[static_cast<int>(failed)];
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    values.dopant = dopant->currentText().toStdString();
    for (int row = 0; row < DOPING_GRID_ROWS; ++row)
        for (int column = 0; column < 6; ++column)
            values.dopingRows[row][column] = dopingGrid->GetItemText(row + 1, column);
    return true;
}

bool CDlgVarnel::Store() {
    // A page whose controls were never made has nothing to read and counts as stored. Otherwise
    // the && keeps the block untouched when a field is refused.
    return !IsMade() || (UpdateData(true) && StoreGeometryPage(values, block));
}

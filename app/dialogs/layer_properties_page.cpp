/*
 * Shows and edits one mask layer's properties together with a grid of process steps whose columns
 * depend on the chosen purpose. The member values stands between the document and the controls:
 * OnInitDialog loads it, UpdateData moves it to or from the controls, and OnApply hands it to
 * ApplyLayerPage. The grid is filled separately by FillStepGrid, which takes the purpose from the
 * combo box, so the combo must be set first. Nothing typed reaches values until the whole page has
 * been read and validated.
 */
#include "app/dialogs/layer_properties_page.h"

#include "app/dialogs/cut_file_pages.h"
#include "app/dialogs/grid_ctrl.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/model/step_tables.h"
#include "app/widgets/combo_cell_delegate.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The first index is the side, inside then outside; the second is the column: range, spacing
// ratio, polyline. The second row passes over 1068, which the purpose combo uses.
constexpr int INSERT_EDIT_IDS[2][3] = {{1060, 1061, 1062}, {1066, 1067, 1069}};

// A COLORREF keeps red in the lowest byte, then green, then blue: 0x00FF8000 becomes red 0, green
// 128, blue 255.
QColor ToQColor(COLORREF colour) {
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// The inverse of ToQColor; the alpha of the QColor is dropped.
COLORREF ToColorRef(const QColor& colour) {
    return COLORREF(colour.red()) | COLORREF(colour.green()) << 8 | COLORREF(colour.blue()) << 16;
}

QCheckBox* MakeCheck(QWidget* page, const char* text, int id) {
    auto* box = new QCheckBox(text, page);
    box->setObjectName(QString("check%1").arg(id));
    return box;
}

QStringList ToStringList(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts)
        list << QString::fromStdString(text);
    return list;
}

} // namespace

// Only values is filled here. The widgets are made in CreateControls, so code that may run earlier
// has to test IsMade() before touching them.
CDlgLayerProperties::CDlgLayerProperties(CKORVEXDoc& document, int openingKind, int layerNumber,
                                         int polygonIndex)
    : CMyPropertyPage("Layer properties"), document(document) {
    setObjectName("page157");
    values.openingKind = openingKind;
    values.layerNumber = layerNumber;
    values.polygonIndex = polygonIndex;
}

void CDlgLayerProperties::CreateControls() {
    layerEdit = MakeEdit(this, 1065);
    layerEdit->setReadOnly(true);
    positive = new QRadioButton("Positive", this);
    positive->setObjectName("radio1063");
    negative = new QRadioButton("Negative", this);
    negative->setObjectName("radio1064");
    thicknessEdit = MakeEdit(this, 1156, "Mask thickness(um)");
    purposeCombo = new QComboBox(this);
    purposeCombo->setObjectName("combo1068");
    purposeCombo->setEditable(true);
    // Free text is allowed as a purpose, but pressing Enter does not add it to the list, which
    // keeps showing just STEP_PURPOSES.
    purposeCombo->setInsertPolicy(QComboBox::NoInsert);
    purposeCombo->addItems(ToStringList(STEP_PURPOSES));
    grid = new CGridCtrl(this);
    grid->setObjectName("grid1076");
    // The delegate's items map a column to its choices; BuildStepGrid refills it for each purpose.
    gridCombos = new CComboCellDelegate(grid);
    grid->setItemDelegate(gridCombos);
    labelEdit = MakeEdit(this, 1148);
    fillCombo = new QComboBox(this);
    fillCombo->setObjectName("combo1172");
    fillCombo->addItems(ToStringList(FILL_PATTERNS));
    swatch = new QLabel(this);
    swatch->setObjectName("swatch1187");
    // A label does not paint its background by default; with this on, the Window colour set by
    // ShowColour becomes visible.
    swatch->setAutoFillBackground(true);
    swatch->setMinimumSize(60, 22);
    changeColour = new QPushButton("Change...", this);
    changeColour->setObjectName("button1188");
    mergeInsert = MakeCheck(this, "mergeinsert", 1210);
    bendedPlane = MakeCheck(this, "Bended plane", 1184);
    insideBox = MakeCheck(this, "InSide", 1111);
    outsideBox = MakeCheck(this, "OutSide", 1112);
    for (int side = 0; side < 2; ++side)
        for (int column = 0; column < 3; ++column)
            sideEdits[side][column] = MakeEdit(this, INSERT_EDIT_IDS[side][column]);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Layer number", this), 0, 0);
    layout->addWidget(layerEdit, 1, 0);
    layout->addWidget(new QLabel("Polarity", this), 0, 1);
    layout->addWidget(positive, 1, 1);
    layout->addWidget(negative, 1, 2);
    layout->addWidget(new QLabel("Mask thickness(um)", this), 0, 3);
    layout->addWidget(thicknessEdit, 1, 3);
    layout->addWidget(new QLabel("Purpose", this), 2, 0);
    layout->addWidget(purposeCombo, 3, 0);
    layout->addWidget(new QLabel("Label", this), 2, 1);
    layout->addWidget(labelEdit, 3, 1, 1, 2);
    layout->addWidget(new QLabel("Fill pattern", this), 2, 3);
    layout->addWidget(fillCombo, 3, 3);
    layout->addWidget(grid, 4, 0, 1, 5);
    layout->addWidget(new QLabel("Layer color", this), 5, 0);
    layout->addWidget(swatch, 5, 1);
    layout->addWidget(changeColour, 5, 2);
    layout->addWidget(mergeInsert, 5, 3);
    layout->addWidget(bendedPlane, 6, 0);
    layout->addWidget(new QLabel("Range", this), 6, 1);
    layout->addWidget(new QLabel("Spacing ratio", this), 6, 2);
    layout->addWidget(new QLabel("Add polyline", this), 6, 3);
    layout->addWidget(insideBox, 7, 0);
    layout->addWidget(outsideBox, 8, 0);
    for (int side = 0; side < 2; ++side)
        for (int column = 0; column < 3; ++column)
            layout->addWidget(sideEdits[side][column], 7 + side, 1 + column);
    layout->setRowStretch(4, 1);

    // Connected after the list was filled, because the first item added to an empty combo box
    // changes its current text and would start OnPurposeChanged before the page is loaded.
    connect(purposeCombo, &QComboBox::currentTextChanged, this,
            &CDlgLayerProperties::OnPurposeChanged);
    connect(changeColour, &QPushButton::clicked, this, &CDlgLayerProperties::OnChangeColour);
    // With the handler below this keeps a rule for the user's clicks: a ticked side implies a
    // ticked "Bended plane". Clearing the plane clears both sides, while clearing a side leaves
    // the plane alone. setChecked() does not emit clicked, so the handlers do not set each other
    // off.
    connect(bendedPlane, &QCheckBox::clicked, this, [this](bool checked) {
        if (!checked) {
            insideBox->setChecked(false);
            outsideBox->setChecked(false);
        }
    });
    for (QCheckBox* side : {insideBox, outsideBox})
        connect(side, &QCheckBox::clicked, this, [this](bool checked) {
            if (checked)
                bendedPlane->setChecked(true);
        });
}

// The order matters. The grid gets a plain layout first, the values are loaded and completed,
// UpdateData(false) puts the purpose into the combo, and only then can FillStepGrid read it from
// there. The default label is used only if loading left the label empty.
void CDlgLayerProperties::OnInitDialog() {
    BuildStepGrid(0);
    LoadLayerPage(document, values.layerNumber, values);
    if (values.label.empty())
        values.label = DefaultLayerLabel(values.layerNumber);
    values.colour = LayerPageColour(document, values.layerNumber);
    UpdateData(false);
    FillStepGrid();
}

// Does nothing until the page has controls; the sheet sets the layer number again before it
// applies the pages. Otherwise the free function of the same name, reached through the leading ::,
// updates values, and the controls and grid are redrawn from them.
void CDlgLayerProperties::FollowLayerNumber(int layer) {
    if (!IsMade())
        return;
    ::FollowLayerNumber(document, layer, values);
    UpdateData(false);
    FillStepGrid();
}

// With save false, values go to the controls, except for the step rows, which FillStepGrid writes.
// With save true, the controls are read into a copy that replaces values only if the thickness
// reads and the page validates; a false return leaves values unchanged.
bool CDlgLayerProperties::UpdateData(bool save) {
    if (!save) {
        layerEdit->setText(QString::number(values.layerNumber));
        (values.polarityChoice != 0 ? negative : positive)->setChecked(true);
        ExchangeNumber(thicknessEdit, values.maskThickness, false);
        {
            // Setting the index and the text would each emit currentTextChanged and refill the
            // grid halfway through the update. Callers therefore fill the grid themselves.
            const QSignalBlocker quiet(purposeCombo);
            const int item = purposeCombo->findText(QString::fromStdString(values.purposeText));
            // The index is -1 for a purpose that is not in the list, which empties the edit, so
            // the text has to be set after it.
            purposeCombo->setCurrentIndex(item);
            purposeCombo->setEditText(QString::fromStdString(values.purposeText));
        }
        labelEdit->setText(QString::fromStdString(values.label));
        // A pattern number past the end of the list selects nothing instead of a wrong entry.
        fillCombo->setCurrentIndex(values.fillPattern < fillCombo->count() ? values.fillPattern
                                                                           : -1);
        ShowColour();
        mergeInsert->setChecked(values.mergeInsert);
        bendedPlane->setChecked(values.bendedPlane);
        const InsertSideValues* sides[2] = {&values.inside, &values.outside};
        insideBox->setChecked(values.inside.checked);
        outsideBox->setChecked(values.outside.checked);
        for (int side = 0; side < 2; ++side) {
            sideEdits[side][0]->setText(QString::fromStdString(sides[side]->range));
            sideEdits[side][1]->setText(QString::fromStdString(sides[side]->spacingRatio));
            sideEdits[side][2]->setText(QString::fromStdString(sides[side]->polyline));
        }
        return true;
    }
    // Starting from a copy carries over what has no control to read back, such as the colour, the
    // record and the layer number.
    CLayerPageValues read = values;
    // The layer number edit only shows the number: the page and the sheet set it.
    if (!ExchangeNumber(thicknessEdit, read.maskThickness, true))
        return false;
    read.polarityChoice = negative->isChecked() ? 1 : 0;
    read.purposeText = purposeCombo->currentText().toStdString();
    read.label = labelEdit->text().toStdString();
    read.fillPattern = fillCombo->currentIndex();
    read.mergeInsert = mergeInsert->isChecked();
    read.bendedPlane = bendedPlane->isChecked();
    InsertSideValues* sides[2] = {&read.inside, &read.outside};
    read.inside.checked = insideBox->isChecked();
    read.outside.checked = outsideBox->isChecked();
    for (int side = 0; side < 2; ++side) {
        sides[side]->range = sideEdits[side][0]->text().toStdString();
        sides[side]->spacingRatio = sideEdits[side][1]->text().toStdString();
        sides[side]->polyline = sideEdits[side][2]->text().toStdString();
    }
    // The copy still holds the rows of an earlier read. Row 0 of the grid has the column titles,
    // so reading starts at 1; blank rows are passed on as well.
    read.rows.clear();
    for (int row = 1; row < grid->rowCount(); ++row) {
        StepRow cells;
        for (int column = 0; column < grid->columnCount(); ++column)
            cells.push_back(grid->GetItemText(row, column));
        read.rows.push_back(std::move(cells));
    }
    if (!ValidateLayerPage(read))
        return false;
    values = std::move(read);
    return true;
}

// Reads the controls again even if the sheet has just validated them. A layer number set in
// between survives, since UpdateData starts from values.
void CDlgLayerProperties::OnApply() {
    if (!UpdateData(true))
        return;
    ApplyLayerPage(document, values);
}

// Lays out an empty grid: one title row plus STEP_GRID_ROWS rows for steps, with the titles and
// column count of the purpose. Earlier cell contents are lost, so callers that want steps shown
// must write them afterwards.
void CDlgLayerProperties::BuildStepGrid(int purpose) {
    shownPurpose = purpose;
    const std::size_t titleRow = std::size_t(std::max(purpose, 0));
    const int columns = STEP_COLUMN_TITLE_COUNTS[titleRow];
    grid->clear();
    grid->SetGridSize(STEP_GRID_ROWS + 1, columns, 1, 0);
    grid->SetSingleRowSelection();
    for (int column = 0; column < columns; ++column) {
        grid->SetItemText(0, column, STEP_COLUMN_TITLE_ROWS[titleRow][std::size_t(column)]);
        grid->item(0, column)->setTextAlignment(Qt::AlignCenter);
    }
    for (int row = 0; row <= STEP_GRID_ROWS; ++row)
        grid->setRowHeight(row, 25);
    grid->StretchColumns();
    // Choices belong to column numbers, so those of the previous purpose would otherwise turn up
    // in unrelated columns.
    gridCombos->items.clear();
    // Purpose 0 takes no steps: its cells are read-only and have no choices.
    if (purpose == 0) {
        for (int row = 1; row <= STEP_GRID_ROWS; ++row)
            for (int column = 0; column < columns; ++column)
                grid->SetItemReadOnly(row, column);
        return;
    }
    // The result is indexed by column; a column with an empty list gets no entry in the delegate.
    const auto combos = StepGridCombos(purpose, document.materials, CKORVEXApp::GetDopantNames());
    for (std::size_t column = 0; column < combos.size(); ++column)
        if (!combos[column].empty())
            gridCombos->items[int(column)] = ToStringList(combos[column]);
}

// Lays the grid out for the purpose in the combo and writes that purpose's steps from
// values.record. Text that matches no purpose leaves the grid untouched.
void CDlgLayerProperties::FillStepGrid() {
    const int purpose = FindPurpose(purposeCombo->currentText().toStdString());
    if (purpose < 0)
        return;
    BuildStepGrid(purpose);
    int row = 1;
    for (const StepRow& cells : MaskStepRows(values.record, purpose)) {
        // Steps beyond STEP_GRID_ROWS have no row to go to and are not shown.
        if (row > STEP_GRID_ROWS)
            break;
        for (std::size_t column = 0; column < cells.size(); ++column)
            grid->SetItemText(row, int(column), cells[column]);
        ++row;
    }
}

void CDlgLayerProperties::OnPurposeChanged() {
    // A typed prefix lays the grid out for the item it selects; text that selects none
    // leaves the grid as it is.
    const int purpose = FindPurpose(purposeCombo->currentText().toStdString());
    // Typing that still selects the purpose already shown must not refill the grid, because that
    // would replace edited cells with the rows of the record.
    if (purpose >= 0 && purpose != shownPurpose)
        FillStepGrid();
}

// The choice goes straight into values, as there is no edit for UpdateData to read it from, and
// reaches ApplyLayerPage with the next OnApply. Cancelling gives an invalid colour and changes
// nothing.
void CDlgLayerProperties::OnChangeColour() {
    const QColor chosen = QColorDialog::getColor(ToQColor(values.colour), this, "Color",
                                                 QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid())
        return;
    values.colour = ToColorRef(chosen);
    ShowColour();
}

void CDlgLayerProperties::ShowColour() {
    // Changing a copy of the label's own palette keeps its other colours.
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, ToQColor(values.colour));
    swatch->setPalette(palette);
}

/*
 * Builds the process-step pane as Qt widgets and serves as the form through which the step pane
 * logic reads and writes them. The constructor creates the controls, registers them by id in one
 * map, connects their signals to the handlers and calls InitialUpdate last. The form methods then
 * find a control by its id and act according to its widget class, while the two grids have methods
 * of their own. The pane also opens modeless process-input windows, tracks them through guarded
 * pointers and takes the statement text they send back.
 */
#include "app/views/side_panes.h"

#include "app/dialogs/process_input_dialog.h"
#include "app/model/program_constants.h"
#include "app/model/step_tables.h"
#include "app/views/color_edit.h"
#include "app/widgets/combo_cell_delegate.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>

#include <QTableWidget>
#include <QVBoxLayout>

using namespace stepctl;

namespace {

constexpr int STEP_ROW_HEIGHT = 25;
constexpr int PANE_HEIGHT = 820;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Raised, centred, one colour in every state.
void ColourButton(QPushButton* button, COLORREF colour) {
    // COLORREF keeps red in its lowest byte, so 0x267FFF gives rgb(255, 127, 38). The style sheet
    // names each part twice, and arg fills both places at once.
    button->setStyleSheet(QString("QPushButton { background-color: rgb(%1, %2, %3); border: 2px "
                                  "outset rgb(%1, %2, %3); } QPushButton:pressed { border-style: "
                                  "inset; }")
                              .arg(GetRValue(colour))
                              .arg(GetGValue(colour))
                              .arg(GetBValue(colour)));
}

// A cell that never got an item, or one outside the grid, has a null item and reads as empty text.
std::string CellText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

// A position outside the grid is ignored. A new item is created only where none exists, and the
// grid takes ownership of it.
void SetCellText(QTableWidget* grid, int row, int column, const std::string& text) {
    if (row < 0 || row >= grid->rowCount() || column < 0 || column >= grid->columnCount())
        return;
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(Text(text));
    else
        grid->setItem(row, column, new QTableWidgetItem(Text(text)));
}

} // namespace

// The IStepPaneForm base is constructed after CStepPane, so the constructor of CStepPane may keep
// this reference but must not call through it.
CRightView::CRightView(QWidget* parent, int)
    : QWidget(parent), CStepPane(static_cast<IStepPaneForm&>(*this)) {
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    inner = new QWidget;
    auto* layout = new QVBoxLayout(inner);

    AddControl(LAYER_NUMBER, new QLabel("Layer No.", inner), "label");
    layout->addWidget(controls[LAYER_NUMBER]);
    swatch = new CColorEdit(inner);
    swatch->setFixedWidth(80);
    AddControl(SWATCH, swatch, "edit");
    layout->addWidget(swatch);
    layout->addWidget(new QLabel("Label", inner));
    AddControl(LABEL, new QLineEdit(inner), "edit");
    layout->addWidget(controls[LABEL]);
    layout->addWidget(new QLabel("Purpose:", inner));
    purposeCombo = new QComboBox(inner);
    for (const std::string& purposeText : STEP_PURPOSES)
        purposeCombo->addItem(Text(purposeText));
    AddControl(PURPOSE, purposeCombo, "combo");
    layout->addWidget(purposeCombo);
    CreateStepGrid();
    layout->addWidget(stepGrid);
    CreatePointGrid();
    layout->addWidget(pointGrid);

    auto* geometry = new QGroupBox(inner);
    AddControl(GEOMETRY_GROUP, geometry, "group");
    auto* fields = new QGridLayout(geometry);
    // Indexed by pair, then names or fields, then column. Pair 1, column 0 puts FIELD_NAME_3 in
    // layout row 2 and FIELD_3 below it in row 3.
    const int rows[2][2][2] = {{{FIELD_NAME_1, FIELD_NAME_2}, {FIELD_1, FIELD_2}},
                               {{FIELD_NAME_3, FIELD_NAME_4}, {FIELD_3, FIELD_4}}};
    for (int pair = 0; pair < 2; ++pair)
        for (int column = 0; column < 2; ++column) {
            AddControl(rows[pair][0][column], new QLabel(geometry), "label");
            AddControl(rows[pair][1][column], new QLineEdit(geometry), "edit");
            fields->addWidget(controls[rows[pair][0][column]], pair * 2, column);
            fields->addWidget(controls[rows[pair][1][column]], pair * 2 + 1, column);
        }
    layout->addWidget(geometry);
    auto* angles = new QGroupBox(inner);
    AddControl(ANGLE_GROUP, angles, "group");
    auto* angleFields = new QGridLayout(angles);
    AddControl(BEGIN_NAME, new QLabel("Begin", angles), "label");
    AddControl(END_NAME, new QLabel("End", angles), "label");
    AddControl(BEGIN_ANGLE, new QLineEdit(angles), "edit");
    AddControl(END_ANGLE, new QLineEdit(angles), "edit");
    angleFields->addWidget(controls[BEGIN_NAME], 0, 0);
    angleFields->addWidget(controls[END_NAME], 0, 1);
    angleFields->addWidget(controls[BEGIN_ANGLE], 1, 0);
    angleFields->addWidget(controls[END_ANGLE], 1, 1);
    layout->addWidget(angles);

    auto* save = new QPushButton(" Save layer property", inner);
    ColourButton(save, 0x267FFF);
    AddControl(SAVE, save, "button");
    layout->addWidget(save);
    auto* fabrion = new QPushButton("Fabrion Command", inner);
    ColourButton(fabrion, 0xC5AFFE);
    AddControl(FABRION_COMMAND, fabrion, "button");
    layout->addWidget(fabrion);
    auto* statements = new QPlainTextEdit(inner);
    statements->setReadOnly(true);
    AddControl(STATEMENTS, statements, "edit");
    // The stretch of 1 gives the statements whatever height the other controls leave.
    layout->addWidget(statements, 1);

    // The scroll area becomes the owner of inner, which was created without a parent.
    scroll->setWidget(inner);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // The step grid ends where the preferred width says.
    inner->setFixedSize(GetPreferredWidth() - 3 + layout->contentsMargins().right(), PANE_HEIGHT);

    // Queued, so OnColorSwatch runs from the event loop once the swatch's own code that sent the
    // signal has returned.
    connect(
        swatch, &CColorEdit::DoubleClicked, this, [this]() { OnColorSwatch(); },
        Qt::QueuedConnection);
    // The signal activated comes only from a choice by the user. SetPurpose changes the index in
    // code and so does not call OnPurposeChange.
    connect(purposeCombo, &QComboBox::activated, this, [this]() { OnPurposeChange(); });
    // The focus leaves the label before a click on " Save layer property" arrives.
    connect(static_cast<QLineEdit*>(controls[LABEL]), &QLineEdit::editingFinished, this,
            [this, save]() { OnLabelKillFocus(QApplication::focusWidget() == save); });
    connect(save, &QPushButton::clicked, this, [this]() { OnSaveLayerProperty(); });
    connect(fabrion, &QPushButton::clicked, this, [this]() { OnFabrionCommand(); });
    // Has to stay last: whatever it does through the form needs the controls map, the combo box
    // and both grids in place.
    InitialUpdate();
}

// Registers the control for Control, GetText, SetText and ShowControl; placing it in a layout is
// left to the caller. An id used twice would leave only the later widget reachable.
void CRightView::AddControl(int id, QWidget* widget, const char* kind) {
    widget->setObjectName(QString("%1%2").arg(kind).arg(id));
    widget->setProperty("controlId", id);
    controls[id] = widget;
}

void CRightView::CreateStepGrid() {
    stepGrid = new QTableWidget(STEP_GRID_ROWS, 3, inner);
    AddControl(STEP_GRID, stepGrid, "grid");
    stepGrid->verticalHeader()->hide();
    stepGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    stepGrid->verticalHeader()->setDefaultSectionSize(STEP_ROW_HEIGHT);
    stepGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    stepGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    stepGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    stepGrid->setDragEnabled(false);
    // SetupStepGrid casts the grid's delegate to this class without a check, so it must be
    // installed before the call below and not be replaced by another kind.
    stepGrid->setItemDelegate(new CComboCellDelegate(stepGrid));
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    stepGrid->setFixedHeight(101 + scrollBar + stepGrid->horizontalHeader()->sizeHint().height());
    // Lays the grid out for purpose 0, so the width summed next is that of "general". Later calls
    // with another purpose leave stepGridWidth as it is, and the pane keeps its width.
    SetupStepGrid(0, {{}, {}, {}});
    stepGridWidth = 2 * stepGrid->frameWidth() + scrollBar;
    for (int column = 0; column < stepGrid->columnCount(); ++column)
        stepGridWidth += stepGrid->columnWidth(column);
}

void CRightView::CreatePointGrid() {
    pointGrid = new QTableWidget(0, int(POINT_GRID_TITLES.size()), inner);
    AddControl(POINT_GRID, pointGrid, "grid");
    QStringList titles;
    for (const std::string& title : POINT_GRID_TITLES)
        titles << Text(title);
    pointGrid->setHorizontalHeaderLabels(titles);
    pointGrid->verticalHeader()->hide();
    pointGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    pointGrid->setDragEnabled(false);
    pointGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    for (int column : {1, 2})
        pointGrid->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
    pointGrid->setFixedHeight(240);
    // Goes through the common method so that the first 100 rows get their numbers too.
    SetPointRowCount(100);
}

// Valid only after CreateStepGrid has measured the grid. The constructor takes the 3 off again and
// adds the right margin, which makes inner as wide as the grid plus both margins.
int CRightView::GetPreferredWidth() const {
    return inner->layout()->contentsMargins().left() + stepGridWidth + 3;
}

QWidget* CRightView::Control(int id) const {
    const auto found = controls.find(id);
    return found == controls.end() ? nullptr : found->second;
}

// Does nothing without a document. A window that was closed but still exists is not visible, so it
// does not match in the search and a new one is made.
void CRightView::OpenProcessInput(int layer) {
    if (!GetDocument())
        return;
    // Windows deleted meanwhile have turned their pointers null. Dropping these first lets the
    // loop below use each pointer without a check.
    std::erase_if(processInputs, [](const QPointer<CDlg3DInputs>& open) { return open.isNull(); });
    // One window edits one layer's list: a second press brings it forward.
    for (const QPointer<CDlg3DInputs>& open : processInputs)
        if (open->isVisible() && open->GetLayerNumber() == layer && open->IsPerLayer()) {
            // Raising alone would leave a minimized window minimized.
            if (open->isMinimized())
                open->showNormal();
            open->raise();
            open->activateWindow();
            return;
        }
    auto* page = new CDlg3DInputs(*GetDocument(), CDlg3DInputs::CAPTION_LAYER);
    // The mode and the layer are set before the window is shown; the search above later recognises
    // it by the same layer number and per-layer flag.
    page->SetPerLayer(1);
    page->SetModeless(1);
    page->SetLayerNumber(layer);
    connect(page, &CDlg3DInputs::StatementsChanged, this, &CRightView::SetStatementText,
            Qt::QueuedConnection);
    // The window belongs to no other: it goes with the pane at the latest.
    connect(this, &QObject::destroyed, page, &QObject::deleteLater);
    processInputs.emplace_back(page);
    page->ShowModeless();
}

// Skips windows that are already gone. Clearing the list only forgets the pointers: a window that
// outlives its closing is still deleted with the pane.
void CRightView::CloseProcessInputWindows() {
    for (const QPointer<CDlg3DInputs>& page : processInputs)
        if (page)
            page->close();
    processInputs.clear();
}

// --- IStepPaneForm ---

std::string CRightView::GetText(int id) const {
    // An unknown id gives null, which every qobject_cast passes on as null, so the result is empty
    // text. The purpose combo box matches none of the classes and reads as empty too.
    const QWidget* control = Control(id);
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text().toStdString();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text().toStdString();
    if (const auto* group = qobject_cast<const QGroupBox*>(control))
        return group->title().toStdString();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(control))
        return text->toPlainText().toStdString();
    return {};
}

void CRightView::SetText(int id, const std::string& text) {
    QWidget* control = Control(id);
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(Text(text));
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(Text(text));
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(Text(text));
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->setPlainText(Text(text));
}

void CRightView::ShowControl(int id, bool show) {
    if (QWidget* control = Control(id))
        control->setVisible(show);
}

// The index follows the order of STEP_PURPOSES, from which the combo box was filled, and is -1
// when nothing is selected.
int CRightView::GetPurpose() const {
    return purposeCombo->currentIndex();
}

void CRightView::SetPurpose(int index) {
    purposeCombo->setCurrentIndex(index);
}

void CRightView::SetSwatchColour(COLORREF colour) {
    swatch->SetBkColor(colour);
}

// Rebuilds the grid for a purpose and drops all cell texts, so callers must fill the cells
// afterwards. The purpose indexes the title tables unchecked and must be a valid one, not the -1
// of an empty selection.
void CRightView::SetupStepGrid(int purpose, const std::vector<std::vector<std::string>>& combos) {
    const int count = STEP_COLUMN_TITLE_COUNTS[std::size_t(purpose)];
    stepGrid->clearContents();
    stepGrid->setColumnCount(count);
    auto* delegate = static_cast<CComboCellDelegate*>(stepGrid->itemDelegate());
    // Lists are kept by column number, so those of the previous purpose would otherwise show up in
    // the new columns.
    delegate->items.clear();
    QStringList titles;
    for (int column = 0; column < count; ++column) {
        const QString title =
            Text(STEP_COLUMN_TITLE_ROWS[std::size_t(purpose)][std::size_t(column)]);
        titles << title;
        // Each column as wide as its title.
        stepGrid->setColumnWidth(
            column, stepGrid->horizontalHeader()->fontMetrics().horizontalAdvance(title) + 12);
        // The lists may be fewer than the columns; a column with a missing or empty list gets no
        // entry in the delegate.
        if (std::size_t(column) < combos.size() && !combos[std::size_t(column)].empty()) {
            QStringList items;
            for (const std::string& item : combos[std::size_t(column)])
                items << Text(item);
            delegate->items[column] = items;
        }
    }
    stepGrid->setHorizontalHeaderLabels(titles);
    // "general" shows its steps only.
    stepGrid->setEditTriggers(purpose == 0 ? QAbstractItemView::NoEditTriggers
                                           : QAbstractItemView::AllEditTriggers);
}

// The form counts rows from 1 and columns from 0, the table counts both from 0: row 1 here is
// table row 0. Row 0 becomes -1, which reads as empty text and is ignored on writing. The point
// grid's methods do the same.
std::string CRightView::GetStepCell(int row, int column) const {
    return CellText(stepGrid, row - 1, column);
}

void CRightView::SetStepCell(int row, int column, const std::string& text) {
    SetCellText(stepGrid, row - 1, column, text);
}

int CRightView::GetPointRowCount() const {
    return pointGrid->rowCount();
}

void CRightView::SetPointRowCount(int rows) {
    const int before = pointGrid->rowCount();
    pointGrid->setRowCount(rows);
    // Only added rows get a number, so existing ones keep their contents: growing from 100 to 103
    // numbers the new rows 101 to 103. When the count shrinks, the loop does not run.
    for (int row = before; row < rows; ++row) {
        auto* number = new QTableWidgetItem(QString::number(row + 1));
        // Enabled alone, without the editable or selectable flag, keeps the user from changing the
        // row number.
        number->setFlags(Qt::ItemIsEnabled);
        pointGrid->setItem(row, 0, number);
    }
}

std::string CRightView::GetPointCell(int row, int column) const {
    return CellText(pointGrid, row - 1, column);
}

void CRightView::SetPointCell(int row, int column, const std::string& text) {
    SetCellText(pointGrid, row - 1, column, text);
}

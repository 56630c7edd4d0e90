/*
 * Edits a list of process statements, as a page of a property sheet or as a window of its own.
 * LoadProcessSteps fills `list`, RefreshStepGrid shows it one statement a row, and
 * ReadStepsFromGrid rebuilds it from the row texts, which the user may also edit by hand. Adding a
 * step therefore reads the grid first, appends to the list and then refreshes. OnApply commits the
 * list: the sheet page stores its rows directly, while the separate window first merges its edits
 * with what the document holds by then. A second, read-only dialog shows the input text made from
 * the document.
 */
#include "app/dialogs/process_input_dialog.h"

#include "app/dialogs/dialog_buttons.h"
#include "app/dialogs/grid_ctrl.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/model/step_tables.h"
#include "app/widgets/combo_cell_delegate.h"
#include "platform/message_box.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Zentri::Command;

namespace {

constexpr int TEMPLATE_COUNT = 5;
// CreateControls stores the grids by position in this array, while OnAdd finds them by int(kind).
// The order here must therefore equal the numeric order of StepTemplateKind, or "Add" would read
// another template's grid.
constexpr StepTemplateKind TEMPLATE_KINDS[TEMPLATE_COUNT] = {
    StepTemplateKind::Deposit, StepTemplateKind::Implant, StepTemplateKind::Diffuse,
    StepTemplateKind::Etch, StepTemplateKind::InterfaceLabel};
// The placeholder and "Add" button ids of the template grids, in the order above.
constexpr int TEMPLATE_GRID_IDS[TEMPLATE_COUNT] = {1043, 1044, 1048, 1050, 1051};
constexpr int TEMPLATE_ADD_IDS[TEMPLATE_COUNT] = {1046, 1047, 1007, 1008, 1009};

// table[0] holds the titles and table[1] the default values; they become grid rows 0 and 1, the
// two rows that OnAdd reads back.
template <std::size_t Columns>
void FillTemplate(CGridCtrl* grid, const StepTemplate<Columns>& table) {
    grid->SetGridSize(2, int(Columns), 1, 1);
    for (std::size_t column = 0; column < Columns; ++column) {
        grid->SetItemText(0, int(column), table[0][column]);
        grid->SetItemText(1, int(column), table[1][column]);
    }
}

// The empty first entry lets the user choose no material: one text gives a list of two entries.
QStringList WithEmptyEntry(const std::vector<std::string>& texts) {
    QStringList list{QString()};
    for (const std::string& text : texts)
        list << QString::fromStdString(text);
    return list;
}

QStringList ToStringList(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts)
        list << QString::fromStdString(text);
    return list;
}

// A free function, because the caption is needed for the base class before the page itself is
// constructed.
QString CaptionOf(int captionId) {
    return captionId == CDlg3DInputs::CAPTION_BEFORE_LAYER1 ? "Fabrion command(Before layer1)"
                                                            : "Fabrion command";
}

} // namespace

CDlg3DInputs::CDlg3DInputs(CKORVEXDoc& document, int captionId)
    : CMyPropertyPage(CaptionOf(captionId)), document(document) {
    setObjectName("page139");
}

CGridCtrl* CDlg3DInputs::MakeTemplateGrid(StepTemplateKind kind) {
    auto* grid = new CGridCtrl(this);
    // setItemDelegate does not take ownership, so the grid is made the parent that deletes the
    // delegate.
    auto* combos = new CComboCellDelegate(grid);
    grid->setItemDelegate(combos);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    // The names are copied when the grid is made, so materials added to the document later do not
    // appear in an open page.
    const QStringList materials = WithEmptyEntry(document.materials);
    switch (kind) {
    case StepTemplateKind::Deposit:
        FillTemplate(grid, DEPOSIT_DEFAULTS);
        // The index of `items` is the grid column whose cell offers the choices, so it must follow
        // the column order of the defaults table.
        combos->items[1] = materials;
        combos->items[3] = ToStringList(CKORVEXApp::GetDopantNames());
        break;
    case StepTemplateKind::Implant:
        FillTemplate(grid, IMPLANT_DEFAULTS);
        combos->items[1] = ToStringList(CKORVEXApp::GetDopantNames());
        break;
    case StepTemplateKind::Diffuse:
        FillTemplate(grid, DIFFUSE_DEFAULTS);
        break;
    case StepTemplateKind::Etch:
        FillTemplate(grid, ETCH_ALL_DEFAULTS);
        combos->items[1] = materials;
        // Replaces the value that FillTemplate has just written, so it must come after that call.
        grid->SetItemText(1, 1, "photoresist");
        break;
    case StepTemplateKind::InterfaceLabel:
        FillTemplate(grid, INTERFACE_LABEL_DEFAULTS);
        combos->items[1] = materials;
        combos->items[2] = materials;
        break;
    }
    grid->StretchColumns();
    grid->setRowHeight(1, 24);
    // Room for two rows of 24 pixels and the frame above and below: 48 plus 2 is 50 for a frame 1
    // pixel wide.
    grid->setFixedHeight(2 * 24 + 2 * grid->frameWidth());
    return grid;
}

// The layout rows count up from TEMPLATE_COUNT: templates in rows 0 to 4, the free command in 5,
// the statements in 6, the hint in 7 and the buttons in 8.
void CDlg3DInputs::CreateControls() {
    auto* layout = new QGridLayout(this);
    for (int index = 0; index < TEMPLATE_COUNT; ++index) {
        CGridCtrl* grid = MakeTemplateGrid(TEMPLATE_KINDS[index]);
        grid->setObjectName(QString("grid%1").arg(TEMPLATE_GRID_IDS[index]));
        templateGrids[index] = grid;
        auto* add = new QPushButton("Add", this);
        add->setObjectName(QString("button%1").arg(TEMPLATE_ADD_IDS[index]));
        // `index` is captured by value, as the loop variable is gone by the time the button is
        // clicked.
        connect(add, &QPushButton::clicked, this,
                [this, index]() { OnAdd(TEMPLATE_KINDS[index]); });
        layout->addWidget(grid, index, 0);
        layout->addWidget(add, index, 1);
    }
    auto* otherGroup = new QGroupBox("Other command", this);
    otherEdit = new QLineEdit(this);
    otherEdit->setObjectName("edit1121");
    auto* addOther = new QPushButton("Add", this);
    addOther->setObjectName("button1122");
    connect(addOther, &QPushButton::clicked, this, &CDlg3DInputs::OnAddOther);
    auto* otherRow = new QHBoxLayout(otherGroup);
    otherRow->addWidget(otherEdit);
    layout->addWidget(otherGroup, TEMPLATE_COUNT, 0);
    layout->addWidget(addOther, TEMPLATE_COUNT, 1);

    statementGrid = new CGridCtrl(this);
    statementGrid->setObjectName("grid1049");
    statementGrid->SetGridSize(STATEMENT_GRID_ROWS, 1, 0, 0);
    statementGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    statementGrid->StretchColumns();
    layout->addWidget(statementGrid, TEMPLATE_COUNT + 1, 0, 1, 2);
    // Only the statement grid takes the extra height when the page grows.
    layout->setRowStretch(TEMPLATE_COUNT + 1, 1);
    layout->addWidget(new QLabel("Hint:use pop menu to delete or adjust and use shift+up or shift "
                                 "+ down to adjust command sequence. ",
                                 this),
                      TEMPLATE_COUNT + 2, 0, 1, 2);
    auto* preview = new QPushButton("Input Preview", this);
    preview->setObjectName("button32969");
    connect(preview, &QPushButton::clicked, this, &CDlg3DInputs::OnInputPreview);
    beforeMaskStep = new QCheckBox("before mask layer step", this);
    beforeMaskStep->setObjectName("check1111");
    // Though hidden, the box still carries checkValue: UpdateData copies it both ways and
    // ReadStepsFromRows receives the result.
    beforeMaskStep->hide();
    okButton = new QPushButton("OK", this);
    okButton->setObjectName("button1");
    // OnInitDialog shows this button again when the page is a window of its own; in the sheet, the
    // sheet's OK does the work.
    okButton->hide();
    // The window made by ShowModeless is deleted when it closes, so close() must stay the last
    // step.
    connect(okButton, &QPushButton::clicked, this, [this]() {
        OnApply();
        close();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(preview);
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    layout->addLayout(buttons, TEMPLATE_COUNT + 3, 0, 1, 2);
}

// layerNumber, perLayer and modeless must be set before this runs, as they choose the list and the
// OK button. loadedRows keeps the texts as first shown, from which OnApply later tells what this
// window has changed.
void CDlg3DInputs::OnInitDialog() {
    list = LoadProcessSteps(document, layerNumber, perLayer != 0);
    loadedRows = ShownStepTexts(list);
    RefreshStepGrid();
    okButton->setVisible(modeless != 0);
}

// `modeless` must be set before Make(), so that it already holds when the page is initialised and
// the OK button and the signal of RefreshStepGrid depend on it. As closing deletes the object, it
// must have been created with new.
void CDlg3DInputs::ShowModeless() {
    modeless = 1;
    setParent(nullptr, Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    Make();
    // At least 640 by 760 pixels, more if the contents ask for it.
    resize(sizeHint().expandedTo(QSize(640, 760)));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centres the window: on a screen 1920 wide that begins at 0, a window 640 wide starts at
        // (1920 - 640) / 2 = 640.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    show();
    // Each layer's window says whose list it edits: several may be open at once.
    setWindowTitle(perLayer ? QString("Fabrion command - layer %1").arg(layerNumber) : Caption());
}

// Carries only the check mark and always succeeds; the statements travel through ReadStepsFromGrid
// and RefreshStepGrid.
bool CDlg3DInputs::UpdateData(bool save) {
    if (save)
        checkValue = beforeMaskStep->isChecked() ? 1 : 0;
    else
        beforeMaskStep->setChecked(checkValue != 0);
    return true;
}

void CDlg3DInputs::OnApply() {
    if (!UpdateData(true))
        return;
    // In the layer property sheet the sheet's OK records the change with its other pages.
    if (!modeless) {
        // The grid is read first because rows edited by hand are not yet in `list`.
        ReadStepsFromGrid();
        CommitProcessSteps(document, layerNumber, perLayer != 0, list);
        return;
    }
    // The list may have changed since this window read it: what was confirmed meanwhile
    // (the layer sheet, Undo) stays, with this window's edits made on it.
    ReadStepsFromRows(
        MergeWithStoredSteps(document, layerNumber, perLayer != 0, loadedRows, GridRows()),
        checkValue, list);
    // After a commit that returns true, the merged texts become the new starting point. Otherwise
    // the next apply would count the same edits again, and the grid would not show rows that came
    // in through the merge.
    if (CommitProcessStepsAsEdit(document, layerNumber, perLayer != 0, list)) {
        loadedRows = ShownStepTexts(list);
        RefreshStepGrid();
    }
}

// Empty rows are kept, so position n in the result is grid row n.
std::vector<std::string> CDlg3DInputs::GridRows() const {
    std::vector<std::string> rows;
    for (int row = 0; row < statementGrid->rowCount(); ++row)
        rows.push_back(statementGrid->GetItemText(row, 0));
    return rows;
}

// Rebuilds `list` from the texts on screen. checkValue goes in too, which is why OnAdd, OnAddOther
// and OnApply call UpdateData(true) before it.
void CDlg3DInputs::ReadStepsFromGrid() {
    ReadStepsFromRows(GridRows(), checkValue, list);
}

// Rewrites the whole grid from `list`, so hand edits not yet read by ReadStepsFromGrid would be
// lost.
void CDlg3DInputs::RefreshStepGrid() {
    // One empty row at least below the statements, so the list can always grow.
    statementGrid->setRowCount(std::max(STATEMENT_GRID_ROWS, int(list.steps.size()) + 1));
    // Blanking every row first removes statements left over from a longer list.
    for (int row = 0; row < statementGrid->rowCount(); ++row)
        statementGrid->SetItemText(row, 0, "");
    joinedText.clear();
    for (std::size_t index = 0; index < list.steps.size(); ++index) {
        // An empty pointer in the list keeps its row and shows as an empty text.
        const std::string text = list.steps[index] ? ShownStepText(*list.steps[index]) : "";
        statementGrid->SetItemText(int(index), 0, text);
        joinedText += text + "\r\n";
    }
    UpdateData(false);
    // Only the separate window reports its statements, as one text with CR LF after each.
    if (modeless)
        emit StatementsChanged(QString::fromStdString(joinedText));
}

// Saves the check mark and the hand edits first, because RefreshStepGrid overwrites both from the
// stored state. The titles go along with the values, so that each value can be matched to its
// column.
void CDlg3DInputs::OnAdd(StepTemplateKind kind) {
    UpdateData(true);
    ReadStepsFromGrid();
    CGridCtrl* grid = templateGrids[int(kind)];
    std::vector<std::string> titles, values;
    for (int column = 0; column < grid->columnCount(); ++column) {
        titles.push_back(grid->GetItemText(0, column));
        values.push_back(grid->GetItemText(1, column));
    }
    // When no step can be built, nothing is appended and the grid stays as the user left it.
    if (C3DInput* step = BuildTemplateStep(kind, titles, values)) {
        list.steps.push_back(step);
        RefreshStepGrid();
    }
}

// Same order as in OnAdd, but the step is parsed from the free text and is appended in every case.
void CDlg3DInputs::OnAddOther() {
    UpdateData(true);
    ReadStepsFromGrid();
    auto* step = new C3DInputOther;
    step->Parse(otherEdit->text().toStdString());
    list.steps.push_back(step);
    RefreshStepGrid();
}

void CDlg3DInputs::OnDelete() {
    const QList<QTableWidgetSelectionRange> ranges = statementGrid->selectedRanges();
    if (ranges.isEmpty())
        return;
    // The grid allows a single selection, so the first range is the whole of it.
    const QTableWidgetSelectionRange range = ranges.front();
    // Rows past the end of the list have no step to delete, so no question is asked for them.
    if (range.topRow() < 0 || range.topRow() >= int(list.steps.size()))
        return;
    if (platform::ShowMessage("This operation will delete the selected command, sure?",
                              platform::MessageKind::YesNo) != platform::IDYES)
        return;
    // The row is blanked rather than removed, so the rows below keep their places; `list` then
    // follows from the grid.
    for (int row = range.topRow(); row <= range.bottomRow(); ++row)
        statementGrid->SetItemText(row, 0, "");
    ReadStepsFromGrid();
}

void CDlg3DInputs::OnDeleteAll() {
    if (list.steps.empty())
        return;
    if (platform::ShowMessage("This operation will delete all the command,sure?",
                              platform::MessageKind::YesNo) != platform::IDYES)
        return;
    // List and grid must both be emptied: texts left in the grid would return as steps at the next
    // ReadStepsFromGrid.
    list.Clear();
    for (int row = 0; row < statementGrid->rowCount(); ++row)
        statementGrid->SetItemText(row, 0, "");
}

void CDlg3DInputs::OnUp() {
    MoveSelection(true);
}

void CDlg3DInputs::OnDown() {
    MoveSelection(false);
}

// Moves the text in the grid only; `list` takes over the new order when the grid is next read, at
// the latest in OnApply.
void CDlg3DInputs::MoveSelection(bool up) {
    const QList<QTableWidgetSelectionRange> ranges = statementGrid->selectedRanges();
    if (ranges.isEmpty())
        return;
    const int row = ranges.front().topRow();
    std::vector<std::string> rows;
    for (int index = 0; index < statementGrid->rowCount(); ++index)
        rows.push_back(statementGrid->GetItemText(index, 0));
    if (!MoveStepRow(rows, row, up))
        return;
    // Only two rows can differ after the move, so only they are written: moving row 3 up rewrites
    // rows 3 and 2.
    const int target = up ? row - 1 : row + 1;
    statementGrid->SetItemText(row, 0, rows[std::size_t(row)]);
    statementGrid->SetItemText(target, 0, rows[std::size_t(target)]);
    // The selection goes along with the statement, so repeated Shift+Up keeps moving the same one.
    statementGrid->setCurrentCell(target, 0);
}

void CDlg3DInputs::OnInputPreview() {
    // The text is made from the document, so rows edited here since the last apply are not in it.
    CDlgInPutPreview preview(nullptr, ReadInputPreview(document));
    preview.exec();
}

void CDlg3DInputs::ShowContextMenu(const QPoint& globalPosition) {
    QMenu menu(this);
    // "Delete all" stays enabled even for an empty list, where OnDeleteAll simply returns.
    const bool any = !list.steps.empty();
    menu.addAction("Delete", this, &CDlg3DInputs::OnDelete)->setEnabled(any);
    menu.addAction("Delete all", this, &CDlg3DInputs::OnDeleteAll);
    menu.addSeparator();
    menu.addAction("Up", this, &CDlg3DInputs::OnUp)->setEnabled(any);
    menu.addAction("Down", this, &CDlg3DInputs::OnDown)->setEnabled(any);
    menu.exec(globalPosition);
}

// Keys are caught on the grid and mouse events on its viewport, which is where Qt delivers them.
bool CDlg3DInputs::eventFilter(QObject* watched, QEvent* event) {
    const bool onGrid = statementGrid && watched == statementGrid;
    const bool onCells = statementGrid && watched == statementGrid->viewport();
    if (onGrid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            OnDelete();
        } else if (key->modifiers() & Qt::ShiftModifier) {
            if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
                MoveSelection(key->key() == Qt::Key_Up);
                // The key is consumed here, as the table would otherwise handle the arrow too and
                // change the selection again.
                return true;
            }
        }
    }
    if (onCells && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        int row = 0, column = 0;
        // The press selects the cell under the pointer, so the menu opened on release acts on that
        // row. Outside the cells the selection stays as it was.
        if (mouse->button() == Qt::RightButton &&
            statementGrid->CellAt(mouse->position().toPoint(), row, column))
            statementGrid->setCurrentCell(row, column);
    }
    if (onCells && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        ShowContextMenu(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    }
    return CMyPropertyPage::eventFilter(watched, event);
}

CDlgInPutPreview::CDlgInPutPreview(QWidget* parent, const std::string& text) : QDialog(parent) {
    setWindowTitle("Input Preview");
    setObjectName("dialog267");
    edit = new QPlainTextEdit(this);
    edit->setObjectName("edit32970");
    edit->setReadOnly(true);
    // Each line of the input stays on one line, and long ones scroll sideways.
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setPlainText(QString::fromStdString(text));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit);
    layout->addWidget(DialogButtons(this));
    resize(600, 480);
}

// Enter is swallowed because QDialog would press its default button and close the preview. Other
// keys pass on, so Escape still closes it.
void CDlgInPutPreview::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

/*
 * Keeps a list of cut positions that the user edits row by row or fills from multiple cuts.
 * UpdateData carries data between the list and `values`; a handler that changes values.addCuts
 * saves the list first and loads it again afterwards, because a load rebuilds every row. The two
 * panels hold one record each and emit `requested`, and the page reads the record while that
 * signal runs. Accepted records go into multipleCuts or densifiedBlocks, and `entries` ties each
 * grid row to one of them by kind and index.
 */
#include "app/dialogs/add_cut_page.h"
#include "app/dialogs/dialog_buttons.h"

#include "app/dialogs/cut_file_pages.h"
#include "app/dialogs/grid_ctrl.h"
#include "app/dialogs/line_edit_fields.h"
#include "app/document/cutfile/cut_file.h"
#include "app/document/cutfile/multiple_cuts.h"
#include "app/document/cutfile/number_text.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/editing/mesh_block_check.h"
#include "app/editing/mesh_dialog_rules.h"
#include "app/model/field_number.h"
#include "app/model/program_constants.h"
#include "platform/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Six significant digits without trailing zeros: 2.50 gives "2.5" and 0.1234567 gives "0.123457".
// The panel of a mesh block and its grid row both use it, so they show a number alike.
std::string G(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A panel's labelled edits, each a direct child of the panel.
void AddEdits(QWidget* panel, QLineEdit* (&edits)[5], const int (&ids)[5],
              const char* const (&labels)[5]) {
    // Passing the panel to the layout installs it there. The panel constructors rely on this when
    // they cast layout() to a grid and put their button in row 5, just below the edits in rows 0
    // to 4.
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int k = 0; k < 5; ++k) {
        edits[k] = MakeEdit(panel, ids[k]);
        layout->addWidget(new QLabel(labels[k], panel), k, 0);
        layout->addWidget(edits[k], k, 1);
    }
}

} // namespace

// --- Edit add cut ---

CDlgEditAddCut::CDlgEditAddCut(const QString& text, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Edit add cut");
    setObjectName("dialog136");
    edit = MakeEdit(this, 1030, "add cut position (um)");
    edit->setText(text);
    auto* buttons = DialogButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit);
    layout->addWidget(buttons);
}

QString CDlgEditAddCut::GetText() const {
    // The same trimming as in accept, so the text handed out is the one that was checked.
    return edit->text().trimmed();
}

void CDlgEditAddCut::accept() {
    const std::string text = edit->text().trimmed().toStdString();
    // An empty text is let through here on purpose of the list, which skips such a line; the
    // number check applies to what is left after trimming.
    if (!text.empty() && !ReadCutPosition(text)) {
        RefuseField(edit, "Please enter a number.");
        return;
    }
    // The project file keeps a cut position with six significant digits.
    if (const std::string kept = KeptNumberProblem(text); !kept.empty()) {
        RefuseField(edit, kept);
        return;
    }
    QDialog::accept();
}

// --- the two panels ---

CDlgMultipleCuts::CDlgMultipleCuts(QWidget* parent) : QWidget(parent) {
    setObjectName("dialog247");
    AddEdits(this, edits, {1182, 1061, 1134, 1119, 1120},
             {"from", "to", "number of mesh points:", "shift of the center point:",
              "ratio=delta_next / delta_previous"});
    button = new QPushButton("Add ", this);
    button->setObjectName("button1205");
    static_cast<QGridLayout*>(layout())->addWidget(button, 5, 1);
    connect(button, &QPushButton::clicked, this, &CDlgMultipleCuts::OnButton);
    // Passes the panel's own member, which is why SetRecord compares addresses before it copies.
    SetRecord(record);
}

void CDlgMultipleCuts::SetRecord(const CMultipleCut& source) {
    if (&source != &record)
        record = source;
    // The order of these fields is the order of `edits`: from, to, mesh points, shift, ratio.
    // OnButton reads the edits back through the same order, so the two arrays must change
    // together.
    const std::string* fields[] = {&record.from, &record.to, &record.meshCount, &record.shift,
                                   &record.ratio};
    for (int k = 0; k < 5; ++k)
        edits[k]->setText(Q(*fields[k]));
}

// The mode is kept until the next call and sent along with `requested`, so the button's text and
// what the page does on a press stay in step.
void CDlgMultipleCuts::SetMode(int value) {
    mode = value;
    button->setText(mode == 0 ? "Add" : "Modify");
}

void CDlgMultipleCuts::Refuse(const std::string& field, const std::string& message) {
    // These names are compared with the field name from MultipleCutProblem and must match it
    // letter for letter. They differ from the captions on screen, which carry colons and a longer
    // text for the ratio. A name that matches none moves no focus, but the message is still shown.
    const char* names[] = {"from", "to", "number of mesh points", "shift of the center point",
                           "ratio"};
    for (int k = 0; k < 5; ++k)
        if (field == names[k]) {
            // Focus and selection are set before the message box opens, so the refused text is
            // ready to be typed over once the box is closed.
            edits[k]->setFocus();
            edits[k]->selectAll();
        }
    platform::ShowMessage(message);
}

// Copies the five texts into the record as typed, without a check, and then tells the page. The
// page fetches the record through GetRecord inside the signal and does the checking there, so the
// copy has to come first.
void CDlgMultipleCuts::OnButton() {
    std::string* fields[] = {&record.from, &record.to, &record.meshCount, &record.shift,
                             &record.ratio};
    for (int k = 0; k < 5; ++k)
        *fields[k] = edits[k]->text().toStdString();
    // A slot may call SetMode while the signal runs, so the mode of the press is taken beforehand.
    const int pressedIn = mode;
    emit requested(pressedIn);
    SetMode(0);
}

CDlgLocallyDensifiedMesh::CDlgLocallyDensifiedMesh(QWidget* parent) : QWidget(parent) {
    setObjectName("dialog248");
    AddEdits(this, edits, {1182, 1061, 1134, 1119, 1120},
             {"from", "to", "Mesh points",
              "Mininum_over_maximum mesh spacing ratio ? (0.2, 0.3, 0.4, ...)",
              "z-locations to densify mesh ? (one or more numbers separated by space)"});
    button = new QPushButton("Add ", this);
    button->setObjectName("button1205");
    static_cast<QGridLayout*>(layout())->addWidget(button, 5, 1);
    connect(button, &QPushButton::clicked, this, &CDlgLocallyDensifiedMesh::OnButton);
    SetRecord(block);
}

// Takes over a record and shows it. Two of the numbers are kept as doubles and go through G; the
// other three are texts and appear exactly as stored.
void CDlgLocallyDensifiedMesh::SetRecord(const CMeshBlock& source) {
    if (&source != &block)
        block = source;
    edits[0]->setText(Q(G(block.from)));
    edits[1]->setText(Q(G(block.to)));
    edits[2]->setText(Q(block.texts[CMeshBlock::MESH_POINT_X]));
    edits[3]->setText(Q(block.texts[CMeshBlock::MESH_RATIO_X]));
    edits[4]->setText(Q(block.texts[CMeshBlock::DENSIFY_Y]));
}

void CDlgLocallyDensifiedMesh::SetMode(int value) {
    mode = value;
    button->setText(mode == 0 ? "New" : "Modify");
}

void CDlgLocallyDensifiedMesh::OnButton() {
    // The typed texts go into a copy of the block, so a refusal leaves the stored block untouched.
    // Starting from the current block also carries over its other members, which have no edit
    // here.
    CMeshBlock typed = block;
    typed.texts[CMeshBlock::MESH_POINT_X] = edits[2]->text().toStdString();
    typed.texts[CMeshBlock::MESH_RATIO_X] = edits[3]->text().toStdString();
    typed.texts[CMeshBlock::DENSIFY_Y] = edits[4]->text().toStdString();
    const std::string from = edits[0]->text().toStdString();
    const std::string to = edits[1]->text().toStdString();
    // A text varnel2d would refuse or read otherwise stays on screen, with the reason.
    if (const auto problem = CheckDensifiedMeshPanel(from, to, typed)) {
        platform::ShowMessage(FieldMessage(problem->message, problem->field));
        // Leads from the slot named by the check to the index of its edit. at() throws for a key
        // that is absent, so a further slot reported by CheckDensifiedMeshPanel needs its own row
        // here.
        const std::map<int, int> editOf = {{FROM_FIELD, 0},
                                           {TO_FIELD, 1},
                                           {CMeshBlock::MESH_POINT_X, 2},
                                           {CMeshBlock::MESH_RATIO_X, 3},
                                           {CMeshBlock::DENSIFY_Y, 4}};
        edits[editOf.at(problem->slot)]->setFocus();
        return;
    }
    block = typed;
    // atof reports no error and gives 0 for a text that is no number, so the ends are converted
    // after the panel check has let them through.
    block.from = std::atof(from.c_str());
    block.to = std::atof(to.c_str());
    const int pressedIn = mode;
    emit requested(pressedIn);
    SetMode(0);
}

// --- the page ---

CProPageTopView::CProPageTopView(CKORVEXApp& app, CAddCutPageValues& values, CCutFile& sheetCopy)
    : CMyPropertyPage("Add Cut"), values(values), sheetCopy(sheetCopy), app(app) {}

void CProPageTopView::CreateControls() {
    auto* layout = new QGridLayout(this);
    direction = new QComboBox(this);
    direction->setObjectName("combo1017");
    direction->setEditable(true);
    direction->addItems({"x", "y"});
    // `activated` comes from a choice by the user and not from setEditText, so loading the page
    // through UpdateData does not run OnDirectionChosen.
    connect(direction, qOverload<int>(&QComboBox::activated), this,
            &CProPageTopView::OnDirectionChosen);
    TrackTyping(direction);
    list = new QListWidget(this);
    list->setObjectName("list1009");
    addWithMouse = new QCheckBox("add cut with mouse", this);
    addWithMouse->setObjectName("check1008");
    auto* edit = new QPushButton("Edit cut", this);
    edit->setObjectName("button1029");
    // The button stays connected but hidden; a double click on the list reaches the same
    // EditPosition, as the hint below the list says.
    edit->hide();
    connect(edit, &QPushButton::clicked, this, &CProPageTopView::EditPosition);
    auto* remove = new QPushButton("Delete cut", this);
    remove->setObjectName("button1006");
    connect(remove, &QPushButton::clicked, this, &CProPageTopView::DeletePosition);
    auto* removeAll = new QPushButton("Delete all", this);
    removeAll->setObjectName("button1041");
    connect(removeAll, &QPushButton::clicked, this, &CProPageTopView::DeleteAllPositions);
    grid = new CGridCtrl(this);
    grid->setObjectName("grid1204");
    grid->hide();
    connect(grid, &QTableWidget::cellDoubleClicked, this, &CProPageTopView::OnGridDoubleClick);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, &CProPageTopView::OnGridContextMenu);
    multipleCutChoice = new QRadioButton("Multiple cuts", this);
    multipleCutChoice->setObjectName("radio1211");
    multipleCutChoice->hide();
    densifiedChoice = new QRadioButton("Locally densified mesh", this);
    densifiedChoice->setObjectName("radio1212");
    densifiedChoice->hide();
    // `clicked` is not emitted by setChecked. OnGridDoubleClick depends on that: it fills a panel
    // with a listed record and then checks the radio button, and a `toggled` connection would
    // replace that record with an empty one.
    connect(multipleCutChoice, &QRadioButton::clicked, this,
            [this]() { ShowMultipleCutPanel(CMultipleCut(), 0); });
    connect(densifiedChoice, &QRadioButton::clicked, this,
            [this]() { ShowDensifiedMeshPanel(CMeshBlock(), 0); });
    multipleCutPanel = new CDlgMultipleCuts(this);
    connect(multipleCutPanel, &CDlgMultipleCuts::requested, this,
            &CProPageTopView::OnMultipleCutRequest);
    densifiedPanel = new CDlgLocallyDensifiedMesh(this);
    densifiedPanel->hide();
    connect(densifiedPanel, &CDlgLocallyDensifiedMesh::requested, this,
            &CProPageTopView::OnDensifiedMeshRequest);

    layout->addWidget(new QLabel("Cut direction", this), 0, 0);
    layout->addWidget(direction, 0, 1);
    layout->addWidget(addWithMouse, 0, 2);
    layout->addWidget(new QLabel("add cut manually(unit:um)", this), 1, 0, 1, 2);
    layout->addWidget(list, 2, 0, 3, 2);
    layout->addWidget(remove, 2, 2);
    layout->addWidget(removeAll, 3, 2);
    layout->addWidget(new QLabel("Hint:Double click to edit", this), 5, 0, 1, 2);
    layout->addWidget(new QLabel("multiple cut parameters(unit:um)", this), 6, 0, 1, 3);
    layout->addWidget(multipleCutPanel, 7, 0, 1, 3);
    layout->addWidget(densifiedPanel, 8, 0, 1, 3);
    layout->addWidget(grid, 9, 0, 1, 3);
}

// Starts the page from `values` with no records. Row 0 of the grid holds the titles and rows 1 to
// 29 the entries, so entries[0] is shown in row 1 and every handler subtracts 1 from a row to get
// its entry.
void CProPageTopView::OnInitDialog() {
    UpdateData(false);
    entries.clear();
    multipleCuts.clear();
    densifiedBlocks.clear();
    grid->SetGridSize(30, 3, 1, 0);
    const char* titles[] = {"From", "To", "Type"};
    for (int column = 0; column < 3; ++column)
        grid->SetItemText(0, column, titles[column]);
    for (int row = 1; row < 30; ++row)
        for (int column = 0; column < 3; ++column)
            grid->SetItemReadOnly(row, column);
    // The multiple-cut panel is the one shown at first, empty and ready to add.
    ShowMultipleCutPanel(CMultipleCut(), 0);
}

std::vector<std::string> CProPageTopView::ListLines() const {
    std::vector<std::string> lines;
    for (int row = 0; row < list->count(); ++row)
        lines.push_back(list->item(row)->text().toStdString());
    return lines;
}

// With save set, takes the combo text and the list rows into `values`; otherwise rebuilds both
// from it. Neither way refuses anything. A load clears the list and with it the current row, so
// rows edited since the last save are lost unless a save comes first.
bool CProPageTopView::UpdateData(bool save) {
    if (save) {
        values.direction = direction->currentText().toStdString();
        values.addCuts.positions = PositionsFromListLines(ListLines());
        return true;
    }
    direction->setEditText(Q(values.direction));
    list->clear();
    for (const std::string& line : AddCutListLines(values.addCuts))
        list->addItem(Q(line));
    return true;
}

bool CProPageTopView::IsAddCutWithMouseChecked() const {
    // The check box exists only after the controls are made, so IsMade is asked first and an
    // unopened page counts as unchecked.
    return IsMade() && addWithMouse->isChecked();
}

void CProPageTopView::CheckAddCutWithMouse() {
    if (IsMade())
        addWithMouse->setChecked(true);
}

bool CProPageTopView::eventFilter(QObject* watched, QEvent* event) {
    // The base class sees every event first, and its answer is returned for whatever the list does
    // not use.
    const bool handled = CMyPropertyPage::eventFilter(watched, event);
    // Events can arrive before CreateControls has made the list, and the tests below call
    // list->viewport().
    if (list == nullptr)
        return handled;
    if (watched == list && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeletePosition();
        return true;
    }
    // An item view gets its mouse events on the viewport, while key events go to the list itself,
    // hence the two different watched objects.
    if (watched == list->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        EditPosition();
        return true;
    }
    return handled;
}

// Edits the current row in a small dialog and puts the new text in the same place. The prompt row
// opens as an empty text, which makes editing it the way to add a cut.
void CProPageTopView::EditPosition() {
    const int row = list->currentRow();
    if (row < 0)
        return;
    QString text = list->item(row)->text();
    if (text.toStdString() == NEW_ROW_PROMPT)
        text.clear();
    CDlgEditAddCut dialog(text, this);
    if (dialog.exec() == QDialog::Accepted) {
        delete list->takeItem(row);
        list->insertItem(row, dialog.GetText());
        // Editing the prompt row uses it up, so a new one is added. With the rows "1.5" and the
        // prompt, entering 2 for the prompt gives "1.5", "2" and the prompt; editing "1.5" leaves
        // the prompt last and adds nothing.
        if (list->item(list->count() - 1)->text().toStdString() != NEW_ROW_PROMPT)
            list->addItem(Q(NEW_ROW_PROMPT));
    }
    UpdateModified();
}

void CProPageTopView::DeletePosition() {
    if (list->count() == 0)
        return;
    const int row = list->currentRow();
    // The last row is the prompt for a new cut and has to stay. The list is not empty at this
    // point, so count - 1 is at least 0 and a missing selection, row -1, cannot be taken for the
    // last row; it gets its own message below.
    if (row == list->count() - 1) {
        platform::ShowMessage("Please do not delete this item!");
        return;
    }
    if (row < 0) {
        platform::ShowMessage("Please select one cut at least!");
        return;
    }
    platform::MessageRequest question;
    question.text = "This operation will delete the add cut selected in the left list box,sure?";
    question.caption = "Warning";
    question.kind = platform::MessageKind::YesNo;
    if (platform::ShowMessage(question) != platform::IDYES)
        return;
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete list->takeItem(row);
    UpdateModified();
}

void CProPageTopView::DeleteAllPositions() {
    platform::MessageRequest question;
    question.text = "This operation will delete all the add cut in the right list box,sure?";
    question.caption = "Warning";
    question.kind = platform::MessageKind::YesNo;
    if (platform::ShowMessage(question) != platform::IDYES)
        return;
    // Changes the list alone; values.addCuts follows with the next UpdateData(true). The prompt
    // row goes back in afterwards, since DeletePosition and EditPosition expect it to be last.
    list->clear();
    UpdateModified();
    list->addItem(Q(NEW_ROW_PROMPT));
}

void CProPageTopView::OnDirectionChosen(int index) {
    UpdateModified();
    const QString text = direction->itemText(index);
    // The first character is all that is passed on, 'x' for "x". The test above keeps an empty
    // item from setting a null character as the direction.
    if (!text.isEmpty())
        sheetCopy.SetCutDirection(text.toStdString()[0]);
}

// Fills the panel before showing it and hides the other one, so one panel is visible at a time. An
// empty record with mode 0 prepares a new cut; a listed record with mode 1 prepares a change to
// it.
void CProPageTopView::ShowMultipleCutPanel(const CMultipleCut& record, int mode) {
    multipleCutPanel->SetRecord(record);
    multipleCutPanel->SetMode(mode);
    multipleCutPanel->show();
    densifiedPanel->hide();
}

void CProPageTopView::ShowDensifiedMeshPanel(const CMeshBlock& block, int mode) {
    densifiedPanel->SetRecord(block);
    densifiedPanel->SetMode(mode);
    densifiedPanel->show();
    multipleCutPanel->hide();
}

// Adds the panel's record, or puts it in place of the one in the selected grid row, and keeps the
// position list in step by inserting the positions generated from it.
void CProPageTopView::OnMultipleCutRequest(int mode) {
    CKORVEXDoc* document = app.GetDocument();
    const CMultipleCut& record = multipleCutPanel->GetRecord();
    // Refused at its field before it is listed or run: nothing is stored.
    std::string field;
    if (const std::string problem = MultipleCutProblem(record, &field); !problem.empty()) {
        multipleCutPanel->Refuse(field, problem);
        return;
    }
    if (mode == 0) {
        multipleCuts.push_back(record);
        // The entry stores the place of the record in multipleCuts. With two cuts already there
        // the new one is the third, and its entry is (1, 2).
        entries.emplace_back(1, int(multipleCuts.size()) - 1);
        if (document != nullptr) {
            // Saving first brings rows edited by hand into `values`; without it the load two lines
            // below would overwrite them.
            UpdateData(true);
            values.addCuts.Insert(GeneratedCutPositions(document, record));
            UpdateData(false);
        }
    } else {
        const QList<QTableWidgetSelectionRange> ranges = grid->selectedRanges();
        // Exactly one selected row counts. Several rows or none give row 0, the title row, which
        // fails the next test, so no record and no position is changed.
        const int row = ranges.size() == 1 && ranges[0].rowCount() == 1 ? ranges[0].topRow() : 0;
        if (row >= 1 && row <= int(entries.size())) {
            const auto [kind, index] = entries[row - 1];
            const bool isMultipleCut = kind == 1 && index >= 0 && index < int(multipleCuts.size());
            UpdateData(true);
            // The old positions are not stored with the cut but generated again from its old
            // record. They must therefore be removed before multipleCuts[index] is overwritten
            // further down, and the generation must give the same positions for the same record.
            if (isMultipleCut)
                values.addCuts.Remove(GeneratedCutPositions(document, multipleCuts[index]));
            if (document != nullptr)
                values.addCuts.Insert(GeneratedCutPositions(document, record));
            UpdateData(false);
            if (isMultipleCut)
                multipleCuts[index] = record;
        }
    }
    RefreshGrid();
    UpdateModified();
}

void CProPageTopView::OnDensifiedMeshRequest(int mode) {
    if (mode == 0) {
        densifiedBlocks.push_back(densifiedPanel->GetRecord());
        // Kind 2 points into densifiedBlocks, which is numbered separately from multipleCuts: the
        // first block is (2, 0) even when cuts are listed before it.
        entries.emplace_back(2, int(densifiedBlocks.size()) - 1);
        CKORVEXDoc* document = app.GetDocument();
        // Without a document or a project folder the block is listed but nothing is run, as the
        // run is given that folder.
        if (document != nullptr && !document->GetProjectFolder().empty())
            RunVarnel2dReported(app, densifiedBlocks.back(), document->GetProjectFolder(), "temp");
    }
    RefreshGrid();
    UpdateModified();
}

// Writes the grid anew from `entries`. All rows below the titles are blanked first, so that a
// shorter list leaves no old text behind.
void CProPageTopView::RefreshGrid() {
    for (int row = 1; row < grid->rowCount(); ++row)
        for (int column = 0; column < 3; ++column)
            grid->SetItemText(row, column, {});
    // Stops at the last grid row; with 30 rows, entries after the 29th stay in memory but are not
    // shown. For the entries (1, 0), (2, 0), (1, 1), row 3 shows multipleCuts[1].
    for (int n = 1; n <= int(entries.size()) && n < grid->rowCount(); ++n) {
        const auto [kind, index] = entries[n - 1];
        std::string texts[3];
        if (kind == 1 && index >= 0 && index < int(multipleCuts.size())) {
            const CMultipleCut& cut = multipleCuts[index];
            texts[0] = cut.from;
            texts[1] = cut.to;
            texts[2] = "MultipleCuts";
        } else if (kind == 2 && index >= 0 && index < int(densifiedBlocks.size())) {
            texts[0] = G(densifiedBlocks[index].from);
            texts[1] = G(densifiedBlocks[index].to);
            texts[2] = "Varnel2d";
        }
        for (int column = 0; column < 3; ++column)
            grid->SetItemText(n, column, texts[column]);
    }
}

void CProPageTopView::OnGridDoubleClick(int row, int) {
    // The title row and the blank rows below the last entry have no record to open.
    if (row < 1 || row > int(entries.size()))
        return;
    const auto [kind, index] = entries[row - 1];
    if (kind == 1 && index >= 0 && index < int(multipleCuts.size())) {
        ShowMultipleCutPanel(multipleCuts[index], 1);
        multipleCutChoice->setChecked(true);
    } else if (kind == 2 && index >= 0 && index < int(densifiedBlocks.size())) {
        ShowDensifiedMeshPanel(densifiedBlocks[index], 1);
        densifiedChoice->setChecked(true);
    }
}

// The selection may consist of several ranges in any order, and they may share rows. Ranges 5 to 6
// and 2 to 3 give 2, 3, 5, 6.
std::vector<int> CProPageTopView::SelectedGridRows() const {
    std::vector<int> rows;
    for (const QTableWidgetSelectionRange& range : grid->selectedRanges())
        for (int row = range.topRow(); row <= range.bottomRow(); ++row)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    // std::unique drops only neighbouring duplicates, so the sort has to come before it.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void CProPageTopView::OnGridContextMenu(const QPoint& point) {
    int row = 0, column = 0;
    // A right click on an unselected cell selects its whole row first, so the menu acts on the row
    // under the mouse. On a selected cell the selection is kept, and Delete can then act on
    // several rows at once.
    if (grid->CellAt(point, row, column) && grid->item(row, column) &&
        !grid->item(row, column)->isSelected()) {
        grid->clearSelection();
        grid->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, 2), true);
    }
    const std::vector<int> rows = SelectedGridRows();
    QMenu menu(this);
    QAction* remove = menu.addAction("Delete");
    QAction* edit = menu.addAction("Edit");
    remove->setData(32818);
    edit->setData(32938);
    // The rows are in ascending order, so testing the first and the last covers all of them. With
    // three entries, rows 2 and 3 enable Delete, while 3 and 4, or 0 and 1, enable neither action.
    const bool beyond = rows.empty() || rows.back() > int(entries.size()) || rows.front() < 1;
    remove->setEnabled(!beyond);
    edit->setEnabled(!beyond && rows.size() == 1);
    // Gives null when the menu is dismissed, and then neither branch runs. A disabled action
    // cannot be chosen, so the branches may index `entries` by the selected rows.
    const QAction* chosen = menu.exec(grid->viewport()->mapToGlobal(point));
    if (chosen == edit) {
        const auto [kind, index] = entries[std::size_t(rows.front() - 1)];
        if (kind == 1 && index >= 0 && index < int(multipleCuts.size()))
            ShowMultipleCutPanel(multipleCuts[std::size_t(index)], 1);
    } else if (chosen == remove) {
        // Takes in the rows edited by hand before positions are removed; the load after the loop
        // then shows what is left.
        UpdateData(true);
        // From the last row up, so that removing an entry never moves one still to go.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            const auto [kind, index] = entries[std::size_t(*row - 1)];
            if (kind != 1 || index < 0 || index >= int(multipleCuts.size()))
                continue;
            values.addCuts.Remove(
                GeneratedCutPositions(app.GetDocument(), multipleCuts[std::size_t(index)]));
            // The entry goes, but its record stays in multipleCuts. Erasing the record too would
            // shift the later ones and make the indices in other entries wrong: after (1, 0) is
            // removed, (1, 1) still means multipleCuts[1].
            entries.erase(entries.begin() + (*row - 1));
            RefreshGrid();
        }
        UpdateData(false);
    }
}

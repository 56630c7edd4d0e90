/*
 * Edits the answers from which meshes are generated, for one mesh in an editor dialog and for a
 * project's list of segments in a table. Double-clicking a row number opens the editor on that
 * segment, and OK there puts the answers and the result text back into the table's own list. Only
 * OK in the table copies this list to the document and writes the files. The editor also has a 3D
 * mode, in which the answers pass through a buffer into a list of blocks instead of a single
 * block.
 */
#include "app/dialogs/mesh_dialogs.h"

#include "app/dialogs/cut_file_pages.h"
#include "app/dialogs/grid_ctrl.h"
#include "app/document/cutfile/file_choice.h"
#include "app/document/cutfile/whole_file.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/editing/mesh_block_check.h"
#include "app/model/field_number.h"
#include "app/model/program_constants.h"
#include "app/model/string_utils.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const EMPTY_MESH_TABLE_MESSAGE =
    "The mesh table is empty: there is no mesh to generate.";
const char* const EMPTY_MESH_RESULT_MESSAGE =
    "There is no z mesh yet: please press Generate (or Load from file) first.";

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// One line of the editor. `slot` indexes both the block's texts and the edits, so it must match
// the order the generators expect; `zMesh` marks a line that is shown in 3D mode only.
struct BlockControl {
    int slot;
    int id;
    const char* label;
    bool zMesh;
};

// The block texts 1 to 13 with their edits and questions (text 0 is the material combo).
const BlockControl BLOCK_CONTROLS[] = {
    {1, 1155, "X-size of substrate ? (1., 5., 10., ...<um>)", false},
    {2, 1156, "Thickness of substrate ? (1., 5., 10., ...<um>)", false},
    {3, 1157, "Mesh points in x-direction ? (10, 20, 30, ...)", false},
    {4, 1066, "Mininum_over_maximum mesh spacing ratio ? (0.2, 0.3, 0.4, ...)", false},
    {5, 1120, "x-locations to densify mesh ? (one or more numbers separated by space)", false},
    {6, 1160, "Mesh points in y-direction ? (10, 20, 30, ...)", false},
    {7, 1067, "Mininum_over_maximum mesh spacing ratio ? (0.2, 0.3, 0.4, ...)", false},
    {8, 1191, "y-locations to densify mesh ? (one or more numbers separated by space)", false},
    {9, 1119, "Depth below which to eliminate excessive mesh? (0.5, 1., ...)", false},
    {10, 1161, "Number of times to eliminate ? (1, 2, 3, ...)", false},
    {11, 1167, "z-size of this block ? (1., 5., 10., ...<um>)", true},
    {12, 1168, "Mesh planes in z-direction ? (3, 10, 20, ...)", true},
    {13, 1169, "Mesh ratio for z-mesh ? (1., 0.7, 1.3, -1.3 ...)", true},
};

QPushButton* Button(QWidget* parent, const char* text, int id) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString("button%1").arg(id));
    return button;
}

} // namespace

// --- Edit z mesh ---

CDlgEditMesh::CDlgEditMesh(CKORVEXApp& app, Mode mode, QWidget* parent)
    : QDialog(parent), mode(mode), buffer(CMeshBlock::BLOCK_TEXT_COUNT), app(app) {
    // The buffer is given its full number of texts in the initializer list, because UpdateData
    // indexes it in 3D mode without resizing it.
    setWindowTitle("Edit z mesh");
    setObjectName("dialog173");
    auto* layout = new QGridLayout(this);
    int row = 0;
    layout->addWidget(new QLabel("Substrate material", this), row, 0);
    material = new QComboBox(this);
    material->setObjectName("combo1165");
    // The list only suggests names: any text can be typed, and the blank first entry allows no
    // material at all.
    material->setEditable(true);
    material->addItem({});
    if (CKORVEXDoc* document = app.GetDocument())
        for (const std::string& name : document->materials)
            material->addItem(Q(name));
    layout->addWidget(material, row++, 1);
    // Collects the widgets of the z-direction part, so that one loop at the end can show or hide
    // them together.
    std::vector<QWidget*> zMeshControls;
    for (const BlockControl& control : BLOCK_CONTROLS) {
        // The headings go in front of slots 1, 6 and 11, so the table has to stay in slot order
        // for each heading to stand above its own lines.
        if (control.slot == 1)
            layout->addWidget(new QLabel("Mesh design for x-direction", this), row++, 0, 1, 2);
        if (control.slot == 6)
            layout->addWidget(new QLabel("Mesh design for y-direction", this), row++, 0, 1, 2);
        if (control.slot == 11) {
            auto* title = new QLabel(" Mesh design for z-direction ", this);
            layout->addWidget(title, row++, 0, 1, 2);
            zMeshControls.push_back(title);
        }
        auto* label = new QLabel(control.label, this);
        // Slot 0 gets no edit here, as the combo holds that text; loops over the edits therefore
        // start at 1.
        edits[control.slot] = MakeEdit(this, control.id);
        layout->addWidget(label, row, 0);
        layout->addWidget(edits[control.slot], row++, 1);
        if (control.zMesh) {
            zMeshControls.push_back(label);
            zMeshControls.push_back(edits[control.slot]);
        }
    }
    layout->addWidget(new QLabel("File name for this project ?  (nmos, bjt, mydevice...)", this),
                      row, 0);
    projectName = MakeEdit(this, 1162);
    layout->addWidget(projectName, row++, 1);

    // The current folder and its chooser stay hidden; the opener sets the folder.
    auto* folderLabel = new QLabel("Current folder", this);
    folderEdit = MakeEdit(this, 1177);
    auto* chooseFolder = Button(this, "...", 1154);
    connect(chooseFolder, &QPushButton::clicked, this, &CDlgEditMesh::OnChooseFolder);
    for (QWidget* hidden : std::initializer_list<QWidget*>{folderLabel, folderEdit, chooseFolder})
        hidden->hide();

    blockInformation = new QLabel(this);
    blockInformation->setObjectName("static1178");
    more = Button(this, "More blocks of planes", 1166);
    next = Button(this, "Next block", 1175);
    previous = Button(this, "Previous block", 1176);
    remove = Button(this, "Delete current block", 1179);
    auto* blockButtons = new QHBoxLayout;
    for (QWidget* control :
         std::initializer_list<QWidget*>{blockInformation, previous, next, more, remove}) {
        blockButtons->addWidget(control);
        zMeshControls.push_back(control);
    }
    layout->addLayout(blockButtons, row++, 0, 1, 2);
    connect(more, &QPushButton::clicked, this, &CDlgEditMesh::OnMoreBlocks);
    connect(next, &QPushButton::clicked, this, &CDlgEditMesh::OnNextBlock);
    connect(previous, &QPushButton::clicked, this, &CDlgEditMesh::OnPreviousBlock);
    connect(remove, &QPushButton::clicked, this, &CDlgEditMesh::OnDeleteBlock);

    resultEdit = new QPlainTextEdit(this);
    resultEdit->setObjectName("edit1151");
    // `row` now counts the rows used on the left: the material, thirteen answers with three
    // headings, the project name and the block buttons make 19. The result spans rows 0 to 18 in
    // the third column, and the button box goes below into row 19.
    layout->addWidget(resultEdit, 0, 2, row, 1);
    auto* generate = Button(this, "Generate", 1152);
    auto* load = Button(this, "Load from file", 1153);
    connect(generate, &QPushButton::clicked, this, &CDlgEditMesh::OnGenerate);
    connect(load, &QPushButton::clicked, this, &CDlgEditMesh::OnLoadFromFile);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The action role keeps the dialog open: such a button emits neither accepted nor rejected,
    // only its own clicked.
    buttons->addButton(generate, QDialogButtonBox::ActionRole);
    buttons->addButton(load, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgEditMesh::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons, row, 0, 1, 3);

    // Runs after all the z controls exist. A widget hidden explicitly stays hidden when the dialog
    // is shown, and the layout gives it no space.
    for (QWidget* control : zMeshControls)
        control->setVisible(mode == MODE_3D);
    UpdateBlockButtons();
}

// Generate uses the member, not the field, so both have to be set together.
void CDlgEditMesh::SetFolder(const std::string& folder) {
    currentFolder = folder;
    folderEdit->setText(Q(folder));
}

void CDlgEditMesh::SetProjectName(const std::string& name) {
    projectName->setText(Q(name));
}

// In 2D mode the fields show this block. In 3D mode they show the buffer, and the block serves
// RefusesTexts as the base for its copy.
void CDlgEditMesh::SetBlock(const CMeshBlock& source) {
    block = source;
    UpdateData(false);
}

void CDlgEditMesh::SetResultText(const std::string& text) {
    resultText = text;
    ShowResult(text);
}

// Changes the field only. `resultText` is set separately, so the two can differ until OK.
void CDlgEditMesh::ShowResult(const std::string& crLfText) {
    resultEdit->setPlainText(Q(FromCrLfText(crLfText)));
}

// Moves the texts from the controls to the store when `save` is true, and back when it is false.
// The store is the block in 2D mode and the buffer in 3D mode; the pointers are collected anew on
// each call, so both directions use the same one.
void CDlgEditMesh::UpdateData(bool save) {
    std::string* texts[CMeshBlock::BLOCK_TEXT_COUNT];
    for (int slot = 0; slot < CMeshBlock::BLOCK_TEXT_COUNT; ++slot)
        texts[slot] = mode == MODE_2D ? &block.texts[slot] : &buffer[slot];
    if (save) {
        // Blanks around an answer are no part of it: the project keeps each text as one
        // value, and a text of blanks only is the program's default, as an empty one.
        *texts[0] = Trim(material->currentText().toStdString());
        for (int slot = 1; slot < CMeshBlock::BLOCK_TEXT_COUNT; ++slot)
            *texts[slot] = Trim(edits[slot]->text().toStdString());
        return;
    }
    material->setEditText(Q(*texts[0]));
    for (int slot = 1; slot < CMeshBlock::BLOCK_TEXT_COUNT; ++slot)
        edits[slot]->setText(Q(*texts[slot]));
}

// Has to follow every change of `blockList`, since the buttons and the information text do not
// update themselves. In 2D mode all four buttons are off.
void CDlgEditMesh::UpdateBlockButtons() {
    const bool blocks = mode == MODE_3D;
    previous->setEnabled(blocks && blockList.CanGoBack());
    next->setEnabled(blocks && blockList.CanGoOn());
    more->setEnabled(blocks && blockList.CanAddMore());
    remove->setEnabled(blocks && blockList.CanDelete());
    if (blocks)
        blockInformation->setText(Q(blockList.Information()));
}

// Checks the stored texts, not the controls, so UpdateData(true) must come first. Returns true
// when a text is refused, after showing the message and moving the focus to the field concerned.
bool CDlgEditMesh::RefusesTexts() {
    // A copy, so that laying the buffer's texts over it in 3D mode leaves the block as it was.
    CMeshBlock shown = block;
    if (mode == MODE_3D)
        for (int slot = 0; slot < CMeshBlock::BLOCK_TEXT_COUNT; ++slot)
            shown.texts[slot] = buffer[slot];
    const auto problem = CheckMeshBlock(shown, mode == MODE_3D);
    if (!problem)
        return false;
    platform::ShowMessage(FieldMessage(problem->message, problem->field));
    // The material has no entry among the edits, so its slot must not be used as an index there.
    if (problem->slot == CMeshBlock::MATERIAL) {
        material->setFocus();
    } else {
        edits[problem->slot]->setFocus();
        edits[problem->slot]->selectAll();
    }
    return true;
}

void CDlgEditMesh::OnGenerate() {
    UpdateData(true);
    if (RefusesTexts())
        return;
    const std::string project = projectName->text().toStdString();
    // The override cursor has to be restored once for each time it is set; a return added before
    // the end of this method would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (mode == MODE_2D) {
        // The generator works on a copy, so when it fails both `resultText` and the text on show
        // stay as they were.
        std::string text = resultText;
        if (GenerateMesh2d(app, block, currentFolder, project, text)) {
            resultText = text;
            ShowResult(text);
        }
    } else {
        // With a folder set, the block on screen is handed to the list before the list goes to the
        // generator. OnMoreBlocks reads and checks the fields again, which is harmless as they
        // have just passed.
        if (!currentFolder.empty())
            OnMoreBlocks();
        GenerateMesh3d(app, blockList.blocks, currentFolder, project);
    }
    QApplication::restoreOverrideCursor();
}

void CDlgEditMesh::OnLoadFromFile() {
    FileChoiceRequest request;
    request.kind = FileChoiceKind::Open;
    request.filter = "Mesh Files (*.in)|*.in|Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
    request.initialName = app.GetProjectDir();
    // No path means the choice was cancelled, and the editor stays as it is.
    const auto path = ChooseFile(request);
    if (!path)
        return;
    bool opened = false;
    const std::string text = ReadWholeFile(*path, opened);
    // A file that does not open leaves the present result on show. The loaded text goes into the
    // field only and reaches `resultText` on OK.
    if (opened)
        ShowResult(ToCrLfText(text));
}

void CDlgEditMesh::OnMoreBlocks() {
    UpdateData(true);
    if (RefusesTexts())
        return;
    // The list gets the buffer only after the fields were stored and passed the check. The fields
    // are then filled from the buffer again, as the list may have changed it.
    blockList.MoreBlocks(buffer);
    UpdateData(false);
    UpdateBlockButtons();
}

void CDlgEditMesh::OnNextBlock() {
    // The buffer is how the list and the fields exchange texts, so the call comes before
    // UpdateData(false), which shows what the buffer then holds. OnPreviousBlock and OnDeleteBlock
    // follow the same order.
    blockList.Next(buffer);
    UpdateBlockButtons();
    UpdateData(false);
}

void CDlgEditMesh::OnPreviousBlock() {
    blockList.Previous(buffer);
    UpdateBlockButtons();
    UpdateData(false);
}

void CDlgEditMesh::OnDeleteBlock() {
    blockList.DeleteCurrent(buffer);
    UpdateBlockButtons();
    UpdateData(false);
}

void CDlgEditMesh::OnChooseFolder() {
    FileChoiceRequest request;
    request.kind = FileChoiceKind::Folder;
    // A cancelled choice gives an empty folder, with which OnGenerate in 3D mode skips handing
    // over the block on screen.
    SetFolder(ChooseFile(request).value_or(std::string()));
}

void CDlgEditMesh::accept() {
    UpdateData(true);
    if (RefusesTexts())
        return;
    // Read from the field, not from `resultText`, so a loaded file and changes typed by hand count
    // as the result too.
    const std::string text = resultEdit->toPlainText().toStdString();
    // The result is what Generate (or Load from file) brought; without it OK has nothing
    // to keep, and says so.
    if (text.empty()) {
        platform::ShowMessage(EMPTY_MESH_RESULT_MESSAGE);
        return;
    }
    resultText = FromCrLfText(text);
    QDialog::accept();
}

// --- Meshes ---

CDlgMeshes::CDlgMeshes(CKORVEXApp& app, QWidget* parent) : QDialog(parent, Qt::Window), app(app) {
    setWindowTitle("Meshes");
    setObjectName("dialog175");
    // The window does not block the rest of the program, so the project can change while it is
    // open; accept() checks for that.
    setModal(false);
    grid = new CGridCtrl(this);
    grid->setObjectName("grid1058");
    // Row 0 holds the titles and column 0 the row labels, which leaves rows 1 to 100 for segments.
    grid->SetGridSize(101, 4, 1, 1);
    // The column titles are every second entry of the table, 0, 2, 4 and 6; entry 1 is the text in
    // the first cell of each segment row.
    for (int column = 0; column < 4; ++column)
        grid->SetItemText(0, column, MESH_GRID_TITLES[std::size_t(column) * 2]);
    for (int row = 1; row < grid->rowCount(); ++row)
        grid->SetItemText(row, 0, MESH_GRID_TITLES[1]);
    grid->resizeColumnsToContents();
    grid->StretchColumns();
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == 0 && row > 0)
            EditRow(row);
    });
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("Save and generate meshes", QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgMeshes::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    layout->addWidget(buttons);
    resize(640, 480);
}

// Grid row n shows segment n - 1. Rows past the last segment are blanked, so a list that became
// shorter leaves no old values: with two segments, rows 3 to 100 are emptied.
void CDlgMeshes::Fill() {
    for (int row = 1; row < grid->rowCount(); ++row) {
        const bool filled = row <= int(segments.size());
        const CMeshBlock* block = filled ? &segments[std::size_t(row - 1)].block : nullptr;
        grid->SetItemText(row, 1, filled ? DoubleToString(block->from) : std::string());
        grid->SetItemText(row, 2, filled ? DoubleToString(block->to) : std::string());
        grid->SetItemText(row, 3, filled ? block->meshName : std::string());
    }
}

void CDlgMeshes::EditRow(int row) {
    CKORVEXDoc* document = app.GetDocument();
    if (document == nullptr)
        return;
    // A row beyond the list makes the list grow past it: row 3 of an empty table gives 8 segments.
    // The new ones stay even when the editor is cancelled.
    if (row > int(segments.size()))
        segments.resize(std::size_t(row) + 5);
    // Refers into the vector, so it is taken after the resize, and `segments` must not be resized
    // or replaced until the edited segment is stored.
    CMeshSegment& segment = segments[std::size_t(row - 1)];
    CDlgEditMesh editor(app, CDlgEditMesh::MODE_2D, this);
    editor.SetFolder(document->GetProjectFolder());
    editor.SetProjectName(TEMP_DECK_NAME.substr(0, TEMP_DECK_NAME.size() - 3));
    editor.SetBlock(segment.block);
    editor.SetResultText(ToCrLfText(segment.templateFile.GetText()));
    // Emitted when the editor is filled but not yet running. The pointer is valid only until this
    // method returns, as the editor is a local object.
    emit editorOpened(&editor);
    if (editor.exec() == QDialog::Accepted)
        StoreEditedSegment(segment, editor.GetBlock(), editor.GetResultText());
}

// Takes the list together with its text form, which accept() compares with the project to notice a
// change. The grid is not refreshed here; Fill() has to follow.
void CDlgMeshes::TakeProjectSegments(const std::vector<CMeshSegment>& projectSegments) {
    segments = projectSegments;
    takenText = MeshSegmentsText(projectSegments);
}

void CDlgMeshes::accept() {
    CKORVEXDoc* document = app.GetDocument();
    // Rows of planes another command replaced meanwhile (a conversion, Undo) are no rows to
    // store over them: the dialog shows the project's segments again and says why.
    if (document != nullptr && takenText &&
        MeshSegmentsText(document->meshSegments) != *takenText) {
        // This also renews `takenText`, so the next OK passes the comparison unless the project
        // changes again.
        TakeProjectSegments(document->meshSegments);
        Fill();
        platform::ShowMessage("The project's meshes changed while this window was open (a "
                              "conversion or Undo): it now shows them as they are. Nothing was "
                              "stored; please make your changes again.");
        return;
    }
    // Entry 0 is grid row 1 and thus segment 0. All 100 rows are passed, blank ones included,
    // together with the number of segments.
    std::vector<MeshRowTexts> rows;
    for (int row = 1; row < grid->rowCount(); ++row)
        rows.push_back(
            {grid->GetItemText(row, 1), grid->GetItemText(row, 2), grid->GetItemText(row, 3)});
    // A value that would be stored as another keeps the dialog open on it.
    if (const std::string problem = MeshRowsProblem(rows, segments.size()); !problem.empty()) {
        platform::ShowMessage(problem);
        return;
    }
    // Brings the texts of the grid into the segments, so it has to run before they are copied to
    // the document. Nothing has been stored up to here, which is why the returns above leave the
    // project untouched.
    NameMeshSegments(segments, rows, document ? document->GetProjectFolder() : std::string());
    if (document != nullptr) {
        document->meshSegments = segments;
        // Recorded after the new list is in place and before the files are written.
        document->RecordChange();
        // Each write reports its own failure; meshes that could not be written stay in
        // the project for Save.
        document->WriteGeoInputs();
        document->WriteMeshTemplates();
    }
    // An empty table is stored like any other; the message only tells the user, and the dialog
    // still closes.
    if (segments.empty())
        platform::ShowMessage(EMPTY_MESH_TABLE_MESSAGE);
    QDialog::accept();
}

/*
 * Lets the user switch cut planes off in a grid, and shows the mask openings of one plane picked
 * from a list. A toggled box changes the document's planes at once and redraws the layout view; OK
 * then applies them, while Cancel reverts the switches recorded since the last fill. The grid's
 * constructor does not call Fill, so its owner must do so before showing it. The list hands the
 * chosen plane's segment to the mask display, which keeps its own copy.
 */
#include "app/dialogs/cut_plane_dialogs.h"
#include "app/dialogs/dialog_buttons.h"

#include "app/dialogs/grid_ctrl.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/model/program_constants.h"
#include "app/widgets/gl_static.h"
#include "platform/message_box.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Sizes the grid and limits the row request alike; the grid gets 1001 rows because row 0 holds the
// titles.
constexpr int PLANE_ROWS = 1000;

} // namespace

// --- Customize z planes ---

CDlgCustomizeZPlanes::CDlgCustomizeZPlanes(CKORVEXApp& app, QWidget* parent)
    : QDialog(parent, Qt::Window), app(app) {
    setWindowTitle("Customize z planes");
    setObjectName("dialog177");
    setModal(false);
    grid = new CGridCtrl(this);
    grid->setObjectName("grid1166");
    grid->SetSingleRowSelection();
    connect(grid, &CGridCtrl::checkToggled, this, &CDlgCustomizeZPlanes::OnCheckToggled);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    layout->addWidget(DialogButtons(this));
    resize(480, 520);
}

void CDlgCustomizeZPlanes::Fill() {
    // Drops the record of switches without reverting them, so a later Cancel cannot undo toggles
    // made before this fill.
    switches = {};
    rowPlanes.clear();
    grid->clear();
    grid->SetGridSize(PLANE_ROWS + 1, 2, 1, 0);
    grid->SetItemText(0, 0, ZPLANE_GRID_TITLES[0]);
    grid->SetItemText(0, 1, ZPLANE_GRID_TITLES[2]);
    grid->StretchColumns();
    CKORVEXDoc* document = app.GetDocument();
    if (document == nullptr)
        return;
    const std::vector<std::string> meshNames = MeshNames(document->meshSegments);
    int row = 1;
    for (const ZPlaneRow& plane :
         ZPlaneRows(document->cutPlanes, document->meshSegments, PLANE_ROWS)) {
        grid->SetItemText(row, 0, plane.label);
        grid->SetCheckCell(row, 0, plane.enabled);
        grid->SetComboCell(row, 1, meshNames);
        grid->SetItemText(row, 1, plane.mesh);
        // Stays in step with the grid: the plane of row 3 lands at index 2. Until this push,
        // OnCheckToggled ignores the row as out of range.
        rowPlanes.push_back(plane.plane);
        ++row;
    }
}

void CDlgCustomizeZPlanes::OnCheckToggled(int row, int column, bool checked) {
    CKORVEXDoc* document = app.GetDocument();
    // With 5 planes, rows 1 to 5 pass; the title row and the empty rows below have no plane to
    // switch.
    if (document == nullptr || column != 0 || row < 1 || row > int(rowPlanes.size()))
        return;
    if (switches.Switch(document->cutPlanes, rowPlanes[std::size_t(row - 1)], checked))
        Redraw();
}

void CDlgCustomizeZPlanes::Redraw() {
    if (CKORVEXDoc* document = app.GetDocument())
        if (IDocumentViews* views = document->GetViews())
            views->InvalidateLayoutView(false);
}

void CDlgCustomizeZPlanes::accept() {
    CKORVEXDoc* document = app.GetDocument();
    if (document == nullptr)
        return;
    // When the files could not follow, the dialog stays open: OK again, or Cancel. When a
    // run had replaced the planes shown, it lists the planes now shown in their place.
    const results::ResultSetStamp shown = document->ShownResultSet();
    if (!ApplyZPlanes(*document)) {
        // With the same result set the rows and recorded switches stay, so Cancel can still revert
        // them.
        if (document->ShownResultSet() != shown)
            Fill();
        return;
    }
    // The planes are applied now; a leftover record would let a later Cancel revert them.
    switches = {};
    QDialog::accept();
}

// QDialog also sends Escape and the window's close button here, so these revert the switches like
// Cancel.
void CDlgCustomizeZPlanes::reject() {
    if (CKORVEXDoc* document = app.GetDocument()) {
        // The view and the files agree again: the switched planes come back.
        switches.Revert(document->cutPlanes);
        Redraw();
    }
    QDialog::reject();
}

// --- Display mask for a cut ---

CDlgDisplayCutMasks::CDlgDisplayCutMasks(CKORVEXApp& app, const CCutSegment& segment,
                                         QWidget* parent)
    : QDialog(parent), segment(segment), app(app) {
    setWindowTitle("Display mask for a cut");
    setObjectName("dialog176");
    picture = new CGLStatic(this);
    picture->setObjectName("static1164");
    picture->setMinimumSize(640, 340);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addWidget(DialogButtons(this));
    if (CKORVEXDoc* document = app.GetDocument())
        picture->rows = ShownCutMaskRows(*document, segment.plane);
    picture->FitToData();
    picture->update();
}

// --- Select one cut plane ---

CDlgSelectOneCutPlane::CDlgSelectOneCutPlane(CKORVEXApp& app, QWidget* parent)
    : QDialog(parent), app(app) {
    setWindowTitle("Select one cut plane");
    setObjectName("dialog227");
    list = new QListWidget(this);
    list->setObjectName("list1196");
    connect(list, &QListWidget::itemDoubleClicked, this, &CDlgSelectOneCutPlane::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addWidget(DialogButtons(this));
    if (CKORVEXDoc* document = app.GetDocument())
        choices = CutPlaneChoices(document->cutPlanes);
    for (const auto& [plane, choice] : choices) {
        auto* item = new QListWidgetItem(QString::fromStdString(choice.label), list);
        // The plane number travels with the item, so the lookup in accept depends on neither label
        // nor row.
        item->setData(Qt::UserRole, plane);
    }
}

void CDlgSelectOneCutPlane::accept() {
    // Closes the list first, so every return below leaves it closed; the object still exists, and
    // its items can be read.
    QDialog::accept();
    if (choices.empty()) {
        platform::ShowMessage(
            "There is no cut plane to select: please cut the project into planes first.");
        return;
    }
    const QListWidgetItem* item = list->currentItem();
    // An item can be current without being selected, so both are checked.
    if (item == nullptr || !item->isSelected())
        return;
    const auto choice = choices.find(item->data(Qt::UserRole).toInt());
    if (choice == choices.end())
        return;
    CDlgDisplayCutMasks display(app, choice->second.segment, nullptr);
    // Must come before exec, which blocks until the display closes. The display is a local object,
    // so receivers must not keep the pointer.
    emit displayOpened(&display);
    display.exec();
}

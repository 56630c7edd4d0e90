/*
 * Builds the layer list pane and ties its widgets to the layer list logic it inherits from
 * CLayerList. The constructor creates the grid, then the button box from a fixed table, and turns
 * the grid's signals and each button's click into calls of the inherited handlers. The pane in
 * turn carries out what the layer list asks of a window: the wait cursor, the popup menu, the
 * preview start and the frame commands. Table rows count from 0 and grid rows from 1 below the
 * header, so rows are converted where signals arrive.
 */
#include "app/views/left_view.h"

#include "app/editing/command_table.h"
#include "app/views/korvex_view.h"
#include "app/views/layer_grid_widget.h"
#include "app/views/resources/app_images.h"

#include <QApplication>
#include <QCursor>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

namespace {

// One button of the pane. The row and column index BUTTON_TOP and BUTTON_LEFT, so they must stay
// within 0 to 4 and 0 to 2. The colour is read only when the bitmap is 0.
struct ButtonEntry {
    int id;
    int row, column;
    const char* text;
    int bitmap; // 0: a coloured button without a picture
    const char* tooltip;
    QColor colour;
};

// The buttons of dialog 103: texts with their trailing blanks, bitmaps, tooltips.
const ButtonEntry BUTTONS[] = {
    {layerbutton::IMPORT_GDS,
     0,
     0,
     "Import GDS        ",
     213,
     "Import *.gds into current document!",
     {}},
    {layerbutton::SIMULATION_AREA,
     0,
     1,
     "Simulation Area  ",
     198,
     "Please select simulation area!",
     {}},
    {layerbutton::DEFAULT_AREA,
     0,
     2,
     "Default area      ",
     218,
     "Set simulation area as the drawing's max range!",
     {}},
    {layerbutton::BASIC_MESH, 1, 0, "Basic mesh        ", 214, "Please define basic mesh!", {}},
    {layerbutton::SEGMENTED_MESH,
     1,
     1,
     "Segmented mesh",
     199,
     "Please define the segmented mesh!",
     {}},
    {layerbutton::ADD_CUT_PLANES,
     1,
     2,
     "Add cut planes  ",
     209,
     "Please add cut with mouse in simulation area",
     {}},
    {layerbutton::Z_PLANES,
     2,
     0,
     "Z planes             ",
     226,
     "Please save your present project since 2D cut will modify your current 3D project "
     "folder.",
     {}},
    {layerbutton::MASK_LOCATION_2D,
     2,
     1,
     "2D mask location  ",
     200,
     "Please select the cut line!",
     {}},
    {layerbutton::GRID_PROPERTIES,
     2,
     2,
     "Grid properties ",
     223,
     "Renumber highlight layers number!",
     {}},
    {layerbutton::ALL_LAYERS_ON, 3, 0, "On all layers        ", 220, "Show all layers!", {}},
    {layerbutton::ALL_LAYERS_OFF, 3, 1, "Off all layers          ", 221, "Hide all layers!", {}},
    {layerbutton::CUT_LINES_ON_OFF,
     3,
     2,
     "On/off cut lines  ",
     222,
     "Show or hide cut plane lines!",
     {}},
    {layerbutton::PREVIEW, 4, 0, "Preview", 0, "Preview", QColor(34, 177, 76)},
    {layerbutton::SAVE_AND_CUT_2D, 4, 1, "2D save and cut", 0, "Cut mask into planes!",
     QColor(128, 128, 192)},
    {layerbutton::SAVE_AND_CUT_3D, 4, 2, "3D save and cut", 0, "Cut mask into planes!",
     QColor(87, 141, 213)},
};

// Dialog units of dialog 103 in pixels.
constexpr int BUTTON_WIDTH = 132, BUTTON_HEIGHT = 40;
constexpr int BUTTON_LEFT[] = {16, 150, 283};
constexpr int BUTTON_TOP[] = {16, 60, 104, 148, 192};
const QRect GROUP_BOX(6, 0, 420, 240);
constexpr int GAP = 3;

} // namespace

CLeftView::CLeftView(QWidget* parent, int appMode)
    : QWidget(parent), CLayerList(*new CLayerGridWidget(this), appMode) {
    // The grid was created in the base initialiser, because CLayerList needs it at once. That
    // works because QWidget is the first base and is complete by then, so it can be the grid's
    // parent and delete it later.
    CLayerGridWidget* grid = GetLayerGrid();
    buttonBox = new QGroupBox(this);
    buttonBox->setObjectName("group1170");
    buttonBox->setGeometry(GROUP_BOX);
    // The dialog's small font: every button text fits beside its picture.
    QFont font = buttonBox->font();
    font.setPointSize(8);
    buttonBox->setFont(font);
    SetupButtons(appMode);
    // QRect::bottom() is y + height - 1, here 239, hence the + 1: the grid starts at 239 + 1 + 3 =
    // 243. The height of 400 holds only until the first resize.
    grid->setGeometry(GROUP_BOX.x(), GROUP_BOX.bottom() + 1 + GAP, GROUP_BOX.width(), 400);
    grid->keyHandler = [this](GridKey key, bool shift) { return OnGridKeyDown(key, shift); };
    connect(grid, &QTableWidget::cellClicked, this,
            [this](int row, int column) { OnGridClick(row + 1, column); });
    connect(grid, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { OnGridDoubleClick(row + 1, column); });
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& point) {
        // rowAt gives -1 where no row lies. That is passed on as -1, since adding 1 would turn it
        // into 0, the header row.
        const int row = grid->rowAt(point.y());
        OnGridRightClick(row < 0 ? -1 : row + 1, grid->columnAt(point.x()));
    });
    // This signal carries a grid row already, so nothing is added here, unlike for the table's own
    // signals above.
    connect(grid, &CLayerGridWidget::CellEdited, this,
            [this](int row, int column) { ApplyCellEdit(row, column); });
    connect(grid, &CLayerGridWidget::RowDragged, this,
            [this](int rows) { OnGridRowDragged(rows); });
}

QTableWidget* CLeftView::GetGrid() const {
    return GetLayerGrid();
}

// The cast holds because the constructor hands CLayerList a CLayerGridWidget and nothing else.
CLayerGridWidget* CLeftView::GetLayerGrid() const {
    return &static_cast<CLayerGridWidget&>(Grid());
}

// Looks up with find, as operator[] would add a null entry for an unknown id.
QPushButton* CLeftView::FindButton(int id) const {
    const auto found = buttons.find(id);
    return found == buttons.end() ? nullptr : found->second;
}

void CLeftView::ClearGridSelection() {
    GetLayerGrid()->clearSelection();
}

void CLeftView::SetupButtons(int appMode) {
    for (const ButtonEntry& entry : BUTTONS) {
        auto* button = new QPushButton(buttonBox);
        button->setObjectName(QString("button%1").arg(entry.id));
        button->setProperty("controlId", entry.id);
        button->setText(entry.text);
        button->setToolTip(entry.tooltip);
        button->setFlat(false);
        // The table positions are in the pane's coordinates, while the buttons are children of the
        // box. The middle column at 150 thus lands at 150 - 6 = 144 inside it.
        button->setGeometry(BUTTON_LEFT[entry.column] - GROUP_BOX.x(),
                            BUTTON_TOP[entry.row] - GROUP_BOX.y(), BUTTON_WIDTH, BUTTON_HEIGHT);
        if (entry.bitmap != 0) {
            button->setIcon(LayerListButtonImage(entry.bitmap));
            button->setIconSize(QSize(32, 32));
        } else {
            // The same colour whether the button is up, focused or pressed; raised edges.
            button->setStyleSheet(QString("QPushButton { background-color: %1; border: 2px outset "
                                          "%1; } QPushButton:pressed { border-style: inset; }")
                                      .arg(entry.colour.name()));
        }
        connect(button, &QPushButton::clicked, this, [this, id = entry.id]() { OnButton(id); });
        buttons[entry.id] = button;
    }
    // This comes after the loop because it changes buttons the loop has made and overrides their
    // table texts.
    if (appMode == 1) {
        buttons[layerbutton::SAVE_AND_CUT_3D]->hide();
        buttons[layerbutton::ALL_LAYERS_ON]->setText("On all masks");
        buttons[layerbutton::ALL_LAYERS_OFF]->setText("Off all masks");
        buttons[layerbutton::GRID_PROPERTIES]->setText("Grid properties");
    }
}

void CLeftView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutControls();
}

void CLeftView::LayoutControls() {
    CLayerGridWidget* grid = GetLayerGrid();
    const int top = buttonBox->geometry().bottom() + 1 + GAP;
    // In a pane too low for the grid the height is held at 0: at 200 pixels, 200 - 3 - 243 would
    // be -46. The columns are laid out afterwards because they depend on the new width.
    grid->setGeometry(buttonBox->x(), top, buttonBox->width(), std::max(height() - GAP - top, 0));
    grid->LayoutColumns();
}

// Qt keeps override cursors on a stack, so each call with true needs one with false.
void CLeftView::SetWaitCursor(bool on) {
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Shows the menu at the mouse and waits for it to close. The result is the chosen command's id, or
// 0 when the menu is dismissed, so 0 cannot serve as a command id here.
unsigned CLeftView::TrackLayerMenu(const std::set<unsigned>& disabled) {
    QMenu menu(this);
    menu.setObjectName("menu162");
    menu.setSeparatorsCollapsible(false);
    const auto& removed = RemovedLayerMenuItems();
    for (const MenuEntry& entry : LayerMenu()) {
        if (entry.kind == MenuEntry::Separator) {
            menu.addSeparator();
            continue;
        }
        // Removed entries are left out altogether, while those in the disabled set stay visible
        // but greyed.
        if (std::find(removed.begin(), removed.end(), entry.id) != removed.end())
            continue;
        QAction* action = menu.addAction(QString::fromStdString(entry.text));
        action->setData(entry.id);
        action->setEnabled(disabled.count(entry.id) == 0);
    }
    const QAction* chosen = menu.exec(QCursor::pos());
    return chosen ? chosen->data().toUInt() : 0;
}

void CLeftView::StartPreview() {
    // The cast gives null when no view is set or it is of another type; the call then does
    // nothing.
    if (auto* view = dynamic_cast<CKORVEXView*>(layoutView))
        view->StartPreview();
}

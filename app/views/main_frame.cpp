/*
 * Builds the main window and routes its commands. One QAction per command id is shared by menus,
 * toolbar, shortcuts and FireCommand, and its trigger runs a handler that calls the document, a
 * pane or a dialog and then refreshes the command states. The mode given at construction decides
 * which panes exist, so code shared by the modes tests the optional ones for null. The document
 * reaches the panes through the frame, which registers itself with SetViews. Closing passes
 * through the save question and the check for running programs before any window is shut.
 */
#include "app/views/main_frame.h"

#include "app/dialogs/about_dialog.h"
#include "app/dialogs/frame_dialogs.h"
#include "app/dialogs/halvex_dialog.h"
#include "app/document/import/import_dialog.h"
#include "app/document/korvex_app.h"
#include "app/document/outside_programs.h"
#include "app/editing/command_states.h"
#include "app/editing/command_table.h"
#include "app/editing/frame_rules.h"
#include "app/editing/grid_dialog_rules.h"
#include "app/views/child_run_indicator.h"
#include "app/views/korvex_view.h"
#include "app/views/left_view.h"
#include "app/views/resources/app_images.h"
#include "app/views/side_panes.h"
#include "app/views/simulator_forms.h"
#include "app/views/view_dialogs_qt.h"
#include "platform/message_box.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

#include <cstdio>

using namespace command;

namespace {
// Used both for the splitter handles and in the width calculations of LayoutPanes, so that the
// panes and the bars between them add up to the splitter's size.
constexpr int SPLITTER_BAR_WIDTH = 4;
}

// The order of the steps matters. The menus and the toolbar take their entries from the actions,
// and UpdateCommandStates reads the toolbar, the status bar and the layout view. The frame
// registers with the document only when the panes its callbacks use are in place.
CMainFrame::CMainFrame(CKORVEXDoc* document, int appMode, QWidget* parent)
    : QMainWindow(parent), document(document), appMode(appMode),
      dialogs(std::make_unique<CQtViewDialogs>(document->GetApp(), this)) {
    setWindowTitle("Tessary");
    setAcceptDrops(true);
    CreateActions();
    CreateMenus();
    CreateToolbar();
    CreateStatusBar();
    CreatePanes();
    ConnectCommands();
    document->SetViews(this);
    UpdateCommandStates();
    // The toolbar follows the document as the framework's idle update did.
    auto* idleUpdate = new QTimer(this);
    connect(idleUpdate, &QTimer::timeout, this, &CMainFrame::UpdateCommandStates);
    // Every 300 ms the states are read afresh, which also picks up changes that did not come
    // through a command handler.
    idleUpdate->start(300);
    // Installed on the application, the filter sees the events of all widgets in the main thread,
    // whichever has the focus. The destructor takes it off again.
    qApp->installEventFilter(this);
}

// The document is used here, so it must outlive the frame. Clearing its views keeps it from
// calling a frame that is gone.
CMainFrame::~CMainFrame() {
    qApp->removeEventFilter(this);
    document->SetViews(nullptr);
}

void CMainFrame::CreateActions() {
    for (const CommandText& text : AllCommandTexts()) {
        // Only the text before the tab is kept: a menu text such as "Save", a tab and "Ctrl+S"
        // becomes "Save". The key shown beside it comes from the shortcuts set below.
        QString menuText = QString::fromStdString(text.menuText).section('\t', 0, 0);
        auto* action = new QAction(menuText, this);
        action->setData(text.id);
        action->setStatusTip(QString::fromStdString(text.prompt));
        if (!text.tooltip.empty())
            action->setToolTip(QString::fromStdString(text.tooltip));
        actions[text.id] = action;
    }
    // An id of 0 marks a separator. Looking it up with operator[] would add a null action to the
    // map, which the later loops over all actions would then dereference.
    for (unsigned id : MainToolbar())
        if (id != 0)
            actions[id]->setIcon(ToolbarIcon(id));
    const std::pair<unsigned, QList<QKeySequence>> shortcuts[] = {
        {FILE_NEW, {QKeySequence("Ctrl+N")}},
        {FILE_OPEN, {QKeySequence("Ctrl+O")}},
        {FILE_SAVE, {QKeySequence("Ctrl+S")}},
        {FILE_CLOSE, {QKeySequence("Ctrl+W")}},
        {EDIT_UNDO, {QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")}},
        {EDIT_REDO, {QKeySequence("Ctrl+Y")}},
        {ZOOM_IN,
         {QKeySequence("Shift++"), QKeySequence("Shift+="),
          QKeySequence(QKeyCombination(Qt::ShiftModifier | Qt::KeypadModifier, Qt::Key_Plus))}},
        {ZOOM_OUT,
         {QKeySequence("Shift+-"), QKeySequence("Shift+_"),
          QKeySequence(QKeyCombination(Qt::ShiftModifier | Qt::KeypadModifier, Qt::Key_Minus))}},
        {NEXT_PANE, {QKeySequence(Qt::Key_F6)}},
        {PREVIOUS_PANE, {QKeySequence(QKeyCombination(Qt::ShiftModifier, Qt::Key_F6))}},
    };
    // Each id in this table needs an entry in AllCommandTexts, since a missing one would yield a
    // null action here.
    for (const auto& [id, keys] : shortcuts)
        actions[id]->setShortcuts(keys);
    // GetCommandState is asked without a document or view at this point, so only its checkable
    // flag is used. Enabled and checked states follow in UpdateCommandStates.
    for (const auto& [id, action] : actions) {
        action->setCheckable(GetCommandState(id, nullptr, nullptr, appMode).checkable);
        // The frame owns every command, so keys reach those no menu offers too.
        addAction(action);
    }
    // Set after the loop, which would otherwise overwrite the flag with the answer of
    // GetCommandState. The check marks of these two come from the bars' visibility.
    for (unsigned id : {VIEW_TOOLBAR, VIEW_STATUS_BAR})
        actions[id]->setCheckable(true);
}

namespace {

// Fills a menu from its entries and calls itself for each popup, so menus may nest to any depth. A
// command id without an action makes at() throw std::out_of_range, so the menu tables may name
// only known commands.
void AddEntries(QMenu* menu, const std::vector<MenuEntry>& entries,
                const std::map<unsigned, QAction*>& actions) {
    for (const MenuEntry& entry : entries) {
        switch (entry.kind) {
        case MenuEntry::Separator:
            menu->addSeparator();
            break;
        case MenuEntry::Popup:
            AddEntries(menu->addMenu(QString::fromStdString(entry.text)), entry.children, actions);
            break;
        case MenuEntry::Command:
            // The menu shows the keys bound to the command and no other: a letter after the
            // tab of a command's text that no key reaches is not offered.
            menu->addAction(actions.at(entry.id));
            break;
        }
    }
}

} // namespace

void CMainFrame::CreateMenus() {
    for (const MenuEntry& popup : MainMenu()) {
        QMenu* menu = menuBar()->addMenu(QString::fromStdString(popup.text));
        AddEntries(menu, popup.children, actions);
        // Qt runs slots in the order they were connected. The states are therefore refreshed first
        // and the recent files filled in after, so the refresh cannot undo the disabling of the
        // "Recent File" item for the menu being opened.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
        // menu->actions() holds only the popup's direct entries, so an item that moves into a
        // submenu is no longer found by this test or the one below.
        if (menu->actions().contains(actions[FILE_MRU_FIRST]))
            connect(menu, &QMenu::aboutToShow, this, [this, menu]() { FillRecentFiles(menu); });
        // "Getting Started - A Tutorial" disappears the first time its menu opens.
        if (menu->actions().contains(actions[GETTING_STARTED]))
            connect(menu, &QMenu::aboutToShow, this,
                    [this, menu]() { menu->removeAction(actions[GETTING_STARTED]); });
    }
}

void CMainFrame::CreateToolbar() {
    toolbar = addToolBar("Standard");
    toolbar->setObjectName("toolbar128");
    toolbar->setIconSize(QSize(32, 32));
    toolbar->setMovable(false);
    for (unsigned id : MainToolbar()) {
        if (id == 0)
            toolbar->addSeparator();
        else
            toolbar->addAction(actions[id]);
    }
}

void CMainFrame::CreateStatusBar() {
    promptPane = new QLabel("Wheel to zoom, right drag to pan, all units are in um", this);
    coordinatePane = new QLabel("(0um, 0um)", this);
    for (QLabel* pane : {promptPane, coordinatePane})
        statusBar()->addPermanentWidget(pane);
    runIndicator = std::make_unique<CChildRunIndicator>(promptPane);
}

void CMainFrame::CreatePanes() {
    splitter = new QSplitter(Qt::Horizontal, this);
    CreateModePanes();
    // The bars cannot be dragged: only the frame's size rules move them.
    for (QSplitter* bars : {splitter, innerSplitter}) {
        // The inner splitter is made only in mode 2, so there may be just one to set up.
        if (!bars)
            continue;
        bars->setHandleWidth(SPLITTER_BAR_WIDTH);
        bars->setChildrenCollapsible(true);
        // A splitter's handle 0 is always hidden in Qt. The first visible bar is handle 1, between
        // the first two panes.
        for (int i = 1; i < bars->count(); ++i)
            bars->handle(i)->setEnabled(false);
    }
    setCentralWidget(splitter);
    ConnectPanes();
}

// Creates the panes of the current mode; a splitter shows its children in the order they are
// created, so moving a line moves a pane. All three cases make the layer list and the layout view.
// The step pane exists only in the default case, the 2D view only in mode 1. The sizes are
// starting values that LayoutPanes replaces on a resize.
void CMainFrame::CreateModePanes() {
    switch (appMode) {
    case 1:
        leftView = new CLeftView(splitter, appMode);
        layoutView = new CKORVEXView(splitter, appMode);
        gl2dView = new CGL2dView(document->GetApp(), splitter);
        leftView->resize(250, 100);
        layoutView->resize(100, 100);
        gl2dView->resize(100, 100);
        break;
    case 2:
        innerSplitter = new QSplitter(Qt::Vertical, splitter);
        layoutView = new CKORVEXView(innerSplitter, appMode);
        leftView = new CLeftView(innerSplitter, appMode);
        fabrionView = new CFabrionView(splitter);
        devoraView = new CDevoraView(splitter);
        layoutView->resize(300, 250);
        leftView->resize(250, 100);
        fabrionView->resize(300, 250);
        devoraView->resize(250, 100);
        break;
    default:
        leftView = new CLeftView(splitter, appMode);
        layoutView = new CKORVEXView(splitter, appMode);
        rightView = new CRightView(splitter, appMode);
        leftView->resize(300, 250);
        layoutView->resize(250, 100);
        rightView->resize(100, 100);
        break;
    }
}

// Gives the panes, the dialogs and the document to one another. The layer list and the layout view
// are used without a test because each mode creates them, while the step pane may be passed on as
// null and is wired up only when it exists.
void CMainFrame::ConnectPanes() {
    dialogs->SetLayoutView(layoutView);
    dialogs->SetLayerList(leftView);
    dialogs->SetStepPane(rightView);
    layoutView->SetDialogs(dialogs.get());
    layoutView->SetLayerList(leftView);
    layoutView->SetRightView(rightView);
    layoutView->SetDocument(document);
    leftView->SetDialogs(dialogs.get());
    leftView->SetLayoutView(layoutView);
    leftView->SetDocument(document);
    if (rightView) {
        rightView->SetDialogs(dialogs.get());
        rightView->SetLayoutView(layoutView);
        rightView->SetLayerList(leftView);
        rightView->SetDocument(document);
    }
    if (gl2dView) {
        gl2dView->SetDocument(document);
        gl2dView->SetLayoutView(layoutView);
    }
    layoutView->setFocus();
    connect(layoutView, &CKORVEXView::MousePositionChanged, this, &CMainFrame::ShowMousePosition);
    // The layer list's mesh and z-plane buttons call their handlers directly.
    connect(leftView, &CLeftView::FrameCommand, this, [this](unsigned id) {
        if (id == SEGMENTED_MESH)
            OnSegmentedMesh();
        else if (id == CUSTOMIZE_Z_PLANES)
            OnCustomizeZPlanes();
        else
            FireCommand(id);
    });
}

// The part edges are positions along the bar, so each width is the difference of two neighbours:
// edges 0, 500 and 700 give the prompt 500 pixels and the coordinates 200. The prompt's width is
// held at 0 or above in a narrow window.
void CMainFrame::LayoutStatusBar() {
    const auto edges = StatusBarPartEdges(0, statusBar()->width());
    promptPane->setFixedWidth(std::max(0, edges[1] - edges[0]));
    coordinatePane->setFixedWidth(edges[2] - edges[1]);
}

// Shares out the window's width among the panes. Mode 2 works from the window's size alone, for
// the columns and for the two rows of the inner splitter. The other modes start from the right
// edge of the layer grid, so the left pane is sized to fit its grid.
void CMainFrame::LayoutPanes() {
    if (!splitter)
        return;
    if (appMode == 2) {
        const auto columns =
            SplitterWidths(Mode2Columns(width()), splitter->width(), SPLITTER_BAR_WIDTH);
        splitter->setSizes({columns[0], columns[1], columns[2]});
        const auto rows =
            SplitterWidths(Mode2Rows(height()), innerSplitter->height(), SPLITTER_BAR_WIDTH);
        innerSplitter->setSizes({rows[0], rows[1]});
        return;
    }
    if (!leftView || !leftView->GetGrid())
        return;
    const QRect grid = leftView->GetGrid()->geometry();
    // The layer list sets its grid to the button box's x of 6 and width of 420, which puts this
    // edge at 426.
    const int gridRight = grid.x() + grid.width();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The step pane is touched only in the second branch, which mode 1 never reaches; mode 2 has
    // returned above.
    const auto columns = appMode == 1 ? Mode1Columns(gridRight, 0, width())
                                      : Mode0Columns(gridRight, 0, rightView->GetPreferredWidth(),
                                                     0, width(), scrollBar);
    const auto widths = SplitterWidths(columns, splitter->width(), SPLITTER_BAR_WIDTH);
    splitter->setSizes({widths[0], widths[1], widths[2]});
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    LayoutStatusBar();
    LayoutPanes();
}

void CMainFrame::WritePlacement() {
    // The placement is written at most once per frame, however often this is called. The flag is
    // set before the write, so a failed write is not tried again.
    if (placementWritten)
        return;
    placementWritten = true;
    WindowPlacement placement;
    // The normal geometry is the rectangle the window returns to, so a maximised window does not
    // store the full screen as its normal size.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    placement.left = normal.x();
    placement.top = normal.y();
    // The stored right edge is x + width: a window at 100 with width 800 gives 900, where
    // QRect::right() would give 899. The bottom edge follows the same rule.
    placement.right = normal.x() + normal.width();
    placement.bottom = normal.y() + normal.height();
    const Qt::WindowStates state = windowState();
    // Minimised is tested first because a minimised window can carry the maximised flag as well.
    // That flag is kept in restoreToMaximised, so the window can later come back at full size.
    if (state & Qt::WindowMinimized) {
        placement.state = ShowState::Minimised;
        placement.restoreToMaximised = (state & Qt::WindowMaximized) != 0;
    } else if (state & Qt::WindowMaximized) {
        placement.state = ShowState::Maximised;
    } else {
        placement.state = ShowState::Normal;
    }
    // The leading :: is needed, since the member function of the same name hides the free one. A
    // failure is only reported, and the window still closes.
    if (!::WritePlacement(placement, profilePath))
        std::fprintf(stderr, "Tessary: the window placement could not be written\n");
}

// The conditions run from left to right and stop at the first refusal. A busy child program thus
// refuses the close before the save question appears, and the question about the simulator comes
// only when the project has been dealt with. Nothing is written or shut until all three agree.
void CMainFrame::closeEvent(QCloseEvent* event) {
    // The window cannot go while a child program it waits for runs, and it ends the
    // Preview's simulator only when the user agrees.
    if (runIndicator->IsBusy() || !document->SaveModified() || !MayEndProjectRuns()) {
        event->ignore();
        return;
    }
    WritePlacement();
    // The program ends with the project: no window of it stays up, no run goes on.
    EndProjectWindows();
    event->accept();
}

// Only the first dropped item is looked at, as in dropEvent, so a local file behind a web link is
// refused.
void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    // When several files are dropped, the first is opened and the rest are ignored.
    document->OpenAfterSaveQuestion(urls.first().toLocalFile().toStdString());
    UpdateCommandStates();
}

// The filter sees other windows' events too. The window() test leaves Esc in dialogs alone, and
// isWidgetType() has to come before the cast to QWidget.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // A released Esc anywhere else in the main window clears the layer-list selection and
    // goes no further; the layout view takes its own keys.
    if (event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && watched->isWidgetType() &&
        watched != layoutView && static_cast<QWidget*>(watched)->window() == this) {
        if (leftView)
            leftView->ClearGridSelection();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

QAction* CMainFrame::FindAction(unsigned id) const {
    const auto it = actions.find(id);
    return it == actions.end() ? nullptr : it->second;
}

// QAction::trigger() does nothing on a disabled action, so a stale state could swallow a command
// that is now allowed or run one that is not. An unknown id is ignored.
void CMainFrame::FireCommand(unsigned id) {
    // The command's state is brought up to date first, as when its menu opens.
    UpdateCommandStates();
    if (QAction* action = FindAction(id))
        action->trigger();
}

// Three decimals are shown: 1.5 and -2 become "(1.500, -2.000)um". snprintf cuts the text at the
// buffer's size, so extreme values cannot overrun it.
void CMainFrame::ShowMousePosition(double x, double y) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.3f, %.3f)um", x, y);
    coordinatePane->setText(text);
}

void CMainFrame::ConnectCommands() {
    // Wraps a handler so that the states are refreshed after it. This also corrects the check
    // mark, which a checkable action flips by itself when triggered, whatever the handler then
    // did.
    const auto on = [this](unsigned id, auto handler) {
        connect(actions[id], &QAction::triggered, this, [this, handler]() {
            handler();
            UpdateCommandStates();
        });
    };
    // SaveModified returns false when the project must be kept, and then nothing is replaced.
    on(FILE_NEW, [this]() {
        if (document->SaveModified())
            document->OnNewDocument();
    });
    on(FILE_OPEN, [this]() { document->GetApp().OnFileOpen(); });
    on(FILE_CLOSE, [this]() { OnFileClose(); });
    on(FILE_SAVE, [this]() { document->OnFileSave(); });
    on(FILE_SAVE_AS, [this]() { document->OnFileSaveAs(); });
    for (unsigned id : {IMPORT_GDSII, IMPORT_GDS_TXT})
        on(id, [this, id]() {
            // The id is captured by value because the handler runs long after this loop has ended.
            // The view is fitted after the call whatever the import's outcome.
            document->OnImportCommand(int(id), dialogs->ImportDialog());
            layoutView->ZoomToFit();
        });
    on(REORGANIZE_GDS, [this]() { document->OnReorganizeGdsData(); });
    on(EXTRACT_GDS_LAYER, [this]() { OnExtractGdsLayer(); });
    for (unsigned id : {PREVIEW, PREVIEW_BUTTON})
        on(id, [this]() { layoutView->StartPreview(); });
    on(CUT_INTO_PLANES, [this]() { leftView->CutIntoPlanes(); });
    on(EDIT_UNDO, [this]() { document->Undo(); });
    on(EDIT_REDO, [this]() { document->Redo(); });
    on(PREVIEW_VIEW, [this]() { document->OnPreviewView(); });
    on(PROCESSED_VIEW, [this]() { document->OnProcessedView(); });
    on(APP_EXIT, [this]() { close(); });
    on(APP_ABOUT, [this]() { OnAbout(); });
    on(VIEW_TOOLBAR, [this]() { toolbar->setVisible(!toolbar->isVisible()); });
    on(VIEW_STATUS_BAR, [this]() { statusBar()->setVisible(!statusBar()->isVisible()); });
    on(CUT_FILE_PROPERTIES, [this]() {
        ShowCutFilePropertiesFor(*document, dialogs->CutFileSheet(), document->cutFile, true);
    });
    on(GLOBAL_SETTINGS, [this]() { OnGlobalSettings(); });
    on(SEGMENTED_MESH, [this]() { OnSegmentedMesh(); });
    on(CUSTOMIZE_Z_PLANES, [this]() { OnCustomizeZPlanes(); });
    // "3D-Input" has nothing to do.
    on(INPUT_3D, []() {});
    on(HALVEX, [this]() { CDlgHalvex(this).exec(); });
    on(NEXT_PANE, [this]() { FocusPane(1); });
    on(PREVIOUS_PANE, [this]() { FocusPane(-1); });
    ConnectViewCommands();
    ConnectProgramCommands();
}

// Connects the commands that change what the layout view shows. The wrapper here also repaints the
// view after each handler, so the handlers only change state; a display command connected
// elsewhere has to ask for the repaint itself.
void CMainFrame::ConnectViewCommands() {
    const auto on = [this](unsigned id, auto handler) {
        connect(actions[id], &QAction::triggered, this, [this, handler]() {
            handler();
            layoutView->update();
            UpdateCommandStates();
        });
    };
    on(FIT_TO_WINDOW, [this]() { layoutView->ZoomToFit(); });
    for (const auto& [id, factor] : {std::pair{ZOOM_IN, CViewTransform::COMMAND_ZOOM_IN},
                                     std::pair{ZOOM_OUT, CViewTransform::COMMAND_ZOOM_OUT}})
        on(id, [this, factor = factor]() {
            // Zooming by command first puts the view back in select mode, so a drawing or area
            // tool does not stay active.
            layoutView->editMode = editmode::SELECT;
            layoutView->ZoomBy(factor);
        });
    for (const auto& [id, direction] :
         {std::pair{ZOOM_X, 1}, std::pair{ZOOM_Y, 2}, std::pair{ZOOM_XY, 3}})
        on(id, [this, direction = direction]() { layoutView->SetZoomDirection(direction); });
    on(ZOOM_FACTOR, [this]() { OnZoomFactor(); });
    on(SHOW_RULER, [this]() { document->ruler.shown = !document->ruler.shown; });
    // The flag is a number, not a bool: any value but 0 counts as shown and turns to 0, and 0
    // turns to 1.
    on(SHOW_GRID, [this]() { document->ruler.grid.shown = document->ruler.grid.shown ? 0 : 1; });
    on(GRID_PROPERTIES, [this]() { OnGridProperties(); });
    on(DISPLAY_CUT_PLANES,
       [this]() { document->cutPlanes.visible = !document->cutPlanes.visible; });
    for (unsigned id : {SELECT, ZOOM_WINDOW, ZOOM_MOUSE, SIMULATION_AREA, MASK_LOCATION,
                        DRAW_POLYGON, DRAW_RECTANGLE, DRAW_CIRCLE, DRAW_ARC})
        on(id, [this, id]() { layoutView->OnToolCommand(id); });
}

// Connects the commands that work with outside programs and files. The wrapper shows the wait
// cursor while the handler runs, and the restore must match the set, because Qt stacks these
// cursors.
void CMainFrame::ConnectProgramCommands() {
    const auto on = [this](unsigned id, auto handler) {
        connect(actions[id], &QAction::triggered, this, [this, handler]() {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            handler();
            QApplication::restoreOverrideCursor();
            UpdateCommandStates();
        });
    };
    on(VERITANE_VIEW, [this]() { ::OnVeritaneView(document->GetApp()); });
    on(TUTORIAL, [this]() { ::OnTutorial(document->GetApp()); });
    on(GETTING_STARTED, [this]() { ::OnGettingStarted(document->GetApp()); });
    on(OPEN_FOLDER, [this]() { ::OnOpenProjectFolder(*document); });
    on(VIEW_TEMPLATE, [this]() { ::OnViewFabrionTemplate(*document); });
    on(FABRION_SIMULATION, [this]() { ::OnFabrionSimulation(*document); });
    // The view is fitted only when the import reports success. It is repainted in both cases,
    // which the wrapper of this group does not do.
    on(IMPORT_LAYER_FILE, [this]() {
        if (::OnImportLayerFile(*document, appMode))
            layoutView->ZoomToFit();
        layoutView->update();
    });
}

// Brings every action in line with the document and the view. It runs from the timer, when a menu
// opens and around commands, so it must stay cheap and free of side effects. setChecked does not
// emit triggered, so no handler is started from here.
void CMainFrame::UpdateCommandStates() {
    for (const auto& [id, action] : actions) {
        const CommandState state = GetCommandState(id, document, layoutView, appMode);
        action->setEnabled(state.enabled);
        if (state.checkable)
            action->setChecked(state.checked);
    }
    // isVisibleTo tells whether the bar would show if the frame did, so the mark is right even
    // before the window is up or while it is minimised.
    actions[VIEW_TOOLBAR]->setChecked(toolbar->isVisibleTo(this));
    actions[VIEW_STATUS_BAR]->setChecked(statusBar()->isVisibleTo(this));
    UpdateTitle();
}

// A title that is not empty replaces the file name until an empty one is set; the regular
// refreshes keep it in place.
void CMainFrame::SetMainWindowTitle(const std::string& title) {
    fixedTitle = title;
    UpdateTitle();
}

void CMainFrame::UpdateTitle() {
    if (!fixedTitle.empty()) {
        setWindowTitle(QString::fromStdString(fixedTitle));
        return;
    }
    // The name is the part after the last slash: "/work/mask.cut" gives "mask.cut - Tessary".
    const std::string& path = document->GetPathName();
    const QString name =
        path.empty() ? QString("Untitled") : QString::fromStdString(path).section('/', -1);
    setWindowTitle(name + " - Tessary");
}

void CMainFrame::FillRecentFiles(QMenu* menu) {
    // The numbered entries stand before the "Recent File" item, which shows only while
    // the list is empty.
    QAction* anchor = actions[FILE_MRU_FIRST];
    // Entries from the last opening are recognised by their property and removed first, so they do
    // not pile up. actions() returns a copy of the list, which makes removal inside the loop
    // possible.
    for (QAction* action : menu->actions()) {
        if (action->property("recentFile").isValid()) {
            menu->removeAction(action);
            action->deleteLater();
        }
    }
    const std::vector<std::string> files = document->GetApp().GetRecentFiles();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const QString path = QString::fromStdString(files[i]);
        // "&" in a name is shown as it is, not taken as the item's shortcut mark.
        const QString shown = QString(path).replace('&', "&&");
        // The number becomes the item's shortcut: the first file "a.cut" gives "&1 a.cut". The
        // handler below uses the plain path, not the text with doubled "&".
        auto* action = new QAction(QString("&%1 %2").arg(i + 1).arg(shown), menu);
        action->setProperty("recentFile", path);
        action->setData(unsigned(FILE_MRU_FIRST + i));
        connect(action, &QAction::triggered, this, [this, path]() {
            document->OpenAfterSaveQuestion(path.toStdString());
            UpdateCommandStates();
        });
        // Each entry goes directly before the anchor and so after those already added, which keeps
        // the order of the list.
        menu->insertAction(anchor, action);
    }
    anchor->setVisible(files.empty());
    anchor->setEnabled(false);
}

void CMainFrame::StoreLayersInDocument() {
    leftView->StoreLayersInDocument();
}

// Only the default mode has a step pane; in the others there are no typed fields to take over and
// the call does nothing.
void CMainFrame::CommitTypedFields() {
    if (rightView)
        rightView->OnLabelKillFocus();
}

// The states are refreshed at once, as they may depend on the layers, rather than at the next
// timer tick.
void CMainFrame::RefreshLayerGrid() {
    leftView->RefreshLayerGrid();
    UpdateCommandStates();
}

std::set<int> CMainFrame::GetAllMaskLayers() {
    std::set<int> numbers;
    leftView->GetAllMaskLayers(numbers);
    return numbers;
}

std::set<int> CMainFrame::GetSelectedMaskLayers() {
    return leftView->GetSelectedMaskLayers();
}

void CMainFrame::ClearProcessPanel() {
    if (rightView)
        rightView->ClearPanel();
}

void CMainFrame::ClearLayoutSelection() {
    layoutView->ClearSelection();
}

void CMainFrame::ReloadProcessPanel() {
    if (rightView)
        rightView->FollowDocument();
}

void CMainFrame::SetConverterMode(bool viewsOnly) {
    layoutView->SetConverterMode(viewsOnly);
}

void CMainFrame::CutResultsChanged() {
    if (dialogs)
        dialogs->RefreshZPlanes();
    if (layoutView)
        layoutView->update();
}

void CMainFrame::SaveAndCut(int mode) {
    leftView->SaveAndCut(mode);
}

// The fit comes last, when the view has been reset and both axes are back at a stretch of 1.
void CMainFrame::ResetLayoutView() {
    layoutView->ResetView();
    layoutView->SetStretch(1, 1);
    layoutView->ZoomToFit();
}

void CMainFrame::ReturnLayoutViewToSelection() {
    if (layoutView)
        layoutView->editMode = editmode::SELECT;
}

void CMainFrame::InvalidateLayoutView(bool) {
    layoutView->update();
}

// The projection is updated only after both the stretch and the extents are set, so it is not
// worked out from a mix of old and new values.
void CMainFrame::SetDrawingExtents(double xmin, double xmax, double ymin, double ymax,
                                   double xStretch, double yStretch) {
    layoutView->SetStretch(xStretch, yStretch);
    layoutView->SetDrawingExtents(xmin, xmax, ymin, ymax);
    layoutView->UpdateProjection();
}

void CMainFrame::OnFileClose() {
    // Close keeps the program open with a new, empty project; a save that fails or is
    // cancelled, and the question cancelled, keep the project.
    if (document->SaveModified())
        document->OnNewDocument();
}

// An empty result from the dialog leaves the document's grid as it was.
void CMainFrame::OnGridProperties() {
    if (const auto grid = dialogs->GridProperties(document->ruler.grid))
        StoreGridInDocument(*document, *grid);
}

// The dialog starts from the current stretch, so accepting it unchanged keeps the view. The
// repaint comes from the command's wrapper.
void CMainFrame::OnZoomFactor() {
    CDlgZoomFactor dialog(this);
    dialog.SetFactors(layoutView->Transform().stretchX, layoutView->Transform().stretchY);
    if (dialog.exec() == QDialog::Accepted)
        layoutView->SetStretch(dialog.GetX(), dialog.GetY());
}

// Both settings are copied back only on acceptance, and the change is recorded once after the two
// are stored. Accepting without altering anything records a change as well.
void CMainFrame::OnGlobalSettings() {
    CDlgGlobalSettings dialog(this);
    dialog.TaperConnect()->setChecked(document->cutFile.GetTaperConnect());
    dialog.NoAutocut()->setChecked(document->cutFile.GetNoAutocut());
    if (dialog.exec() != QDialog::Accepted)
        return;
    document->cutFile.SetTaperConnect(dialog.TaperConnect()->isChecked());
    document->cutFile.SetNoAutocut(dialog.NoAutocut()->isChecked());
    document->RecordChange();
}

void CMainFrame::OnSegmentedMesh() {
    dialogs->SegmentedMeshes();
}

void CMainFrame::OnCustomizeZPlanes() {
    dialogs->CustomizeZPlanes();
}

void CMainFrame::OnExtractGdsLayer() {
    std::set<int> layers;
    document->editedLayout.GetLayerNumbers(layers, true);
    if (layers.empty()) {
        platform::ShowMessage("Please open *.cut file or import files first!");
        return;
    }
    dialogs->ExtractGdsLayer(layers);
}

// Moves the focus to the next pane that can take it, forwards for a step of 1 and backwards for
// -1. Hidden panes and those of width 0 are passed over. Only the outer splitter's children count,
// so in mode 2 the layout view and the layer list are one pane.
void CMainFrame::FocusPane(int step) {
    const int count = splitter->count();
    int current = -1;
    for (int i = 0; i < count; ++i)
        if (splitter->widget(i)->isAncestorOf(focusWidget()) ||
            splitter->widget(i) == focusWidget())
            current = i;
    for (int tried = 1; tried <= count; ++tried) {
        // The remainder of a negative number is negative in C++, hence the added count: from pane
        // 0 of 3 with step -1, -1 % 3 + 3 gives pane 2. The last try comes back to the starting
        // pane.
        QWidget* pane = splitter->widget(((current + step * tried) % count + count) % count);
        if (!pane->isVisible() || pane->width() == 0)
            continue;
        // A pane that takes no focus itself hands it to its first control that does.
        QWidget* target = pane->focusPolicy() != Qt::NoFocus ? pane : nullptr;
        // The first visible child that accepts Tab focus is taken; once a target is found, the
        // remaining children are passed over.
        for (QWidget* child : pane->findChildren<QWidget*>())
            if (!target && child->isVisible() && (child->focusPolicy() & Qt::TabFocus))
                target = child;
        if (target) {
            target->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

void CMainFrame::OnAbout() {
    CAboutDlg(this).exec();
}

bool CMainFrame::IsAddCutWithMouseChecked() const {
    return dialogs->CutFileSheet().IsAddCutWithMouseChecked();
}

bool CMainFrame::IsSetAreaWithMouseChecked() const {
    return dialogs->CutFileSheet().IsSetAreaWithMouseChecked();
}

// Without an open sheet there is nothing to reload.
void CMainFrame::ReloadCutFileSheet() {
    ICutFileSheet& sheet = dialogs->CutFileSheet();
    if (sheet.HasWindow())
        sheet.Load(document->cutFile);
}

void CMainFrame::ShowCutFileSetting(CutFileSetting setting) {
    ShowCutFileSettingPage(*document, dialogs->CutFileSheet(), setting);
}

// The preview is stopped first, then the windows are closed. Nothing is asked here, so callers
// settle the save question and MayEndProjectRuns beforehand, as closeEvent does.
void CMainFrame::EndProjectWindows() {
    layoutView->StopPreview();
    dialogs->CloseProjectWindows();
    if (rightView)
        rightView->CloseProcessInputWindows();
}

// Returns true when no preview runs or the user agrees to end it, and by then the run has been
// stopped. Any answer but Yes leaves the run and the project untouched.
bool CMainFrame::MayEndProjectRuns() {
    if (!layoutView->IsPreviewRunning())
        return true;
    if (platform::ShowMessage("The process simulator fabrion is running for the Preview of "
                              "this project. Closing the project ends the run.\n\nEnd the "
                              "simulator run? No keeps the project and the run.",
                              platform::MessageKind::YesNo,
                              platform::MessageIcon::Warning) != platform::IDYES)
        return false;
    layoutView->StopPreview();
    return true;
}

// Covers both kinds of run: the child programs the indicator follows and the view's own preview
// simulator.
bool CMainFrame::RunsGoOn() const {
    return runIndicator->IsBusy() || layoutView->IsPreviewRunning();
}

// Ends the same two kinds of run without a question, unlike MayEndProjectRuns.
void CMainFrame::StopAllRuns() {
    runIndicator->StopAll();
    layoutView->StopPreview();
}

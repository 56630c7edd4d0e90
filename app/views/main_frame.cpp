#include "app/views/main_frame.h"

#include "app/document/import_dialog.h"
#include "app/document/korvex_app.h"
#include "app/views/command_table.h"
#include "app/views/frame_rules.h"
#include "app/views/korvex_view.h"
#include "app/views/left_view.h"
#include "app/views/resources/app_images.h"
#include "app/views/side_panes.h"
#include "app/views/view_dialogs_qt.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"

#include <QAction>
#include <QApplication>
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
#include <QProcess>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>

#include <cstdio>

using namespace command;

namespace {
constexpr int SPLITTER_BAR_WIDTH = 4;
}

CMainFrame::CMainFrame(CKORVEXDoc* document, int appMode, QWidget* parent)
    : QMainWindow(parent), document(document), appMode(appMode),
      dialogs(std::make_unique<CQtViewDialogs>(this)) {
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
    qApp->installEventFilter(this);
}

CMainFrame::~CMainFrame() {
    qApp->removeEventFilter(this);
    document->SetViews(nullptr);
}

void CMainFrame::CreateActions() {
    for (const CommandText& text : AllCommandTexts()) {
        QString menuText = QString::fromStdString(text.menuText).section('\t', 0, 0);
        auto* action = new QAction(menuText, this);
        action->setData(text.id);
        action->setStatusTip(QString::fromStdString(text.prompt));
        if (!text.tooltip.empty())
            action->setToolTip(QString::fromStdString(text.tooltip));
        actions[text.id] = action;
    }
    for (unsigned id : MainToolbar())
        if (id != 0)
            actions[id]->setIcon(ToolbarIcon(id));
    const std::pair<unsigned, QList<QKeySequence>> shortcuts[] = {
        {FILE_NEW, {QKeySequence("Ctrl+N")}},
        {FILE_OPEN, {QKeySequence("Ctrl+O")}},
        {FILE_SAVE, {QKeySequence("Ctrl+S")}},
        {FILE_CLOSE, {QKeySequence("Ctrl+W")}},
        {EDIT_UNDO, {QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")}},
        {ZOOM_IN, {QKeySequence("Shift++"), QKeySequence("Shift+=")}},
        {ZOOM_OUT, {QKeySequence("Shift+-"), QKeySequence("Shift+_")}},
    };
    for (const auto& [id, keys] : shortcuts)
        actions[id]->setShortcuts(keys);
    for (unsigned id : {VIEW_TOOLBAR, VIEW_STATUS_BAR, SHOW_GRID, SHOW_RULER, ZOOM_X, ZOOM_Y,
                        ZOOM_XY, ZOOM_WINDOW, SELECT, DRAW_POLYGON, DRAW_RECTANGLE, DRAW_CIRCLE,
                        DRAW_ARC, DISPLAY_CUT_PLANES})
        actions[id]->setCheckable(true);
}

namespace {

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
        case MenuEntry::Command: {
            // The menu shows the shortcut label of the text after its tab.
            QAction* action = actions.at(entry.id);
            const QString label = QString::fromStdString(entry.text).section('\t', 1);
            if (!label.isEmpty() && action->shortcut().isEmpty())
                action->setText(action->text() + '\t' + label.trimmed());
            menu->addAction(action);
            break;
        }
        }
    }
}

} // namespace

void CMainFrame::CreateMenus() {
    for (const MenuEntry& popup : MainMenu()) {
        QMenu* menu = menuBar()->addMenu(QString::fromStdString(popup.text));
        AddEntries(menu, popup.children, actions);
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
}

void CMainFrame::CreatePanes() {
    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setHandleWidth(SPLITTER_BAR_WIDTH);
    splitter->setChildrenCollapsible(true);
    leftView = new CLeftView(splitter, appMode);
    layoutView = new CKORVEXView(splitter, appMode);
    rightView = new CRightView(splitter, appMode);
    leftView->resize(300, 250);
    layoutView->resize(250, 100);
    rightView->resize(100, 100);
    // The bars cannot be dragged: only the frame's size rules move them.
    for (int i = 1; i < splitter->count(); ++i)
        splitter->handle(i)->setEnabled(false);
    setCentralWidget(splitter);
    dialogs->SetLayoutView(layoutView);
    layoutView->SetDialogs(dialogs.get());
    layoutView->SetLayerList(leftView);
    layoutView->SetRightView(rightView);
    layoutView->SetDocument(document);
    leftView->SetDialogs(dialogs.get());
    leftView->SetLayoutView(layoutView);
    leftView->SetDocument(document);
    rightView->SetDialogs(dialogs.get());
    rightView->SetLayoutView(layoutView);
    rightView->SetLayerList(leftView);
    rightView->SetDocument(document);
    layoutView->setFocus();
    connect(layoutView, &CKORVEXView::MousePositionChanged, this, &CMainFrame::ShowMousePosition);
    connect(leftView, &CLeftView::FrameCommand, this, &CMainFrame::FireCommand);
}

void CMainFrame::LayoutStatusBar() {
    const auto edges = StatusBarPartEdges(0, statusBar()->width());
    promptPane->setFixedWidth(std::max(0, edges[1] - edges[0]));
    coordinatePane->setFixedWidth(edges[2] - edges[1]);
}

void CMainFrame::LayoutPanes() {
    if (!splitter || !leftView || !leftView->GetGrid())
        return;
    const QRect grid = leftView->GetGrid()->geometry();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const auto columns = Mode0Columns(grid.x() + grid.width(), 0, rightView->GetPreferredWidth(), 0,
                                      width(), scrollBar);
    const auto widths = SplitterWidths(columns, splitter->width(), SPLITTER_BAR_WIDTH);
    splitter->setSizes({widths[0], widths[1], widths[2]});
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    LayoutStatusBar();
    LayoutPanes();
}

void CMainFrame::WritePlacement() {
    if (placementWritten)
        return;
    placementWritten = true;
    WindowPlacement placement;
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    placement.left = normal.x();
    placement.top = normal.y();
    placement.right = normal.x() + normal.width();
    placement.bottom = normal.y() + normal.height();
    const Qt::WindowStates state = windowState();
    if (state & Qt::WindowMinimized) {
        placement.state = ShowState::Minimised;
        placement.restoreToMaximised = (state & Qt::WindowMaximized) != 0;
    } else if (state & Qt::WindowMaximized) {
        placement.state = ShowState::Maximised;
    } else {
        placement.state = ShowState::Normal;
    }
    if (!::WritePlacement(placement, profilePath))
        std::fprintf(stderr, "Tessary: the window placement could not be written\n");
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!document->SaveModified()) {
        event->ignore();
        return;
    }
    WritePlacement();
    event->accept();
}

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
    if (document->SaveModified())
        document->OnOpenDocument(urls.first().toLocalFile().toStdString());
    UpdateCommandStates();
}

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

void CMainFrame::FireCommand(unsigned id) {
    if (QAction* action = FindAction(id))
        action->trigger();
}

void CMainFrame::ShowMousePosition(double x, double y) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.3f, %.3f)um", x, y);
    coordinatePane->setText(text);
}

void CMainFrame::ConnectCommands() {
    const auto on = [this](unsigned id, auto handler) {
        connect(actions[id], &QAction::triggered, this, [this, handler]() {
            handler();
            UpdateCommandStates();
        });
    };
    on(FILE_NEW, [this]() {
        if (document->SaveModified())
            document->OnNewDocument();
    });
    on(FILE_OPEN, [this]() { GetTessaryApp().OnFileOpen(); });
    on(FILE_CLOSE, [this]() { OnFileClose(); });
    on(FILE_SAVE, [this]() { document->OnFileSave(); });
    on(FILE_SAVE_AS, [this]() { document->OnFileSaveAs(); });
    for (unsigned id : {IMPORT_GDSII, IMPORT_GDS_TXT})
        on(id, [this, id]() {
            document->OnImportCommand(int(id), dialogs->ImportDialog());
            layoutView->ZoomToFit();
        });
    on(REORGANIZE_GDS, [this]() { document->OnReorganizeGdsData(); });
    for (unsigned id : {PREVIEW, PREVIEW_BUTTON})
        on(id, [this]() { layoutView->StartPreview(); });
    on(EDIT_UNDO, [this]() { document->Undo(); });
    on(EDIT_REDO, [this]() { document->Redo(); });
    on(PREVIEW_VIEW, [this]() { document->OnPreviewView(); });
    on(PROCESSED_VIEW, [this]() { document->OnProcessedView(); });
    on(APP_EXIT, [this]() { close(); });
    on(APP_ABOUT, [this]() { OnAbout(); });
    on(TUTORIAL, [this]() { OnTutorial(); });
    on(VIEW_TOOLBAR, [this]() { toolbar->setVisible(!toolbar->isVisible()); });
    on(VIEW_STATUS_BAR, [this]() { statusBar()->setVisible(!statusBar()->isVisible()); });
    on(FIT_TO_WINDOW, [this]() { layoutView->ZoomToFit(); });
    for (const auto& [id, factor] : {std::pair{ZOOM_IN, CViewTransform::COMMAND_ZOOM_IN},
                                     std::pair{ZOOM_OUT, CViewTransform::COMMAND_ZOOM_OUT}})
        on(id, [this, factor = factor]() {
            layoutView->editMode = editmode::SELECT;
            layoutView->ZoomBy(factor);
            layoutView->update();
        });
    for (const auto& [id, direction] :
         {std::pair{ZOOM_X, 1}, std::pair{ZOOM_Y, 2}, std::pair{ZOOM_XY, 3}})
        on(id, [this, direction = direction]() { layoutView->SetZoomDirection(direction); });
    on(SHOW_RULER, [this]() {
        document->ruler.shown = !document->ruler.shown;
        layoutView->update();
    });
    on(SHOW_GRID, [this]() {
        document->ruler.grid.shown = document->ruler.grid.shown ? 0 : 1;
        layoutView->update();
    });
    for (unsigned id : {SELECT, ZOOM_WINDOW, DRAW_POLYGON, DRAW_RECTANGLE, DRAW_CIRCLE, DRAW_ARC})
        on(id, [this, id]() {
            layoutView->OnToolCommand(id);
            layoutView->update();
        });
}

void CMainFrame::UpdateCommandStates() {
    actions[VIEW_TOOLBAR]->setChecked(toolbar->isVisibleTo(this));
    actions[VIEW_STATUS_BAR]->setChecked(statusBar()->isVisibleTo(this));
    const int direction = layoutView->GetZoomDirection();
    actions[ZOOM_X]->setChecked(direction == 1);
    actions[ZOOM_Y]->setChecked(direction == 2);
    actions[ZOOM_XY]->setChecked(direction == 3);
    actions[SHOW_RULER]->setChecked(document->ruler.shown);
    actions[SHOW_GRID]->setChecked(document->ruler.shown && document->ruler.grid.shown);
    const unsigned mode = layoutView->editMode;
    for (const auto& [id, bit] :
         {std::pair{SELECT, 0x1u}, std::pair{ZOOM_WINDOW, 0x8u}, std::pair{DRAW_POLYGON, 0x100u},
          std::pair{DRAW_RECTANGLE, 0x200u}, std::pair{DRAW_CIRCLE, 0x400u},
          std::pair{DRAW_ARC, 0x800u}})
        actions[id]->setChecked((mode & bit) != 0);
    actions[CUT_FILE_PROPERTIES]->setEnabled(!document->IsLayoutEmpty());
    actions[OPEN_FOLDER]->setEnabled(!document->GetPathName().empty());
    actions[EDIT_UNDO]->setEnabled(document->CanUndo());
    actions[EDIT_REDO]->setEnabled(document->CanRedo());
    actions[PREVIEW_VIEW]->setChecked(document->processedView == 0);
    actions[PROCESSED_VIEW]->setChecked(document->processedView == 1);
    UpdateTitle();
}

void CMainFrame::UpdateTitle() {
    const std::string& path = document->GetPathName();
    const QString name =
        path.empty() ? QString("Untitled") : QString::fromStdString(path).section('/', -1);
    setWindowTitle(name + " - Tessary");
}

void CMainFrame::FillRecentFiles(QMenu* menu) {
    // The numbered entries stand before the "Recent File" item, which shows only while
    // the list is empty.
    QAction* anchor = actions[FILE_MRU_FIRST];
    for (QAction* action : menu->actions()) {
        if (action->property("recentFile").isValid()) {
            menu->removeAction(action);
            action->deleteLater();
        }
    }
    const std::vector<std::string> files = GetTessaryApp().GetRecentFiles();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const QString path = QString::fromStdString(files[i]);
        auto* action = new QAction(QString("&%1 %2").arg(i + 1).arg(path), menu);
        action->setProperty("recentFile", path);
        action->setData(unsigned(FILE_MRU_FIRST + i));
        connect(action, &QAction::triggered, this, [this, path]() {
            if (document->SaveModified())
                document->OnOpenDocument(path.toStdString());
            UpdateCommandStates();
        });
        menu->insertAction(anchor, action);
    }
    anchor->setVisible(files.empty());
    anchor->setEnabled(false);
}

void CMainFrame::StoreLayersInDocument() {
    leftView->StoreLayersInDocument();
}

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
    rightView->ClearPanel();
}

void CMainFrame::SetConverterMode(bool viewsOnly) {
    layoutView->SetConverterMode(viewsOnly);
}

void CMainFrame::SaveAndCut(int mode) {
    leftView->SaveAndCut(mode);
}

void CMainFrame::ResetLayoutView() {
    layoutView->ResetView();
    layoutView->SetStretch(1, 1);
    layoutView->ZoomToFit();
}

void CMainFrame::InvalidateLayoutView(bool) {
    layoutView->update();
}

void CMainFrame::SetDrawingExtents(double xmin, double xmax, double ymin, double ymax,
                                   double xStretch, double yStretch) {
    layoutView->SetStretch(xStretch, yStretch);
    layoutView->SetDrawingExtents(xmin, xmax, ymin, ymax);
    layoutView->UpdateProjection();
}

void CMainFrame::OnFileClose() {
    // Close keeps the program open with a new, empty project.
    if (document->IsModified() &&
        platform::ShowMessage("Do you want to save your modify?", platform::MessageKind::YesNo) ==
            platform::IDYES)
        document->OnFileSave();
    document->OnNewDocument();
}

void CMainFrame::OnAbout() {
    QMessageBox::about(
        this, "About Tessary",
        "<b>Tessary</b><p>Tessary displays and edits the mask layers of integrated-circuit "
        "layouts. It imports GDSII stream files and polygon text, exports the layout as "
        "GDSII and polygon text, places cut lines and cut planes, and generates the 2D and "
        "quasi-3D process-simulator decks of a project.</p>");
}

void CMainFrame::OnTutorial() {
    // The tutorial of the program folder opens in the desktop's viewer; nothing is
    // reported when it is missing.
    const QString folder = QString::fromStdString(platform::GetExecutableFolder());
    QProcess::startDetached("xdg-open", {"tessary_tutorial.pdf"}, folder);
}

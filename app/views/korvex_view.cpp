// The layout view: drawing, mouse and keys of the OpenGL plan view of the project.
#include "app/views/korvex_view.h"

#include "app/document/korvex_doc.h"
#include "app/editing/command_table.h"
#include "app/geometry/polyline_gl.h"
#include "app/views/preview_dialog.h"
#include "app/views/resources/app_cursors.h"
#include "app/views/side_panes.h"
#include "app/views/view_overlays_gl.h"
#include "platform/message_box.h"
#include "platform/project_folder_lock.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>

#include <GL/gl.h>

#include <algorithm>

namespace {

// The button flags are the buttons held after the event, so on a release the released button is
// missing from them; the handlers take it from event->button() instead. The position is in the
// widget's logical pixels.
MouseInput ToInput(const QMouseEvent* event) {
    MouseInput input;
    const QPoint point = event->position().toPoint();
    input.x = point.x();
    input.y = point.y();
    if (event->buttons() & Qt::LeftButton)
        input.buttons |= MouseInput::LEFT;
    if (event->buttons() & Qt::RightButton)
        input.buttons |= MouseInput::RIGHT;
    if (event->modifiers() & Qt::ControlModifier)
        input.modifiers |= MouseInput::CTRL;
    if (event->modifiers() & Qt::ShiftModifier)
        input.modifiers |= MouseInput::SHIFT;
    return input;
}

// Calls itself for each popup, with the same disabled set, so an id is greyed at any depth. Each
// action carries its command id as data, which TrackContextMenu reads back.
void AddMenuEntries(QMenu* menu, const std::vector<MenuEntry>& entries,
                    const std::set<unsigned>& disabled) {
    for (const MenuEntry& entry : entries) {
        if (entry.kind == MenuEntry::Separator) {
            menu->addSeparator();
        } else if (entry.kind == MenuEntry::Popup) {
            AddMenuEntries(menu->addMenu(QString::fromStdString(entry.text)), entry.children,
                           disabled);
        } else {
            QAction* action = menu->addAction(QString::fromStdString(entry.text));
            action->setData(entry.id);
            action->setEnabled(disabled.count(entry.id) == 0);
        }
    }
}

} // namespace

CKORVEXView::CKORVEXView(QWidget* parent, int appMode)
    : QOpenGLWidget(parent), CLayoutEditor(appMode) {
    // Without tracking, Qt reports moves only while a button is held, and plain hovering would not
    // reach OnMouseMove.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    tessellator = gluNewTess();
    SetTessCallbacks(tessellator);
    SetSharedTessellator(tessellator);
}

// The order matters: the ruler font is released while the widget still has its context, which the
// base class destroys later, and the shared tessellator is withdrawn before it is deleted, so that
// no drawing code is left with a dangling pointer.
CKORVEXView::~CKORVEXView() {
    ReleaseContextResources();
    SetSharedTessellator(nullptr);
    if (tessellator)
        gluDeleteTess(tessellator);
}

// Display lists can only be deleted in the context that holds them, so the view's own is made
// current first. Without a document or before Qt has made the context there is nothing to release.
void CKORVEXView::ReleaseContextResources() {
    if (!document || !context())
        return;
    makeCurrent();
    document->ruler.DeleteFont();
    doneCurrent();
}

void CKORVEXView::SetDocument(CKORVEXDoc* newDocument) {
    // This has to come before the base call, while document still points to the old project whose
    // ruler holds the font. Setting the same document again keeps its font.
    if (document != newDocument)
        ReleaseContextResources();
    CLayoutEditor::SetDocument(newDocument);
}

void CKORVEXView::OnProjectionChanged() {
    // This can run outside painting, when the context is not current. Before the first context
    // exists the font is left to initializeGL.
    if (context() && context()->isValid()) {
        makeCurrent();
        document->ruler.CreateFont();
        doneCurrent();
    }
}

// The widget's size is in logical pixels but the viewport is in device pixels: a view 800 wide at
// a ratio of 1.5 needs 1200. The matrix mode is left at GL_MODELVIEW for the drawing that follows.
void CKORVEXView::ApplyProjection() {
    const qreal ratio = devicePixelRatioF();
    glViewport(0, 0, GLsizei(width() * ratio), GLsizei(height() * ratio));
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(transform.ProjectionMatrix().data());
    glMatrixMode(GL_MODELVIEW);
}

void CKORVEXView::initializeGL() {
    // The context of a widget that moves to another window is replaced: the font's
    // display lists go with the old one.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
            &CKORVEXView::ReleaseContextResources, Qt::UniqueConnection);
    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 0.5f);
    glClearDepth(1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_POLYGON_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // A document set before the context existed, or kept while the context was replaced, gets its
    // font here.
    if (document)
        document->ruler.CreateFont();
}

// The viewport and matrix are not loaded here, because paintGL and DrawSceneOnce call
// ApplyProjection before each scene.
void CKORVEXView::resizeGL(int, int) {
    UpdateProjection();
}

void CKORVEXView::paintGL() {
    if (!document) {
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    ApplyProjection();
    RenderScene();
}

void CKORVEXView::DrawSceneOnce() {
    // The widget's frame buffer gets the scene with the restored view at once.
    if (!context() || !context()->isValid())
        return;
    // Qt binds the widget's context and frame buffer by itself only around its own calls such as
    // paintGL, so a direct draw has to do it.
    makeCurrent();
    ApplyProjection();
    RenderScene();
    doneCurrent();
}

void CKORVEXView::RenderScene() {
    // Drops a call that arrives while a scene is being drawn. The flag is static and so shared by
    // all views: a return added further down must clear it first, or no scene would be drawn
    // again.
    static bool drawing = false;
    if (drawing || !document)
        return;
    drawing = true;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The clear comes before alpha is masked off, so it still writes the alpha of 1 that the later
    // drawing leaves alone.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The view is opaque: blending mixes colours only, the picture's alpha stays 1, as in a
    // window without an alpha plane.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glLoadMatrixd(transform.ModelViewMatrix().data());
    glColor3d(0.5, 0.8, 0.8);
    glLineWidth(1);
    glDisable(GL_LINE_STIPPLE);
    // The depth test set in initializeGL lets equal depths pass, so at the same depth whatever is
    // drawn later covers what came before. The ruler therefore goes first and the selection comes
    // after the layouts and overlays.
    DrawRuler();
    const LayoutDrawWindow shown = VisibleLayoutWindow();
    document->editedLayout.Draw(&shown);
    document->crossSectionLayout.Draw(&shown);
    DrawCutPlanes(document->cutPlanes);
    DrawCutFileOverlay(document->cutFile);
    if (dialogs && dialogs->CutFileSheet().HasWindow()) {
        ICutFileSheet& sheet = dialogs->CutFileSheet();
        DrawSheetOverlay(sheet.GetAddCutPositions(), sheet.GetCutFile(),
                         document->cutFile.GetUnitFactor());
    }
    DrawSelection();
    constexpr unsigned drawingTools = editmode::POLYGON | editmode::RECTANGLE | editmode::CIRCLE |
                                      editmode::ARC | editmode::ZOOM_WINDOW |
                                      editmode::SIMULATION_AREA | editmode::SELECT;
    // In other modes drawingPolygon is not shown, whatever it still holds.
    if ((editMode & drawingTools) != 0 || document->IsSetAreaWithMouse())
        DrawDrawingPolygon(drawingPolygon);
    // The mask is context state: left on, it would keep the next clear from writing alpha.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    drawing = false;
}

void CKORVEXView::DrawSelection() {
    if (document)
        DrawSelectionHighlight(document->editedLayout, selection);
}

// Client y runs downwards, so the lower left corner is (0, height()). Taking minimum and maximum
// keeps the window the right way round even if the transform flips an axis.
LayoutDrawWindow CKORVEXView::VisibleLayoutWindow() const {
    LayoutDrawWindow shown;
    double left, bottom, right, top;
    ScreenToWorld(0, height(), left, bottom);
    ScreenToWorld(width(), 0, right, top);
    shown.xMin = std::min(left, right);
    shown.xMax = std::max(left, right);
    shown.yMin = std::min(bottom, top);
    shown.yMax = std::max(bottom, top);
    // A pixel of the frame buffer, which is finer than a client pixel on a scaled screen.
    const double ratio = devicePixelRatioF();
    // At 2 units per client pixel and a ratio of 2, a frame-buffer pixel covers 1 unit.
    shown.pixelX = GetUnitsPerPixelX() / ratio;
    shown.pixelY = GetUnitsPerPixelY() / ratio;
    return shown;
}

// The ruler's limits are set anew at each draw, ahead of UpdateScale, so a pan, zoom or resize
// needs no message of its own to the ruler.
void CKORVEXView::DrawRuler() {
    CRuler& ruler = document->ruler;
    double left, bottom, right, top;
    ScreenToWorld(0, height(), left, bottom);
    ScreenToWorld(width(), 0, right, top);
    ruler.clientLeft = 0;
    ruler.clientTop = 0;
    ruler.clientRight = width();
    ruler.clientBottom = height();
    ruler.xMin = ruler.windowXMin = left;
    ruler.xMax = ruler.windowXMax = right;
    ruler.yMin = ruler.windowYMin = bottom;
    ruler.yMax = ruler.windowYMax = top;
    ruler.UpdateScale();
    ruler.Draw();
}

void CKORVEXView::StartPreview() {
    // A preview at work in the project's "Preview/" folder, of this window or another, keeps
    // it: this one is refused before it saves or converts anything.
    if (const std::string atWork =
            document ? CProcessPreview::AnotherPreviewAtWork(document->GetCutFilePath()) : "";
        !atWork.empty()) {
        platform::ShowMessage(atWork, platform::MessageKind::Ok, platform::MessageIcon::Warning);
        return;
    }
    // The save, the conversion and the copy wait for the project folder once.
    const platform::FolderAction action;
    // The action above lives until this function returns, so it also spans the dialog's
    // StartPreview. If the preparation fails, no dialog is made or moved.
    if (!PreparePreview())
        return;
    if (!previewDialog)
        previewDialog = new CDlgPreview(GetDocument()->GetProgramFolder(), this);
    // Centred on the screen and above every other window.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The size has to be settled before the move, which centres by it.
    previewDialog->adjustSize();
    previewDialog->move((screen.width() - previewDialog->width()) / 2,
                        (screen.height() - previewDialog->height()) / 2);
    // Qt hides a visible window when its flags change, so this must come before the dialog is
    // shown.
    previewDialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    previewDialog->StartPreview(document->GetCutFilePath(), document->ShownResultSet());
}

void CKORVEXView::StopPreview() {
    if (previewDialog)
        previewDialog->Stop();
}

bool CKORVEXView::IsPreviewRunning() const {
    return previewDialog && previewDialog->Preview().IsRunning();
}

void CKORVEXView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // A purely sideways scroll has no vertical step to act on and is left to Qt.
    if (delta == 0 && event->angleDelta().x() != 0)
        return QOpenGLWidget::wheelEvent(event);
    OnMouseWheel(delta);
    update();
    event->accept();
}

void CKORVEXView::mousePressEvent(QMouseEvent* event) {
    // keyReleaseEvent depends on the keyboard focus, so a click takes it before the tool reacts.
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(ToInput(event));
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(ToInput(event));
    QOpenGLWidget::mousePressEvent(event);
}

void CKORVEXView::mouseMoveEvent(QMouseEvent* event) {
    OnMouseMove(ToInput(event));
    QOpenGLWidget::mouseMoveEvent(event);
}

void CKORVEXView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(ToInput(event));
    else if (event->button() == Qt::RightButton)
        OnRButtonUp(ToInput(event));
    QOpenGLWidget::mouseReleaseEvent(event);
}

void CKORVEXView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(ToInput(event));
    // Qt's default for a double click calls mousePressEvent, so the press handling also runs for
    // the second click, after OnLButtonDblClk. A right double click reaches OnRButtonDown the same
    // way.
    QOpenGLWidget::mouseDoubleClickEvent(event);
}

void CKORVEXView::keyReleaseEvent(QKeyEvent* event) {
    // A held key can send a release with every repeat; only the real one may count, or Delete
    // would act again and again.
    if (!event->isAutoRepeat()) {
        const ViewKey key = event->key() == Qt::Key_Escape   ? ViewKey::Escape
                            : event->key() == Qt::Key_Delete ? ViewKey::Delete
                                                             : ViewKey::Other;
        if (OnKeyUp(key)) {
            event->accept();
            return;
        }
    }
    QOpenGLWidget::keyReleaseEvent(event);
}

void CKORVEXView::SetViewCursor(ViewCursor cursor) {
    setCursor(GetAppCursor(cursor == ViewCursor::Pan ? AppCursor::Pan : AppCursor::Arrow));
}

// Blocks until an entry is picked or the menu is dismissed, which gives 0. The position is in
// client coordinates. The id is read while the menu lives, because the menu owns its actions.
unsigned CKORVEXView::TrackContextMenu(const std::set<unsigned>& disabled, int x, int y) {
    QMenu menu(this);
    menu.setObjectName("menu164");
    AddMenuEntries(&menu, PolygonMenu(), disabled);
    const QAction* chosen = menu.exec(mapToGlobal(QPoint(x, y)));
    return chosen ? chosen->data().toUInt() : 0;
}

// The view is the timer's context object, so a command still pending when the view is deleted is
// dropped instead of running on a dead pointer.
void CKORVEXView::PostCommand(unsigned id) {
    // The command runs after the right-button handler has finished.
    QTimer::singleShot(0, this, [this, id]() { RunCommand(id); });
}

void CKORVEXView::LoadStepPane(int layer, int index) {
    if (rightView)
        rightView->LoadLayer(layer, index);
}

void CKORVEXView::ReloadStepPane(const std::set<int>& layers) {
    // Only the layer that the pane shows matters; changes to others leave it as it is.
    if (rightView && layers.count(rightView->layerNumber) != 0)
        rightView->LoadLayer();
}

void CKORVEXView::StepPanePolygonsDeleted(int layer, const std::set<int>& indices) {
    if (rightView)
        rightView->OnPolygonsDeleted(layer, indices);
}

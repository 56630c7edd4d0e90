#include "app/views/korvex_view.h"

#include "app/document/korvex_doc.h"
#include "app/geometry/polyline_gl.h"
#include "app/views/resources/app_cursors.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>

#include <GL/gl.h>

#include <cstdlib>

namespace {
// A right drag moves the picture once the pointer is this far from the press point.
constexpr int PAN_TOLERANCE = 10;
} // namespace

CKORVEXView::CKORVEXView(QWidget* parent) : QOpenGLWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    tessellator = gluNewTess();
    SetTessCallbacks(tessellator);
    SetSharedTessellator(tessellator);
}

CKORVEXView::~CKORVEXView() {
    ReleaseContextResources();
    SetSharedTessellator(nullptr);
    if (tessellator)
        gluDeleteTess(tessellator);
}

void CKORVEXView::ReleaseContextResources() {
    if (!document || !context())
        return;
    makeCurrent();
    document->ruler.DeleteFont();
    doneCurrent();
}

void CKORVEXView::SetDocument(CKORVEXDoc* newDocument) {
    if (document != newDocument)
        ReleaseContextResources();
    document = newDocument;
    UpdateProjection();
    update();
}

void CKORVEXView::SetDrawingExtents(double xMin, double xMax, double yMin, double yMax) {
    transform.SetDrawingExtents(xMin, xMax, yMin, yMax);
}

void CKORVEXView::SetStretch(double x, double y) {
    transform.stretchX = x;
    transform.stretchY = y;
}

void CKORVEXView::ZoomToFit() {
    if (!document)
        return;
    transform.ResetZoomAndPan();
    document->FitViewToLayout();
}

void CKORVEXView::ResetView() {
    transform.Reset();
    lastMouse = {};
    panned = false;
    editMode = 0x1;
}

void CKORVEXView::UpdateProjection() {
    if (!document)
        return;
    transform.UpdateWindow(width(), height());
    if (context() && context()->isValid()) {
        makeCurrent();
        document->ruler.CreateFont();
        doneCurrent();
    }
}

void CKORVEXView::ApplyProjection() {
    const qreal ratio = devicePixelRatioF();
    glViewport(0, 0, GLsizei(width() * ratio), GLsizei(height() * ratio));
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(transform.ProjectionMatrix().data());
    glMatrixMode(GL_MODELVIEW);
}

bool CKORVEXView::IsSelectMode() const {
    constexpr unsigned TOOL_BITS =
        0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x100 | 0x200 | 0x400 | 0x800 | 0x1000;
    return (editMode & TOOL_BITS) == 0;
}

void CKORVEXView::ScreenToWorld(int x, int y, double& wx, double& wy) const {
    transform.ScreenToWorld(x, y, width(), height(), wx, wy);
}

void CKORVEXView::WorldToScreen(double x, double y, int& sx, int& sy) const {
    transform.WorldToScreen(x, y, width(), height(), sx, sy);
}

void CKORVEXView::WorldRectToScreen(double xMin, double xMax, double yMin, double yMax, int& left,
                                    int& top, int& right, int& bottom) const {
    WorldToScreen(xMin, yMax, left, top);
    WorldToScreen(xMax, yMin, right, bottom);
}

double CKORVEXView::GetUnitsPerPixelX() const {
    return transform.UnitsPerPixelX(width(), height());
}

double CKORVEXView::GetUnitsPerPixelY() const {
    return transform.UnitsPerPixelY(width(), height());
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
    if (document)
        document->ruler.CreateFont();
}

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

void CKORVEXView::RenderScene() {
    static bool drawing = false;
    if (drawing || !document)
        return;
    drawing = true;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The view is opaque: blending mixes colours only, the picture's alpha stays 1, as in a
    // window without an alpha plane.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glLoadMatrixd(transform.ModelViewMatrix().data());
    glColor3d(0.5, 0.8, 0.8);
    glLineWidth(1);
    glDisable(GL_LINE_STIPPLE);
    DrawRuler();
    document->editedLayout.Draw();
    document->crossSectionLayout.Draw();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    drawing = false;
}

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

void CKORVEXView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0 && event->angleDelta().x() != 0)
        return QOpenGLWidget::wheelEvent(event);
    transform.WheelZoom(delta);
    update();
    event->accept();
}

void CKORVEXView::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    pressPoint = point;
    lastMouse = point;
    if (event->button() == Qt::RightButton)
        setCursor(GetAppCursor(AppCursor::Pan));
    QOpenGLWidget::mousePressEvent(event);
}

void CKORVEXView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    double x, y;
    ScreenToWorld(point.x(), point.y(), x, y);
    if ((event->buttons() & Qt::RightButton) &&
        (std::abs(point.x() - pressPoint.x()) >= PAN_TOLERANCE ||
         std::abs(point.y() - pressPoint.y()) >= PAN_TOLERANCE)) {
        setCursor(GetAppCursor(AppCursor::Pan));
        transform.panX += (point.x() - lastMouse.x()) * GetUnitsPerPixelX();
        transform.panY += (lastMouse.y() - point.y()) * GetUnitsPerPixelY();
        panned = true;
    }
    lastMouse = point;
    emit MousePositionChanged(x, y);
    QOpenGLWidget::mouseMoveEvent(event);
}

void CKORVEXView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        setCursor(GetAppCursor(AppCursor::Arrow));
        if (panned)
            update();
        panned = false;
    }
    pressPoint = event->position().toPoint();
    QOpenGLWidget::mouseReleaseEvent(event);
}

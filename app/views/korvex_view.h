// The layout view: the project's layouts in plan view, drawn with legacy OpenGL in a
// context of its own, with the ruler and grid; wheel zoom about the centre of the
// extents and right-drag pan. All coordinates of the scene are layout micrometres.
#pragma once

#include "app/views/view_transform.h"

#include <QOpenGLWidget>

#include <GL/glu.h>

class CKORVEXDoc;

class CKORVEXView : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit CKORVEXView(QWidget* parent = nullptr);
    ~CKORVEXView() override;

    void SetDocument(CKORVEXDoc* document);
    CKORVEXDoc* GetDocument() const { return document; }

    void SetDrawingExtents(double xMin, double xMax, double yMin, double yMax);
    // Zoom and pan back to the start, then the document fits the extents to its layout.
    void ZoomToFit();
    // Transform and tools back to their initial state.
    void ResetView();
    // The visible window from the extents and the client size.
    void UpdateProjection();
    void ZoomBy(double factor) { transform.ZoomBy(factor); }
    void SetZoomDirection(int direction) { transform.zoomDirection = direction; }
    int GetZoomDirection() const { return transform.zoomDirection; }
    void SetStretch(double x, double y);

    void ScreenToWorld(int x, int y, double& wx, double& wy) const;
    void WorldToScreen(double x, double y, int& sx, int& sy) const;
    // left, top: the pixel of (xMin, yMax); right, bottom: that of (xMax, yMin).
    void WorldRectToScreen(double xMin, double xMax, double yMin, double yMax, int& left, int& top,
                           int& right, int& bottom) const;
    double GetUnitsPerPixelX() const;
    double GetUnitsPerPixelY() const;

    // Draws the scene into the current context without swapping buffers.
    void RenderScene();

    const CViewTransform& Transform() const { return transform; }
    // False while a drawing, zoom-window or drag tool is on.
    bool IsSelectMode() const;
    // Removes the vertices of the polygon being drawn (none yet: the drawing tools come
    // with the mouse editing).
    void CancelPolyline() {}

    // The edit-mode word of the tools (select = 0x1).
    unsigned editMode = 0;

signals:
    // Layout coordinates under the mouse.
    void MousePositionChanged(double x, double y);

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ApplyProjection();
    void DrawRuler();
    void ReleaseContextResources();

    CKORVEXDoc* document = nullptr;
    CViewTransform transform;
    GLUtesselator* tessellator = nullptr;
    QPoint pressPoint;
    QPoint lastMouse;
    bool panned = false;
};

// The mask display of one cut: one row of intervals along the cut per mask layer, drawn
// as filled bars under a ruler in an OpenGL context of the control's own. The left or
// middle button drags the picture; the wheel does nothing.
#pragma once

#include "app/geometry/ruler.h"

#include <QOpenGLWidget>

#include <vector>

class CGLStatic : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit CGLStatic(QWidget* parent = nullptr);
    ~CGLStatic() override;

    // Interval pairs (start, end) along the cut, one row per mask layer.
    std::vector<std::vector<double>> rows;

    // The window from the rows' extent (nothing without rows).
    void FitToData();

    void ScreenToWorld(int x, int y, double& wx, double& wy) const;
    void WorldToScreen(double x, double y, int& sx, int& sy) const;

    double xMin = 0, xMax = 1, yMin = 0, yMax = 1; // the visible data window
    double zoom = 0.8;
    double panX = 0, panY = 0; // client pixels

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void UpdateProjection();
    void ReleaseFont();
    // The control's transform: pan in pixels, zoom about the window centre.
    void Transform(double x, double y, double& tx, double& ty) const;

    CRuler ruler;
    bool dragging = false;
    QPoint lastMouse;
};

// The row height step of the mask display: the double nearest 0.3 plus one unit.
constexpr double MASK_ROW_STEP = 0.30000000000000004;

// The layout view's transform from layout micrometres to client pixels: drawing extents
// fitted to the client's aspect as the orthographic window, and the model-view transform
// of zoom, axis stretch and pan about the centre of the extents. Plain arithmetic, so the
// view, its tests and the picking share one definition.
#pragma once

#include <array>

// A column-major 4x4 matrix as OpenGL takes it.
using GLMatrix = std::array<double, 16>;

struct WorldWindow {
    double left = 0, right = 1, bottom = 0, top = 1;
};

class CViewTransform {
public:
    // Zoom steps of the wheel: the single-precision values of 1.1 and 1 / 1.1.
    static constexpr double WHEEL_ZOOM_IN = 1.100000023841858;
    static constexpr double WHEEL_ZOOM_OUT = 0.9090908893868948;
    // Zoom steps of the zoom-in and zoom-out commands: the double values.
    static constexpr double COMMAND_ZOOM_IN = 1.1;
    static constexpr double COMMAND_ZOOM_OUT = 0.9090909090909091;
    static constexpr double DEFAULT_ZOOM = 0.8;

    // Widens x or y of the window about its centre so that it has the client's aspect;
    // a client of zero width or height leaves the window unchanged.
    static void FitWindowToAspect(double& xMin, double& xMax, double& yMin, double& yMax, int width,
                                  int height);

    void SetDrawingExtents(double xMin, double xMax, double yMin, double yMax);
    // The visible window: the extents fitted to a client of this size.
    void UpdateWindow(int width, int height);
    // Multiplies the x, the y or both zoom factors as the zoom direction says.
    void ZoomBy(double factor);
    // One wheel notch: forward (delta > 0) zooms in, otherwise out.
    void WheelZoom(int delta) { ZoomBy(delta > 0 ? WHEEL_ZOOM_IN : WHEEL_ZOOM_OUT); }
    // Pan 0, zoom factors 0.8, zoom direction both axes (the fit keeps the stretch).
    void ResetZoomAndPan();
    // ResetZoomAndPan plus extents and window 0..1.
    void Reset();

    GLMatrix ProjectionMatrix() const;
    GLMatrix ModelViewMatrix() const;

    // Conversions for a client of the given size; pixel y grows downwards.
    void ScreenToWorld(int x, int y, int width, int height, double& wx, double& wy) const;
    void WorldToScreen(double x, double y, int width, int height, int& sx, int& sy) const;
    // Layout units per client pixel; 0 for a collapsed client.
    double UnitsPerPixelX(int width, int height) const;
    double UnitsPerPixelY(int width, int height) const;

    double xMin = 0, yMax = 1, yMin = 0, xMax = 1; // drawing extents
    double zoomX = DEFAULT_ZOOM, zoomY = DEFAULT_ZOOM;
    double stretchX = 1.0, stretchY = 1.0;
    WorldWindow window;
    int zoomDirection = 3; // 1 x only, 2 y only, 3 both
    double panX = 0, panY = 0;
};

// The z-segment view's transform: an orthographic projection of 10 x 16 view units (z from
// -1100 to 1100) onto the client area, then translate and scale. Plain arithmetic, so the
// drawing (which loads these matrices), the picking and the tests share one definition.
#pragma once

#include <array>

struct ZstClientPoint {
    int x = 0, y = 0;
    bool operator==(const ZstClientPoint&) const = default;
};

struct ZstModelPoint {
    double x = 0, y = 0;
};

class CZstViewTransform {
public:
    static constexpr float ORTHO_WIDTH = 10.0f;
    static constexpr float ORTHO_HEIGHT = 16.0f;
    static constexpr float ZOOM_STEP = 1.5f;

    // Column-major 4x4 matrices as OpenGL takes them.
    using Matrix = std::array<double, 16>;
    Matrix ProjectionMatrix() const;
    Matrix ModelViewMatrix() const;

    // The client size; a collapsed client counts as one pixel.
    void SetViewport(int width, int height) {
        viewportWidth = width > 0 ? width : 1;
        viewportHeight = height > 0 ? height : 1;
    }

    // The lowest drawn block height: 0.2 view units.
    float MinimumHeight() const { return 0.2f / scaleY; }

    // gluProject of (x, y, 0), rounded to a client pixel (y grows downwards).
    ZstClientPoint ModelToScreen(double x, double y) const;
    // gluUnProject of (x, viewport height - y, 0).
    ZstModelPoint ScreenToModel(int x, int y) const;

    // The zoom commands: the scales the zoom flags enable, times or over 1.5.
    void ZoomIn() { ZoomBy(ZOOM_STEP); }
    void ZoomOut() { ZoomBy(1.0f / ZOOM_STEP); }
    // The two-button zoom gesture from `lastY` to `y`: 100 pixels upwards doubles.
    void ZoomDrag(int lastY, int y) { ZoomBy(float(lastY - y) / 100.0f + 1.0f); }
    // A pan from one client point to another: the model moves with the mouse.
    void Pan(ZstClientPoint from, ZstClientPoint to);
    // Scale 1 and translate (2, 1), then scale y so that a column of these block heights
    // fills the height with a fifth to spare: summed once with 0.2 as the least term, and
    // again with 0.2 / that scale. Nothing changes for an empty list.
    template <class Heights> void Fit(const Heights& heights);

    float translateX = 2.0f, translateY = 1.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    int zoomX = 0, zoomY = 1;
    int viewportWidth = 1, viewportHeight = 1;

private:
    void ZoomBy(float factor);
    static float FitScale(float total) { return ORTHO_HEIGHT / (1.2f * total); }
};

template <class Heights> void CZstViewTransform::Fit(const Heights& heights) {
    if (heights.empty())
        return;
    scaleX = scaleY = 1.0f;
    translateX = 2.0f;
    translateY = 1.0f;
    float lowest = 0.2f;
    for (int pass = 0; pass < 2; ++pass) {
        float total = 0;
        for (float height : heights)
            total += height > lowest ? height : lowest;
        scaleY = FitScale(total);
        lowest = 0.2f / scaleY;
    }
}

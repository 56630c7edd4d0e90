// The ruler that frames the visible part of a layout view (a rectangle along the window
// edges, ticks on all four sides, labels at every tenth tick) and the background grid.
// The scale, tick and label computations are plain functions; the drawing is in
// ruler_gl.cpp.
#pragma once

#include "app/geometry/colorref.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// True when equal, or when they differ relatively by less than 1e-15.
bool NearlyEqual(double a, double b);
// A label step for the range: 0.2, 0.5 or 1 times a power of ten, 4 to 10 steps.
double NiceStep(double lo, double hi);
// Widens a collapsed range, then rounds it out to whole label steps.
void RoundRange(double& lo, double& hi, double& step);
// The number with exactly `decimals` decimals.
std::string FormatFixed(double value, int decimals);

struct RulerTick {
    double position = 0;
    int counter = 0; // counted from the start position; labels at multiples of 10

    int LengthInPixels() const { return counter % 10 == 0 ? 15 : counter % 5 == 0 ? 10 : 5; }
    bool IsLabelled() const { return counter % 10 == 0; }
};

// Where the ticks of an axis start counting: a multiple of a power of ten above the
// window's lower edge (the edge itself when it is 0).
double TickStart(double windowMin);

// The ticks of one axis: from the start position down to the lower edge, then up to the
// upper edge (the start is in both passes). `lowest` receives the lowest tick drawn. A
// step too small for the window is widened tenfold until at most maxTicks fit, and a start
// far beyond the window is brought near it by whole label steps.
std::vector<RulerTick> AxisTicks(double windowMin, double windowMax, double smallStep,
                                 double& lowest);

// The ruler's label font (made by the view on its OpenGL context).
class CRulerFont {
public:
    virtual ~CRulerFont() = default;
    // Width and height of the text in pixels.
    virtual void TextExtent(const std::string& text, int& width, int& height) const = 0;
    // Draws the text from the current raster position.
    virtual void Print(const std::string& text) const = 0;
};
using RulerFontFactory = std::function<std::shared_ptr<CRulerFont>()>;
// The views install the factory that makes the label font ("System", height 10).
void SetRulerFontFactory(RulerFontFactory factory);

// One tick label: where its text starts (the raster position, layout units) and the text.
struct RulerLabel {
    double x = 0, y = 0;
    std::string text;
};

class CGrid {
public:
    void SetDefaults();
    // Line or dot positions along one axis: min + k * spacing (k >= 1) below max, at most
    // 10000 of them (a finer spacing is widened tenfold until they fit).
    static std::vector<double> Positions(double min, double max, double spacing);
    void Draw() const;

    COLORREF colour = 0xC0C0C0;
    int style = 1; // 1 solid lines, 2 dots
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    int shown = 1;
    double xSpacing = 1.0, ySpacing = 1.0;
    double xTick = 0, yTick = 0;
    int labelDecimals = 1;
    int linkSpacing = 1;
};

class CRuler {
public:
    void Reset();
    void CreateFont();
    void DeleteFont() { font.reset(); }
    // Label steps from the range, grid spacing when linked, units per pixel.
    void UpdateScale();
    // The ticks of both axes; updates the lowest ticks, the upper edges and the grid area
    // and steps as drawing does.
    void PrepareDraw(std::vector<RulerTick>& xTicks, std::vector<RulerTick>& yTicks);
    // The labels of the labelled ticks: x labels inside the bottom and top edges, y labels
    // inside the left and right edges. A label that would overlap one placed before it (a
    // y label at a corner, where the x labels are) is left out. None without a font.
    std::vector<RulerLabel> PlaceLabels(const std::vector<RulerTick>& xTicks,
                                        const std::vector<RulerTick>& yTicks) const;
    void Draw();

    std::shared_ptr<CRulerFont> font;
    double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
    double xTick = 1.0, yTick = 1.0;
    double windowXMin = 0, windowXMax = 1, windowYMin = 0, windowYMax = 1;
    int clientLeft = 0, clientTop = 0, clientRight = 0, clientBottom = 0;
    double unitsPerPixelX = 1.0, unitsPerPixelY = 1.0;
    CGrid grid;
    bool shown = false;
};

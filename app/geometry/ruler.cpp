/*
 * Turns a visible window into tick, grid and label positions without drawing anything. UpdateScale
 * picks the label steps and the units per pixel, PrepareDraw then builds the tick lists from those
 * steps and hands the grid its area, and PlaceLabels comes last because it reads the ticks, the
 * scale and the font. Ticks start out a tenth of a label step apart, and each tick's counter
 * decides its length and whether it is labelled. Non-finite ranges give a default step or an empty
 * list.
 */
#include "app/geometry/ruler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// No axis draws more ticks than this, whatever the zoom.
constexpr double MAX_TICKS = 5000;
constexpr double MAX_GRID_LINES = 10000;

RulerFontFactory& FontFactory() {
    static RulerFontFactory factory;
    return factory;
}

} // namespace

bool NearlyEqual(double a, double b) {
    if (a == b)
        return true;
    // The difference is taken relative to whichever value is not 0, so 0 and a non-zero number
    // differ by 1 and never count as equal.
    if (a != 0)
        return std::fabs((a - b) / a) < 1e-15;
    if (b != 0)
        return std::fabs((a - b) / b) < 1e-15;
    return true;
}

double NiceStep(double lo, double hi) {
    double span = std::fabs(hi - lo);
    if (NearlyEqual(hi, lo) || !std::isfinite(span) || !(span > 0))
        return 1.0; // no range to divide
    double e = std::log10(span);
    int r = int(std::floor(e));
    double f = std::pow(10.0, e - r);
    double g = 20 / f;
    // With f from 1 up to 10, g lies between 2 and 20, so the mantissa is 0.2, 0.5 or 1. A span of
    // 30 gives r = 1, f = 3 and g of about 6.7, hence 0.5 and a step of 5.
    double mantissa = g > 40    ? 0.05
                      : g > 20  ? 0.1
                      : g > 10  ? 0.2
                      : g > 4   ? 0.5
                      : g > 1   ? 1
                      : g > 0.5 ? 2
                                : std::ceil(f);
    double power = 1;
    for (int i = 0; i < std::abs(r); ++i)
        power *= 10;
    // Spans below 1 have a negative r and divide instead: 0.03 gives r = -2 and 0.5 / 100 = 0.005.
    return r >= 0 ? mantissa * power : mantissa / power;
}

void RoundRange(double& lo, double& hi, double& step) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        step = 1.0;
        return;
    }
    // A single value needs some width before NiceStep can divide it: 200 becomes 198 to 202, and 0
    // becomes -1 to 1.
    if (NearlyEqual(hi, lo)) {
        double d = hi == 0 ? 1.0 : std::fabs(hi) * 0.01;
        lo -= d;
        hi += d;
    }
    step = NiceStep(lo, hi);
    // The range 3 to 47 has step 5 and becomes 0 to 50.
    lo = std::floor(lo / step) * step;
    hi = std::ceil(hi / step) * step;
}

std::string FormatFixed(double value, int decimals) {
    // The largest double has 309 digits before the point, so sign, point and 20 decimals still
    // fit.
    char buffer[400];
    int length = std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 20), value);
    return std::string(buffer, std::size_t(std::clamp(length, 0, int(sizeof buffer) - 1)));
}

double TickStart(double windowMin) {
    if (windowMin == 0)
        return 0; // 0 is a multiple of every step
    float k = std::log10(float(std::fabs(windowMin)));
    double m = std::pow(10.0, double(k > 0 ? std::floor(k) : std::ceil(k)));
    // For 37, m is 10 and the start 40; for 40 it is 50, one full m higher. fmod keeps the sign,
    // so -37 starts at -20.
    return windowMin + m - std::fmod(windowMin, m);
}

std::vector<RulerTick> AxisTicks(double windowMin, double windowMax, double smallStep,
                                 double& lowest) {
    std::vector<RulerTick> ticks;
    lowest = windowMin;
    if (!std::isfinite(windowMin) || !std::isfinite(windowMax) || !std::isfinite(smallStep) ||
        !(smallStep > 0))
        return ticks;
    while ((windowMax - windowMin) / smallStep > MAX_TICKS)
        smallStep *= 10;
    double t0 = TickStart(windowMin);
    // An edge too small for a float, such as 1e-60, becomes 0 in TickStart and yields NaN.
    if (!std::isfinite(t0))
        return ticks;
    // A start far above the window moves down by whole label steps (ten ticks), which
    // keeps every tick's length and label.
    double labelStep = 10 * smallStep;
    int counter = 0;
    // A window from 1001 to 1003 starts at 2000; with a small step of 0.05 the start drops by 1994
    // label steps of 0.5 to 1003. It never falls below the upper edge, which leaves the upward
    // pass empty.
    if (t0 - windowMax > labelStep) {
        double periods = std::floor((t0 - windowMax) / labelStep);
        t0 -= periods * labelStep;
    }
    double t = t0;
    // The size limit also ends the loop when the step is too small to change t.
    for (; t >= windowMin && ticks.size() < MAX_TICKS; t -= smallStep)
        ticks.push_back({t, counter++});
    // The loop stopped one step below the last tick.
    lowest = t + smallStep;
    counter = 0;
    std::size_t upward = 0;
    for (t = t0; t < windowMax && upward < MAX_TICKS; t += smallStep, ++upward)
        ticks.push_back({t, counter++});
    return ticks;
}

void SetRulerFontFactory(RulerFontFactory factory) {
    FontFactory() = std::move(factory);
}

void CGrid::SetDefaults() {
    colour = 0xC0C0C0;
    style = 1;
    shown = 1;
    xSpacing = ySpacing = 1.0;
    labelDecimals = 1;
    linkSpacing = 1;
}

std::vector<double> CGrid::Positions(double min, double max, double spacing) {
    std::vector<double> positions;
    spacing = std::fabs(spacing);
    if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(spacing) || !(spacing > 0))
        return positions;
    while ((max - min) / spacing > MAX_GRID_LINES)
        spacing *= 10;
    for (double x = min + spacing; x < max && positions.size() < MAX_GRID_LINES; x += spacing)
        positions.push_back(x);
    return positions;
}

void CRuler::Reset() {
    unitsPerPixelX = unitsPerPixelY = 1.0;
    xTick = yTick = 1.0;
    grid.SetDefaults();
    grid.xMin = grid.xMax = grid.yMin = grid.yMax = 0;
    grid.xTick = grid.yTick = 0;
}

void CRuler::CreateFont() {
    // An existing font is kept, so a factory installed later takes effect only after DeleteFont.
    if (!font && FontFactory())
        font = FontFactory()();
}

void CRuler::UpdateScale() {
    RoundRange(xMin, xMax, xTick);
    RoundRange(yMin, yMax, yTick);
    // Linked grid spacing equals the small tick step that PrepareDraw passes to AxisTicks.
    if (grid.linkSpacing) {
        grid.xSpacing = xTick / 10;
        grid.ySpacing = yTick / 10;
    }
    // A collapsed client area keeps the last scale instead of dividing by zero.
    if (clientRight != clientLeft)
        unitsPerPixelX = (windowXMax - windowXMin) / (clientRight - clientLeft);
    if (clientBottom != clientTop)
        unitsPerPixelY = (windowYMax - windowYMin) / (clientBottom - clientTop);
}

// Needs the steps from UpdateScale, and overwrites the ranges that UpdateScale rounds.
void CRuler::PrepareDraw(std::vector<RulerTick>& xTicks, std::vector<RulerTick>& yTicks) {
    xTicks = AxisTicks(windowXMin, windowXMax, xTick / 10, xMin);
    xMax = windowXMax;
    yTicks = AxisTicks(windowYMin, windowYMax, yTick / 10, yMin);
    yMax = windowYMax;
    // Starting the grid at the lowest tick, not at the window edge, lines it up with the ticks.
    grid.xMin = xMin, grid.xMax = xMax, grid.yMin = yMin, grid.yMax = yMax;
    grid.xTick = xTick;
    grid.yTick = yTick;
    if (std::fabs(grid.xSpacing) < 1e-5)
        grid.xSpacing = 1.0;
    if (std::fabs(grid.ySpacing) < 1e-5)
        grid.ySpacing = 1.0;
}

namespace {

// A label's box in client pixels from the window's lower left corner, with a pixel of
// room around it and room below the line for descenders.
struct LabelBox {
    double left, right, bottom, top;
    // The comparisons are strict, so boxes that merely touch do not overlap.
    bool Overlaps(const LabelBox& other) const {
        return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
    }
};

} // namespace

std::vector<RulerLabel> CRuler::PlaceLabels(const std::vector<RulerTick>& xTicks,
                                            const std::vector<RulerTick>& yTicks) const {
    std::vector<RulerLabel> labels;
    if (!font)
        return labels;
    std::vector<LabelBox> boxes;
    const auto place = [&](double x, double y, const std::string& text, int width, int height) {
        const double left = (x - windowXMin) / unitsPerPixelX;
        const double bottom = (y - windowYMin) / unitsPerPixelY;
        const LabelBox box{left - 1, left + width + 1, bottom - height / 4.0 - 1,
                           bottom + height + 1};
        // The start tick is in both passes, and its second label is dropped here because it covers
        // the first.
        for (const LabelBox& placed : boxes)
            if (box.Overlaps(placed))
                return;
        boxes.push_back(box);
        labels.push_back({x, y, text});
    };
    for (const RulerTick& tick : xTicks) {
        if (!tick.IsLabelled())
            continue;
        std::string text = FormatFixed(tick.position, grid.labelDecimals);
        int w = 0, h = 0;
        font->TextExtent(text, w, h);
        // Centres the text on the tick: 30 pixels at 0.1 units per pixel shift it left by 1.5
        // units.
        const double x = tick.position - w / 2.0 * unitsPerPixelX;
        place(x, windowYMin + 15 * unitsPerPixelY, text, w, h);
        // The position is the text's lower edge, so its height is subtracted too, keeping the text
        // 15 pixels inside, clear of the longest tick.
        place(x, windowYMax - (h + 15) * unitsPerPixelY, text, w, h);
    }
    for (const RulerTick& tick : yTicks) {
        if (!tick.IsLabelled())
            continue;
        std::string text = FormatFixed(tick.position, grid.labelDecimals);
        int w = 0, h = 0;
        font->TextExtent(text, w, h);
        const double y = tick.position - h / 2.0 * unitsPerPixelY;
        place(windowXMin + 15 * unitsPerPixelX, y, text, w, h);
        place(windowXMax - (w + 15) * unitsPerPixelX, y, text, w, h);
    }
    return labels;
}

/*
 * Turns the profile's spacing settings into the line indices the grid needs. ReadGridSpacing fills
 * a ZstGridSpacing, keeping its defaults for empty keys, and GridLines works out a range for each
 * direction from it. The two share no state, so the caller carries the spacing between them.
 */
#include "app/zstructure/zst_view_grid.h"

#include "app/zstructure/zst_view_transform.h"
#include "platform/profile.h"

#include <cmath>
#include <cstdlib>

namespace {
constexpr char SECTION[] = "CPageSpacing";
constexpr int MAX_LINES = 200;

float ReadFloat(const platform::Profile& profile, const char* key, float fallback) {
    const std::string text = profile.GetString(SECTION, key);
    return text.empty() ? fallback : std::strtof(text.c_str(), nullptr);
}

// trunc(-2 / spacing - 1) to trunc(extent / spacing + 1) - 1, in double precision of the
// single-precision spacing; false for more than 200.
bool LineRange(float spacing, double extent, int& first, int& last) {
    // The negated test also turns away NaN, and the 0 that strtof returns for text without a
    // number.
    if (!(spacing > 0) || !std::isfinite(spacing))
        return false;
    const double start = std::trunc(-2.0 / spacing - 1.0);
    const double end = std::trunc(extent / spacing + 1.0);
    // The range holds end - start lines. Testing before the casts keeps a tiny spacing from
    // overflowing int. With 0.8f and extent 12 the quotient falls just short of 15, so the lines
    // run from -3 to 14.
    if (!(end - start <= MAX_LINES))
        return false;
    first = int(start);
    last = int(end) - 1;
    return true;
}

} // namespace

ZstGridSpacing ReadGridSpacing(const std::string& profilePath) {
    const platform::Profile profile(profilePath);
    ZstGridSpacing spacing;
    spacing.x = ReadFloat(profile, "x_spacing", spacing.x);
    spacing.y = ReadFloat(profile, "y_spacing", spacing.y);
    const std::string uniform = profile.GetString(SECTION, "uniform_y");
    if (!uniform.empty())
        spacing.uniformY = std::atoi(uniform.c_str());
    return spacing;
}

ZstGridLines GridLines(const ZstGridSpacing& spacing) {
    ZstGridLines lines;
    const double width = CZstViewTransform::ORTHO_WIDTH + 2.0;
    const double height = CZstViewTransform::ORTHO_HEIGHT + 2.0;
    lines.drawn = LineRange(spacing.x, width, lines.firstX, lines.lastX) &&
                  LineRange(spacing.y, height, lines.firstY, lines.lastY);
    return lines;
}

/*
 * Builds the first answer and the texts of the import dialog, and judges whether a unit factor or
 * thinning angle can be used. ImportScaleProblem works on the request's extents alone, so no
 * vertex is touched before a factor is accepted; an empty string means acceptance.
 */
#include "app/document/import/import_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

ImportDialogAnswer InitialImportAnswer(const ImportDialogRequest& request) {
    ImportDialogAnswer answer;
    answer.import = true;
    answer.layers = request.layers;
    return answer;
}

std::string ImportScaleProblem(const ImportDialogRequest& request, double factor) {
    if (!std::isfinite(factor) || factor <= 0)
        return "The unit factor must be a positive number!";
    const double largest = std::max({std::fabs(request.minX), std::fabs(request.maxX),
                                     std::fabs(request.minY), std::fabs(request.maxY)});
    const double limit = std::numeric_limits<float>::max();
    // Ranges are tested besides coordinates because they can overflow alone: x from -3e38 to 3e38
    // at factor 1 keeps each coordinate below about 3.4e38, yet spans 6e38.
    if (largest * factor > limit || (request.maxX - request.minX) * factor > limit ||
        (request.maxY - request.minY) * factor > limit) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "With this unit factor the imported data reach %e um, more than a project "
                      "can hold (%e um)!",
                      largest * factor, limit);
        return text;
    }
    const bool extended = request.maxX > request.minX || request.maxY > request.minY;
    const auto flat = [factor](double from, double to) {
        return float(from * factor) == float(to * factor);
    };
    // Both axes must collapse for a refusal, so a horizontal or vertical line passes; data that
    // was a single point from the start skips the test.
    if (extended && flat(request.minX, request.maxX) && flat(request.minY, request.maxY))
        return "With this unit factor the imported data shrink onto one point!";
    return {};
}

std::string ImportRangeText(char axis, double min, double max) {
    char text[128];
    std::snprintf(text, sizeof text, "%c(%e, %e)", axis, min, max);
    return text;
}

bool IsImportAngle(float angle) {
    // NaN fails both comparisons and is refused.
    return angle >= MIN_IMPORT_ANGLE && angle <= MAX_IMPORT_ANGLE;
}

CPolyline ImportPreviewPolygon(int clientWidth, int clientHeight, float angle) {
    const double left = 10, right = clientWidth - 10;
    const double top = 10, bottom = clientHeight - 10;
    CPolyline circle;
    circle.MakeCircle((left + right) / 2, (top + bottom) / 2, (right - left) / 2, 200);
    circle.SimplifyByAngle(angle);
    return circle;
}

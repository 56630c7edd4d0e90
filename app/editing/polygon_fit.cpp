/*
 * Tests a polygon against what the project's GDSII file can hold and returns the first reason it
 * cannot. The point count comes first, then the coordinate range, then the extent in database
 * units, so the extent is worked out only for points that are within range.
 */
#include "app/editing/polygon_fit.h"

#include "app/document/gds_unit.h"
#include "app/document/korvex_doc.h"
#include "app/geometry/gds_writer.h"

#include <algorithm>
#include <cstdio>
#include <utility>

std::string PolygonFitProblem(const CPolyline& polygon, const CKORVEXDoc& document) {
    // An empty polygon passes this test and has no points for the next one, so it leaves with no
    // problem before the extremes are looked up.
    if (!polygon.empty() && polygon.size() < 3)
        return "The polygon has " + std::to_string(polygon.size()) +
               (polygon.size() == 1 ? " point" : " points") +
               ": it needs at least 3, and the project's GDSII file leaves out a polygon of "
               "fewer.";
    const double gdsUnit = GdsFileUnit(document.cutFile.GetUnitFactor());
    for (const auto& point : polygon)
        if (!gdsii::FitsGdsCoordinates(point.x, point.y, gdsUnit)) {
            // The limit is divided by the unit, so the message states it in the coordinates that
            // the user typed.
            char text[256];
            std::snprintf(text, sizeof text,
                          "The polygon reaches (%g, %g): the project's GDSII file holds "
                          "coordinates from -%g to %g at unit_factor %g.",
                          point.x, point.y, gdsii::GDS_COORDINATE_LIMIT_UM / gdsUnit,
                          gdsii::GDS_COORDINATE_LIMIT_UM / gdsUnit, gdsUnit);
            return text;
        }
    // A polygon whose width or height rounds to nothing in the stream has no area there.
    if (polygon.empty())
        return {};
    // The extremes may belong to different points; only the polygon's bounding box matters from
    // here on.
    const auto [left, right] = std::minmax_element(
        polygon.begin(), polygon.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    const auto [bottom, top] = std::minmax_element(
        polygon.begin(), polygon.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
    // Both ends are converted before they are subtracted, so the result is the extent the file
    // would hold, which can depend on where the polygon lies and not just on its size.
    const std::pair<const char*, double> sizes[] = {
        {"wide", gdsii::DatabaseUnits(right->x, gdsUnit) - gdsii::DatabaseUnits(left->x, gdsUnit)},
        {"high", gdsii::DatabaseUnits(top->y, gdsUnit) - gdsii::DatabaseUnits(bottom->y, gdsUnit)}};
    const double extents[] = {right->x - left->x, top->y - bottom->y};
    for (std::size_t i = 0; i < 2; ++i)
        if (sizes[i].second == 0) {
            char text[320];
            std::snprintf(text, sizeof text,
                          "The polygon is %g %s: the project's GDSII file, whose database unit "
                          "is %g um (%g units at unit_factor %g), would hold it without area.",
                          extents[i], sizes[i].first, gdsii::GDS_DATABASE_UNIT_UM,
                          gdsii::GDS_DATABASE_UNIT_UM / gdsUnit, gdsUnit);
            return text;
        }
    return {};
}

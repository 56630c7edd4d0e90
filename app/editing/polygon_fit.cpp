#include "app/editing/polygon_fit.h"

#include "app/document/gds_unit.h"
#include "app/document/korvex_doc.h"
#include "app/geometry/gds_writer.h"

#include <cstdio>

std::string PolygonFitProblem(const CPolyline& polygon, const CKORVEXDoc& document) {
    if (!polygon.empty() && polygon.size() < 3)
        return "The polygon has " + std::to_string(polygon.size()) +
               (polygon.size() == 1 ? " point" : " points") +
               ": it needs at least 3, and the project's GDSII file leaves out a polygon of "
               "fewer.";
    const double gdsUnit = GdsFileUnit(document.cutFile.GetUnitFactor());
    for (const auto& point : polygon)
        if (!gdsii::FitsGdsCoordinates(point.x, point.y, gdsUnit)) {
            char text[256];
            std::snprintf(text, sizeof text,
                          "The polygon reaches (%g, %g): the project's GDSII file holds "
                          "coordinates from -%g to %g at unit_factor %g.",
                          point.x, point.y, gdsii::GDS_COORDINATE_LIMIT_UM / gdsUnit,
                          gdsii::GDS_COORDINATE_LIMIT_UM / gdsUnit, gdsUnit);
            return text;
        }
    return {};
}

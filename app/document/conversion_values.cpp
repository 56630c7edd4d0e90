/*
 * Judges a cut file's values in a fixed order and returns the first problem with the settings page
 * that can cure it: the virtual_zspace bound, then the added cuts, then the plane spacing. The
 * helpers report by text, where an empty string means no problem.
 */
#include "app/document/conversion_values.h"

#include "app/document/cutfile/cut_file.h"
#include "app/document/cutfile/number_text.h"
#include "app/document/plane_spacing_rule.h"
#include "app/geometry/layer_map.h"
#include "app/model/field_bounds.h"

std::optional<ConversionValueProblem> FindConversionValueProblem(const CCutFile& cutFile,
                                                                 const CLayerMap& layout) {
    const char direction = cutFile.GetCutDirection();
    if (cutFile.HasMixCoord() || (direction != 'x' && direction != 'y'))
        return std::nullopt;
    // The sheet's rule for the value itself comes first: a NaN or a negative value has no
    // planes to judge.
    if (std::string bound = BoundProblem(VIRTUAL_ZSPACE_BOUND, cutFile.GetVirtualZSpace());
        !bound.empty())
        return ConversionValueProblem{CutFileSetting::Others, std::move(bound)};
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    cutFile.GetXRange(x0, x1);
    cutFile.GetYRange(y0, y1);
    // Added cuts are held against the area as the cut file holds it in memory, while the spacing
    // check below takes the limits through AsWritten.
    for (float position : cutFile.GetAddCuts().positions)
        if (std::string outside = CutOutsideAreaProblem(direction, position, x0, x1, y0, y1);
            !outside.empty())
            return ConversionValueProblem{CutFileSetting::AddCuts, std::move(outside)};
    // The converter reads the area and the unit factor back from the project file.
    const std::vector<double> positions = PlanePairPositions(layout, cutFile.GetLayers(), direction,
                                                             AsWritten(cutFile.GetUnitFactor()));
    // The planes are judged along the axis across the cut direction: for 'x' the limits are y0 to
    // y1 and the message names "y". Both outcomes point to Others, because virtual_zspace is the
    // value to change.
    std::string spacing = direction == 'x'
                              ? PlaneSpacingProblem(cutFile.GetVirtualZSpace(), AsWritten(y0),
                                                    AsWritten(y1), positions, "y")
                              : PlaneSpacingProblem(cutFile.GetVirtualZSpace(), AsWritten(x0),
                                                    AsWritten(x1), positions, "x");
    if (spacing.empty())
        return std::nullopt;
    return ConversionValueProblem{CutFileSetting::Others, std::move(spacing)};
}

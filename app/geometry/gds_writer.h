// The GDSII stream file written beside the project on every save: one library "abcd" with
// one structure "cell1" holding a BOUNDARY element per outer polygon of the polygon text,
// its holes joined into its outline, all in nanometre database units.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gdsii {

// Why part of the layout is missing from the stream.
enum class GdsOmissionCause {
    LayerOutOfRange,       // the layer number is no GDSII layer (0 to 32767)
    TooFewPoints,          // a polygon of fewer than 3 points has no outline
    CoordinatesOutOfRange, // an outline reaches beyond the 32-bit coordinates
    OutlineNotSplit,       // an outline too large for one boundary could not be split whole
    HoleInNoPolygon,       // a hole lies inside no polygon of its layer
    HoleWithoutEdge,       // a hole without a proper edge cannot be linked into an outline
};

// How many polygons of one layer (holes, for the hole causes) one cause leaves out.
struct GdsOmission {
    int layer = 0;
    GdsOmissionCause cause = GdsOmissionCause::LayerOutOfRange;
    std::size_t count = 0;

    bool operator==(const GdsOmission&) const = default;
};

// The highest layer number a stream holds (a signed 16-bit field).
inline constexpr int GDS_HIGHEST_LAYER = 32767;

// The database unit of a stream, in micrometres: one nanometre.
inline constexpr double GDS_DATABASE_UNIT_UM = 0.001;

// A layout coordinate (a unit is `unitFactor` micrometres) in database units, rounded as the
// stream writes it.
double DatabaseUnits(double coordinate, double unitFactor);

// The largest coordinate a stream holds, in micrometres: 2^31 - 1 nanometres.
inline constexpr double GDS_COORDINATE_LIMIT_UM = 2147483.647;

// Whether a layout point (a unit is `unitFactor` micrometres) lies within the 32-bit
// nanometre coordinates of a stream, rounded as the stream writes it.
bool FitsGdsCoordinates(double x, double y, double unitFactor);

// The stream of the polygon text (the main program's form of it). What cannot be written
// as it is (a polygon out of range of the format, a hole that cannot be linked) is left
// out and counted in `omissions`, by layer and then cause. A layout unit of the text is
// `unitFactor` micrometres (the project's unit_factor): the stream holds the physical size.
std::string BuildGdsStream(std::string_view polygonText,
                           std::vector<GdsOmission>* omissions = nullptr, double unitFactor = 1);

} // namespace gdsii

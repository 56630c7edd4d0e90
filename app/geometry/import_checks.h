// The checks run on a layout after an import: polygons of one layer that touch or cross
// (the converter makes wrong masks from them), and polygons lying inside others of their
// layer without a hole mark.
#pragma once

#include "app/geometry/layer_map.h"

#include <cstddef>
#include <functional>
#include <string>

namespace layoutcheck {

// The crossing warning of an import, asked with Yes and No.
extern const char* const CROSSING_WARNING_CAPTION;
std::string CrossingWarningText(int layerNumber, std::size_t i, std::size_t j);

// Asked once, at the first contact: true to go on (Yes), false to abort (No).
using CrossingQuestion = std::function<bool(int layerNumber, std::size_t i, std::size_t j)>;

struct CrossingCheckResult {
    bool holesMarked = false; // at least one polygon got the hole mark
    bool aborted = false;     // the question was answered No; the layout is untouched
};

// For each layer in ascending number: the first pair of polygons (i without hole mark,
// then j, both in layer order) whose outlines touch or cross is put to `ask`; after that
// no further pair is tested for contact and layers after that one are not examined. A
// polygon without hole mark becomes a hole when an odd number of the other polygons of
// its layer contain all its vertices (in the layer of the warning: polygons up to i).
CrossingCheckResult CheckPolygonCrossings(CLayerMap& layout, const CrossingQuestion& ask);

// The first contact between polygons of one layer group of a polygon text file (a run of
// consecutive polygons of one layer number): its kind (1 touching, 2 crossing) and the
// group's ordinal, counted from 1, with its layer number; kind 0 when there is none or the
// file cannot be read.
struct GroupContact {
    int kind = 0;
    int group = 0;
    int layer = 0;
};
GroupContact FindCrossingPolygons(const std::string& path);

// The warning an opened project gets for a contact, naming the layer; empty for kind 0.
std::string OpenCrossingWarningText(const GroupContact& contact);

} // namespace layoutcheck

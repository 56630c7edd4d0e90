// Placements of structure instances: mirror about the x axis, then magnification and
// rotation about the origin, then the offset. Shared by sizing and flattening.
#pragma once

#include "tools/gdsii/gds_coord.h"
#include "tools/gdsii/gds_elements.h"

#include <cstddef>

namespace trovik {

// Rotates p about the origin by `angle` degrees; multiples of 90 are exact.
void RotatePoint(CCoord& p, double angle);
// The same with QuarterTurns(angle) worked out before.
void RotatePoint(CCoord& p, double angle, int quarterTurns);
// 0 to 3 for an angle that is a multiple of 90 degrees, -1 for any other.
int QuarterTurns(double angle);

// Brings an angle one step towards the range -360..360 (800 becomes 440).
double fmod360(double angle);

struct Placement {
    CCoord offset;
    bool mirror = false;
    double angle = 0.0;
    int quarterTurns = 0; // of `angle`
    double mag = 1.0;

    // A point of the placed structure (database units) in the parent's frame.
    CCoord Apply(CCoord p) const {
        p *= mag;
        if (mirror)
            p.y = -p.y;
        RotatePoint(p, angle, quarterTurns);
        return p + offset;
    }

    // The placement of a structure that an SREF or AREF of this instance places at
    // `position` (a point of this instance's frame).
    Placement Child(const CGDSStrans& reference, const CCoord& position) const;
};

// The lattice of an AREF in its parent's frame: instance (row, column) sits at
// origin + column x columnStep + row x rowStep. Instances are visited row by row with
// the columns inner; an array whose column vector runs along y and whose row vector
// runs along x (a rotated array) is visited column by column instead.
struct ArrayLattice {
    CCoord origin;
    CCoord columnStep;
    CCoord rowStep;
    std::size_t outerCount = 0;
    std::size_t innerCount = 0;
    bool columnsOuter = false;

    ArrayLattice() = default; // no instances
    explicit ArrayLattice(const CGDSAREF& array);
    std::size_t Count() const { return outerCount * innerCount; }
    // The k-th instance in visiting order (k below Count()).
    CCoord Instance(std::size_t k) const;
};

} // namespace trovik

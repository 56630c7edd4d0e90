/*
 * Moves the ends of a segment inward by their gaps and lets PGMSH00 place the points between them.
 */
#include "tools/setup/mesh1d_excl_bpnt.h"

#include "tools/common/pgmsh00.h"
#include "tools/setup/setup_console.h"

namespace {

// Gaps this small are no gaps.
constexpr double NO_GAP = 1e-59;

} // namespace

void MESH1D_EXCL_BPNT(double a, double b, double& r, int n, std::vector<double>& XX, double g1,
                      double g2, double s) {
    // With both gaps zero this also refuses a segment whose b isn't greater than a.
    if (g1 + g2 >= b - a)
        throw SetupStop{{"Mesh allocation error:", "Extra points larger than segment length."}};
    if (n < 2)
        throw SetupStop{{"Error: too few mesh in segment", "Min=2"}};
    const double xa = g1 > NO_GAP ? a + g1 : a;
    const double xb = g2 > NO_GAP ? b - g2 : b;
    int placed = 0;
    PGMSH00(xa, xb, r, n, placed, XX, s);
}

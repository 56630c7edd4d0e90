/*
 * Each check returns an empty string for an answer that can be used, otherwise the reason.
 */
#include "platform/pelmora_rules.h"

namespace platform {

std::string MeshRatioRefusal(const std::string& text, double ratio) {
    if (ratio != 0.0 && ratio != -1.0)
        return {};
    return "the mesh ratio \"" + text + "\" can not be used; enter a ratio other than 0 and -1.";
}

std::string CentreShiftRefusal(const std::string& text, double shift, double ratio) {
    // The bounds themselves are refused: with ratio -2, a shift of 0.5 gives (1 + 1) / 2 = 1,
    // which puts the centre on x2.
    if (ratio >= 0.0 || (shift > -0.5 && shift < 0.5))
        return {};
    return "the shift \"" + text +
           "\" moves the center point outside x1..x2; with a negative ratio it must lie "
           "between -0.5 and 0.5.";
}

std::string MeshRangeRefusal(double x1, double x2) {
    if (x1 != x2)
        return {};
    return "x1 and x2 are the same position; no mesh point can be added.";
}

} // namespace platform

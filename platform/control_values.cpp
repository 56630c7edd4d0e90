/*
 * Judges control-file values one at a time, without state, and words the refusals. The first two
 * functions only word a fault that the caller has found.
 */
#include "platform/control_values.h"

#include <cmath>

namespace platform {

std::string MissingValueRefusal(std::string_view before) {
    return "a value is missing after \"" + std::string(before) + "\"";
}

std::string NotANumberRefusal(std::string_view word, bool integer) {
    return "\"" + std::string(word) + "\" is not " + (integer ? "an integer" : "a number");
}

std::string VirtualZSpaceRefusal(double space) {
    return space < 0 ? "virtual_zspace must not be negative" : "";
}

std::string MeshCountRefusal(std::string_view key, int count) {
    return count < 1 ? std::string(key) + " must be at least 1" : "";
}

// Written as !(x > 0) so that NaN is refused too. A positive value can still fail: the reciprocal
// of 1e-310 overflows to infinity.
std::string SmallSizeRefusal(double smallSize) {
    return !(smallSize > 0.0) || !std::isfinite(1.0 / smallSize)
               ? "small_size must be a number greater than 0"
               : "";
}

std::string PolylineRefusal(int rings) {
    return rings < 0 ? "polyline must not be negative" : "";
}

// Both ends pass: 0 and 65535 are taken, -1 and 65536 refused.
std::string LayerNumberRefusal(int layer) {
    return layer < 0 || layer > HIGHEST_LAYER_NUMBER
               ? "layer number " + std::to_string(layer) + " is outside 0 to " +
                     std::to_string(HIGHEST_LAYER_NUMBER)
               : "";
}

} // namespace platform

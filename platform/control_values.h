// The converter's refusals of the values in its control file (.cut): one rule for its keyword
// handlers and for the window, which judges a project file with them before a conversion
// clears anything. Each gives "" for a value the converter takes, otherwise why not, as the
// converter says it (after "Sorry, ").
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The highest layer number of GDSII, and of the layers that control statements name.
inline constexpr int HIGHEST_LAYER_NUMBER = 65535;

// A value that the line lacks after the word `before`.
std::string MissingValueRefusal(std::string_view before);

// A value word that does not read as a real (`integer` false) or an integer, as
// ReadListReal and ReadListInteger read them.
std::string NotANumberRefusal(std::string_view word, bool integer);

// virtual_zspace: the tolerance at which close planes merge follows it, so a negative one
// would keep every plane apart and write the same plane several times.
std::string VirtualZSpaceRefusal(double space);

// A mesh count of the substrate (hori_mesh, vert_mesh): at least one interval.
std::string MeshCountRefusal(std::string_view key, int count);

// small_size of a mesh ratio: the geometry decks divide by its reciprocal.
std::string SmallSizeRefusal(double smallSize);

// polyline of insert_control: a number of ring intervals.
std::string PolylineRefusal(int rings);

// A layer number of a control statement: within 0 to HIGHEST_LAYER_NUMBER.
std::string LayerNumberRefusal(int layer);

} // namespace platform

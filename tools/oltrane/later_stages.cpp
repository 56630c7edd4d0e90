// The later stages are not built yet: they do nothing.
#include "tools/oltrane/later_stages.h"

void MIXCOORD_CUT() {}

void PROCESS_POLY() {}

void GEO_MESH(double, double, int, int, std::span<double>, int, std::span<double>, int, double, int,
              int, const std::string&, double, double, double) {}

// The later stages that are not built yet do nothing; PROCESS_POLY is in process_poly.cpp.
#include "tools/oltrane/later_stages.h"

void MIXCOORD_CUT() {}

void GEO_MESH(double, double, int, int, std::span<double>, int, std::span<double>, int, double, int,
              int, const std::string&, double, double, double) {}

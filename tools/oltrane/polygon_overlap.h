// The cheap screen of the polygon relation test and the keyhole outline of a polygon with
// a hole. Polygons are closed implicitly: the last vertex joins the first.
#pragma once

#include <vector>

namespace oltrane {

// KOVERLAP = 1 when the polygons may overlap or touch inside an edge, else 0. NODE and
// NODE1 name the caller's mesh nodes and are not used.
void OVERLAP_TEST(const std::vector<double>& XP1, const std::vector<double>& YP1, int NP1,
                  const std::vector<double>& XP2, const std::vector<double>& YP2, int NP2,
                  int& KOVERLAP, int NODE, int NODE1);

// Joins the inner polygon 1 to the outer polygon 2 into one outline: polygon 2 from the
// vertex nearest to polygon 1 round to itself, then polygon 1 reversed from its nearest
// vertex round to itself. NB = NP1 + NP2 + 2; BMAX, BMAY hold exactly NB points.
void P1_INSIDE_P2(const std::vector<double>& XP1, const std::vector<double>& YP1, int NP1,
                  const std::vector<double>& XP2, const std::vector<double>& YP2, int NP2,
                  std::vector<double>& BMAX, std::vector<double>& BMAY, int& NB);

} // namespace oltrane

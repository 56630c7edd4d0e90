// The crossings of two polygons: per-edge tables of the points where the edges of one
// polygon cross the other's, the containment test when no edges meet, and each polygon's
// outline with its crossing points inserted.
#pragma once

#include <vector>

namespace oltrane {

// The points recorded strictly inside each edge of one polygon (edge i runs from vertex i
// to the next, 0-based). N[i] counts the points of edge i that are still valid.
struct CrossingTable {
    std::vector<std::vector<double>> X, Y;
    std::vector<int> N;
};

// The most points an extended outline may hold.
constexpr int kMaxExtendedOutline = 15900;

// Removes repeated points from both polygons, then records every proper crossing of their
// edges in CRSI (edges of polygon 1) and CRSJ (polygon 2). When no edges meet at all and
// one polygon lies inside the other, that polygon is scaled back to the caller's units and
// becomes the overlap outline: KOLAP = 1, AREA_OLAP its signed area, NBMA = -1 (polygon 1
// inside) or NAMB = -1 (polygon 2 inside). Polygons apart give KOLAP = 0 and AREA_OLAP = 0;
// when edges meet, KOLAP, AREA_OLAP, the overlap list, NBMA and NAMB are left alone. NODE and
// NODE1 name the pair and are not used.
void HANDLE_INSIDE(int NODE, int NODE1, std::vector<double>& XP1, std::vector<double>& YP1,
                   int& NP1, std::vector<double>& XP2, std::vector<double>& YP2, int& NP2,
                   double XSCALE, double YSCALE, int& KOLAP, double& AREA_OLAP, CrossingTable& CRSI,
                   CrossingTable& CRSJ, std::vector<double>& OLAPX, std::vector<double>& OLAPY,
                   std::vector<int>& JPT_OLAP, int& NOLAP, int& NBMA, int& NAMB);

// The polygon with the crossing points of each edge inserted after the edge's start, nearest
// first; points at one distance within 1e-9 are kept once and CRSI.N lowered to match. More
// than kMaxExtendedOutline points stop the program with a message naming NODE and IQ12 and
// the polygon dumped to fort.183.
void EXTEND_LINE(int NP1, const std::vector<double>& XP1, const std::vector<double>& YP1,
                 CrossingTable& CRSI, int& NQ1, std::vector<double>& XQ1, std::vector<double>& YQ1,
                 int NODE, int IQ12);

} // namespace oltrane

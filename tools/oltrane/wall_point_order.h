// Chaining unordered directed boundary segments into closed point loops. A segment list
// holds two entries per segment in each coordinate array: entry 2k is the start and entry
// 2k + 1 the end of segment k (0-based k).
#pragma once

#include <vector>

namespace oltrane {

// 1 when the points lie strictly closer than ERRX in x and ERRY in y, else 0.
int COMP_2PNTS_ERXY(double X1, double Y1, double X2, double Y2, double ERRX, double ERRY);

// The same test with one tolerance for both axes.
int COMP_2PNTS(double X1, double Y1, double X2, double Y2, double ERR);

// Counter-clockwise angle at M from the direction M->B to the direction M->A, in 0 .. 2 pi:
// pi when A -> M -> B goes straight on, pi/2 for a left turn of 90 degrees.
double INTANG_3PT(double XA, double YA, double XM, double YM, double XB, double YB);

// How segments are chained into loops.
struct WallPointRules {
    double errX = 0, errY = 0;     // coincidence tolerance per axis
    double minSine = 1e-10;        // a corner whose |sine| lies below is dropped as collinear
    bool openChainsAsLoops = true; // an open chain of more than 2 points still makes a loop
    bool dropLooseEdges = true;    // edges that touch no other edge are removed first
    double thinSpace = -1;         // loops over 20 points drop points this close; < 0: never
};

// Builds one loop from the segments that connect to segment 1, choosing the sharpest left
// turn at every branch. Returns the loop (no closing repeat) in WX, WY and marks the used
// segments in JTAKEN; an open chain that the rules refuse gives an empty loop.
void SORT_WALLPNT(int NSEG, const std::vector<double>& W2PX, const std::vector<double>& W2PY,
                  std::vector<double>& WX, std::vector<double>& WY, std::vector<int>& JTAKEN,
                  const WallPointRules& rules);

// SORT_WALLPNT with one tolerance ERR and the ordinary rules.
void SORT_WALLPNT0(int NSEG, const std::vector<double>& W2PX, const std::vector<double>& W2PY,
                   int& NOUT, std::vector<double>& WX, std::vector<double>& WY, double ERR,
                   std::vector<int>& JTAKEN);

// The rules of the self-union's outline walk: per-axis tolerances, corners with a sine
// below 1e-5 dropped, open chains refused, every edge kept, no thinning.
WallPointRules OutlineWalkRules(double ERRX, double ERRY);

// SORT_WALLPNT with the outline walk's rules.
void SORT_WALLPNT0_ERXY(int NSEG, const std::vector<double>& W2PX, const std::vector<double>& W2PY,
                        int& NOUT, std::vector<double>& WX, std::vector<double>& WY,
                        std::vector<int>& JTAKEN, double ERRX, double ERRY);

// Builds loops until every edge is used. The loops follow each other in BNX, BNY; loop k
// (0-based) occupies the 1-based positions JBN_PT[k] .. JBN_PT[k + 1] - 1. With
// rules.dropLooseEdges the loose edges are also removed from XEDGE, YEDGE and NEDGE.
void PICK_AND_SORT_WALLPNT_RULES(std::vector<double>& XEDGE, std::vector<double>& YEDGE, int& NEDGE,
                                 std::vector<double>& BNX, std::vector<double>& BNY,
                                 std::vector<int>& JBN_PT, int& NLOOP, const WallPointRules& rules);

// The ordinary loop builder: tolerance 1e-19, loose edges dropped, loops over 20 points
// thinned by MIN_SPACE.
void PICK_AND_SORT_WALLPNT(std::vector<double>& XEDGE, std::vector<double>& YEDGE, int& NEDGE,
                           std::vector<double>& BNX, std::vector<double>& BNY,
                           std::vector<int>& JBN_PT, int& NLOOP, double MIN_SPACE);

// The loop builder with the outline walk's rules; the edge list is left as it is.
void PICK_AND_SORT_WALLPNT_ERXY(const std::vector<double>& XEDGE, const std::vector<double>& YEDGE,
                                int NEDGE, std::vector<double>& BNX, std::vector<double>& BNY,
                                std::vector<int>& JBN_PT, int& NLOOP, double ERRX, double ERRY);

} // namespace oltrane

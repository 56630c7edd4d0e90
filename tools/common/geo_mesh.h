// The geometry deck of a 2D substrate: mesh lines in x and y with refinement at given
// positions, an optional coarsening of the lower mesh, the substrate region and its
// exposed and backside boundaries. Written as geoX.in and copied to geo<i>.in.
#pragma once

#include <string>
#include <vector>

// The number as the deck writes it: the general edit G14.6 with a lower-case exponent
// letter, 14 characters ("   0.00000    ", "  0.500000e-01").
std::string FIXE(double X);

// The text of the deck (CR LF lines) of a structure XLEN wide from X00 and THICK deep, with
// about NXMESH by NYMESH mesh intervals. XDENS(0 .. NXDENS - 1) and YDENS(0 .. NYDENS - 1)
// are the refinement positions (x absolute, y as depths); one that lies at an edge is
// taken out of its list and refines that edge instead, so the counts come back lowered.
// A mesh count or ratio of 0 or less, or a deck number that is not finite, prints a
// message and ends the program with exit status 1.
std::string GEO_MESH_TEXT(double XLEN, double THICK, int NXMESH, int NYMESH,
                          std::vector<double>& XDENS, int& NXDENS, std::vector<double>& YDENS,
                          int& NYDENS, double YELIM, int IELIM, const std::string& CHSUB,
                          double RATX, double RATY, double X00);

// Writes the deck into geoX.in in the current folder and the same text into geo<i>.in for
// every segment i from ISEG_FIRST to ISEG_LAST (existing files are replaced). A file that
// cannot be written prints a message naming it and ends the program with exit status 1.
void GEO_MESH(double XLEN, double THICK, int NXMESH, int NYMESH, std::vector<double>& XDENS,
              int& NXDENS, std::vector<double>& YDENS, int& NYDENS, double YELIM, int IELIM,
              const std::string& CHSUB, double RATX, double RATY, int ISEG_FIRST, int ISEG_LAST,
              double X00);

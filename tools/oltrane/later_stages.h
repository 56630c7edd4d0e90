// The converter's stages after the control file and the polygon text have been read:
// the mixed-coordinate cut path, the cut-plane planner with its deck writers, and the
// geometry decks of the substrate.
#pragma once

#include <span>
#include <string>

// Turns the sections and cuts of a topview_mixcoord block into cut lines (fills RA, RB,
// RA_X, RA_Y, RB_X, RB_Y, ZMIX).
void MIXCOORD_CUT();

// Chooses the cut planes and writes zmesh.zst, the mask decks and cut_zsegment.txt; sets
// ISEG_FROM and ISEG_TO. zmesh.zst is written under RESULT_WRITE_NAME("zmesh.zst").
void PROCESS_POLY();

// Writes the geometry deck geoX.in of z-segment iseg and copies it to geo<iseg>.in.
void GEO_MESH(double xlen, double thick, int nxmesh, int nymesh, std::span<double> xdens,
              int nxdens, std::span<double> ydens, int nydens, double yelim, int ielim, int iseg,
              const std::string& chsub, double ratx, double raty, double x00);

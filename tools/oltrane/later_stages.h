// The converter's stages after the control file has been read: the mixed-coordinate cut
// path, and the cut-plane planner with its deck writers.
#pragma once

// Turns the sections and cuts of a topview_mixcoord block into cut lines: fills ICMD_SEC,
// XY0_SEC, RA, RB, RA_X, RA_Y, RB_X, RB_Y and ZMIX, sets RMIN_SEC of a cylindrical section
// from its given origin, and writes the cut lines to fort.818. A cut that comes out with
// a number that is not finite stops the run.
void MIXCOORD_CUT();

// Chooses the cut planes and writes zmesh.zst, the mask decks and cut_zsegment.txt; sets
// ISEG_FROM and ISEG_TO.
void PROCESS_POLY();

// The names of the ring files of an inserted layer's kept polygons, and the names that a
// kept polygon's mesh-plane lines and ring steps use for one ring index: its own rings,
// whole or side by side, and the rings of the polygons that own its shared sides.
#pragma once

#include "tools/oltrane/insert_polygons.h"

#include <string>

namespace oltrane {

// The cross-section data file and the ring mesh file of ring n, side `letter` (kInnerRing
// or kOuterRing), of kept polygon P of layer L: "layer3_ixz2.txt", "layer3_2oxy2.msh".
std::string RING_DATA_FILE(int L, int n, char letter, int P);
std::string RING_MESH_FILE(int L, int n, char letter, int P);

// Mesh-plane entry e of both columns: the data file and the mesh file with " loop=yes"
// for the whole ring (side kWholePolygon), or " side=S loop=no".
void IIMSH_NAME(int e, int n, int L, int P, int side);

// Step entry e of column 1 (CMDF_NAME_I, letter i) or column 2 (CMDF_NAME_O, letter o);
// JOPPOS = 1 swaps the letters. The mesh file, with " side=S" unless the side is
// kWholePolygon.
void CMDF_NAME_I(int JOPPOS, int e, int n, int L, int P, int side);
void CMDF_NAME_O(int JOPPOS, int e, int n, int L, int P, int side);

// Fills the name tables of SSIDECM for ring index n of kept polygon P of layer L, from the
// results of CHECK_SAME_POLY for that polygon. A name of a ring that the run does not write
// (a side with fewer rings, an owner without rings) is left empty.
void GEN_FILENAME(int L, int P, int n, InsertLayers& inserts);

} // namespace oltrane

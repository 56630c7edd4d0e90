// The mesh rings of an inserted layer, written first when its mask deck is opened: for
// every kept polygon its inner and outer ring outlines with their files, then per ring
// index the insert_mesh_plane lines of zmesh.zst and the ring steps of the deck.
#pragma once

#include "tools/oltrane/crlf_file.h"
#include "tools/oltrane/insert_polygons.h"
#include "tools/oltrane/mask_deck.h"

#include <string>
#include <vector>

namespace oltrane {

// The distances of the rings of one side of the layer's polygons from their outline: ring
// 1 at virtual_zspace, rings 2 .. n + 1 graded over the side's range (n its polyline).
std::vector<double> RING_DISTANCES(int layer, char letter);

// One point of a ring's cross-section data file: the coordinates in the order of the cut
// direction (y first for cut_dir y) in G18.10 fields and the side tag in an I8 field.
std::string RING_POINT_LINE(double x, double y, int tag);

// The rings of inserted layer JLAY (polarity JPOSLAY) into their files, zmesh.zst and the
// layer's deck.
void WRITE_INSERT_RINGS(int JLAY, int JPOSLAY, CrLfFile& zmesh, CrLfFile& deck,
                        const LayerSteps& steps, const ThicknessTexts& texts,
                        InsertLayers& inserts);

} // namespace oltrane

// What the names of one kept polygon and ring index (GEN_FILENAME) put into the decks: the
// insert_mesh_plane lines of zmesh.zst and the ring process steps of the layer's mask
// deck. Entries whose name is empty (a ring the run does not write) give no line.
#pragma once

#include "tools/oltrane/crlf_file.h"
#include "tools/oltrane/mask_deck.h"

#include <string>
#include <vector>

namespace oltrane {

// Per mesh-plane entry: the inner ring's pair of lines, then the outer ring's.
void INSERT_MESH_PLANE_PRINT_BOTH(CrLfFile& zmesh);

// The steps on the inner (outer) ring of every step entry of a polygon of a layer with
// polarity JPOSLAY (1 positive, -1 negative): photoresist on the ring that the mask
// protects when the layer has no materials, the layer's etch or change_material steps on
// the ring that it exposes. A hole swaps the rings.
std::vector<std::string> CMDS_INSIDERING(int JPOSLAY, int hole, const LayerSteps& steps,
                                         const ThicknessTexts& texts);
std::vector<std::string> CMDS_OUTSIDERING(int JPOSLAY, int hole, const LayerSteps& steps,
                                          const ThicknessTexts& texts);

} // namespace oltrane

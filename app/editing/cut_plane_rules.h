// The cut-plane dialogs without their windows: the rows of "Customize z planes" with the
// switching of planes and its undoing, the openings of "Display mask for a cut", and the
// lines of "Select one cut plane".
#pragma once

#include "app/document/cutfile/cut_line.h"
#include "app/document/mesh_block.h"
#include "platform/held_folder.h"

#include <map>
#include <string>
#include <vector>

class CCutFile;
class CCutLineSet;
class CKORVEXDoc;

// --- Customize z planes ---

struct ZPlaneRow {
    int plane = 0;
    double position = 0;
    bool enabled = true;
    std::string label; // "zseg_%d (%g)"
    std::string mesh;  // the covering segment's mesh name, or "uniform"
};

// One row per plane of the shown cut lines of nonzero tag, in plane order, at most
// `maxRows`.
std::vector<ZPlaneRow> ZPlaneRows(const CCutLineSet& planes,
                                  const std::vector<CMeshSegment>& segments, std::size_t maxRows);
// The mesh name of the first segment with from <= position < to, else "uniform".
std::string CoveringMeshName(const std::vector<CMeshSegment>& segments, double position);
// The non-empty mesh names of the segments, in order.
std::vector<std::string> MeshNames(const std::vector<CMeshSegment>& segments);

// The plane switches of one opening of the dialog, so that Cancel can put them back.
class CZPlaneSwitches {
public:
    // Sets the flag of the first segment of `plane` in the shown lines of nonzero tag (the
    // segment whose row the dialog shows); false when there is none.
    bool Switch(CCutLineSet& planes, int plane, bool on);
    // Every flag changed since the opening back to its value then.
    void Revert(CCutLineSet& planes);

private:
    std::map<int, bool> original;
};

// OK: the geometry decks, the mask decks and zmesh.zst follow the enabled planes
// (`CKORVEXDoc::WriteKeptPlaneFiles`), then the results are read back. False, with the
// files and the results as they were, when the files could not follow.
bool ApplyZPlanes(CKORVEXDoc& document);

// --- Display mask for a cut ---

// One row per "mask" statement of `plane` in the decks of the used layers (in the cut
// file's order), each row the (from, to) pairs of its openings x1 to x99. The decks are read
// in the held `folders`, wherever they are moved meanwhile: the project folder first, then
// the folders MaskDeckFolders names (a deck in no folder given is read as missing). Missing
// decks and an empty mask_outfile give no rows; a deck with a line that cannot be read gives
// none either, with a message.
std::vector<std::vector<double>> ReadCutMaskRows(const CCutFile& cutFile,
                                                 const std::vector<platform::HeldFolder>& folders,
                                                 int plane);
// The rows of `plane` in the project's decks, read while the project folder is held and the
// converter's set there is the one the document shows (CKORVEXDoc::WithShownSet); none when
// it is another, or the folder could not be had: that is said.
std::vector<std::vector<double>> ShownCutMaskRows(CKORVEXDoc& document, int plane);

// --- Select one cut plane ---

struct CutPlaneChoice {
    CCutSegment segment;
    std::string label; // "z-plane = %d z-value = %g", empty for a slanted segment
};
// The planes of the first cut line, the first segment of each plane number.
std::map<int, CutPlaneChoice> CutPlaneChoices(const CCutLineSet& planes);

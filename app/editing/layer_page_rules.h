// The "Layer properties" page without its window: the values its controls show (the
// layer's display settings in the layout and its mask-layer record in the cut file),
// loaded from the document, rebuilt into a record and applied on OK.
#pragma once

#include "app/document/cutfile/mask_layer.h"
#include "app/editing/mask_step_rows.h"
#include "app/geometry/colorref.h"
#include "app/geometry/polyline.h"

#include <array>
#include <string>
#include <vector>

class CKORVEXDoc;

// The fill patterns of combo 1172, by index.
inline const std::vector<std::string> FILL_PATTERNS = {"", "Fly", "Half stone", "EP",
                                                       "Check board"};

// One insert-ring side: "InSide" (edits 1060 to 1062) or "OutSide" (1066, 1067, 1069).
struct InsertSideValues {
    bool checked = false;
    std::string range;
    std::string spacingRatio;
    std::string polyline;
};

struct CLayerPageValues {
    int openingKind = 0;    // 0 layer without polygon, 1 existing polygon, 2 new layer
    int layerNumber = 1;    // edit 1065
    int polarityChoice = 1; // 0 "Positive" ('p'), 1 "Negative" ('n')
    float maskThickness = 1.0f;
    std::string purposeText = "general"; // combo 1068's text
    COLORREF colour = 0;
    CMaskLayer record; // the working copy, as loaded from the cut file
    CPolyline polygon; // handed over by the opener; nothing reads it
    int polygonIndex = 0;
    std::string label;
    int fillPattern = -1; // combo 1172's selected index, -1 none
    bool mergeInsert = false;
    bool bendedPlane = false;
    InsertSideValues inside;
    InsertSideValues outside;
    // The step grid's rows 1 to 100 (fewer: the rest are empty).
    std::vector<StepRow> rows;
};

// "masklayer<n>".
std::string DefaultLayerLabel(int layer);

// The first purpose that begins with the trimmed text (case-insensitive), or -1.
int FindPurpose(const std::string& text);

// Loads the page for `layer`: the record of the cut file, its purpose, thickness (the
// cut file's global one when the record has none), step rows, insert sides and
// mergeinsert flag, and the layout layer's name and fill pattern. Without a record for
// the layer the working record and the step rows are emptied: the other values stay.
void LoadLayerPage(const CKORVEXDoc& document, int layer, CLayerPageValues& values);

// The colour a page shows for `layer`: the layout layer's own when the layout has the
// layer, else the next colour of the document's pool.
COLORREF LayerPageColour(CKORVEXDoc& document, int layer);

// The values after the polygon page switched the sheet to `layer`: label "masklayer<n>",
// the layer's colour, then loaded from the document for it.
void FollowLayerNumber(CKORVEXDoc& document, int layer, CLayerPageValues& values);

// The record the page's values give: polarity, thickness, the rows as steps of the
// purpose the text selects (a text that selects none keeps the loaded record's etch and
// change_material steps), the insert steps of the checked sides (a plain one when
// "Bended plane" alone is checked) and the mergeinsert flag.
CMaskLayer BuildMaskLayer(const CLayerPageValues& values);

// Checks what OK would store: the step rows (StepRowsProblem), a mask thickness the cut
// file keeps as the layer's own (above 1e-10, at or below which it counts as not set), a
// label the converter reads as a name (polygontext::LayerNameProblem), and on each checked
// insert side a range and spacing ratio that are numbers and a polyline count the converter
// takes, when not empty. False after the message, which names the field ("row 2
// Depth(um)", "InSide Range").
bool ValidateLayerPage(const CLayerPageValues& values);

// OK: the layout layer (when the layout has it) takes the colour, label and fill
// pattern; the record is stored in the cut file. The sheet records the undo step once
// every page has been applied. Nothing for a layer number below 1.
void ApplyLayerPage(CKORVEXDoc& document, CLayerPageValues& values);

// The per-layer text export: every vertex of a layer's polygons as "x        y" lines,
// one file per layer, each polygon followed by an empty line.
#pragma once

#include "app/document/cutfile/project_files.h"
#include "app/geometry/layer_map.h"

#include <string>
#include <utility>
#include <vector>

struct LayerTextExport {
    std::vector<int> layers; // the ticked layers, in list order
    float unitFactor = 1.0f;
    bool flipY = false;
    std::string baseName = "GDS_layer";
    std::string folder;
};

// The file text of one layer (LF line ends, reals as a stream writes them by default).
std::string FormatLayerText(const CLayoutLayer& layer, float unitFactor, bool flipY);

// Empty when the unit factor's text reads as a factor the export can scale by; otherwise
// why it is refused.
std::string LayerTextFactorProblem(const std::string& text);

// The base name itself when it ends in ".txt" (any case), else base name + layer number + ".txt".
std::string LayerTextFileName(const std::string& baseName, int layer);

// The message that refuses the base name for these layers, or an empty text: an empty name,
// a name with "/" or naming "." or "..", and a ".txt" name for more than one layer.
std::string CheckLayerTextName(const std::string& baseName, std::size_t layerCount);

// Writes the file of every ticked layer that the layout has, each with ReplaceFile; returns
// the paths that could not be written, each with the system's reason.
std::vector<std::pair<std::string, std::string>> WriteLayerTexts(const CLayerMap& layout,
                                                                 const LayerTextExport& request);

// The export's OK: refuses the base name with its message (false: the dialog stays open);
// takes the project folder, or asks for one titled "Please Pick a Directory"; refuses a
// file of a project (`open`, or one whose .cut is in that folder), and asks before it
// replaces any other existing file (false, with nothing written, on a refusal or a No);
// writes the files and reports each that could not be created. True closes the dialog.
bool RunLayerTextExport(const CLayerMap& layout, LayerTextExport request, bool useProjectFolder,
                        const std::string& projectFolder, const KnownProject& open = {});

// Fixed texts of the .cut project file, shared by its reader and writer.
#pragma once

#include <map>
#include <string>
#include <vector>

class CMaskLayer;

namespace cutfile {

inline const std::string PROJECT_DATA_BEGIN = "# Tessary project data begin, please do not modify!";
inline const std::string PROJECT_DATA_END = "# Tessary project data end";
inline const std::string STEP_MARK = "#fabrion_cmd_";
inline const std::string STEP_BEFORE_LAYER_MARK = "#fabrion_cmd_before_layer";
inline const std::string STEP_LAYER_MARK = "#fabrion_cmd_layer";
// Followed by the look of a layer that has no polygons (IProjectContext::GetEmptyLayerLooks).
inline const std::string EMPTY_LAYER_MARK = "#layer_without_polygons";
// Followed by the mark of the GDSII file the project last wrote.
inline const std::string GDS_EXPORT_MARK = "#gds_file_written";

// The comment lines that stand before a carried-over topview_mixcoord block.
const std::vector<std::string>& MixCoordComments();

// Comment lines the writer emits itself; the reader does not keep them as extra lines.
const std::vector<std::string>& WriterComments();

// The layer's line: in the layer list when it is used, else a "# begin_layer" comment.
std::string LayerLineText(const CMaskLayer& layer);

// Names the lines of a .cut file alike whether read or written, so that what is kept of
// a line read finds the line the writer writes for the same thing: a layer line by its
// layer, a per-layer line by its keyword, layer and material or side, an added cut by its
// position, any other line by its keyword; each name counted in the order of the lines.
class LineAnchors {
public:
    // The anchor of the next line; empty for a blank line.
    std::string Next(const std::string& line);

private:
    std::map<std::string, int> seen_;
};

} // namespace cutfile

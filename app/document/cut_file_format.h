// Fixed texts of the .cut project file, shared by its reader and writer.
#pragma once

#include <string>
#include <vector>

namespace cutfile {

inline const std::string PROJECT_DATA_BEGIN = "# Tessary project data begin, please do not modify!";
inline const std::string PROJECT_DATA_END = "# Tessary project data end";
inline const std::string STEP_MARK = "#fabrion_cmd_";
inline const std::string STEP_BEFORE_LAYER_MARK = "#fabrion_cmd_before_layer";
inline const std::string STEP_LAYER_MARK = "#fabrion_cmd_layer";
// Followed by the mark of the GDSII file the project last wrote.
inline const std::string GDS_EXPORT_MARK = "#gds_file_written";

// The comment lines that stand before a carried-over topview_mixcoord block.
const std::vector<std::string>& MixCoordComments();

// Comment lines the writer emits itself; the reader does not keep them as extra lines.
const std::vector<std::string>& WriterComments();

} // namespace cutfile

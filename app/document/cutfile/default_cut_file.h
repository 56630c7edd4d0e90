// The cut file a project gets after its first import.
#pragma once

#include "app/model/command_base.h"

#include <set>
#include <string>

class CCutFile;

// "substrate hori_mesh=10 vert_mesh=10 thick=5 mater=silicon".
Zentri::Command::CCommandBase DefaultSubstrate();
// `name` (hori_mesh_ratio or vert_mesh_ratio) with "small_size=0.3".
Zentri::Command::CCommandBase DefaultMeshRatio(const std::string& name);

// The extents of the edited layout.
struct CLayoutExtents {
    double xmin = 0.0;
    double xmax = 0.0;
    double ymin = 0.0;
    double ymax = 0.0;
};

// Fills `cutFile` with defaults for a layout with the given layer numbers: path
// `cutPath`, file names from `projectName` (the document's name; empty without a
// project file), the simulation area of the layout, a substrate of silicon and mesh
// ratios of 0.3. The layer list stays empty (the import adds the layers). Nothing
// changes when the layout has no layers.
void CreateDefaultCutFile(CCutFile& cutFile, const std::string& cutPath,
                          const std::set<int>& layerNumbers, const CLayoutExtents& extents,
                          const std::string& projectName);

// One block of z planes with its 2D mesh setup, and one segment of the document's
// segmented mesh (the block with its geometry template).
#pragma once

#include "app/model/command_file.h"

#include <array>
#include <string>

struct CMeshBlock {
    // Slots of the texts.
    enum Slot {
        MATERIAL = 0,
        SIZE_X = 1,
        THICKNESS = 2,
        MESH_POINT_X = 3,
        MESH_RATIO_X = 4,
        DENSIFY_X = 5,
        MESH_POINT_Y = 6,
        MESH_RATIO_Y = 7,
        DENSIFY_Y = 8,
        ELIMINATE_DEPTH = 9,
        ELIMINATE_TIMES = 10,
        SIZE_Z = 11,
        MESH_PLANES_Z = 12,
        MESH_RATIO_Z = 13,
        BLOCK_TEXT_COUNT = 14, // the texts of one block of z planes: 0 to 13
        SIZE_X_END = 14,
        DOPING_DEPTH = 15,
        DOPING_IMPURITY = 16,
        DOPING_CONC = 17,
        SLOT_COUNT = 18
    };

    std::array<std::string, SLOT_COUNT> texts;
    double from = 0.0;
    double to = 0.0;
    std::string inputFile; // relative to the project folder
    std::string meshName;
    std::string baseName;
};

struct CMeshSegment {
    CMeshBlock block;
    Zentri::Command::CCommandFile templateFile; // the 2D geometry statements, with its path
};

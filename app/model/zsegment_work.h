// The working objects of the z-segment structure editor, as far as the rest of the
// program needs them: built at start-up with their defaults and copied by the
// editor's undo snapshots. The editor extends these records with its own operations.
#pragma once

#include <string>
#include <vector>

// One z-segment data block: material and geometry parts, layout and state words,
// a material label and a list of doubles.
struct CDataBlock {
    std::string material;
    std::vector<double> geometry;
    int layout[4] = {100, 100, 200, 200};
    int state[2] = {0, 2};
    std::string materialLabel;
    std::vector<double> values;
};

// A column of data blocks.
struct CZstColumn {
    std::vector<CDataBlock> blocks;
    int index[2] = {-1, -1};
    int count[2] = {0, 0};
};

// A face: the column part, its columns and the blocks copied by the editor.
struct CZstFace : CZstColumn {
    std::vector<CZstColumn> columns;
    std::vector<CDataBlock> copiedBlocks;
};

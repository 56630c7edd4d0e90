// Where the project data, the layer list and the topview_mixcoord block of a .cut file
// stand. The reader and the writer find them alike: the reader leaves the block's lines to
// the writer, which carries the block over from the file byte for byte, so both must
// take the same lines for it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct CStatementLine;

namespace cutfile {

inline constexpr std::size_t NO_LINE = static_cast<std::size_t>(-1);

struct CFileBlocks {
    // The first statement named begin_layer and the first named end_layer after it.
    std::size_t layersBegin = NO_LINE;
    std::size_t layersEnd = NO_LINE;
    // The first topview_mixcoord statement outside the layer list, and the first
    // end_topview_mixcoord after it (NO_LINE: the block is unfinished). One inside the list
    // begins no block: the writer writes the list first, so that a line kept there would
    // come before the block it writes.
    std::size_t mixCoordBegin = NO_LINE;
    std::size_t mixCoordEnd = NO_LINE;
    // The project data block and the step lines outside the topview_mixcoord block: the
    // writer writes its own.
    std::vector<bool> projectData;
    // The file has a topview_mixcoord block, or a topview_mixcoord line outside the project
    // data: one that a save writes back.
    bool mixCoord = false;

    // Inside a layer list that has its end_layer.
    bool InLayerList(std::size_t line) const;
    // A line of the complete topview_mixcoord block.
    bool InMixCoordBlock(std::size_t line) const;
};

CFileBlocks FindBlocks(const std::vector<CStatementLine>& lines);

// The topview_mixcoord block that the writer carries over from a file's bytes: from its
// first statement (without the blanks before it) through the word "end_topview_mixcoord"
// of its last, followed by CR LF; empty when the file has no complete block.
std::string MixCoordBlockText(const std::string& bytes);

} // namespace cutfile

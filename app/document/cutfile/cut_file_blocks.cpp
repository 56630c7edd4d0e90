/*
 * Sorts the statements of a .cut file into regions by name and position, then cuts the
 * mixed-coordinate block out of the raw bytes. FindBlocks settles the layer list first, then the
 * block, then the project data, since each step relies on the ones before. MixCoordBlockText uses
 * the same result, so both agree on where the block stands.
 */
#include "app/document/cutfile/cut_file_blocks.h"

#include "app/document/cutfile/cut_file_format.h"
#include "app/document/cutfile/statement_lines.h"
#include "app/model/string_utils.h"

namespace cutfile {

namespace {

const std::string MIX_COORD = "topview_mixcoord";
// Built from MIX_COORD, so it must stay below it: constants in one source file are initialised in
// order.
const std::string END_MIX_COORD = "end_" + MIX_COORD;

std::size_t Find(const std::vector<CStatementLine>& lines, const std::string& name,
                 std::size_t from) {
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].Name() == name)
            return i;
    return NO_LINE;
}

} // namespace

// Excludes the begin_layer and end_layer lines themselves, whereas InMixCoordBlock includes both
// of its ends.
bool CFileBlocks::InLayerList(std::size_t line) const {
    return layersEnd != NO_LINE && layersBegin < line && line < layersEnd;
}

bool CFileBlocks::InMixCoordBlock(std::size_t line) const {
    return mixCoordEnd != NO_LINE && mixCoordBegin <= line && line <= mixCoordEnd;
}

CFileBlocks FindBlocks(const std::vector<CStatementLine>& lines) {
    CFileBlocks blocks;
    blocks.layersBegin = Find(lines, "begin_layer", 0);
    if (blocks.layersBegin != NO_LINE)
        blocks.layersEnd = Find(lines, "end_layer", blocks.layersBegin);
    // InLayerList is already usable here. A list without its end_layer contains nothing, so a
    // topview_mixcoord after such a begin_layer still counts.
    for (std::size_t i = 0; i < lines.size() && blocks.mixCoordBegin == NO_LINE; ++i)
        if (lines[i].Name() == MIX_COORD && !blocks.InLayerList(i))
            blocks.mixCoordBegin = i;
    if (blocks.mixCoordBegin != NO_LINE)
        blocks.mixCoordEnd = Find(lines, END_MIX_COORD, blocks.mixCoordBegin + 1);
    // The block's lines are the block's, whatever they say.
    blocks.projectData.assign(lines.size(), false);
    bool inProjectData = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& text = lines[i].text;
        // Skipping also keeps a project data marker inside the block from switching the state for
        // the lines after it.
        if (blocks.InMixCoordBlock(i))
            continue;
        if (text == PROJECT_DATA_BEGIN)
            inProjectData = true;
        // The flag is set before this line and cleared after it, so both marker lines count as
        // project data.
        blocks.projectData[i] = inProjectData || text.find(STEP_MARK) != std::string::npos;
        if (text == PROJECT_DATA_END)
            inProjectData = false;
        if (lines[i].Name() == MIX_COORD && !blocks.projectData[i])
            blocks.mixCoord = true;
    }
    blocks.mixCoord = blocks.mixCoord || blocks.mixCoordEnd != NO_LINE;
    return blocks;
}

std::string MixCoordBlockText(const std::string& bytes) {
    std::vector<CStatementLine> lines;
    SplitStatementLines(bytes, lines);
    const CFileBlocks blocks = FindBlocks(lines);
    if (blocks.mixCoordEnd == NO_LINE)
        return {};
    const CStatementLine& first = lines[blocks.mixCoordBegin];
    // Adds the width of the leading blanks to the offset: a statement at byte 100 that starts with
    // two blanks begins at 102.
    const std::size_t begin =
        first.offset + first.lines[0].size() - TrimLeft(first.lines[0]).size();
    // The statement's name is its first word: the first time the word occurs in it.
    const std::size_t word = bytes.find(END_MIX_COORD, lines[blocks.mixCoordEnd].offset);
    // The copy stops right after the end word, so whatever follows it on that line is left out.
    return bytes.substr(begin, word + END_MIX_COORD.size() - begin) + "\r\n";
}

} // namespace cutfile

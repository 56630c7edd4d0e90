// The "Edit z mesh" block editor and the "Meshes" table without their windows: the setup
// runs behind "Generate", the line ends of the geometry text, and the naming of the
// segments that "Save and generate meshes" hands to the document.
#pragma once

#include "app/document/mesh_block.h"

#include <string>
#include <vector>

class CKORVEXApp;

// The text with CR LF line ends; CR LF already in it stays CR LF.
std::string ToCrLfText(const std::string& text);
// Every "\r\n" of the text becomes "\n".
std::string FromCrLfText(const std::string& text);

// Runs varnel2d on the block in `folder` (ending with its separator) and returns the
// geoX.in text it wrote; answers that cannot be written and a run that failed or left no
// geoX.in are reported (with the run's reason and the end of its log) and give "".
std::string RunVarnel2dReported(CKORVEXApp& app, const CMeshBlock& block, const std::string& folder,
                                const std::string& projectName);
// "Generate" of the 2D editor: runs varnel2d on the block in `folder` (one trailing "/"
// or "\" is removed from it first) and on success puts the geoX.in text, with CR LF line
// ends, into `resultText`. An empty folder and every failure of RunVarnel2dReported are
// reported, and `resultText` stays. True on success.
bool GenerateMesh2d(CKORVEXApp& app, const CMeshBlock& block, std::string& folder,
                    const std::string& projectName, std::string& resultText);
// "Generate" of the 3D editor: writes folder + "screen_input_3d.txt" for the blocks and
// runs varnel3d of the program folder on it there, with what it prints in
// "varnel3d.log" of the folder. False, reported, when the folder is empty, the answers
// cannot be written or the run failed (it could not start, was killed or exited non-zero).
bool GenerateMesh3d(CKORVEXApp& app, const std::vector<CMeshBlock>& blocks, std::string& folder,
                    const std::string& projectName);

// The blocks of the 3D editor and the block being entered.
class CMeshBlockList {
public:
    std::vector<CMeshBlock> blocks;
    int current = 0; // equal to blocks.size() while a new block is entered

    // "More blocks of planes": at the new-block position the buffer's texts 0 to 13 become a
    // new block; the buffer empties and the current block moves on.
    void MoreBlocks(std::vector<std::string>& buffer);
    void Next(std::vector<std::string>& buffer);
    void Previous(std::vector<std::string>& buffer);
    void DeleteCurrent(std::vector<std::string>& buffer);
    // "current block:%d total blocks:%d".
    std::string Information() const;
    bool CanGoBack() const { return current != 0; }
    bool CanGoOn() const { return current < int(blocks.size()) - 1; }
    bool CanAddMore() const { return blocks.empty() || current >= int(blocks.size()) - 1; }
    bool CanDelete() const { return current < int(blocks.size()); }

private:
    // The buffer from the current block, or empty at the new-block position.
    void LoadBuffer(std::vector<std::string>& buffer) const;
};

// The texts of one row of the "Meshes" grid: from, to and mesh name.
struct MeshRowTexts {
    std::string from, to, name;
};

// Why "Save and generate meshes" cannot take the rows of its first `segmentCount` segments,
// or empty: a From or To that is neither blank nor a number, or a mesh name that is no
// single word, would be stored and read back as another value.
std::string MeshRowsProblem(const std::vector<MeshRowTexts>& rows, std::size_t segmentCount);

// "Save and generate meshes": rows[r - 1] holds the texts of grid row r (rows beyond
// rows.size() have no row and keep their values). Names empty names "a", "b", ... in the
// order of the kept segments, names the setup answers and templates from the range, and
// drops the segments of range 0 to 0 without material.
void NameMeshSegments(std::vector<CMeshSegment>& segments, const std::vector<MeshRowTexts>& rows,
                      const std::string& projectFolder);

// Everything of the segments that the project keeps, as one text: two lists with the same
// text hold the same segments.
std::string MeshSegmentsText(std::vector<CMeshSegment> segments);

// The editor's OK: the block and the geometry statements read from `resultText` go into
// the dialog's `segment`; the document takes the segments only at the dialog's OK.
void StoreEditedSegment(CMeshSegment& segment, const CMeshBlock& block,
                        const std::string& resultText);

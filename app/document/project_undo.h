// What an undo step holds of a project besides its layers: the cut file as the user edits
// it (mask-layer entries, area, cuts, meshes, options), the steps before layer 1 and the
// segmented meshes, so that Undo and Redo bring back every change a save would write.
#pragma once

#include "app/document/cutfile/cut_file.h"
#include "app/document/mesh_block.h"
#include "app/geometry/undo.h"
#include "app/model/input_3d.h"

#include <vector>

class CKORVEXDoc;

class CProjectUndoCommand : public undo::Command {
public:
    // The document's project as it is now.
    explicit CProjectUndoCommand(CKORVEXDoc& document);

    void Execute() override { Restore(); }
    void Undo() override { Restore(); }
    // The document takes the stored project back; the names of its files and what the
    // last converter run left stay as they are.
    void Restore();

private:
    CKORVEXDoc& document_;
    CCutFile cutFile_;
    Zentri::Command::C3DInputList steps_;
    std::vector<CMeshSegment> meshSegments_;
};

/*
 * Copies parts of the document at construction and assigns them back without moving them, so one
 * command can restore repeatedly.
 */
#include "app/document/project_undo.h"

#include "app/document/korvex_doc.h"

CProjectUndoCommand::CProjectUndoCommand(CKORVEXDoc& document)
    : document_(document), cutFile_(document.cutFile), steps_(document.steps),
      meshSegments_(document.meshSegments) {}

void CProjectUndoCommand::Restore() {
    document_.cutFile.TakeEditsOf(cutFile_);
    document_.steps = steps_;
    document_.meshSegments = meshSegments_;
}

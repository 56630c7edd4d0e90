/*
 * Copies the z-segment model's global state into snapshots and keeps a bounded list of them, in
 * which index marks the current one.
 */
#include "app/zstructure/zst_undo.h"

#include "app/model/program_constants.h"

#include <cstring>

void CVars::Capture(int viewBusy, int viewSheetAccepted) {
    const CZstModelState& state = ZSEG_MODEL_STATE;
    std::memcpy(colourUse, state.colourUse, sizeof colourUse);
    std::memcpy(reals, state.reservedReals, sizeof reals);
    faceCount = state.faceCount;
    currentFace = state.currentFace;
    std::memcpy(flags, state.reservedFlags, sizeof flags);
    editedBlock = ZSEG_WORK_BLOCK;
    spareColumn = ZSEG_WORK_COLUMN;
    spareFace = ZSEG_WORK_FACE;
    sheetMode = state.sheetMode;
    viewWords[2] = viewBusy;
    viewWords[3] = viewSheetAccepted;
}

void CUndo::SaveSnapshot(int viewBusy, int viewSheetAccepted) {
    // Entries after index are dropped first, so the new snapshot directly follows the current one.
    if (index < static_cast<int>(snapshots.size()) - 1)
        snapshots.resize(index + 1);
    snapshots.emplace_back().Capture(viewBusy, viewSheetAccepted);
    // Past CAPACITY the oldest entry goes instead and index stays, as it already names the last
    // position.
    if (static_cast<int>(snapshots.size()) <= CAPACITY)
        ++index;
    else
        snapshots.erase(snapshots.begin());
}

void CUndo::DiscardSnapshot() {
    if (index < 0)
        return;
    snapshots.resize(index);
    --index;
}

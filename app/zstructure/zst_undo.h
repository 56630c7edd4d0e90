// The undo history of the z-segment editor: snapshots of the model's global editing state
// (not of the faces), at most six, newest last. Nothing restores a snapshot.
#pragma once

#include "app/model/zsegment_work.h"
#include "app/zstructure/data_block_array.h"

#include <vector>

// One snapshot.
struct CVars {
    int reservedWords[2] = {};
    int faceCount = 0;
    int currentFace = 0;
    unsigned char flags[6] = {};
    CDataBlock editedBlock;
    CZstColumn spareColumn;
    CZstFace spareFace;
    int sheetMode = 0;
    float reals[2] = {};
    int colourUse[ZST_COLOUR_COUNT][ZST_COLOUR_COUNT] = {};
    // The last two: the view's busy word and its sheet-accepted word.
    int viewWords[4] = {};
    // Left empty by a snapshot.
    CZstFace face;
    CDataBlockArr dataBlocks;

    // Copies the model's file-level state and the two words of the view.
    void Capture(int viewBusy, int viewSheetAccepted);
};

class CUndo {
public:
    static constexpr int CAPACITY = 6;

    // Drops the snapshots newer than the index, appends a new capture and keeps the newest
    // six.
    void SaveSnapshot(int viewBusy, int viewSheetAccepted);
    // Removes the newest snapshot.
    void DiscardSnapshot();

    const std::vector<CVars>& Snapshots() const { return snapshots; }
    int Index() const { return index; }

private:
    std::vector<CVars> snapshots;
    int index = -1;
};

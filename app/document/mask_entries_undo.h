// The cut file's mask-layer entries in the undo history. Each undo step holds the entries
// as they were with its layers, so that Undo and Redo of a layer's Delete bring back or
// remove the layer's entry (purpose, polarity, steps, controls) together with its
// polygons; entries of layers that stay keep what they hold now.
#pragma once

#include "app/document/cutfile/cut_file.h"
#include "app/geometry/undo.h"

#include <set>

class CMaskEntriesUndoCommand : public undo::Command {
public:
    // `entries` as the cut file holds them, `layers` the numbers of the layers the step
    // holds.
    CMaskEntriesUndoCommand(CCutFile::Layers entries, std::set<int> layers, CCutFile& cutFile)
        : entries_(std::move(entries)), layers_(std::move(layers)), cutFile_(cutFile) {}

    void Execute() override { Restore(); }
    void Undo() override { Restore(); }
    void Restore();

private:
    CCutFile::Layers entries_;
    std::set<int> layers_;
    CCutFile& cutFile_;
};

// Brings `current` in line with the `stored` entries of an undo step whose layout holds
// the layers `layers`: an entry whose layer neither the step's layout nor the stored
// entries hold goes; a stored entry missing from `current` comes back, after the nearest
// entry that came before it in the stored order (first when none is there).
void RestoreMaskEntries(CCutFile::Layers& current, const CCutFile::Layers& stored,
                        const std::set<int>& layers);

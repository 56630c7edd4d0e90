// Snapshot undo of layers: each undo step holds a stored copy of every layer of the edited
// layout, the state after an edit, and writes it back when the history moves onto it.
// The history keeps a bounded number of steps; Undo moves to the older state, Redo to
// the newer one that the last Undo left.
#pragma once

#include "app/geometry/layer_map.h"
#include "app/geometry/layout_layer.h"
#include "app/geometry/stored_layout.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

namespace undo {

// One undoable action.
class Command {
public:
    virtual ~Command() = default;
    virtual void Execute() = 0;
    virtual void Undo() = 0;
};

// One undo step: commands executed in order and undone in reverse order.
class MultiCommand {
public:
    virtual ~MultiCommand() = default;
    virtual void Execute();
    virtual void Undo();
    void Add(std::unique_ptr<Command> command) { commands.push_back(std::move(command)); }

    std::vector<std::unique_ptr<Command>> commands;
};

// The bounded history. Its front is the newest step; the position is the step whose state
// the edited layout shows (steps in front of it are undone ones).
class CommandStack {
public:
    explicit CommandStack(int capacity) : capacity_(capacity) {}

    // Drops the undone steps and, at capacity, the oldest ones; the new step is current.
    void Push(std::unique_ptr<MultiCommand> step);
    // The current step becomes `step` (pushed when the history is empty): it records the
    // state shown once more, with what changed since without a step of its own.
    void ReplaceCurrent(std::unique_ptr<MultiCommand> step);
    // Goes back at most `count` steps, undoing each step it arrives at.
    void Undo(int count);
    // Goes forward one step to the state the last Undo left; false when none is there.
    bool Redo();
    // Forgets the undone steps, so that nothing can bring them back.
    void DropUndone();
    bool CanUndo() const { return !steps_.empty() && position_ + 1 < steps_.size(); }
    bool CanRedo() const { return !steps_.empty() && position_ > 0; }
    void Clear();

    std::size_t Size() const { return steps_.size(); }
    std::size_t Position() const { return position_; }

private:
    int capacity_;
    std::deque<std::unique_ptr<MultiCommand>> steps_;
    std::size_t position_ = 0;
};

} // namespace undo

// Holds a stored copy of one layer (shared with other steps and views that hold the same
// state) and writes it back into the edited layout under its number (created when missing)
// on Execute and on Undo.
class CTessaryUndoCommand : public undo::Command {
public:
    CTessaryUndoCommand(SharedStoredLayer layer, CLayerMap& editedLayout)
        : layer_(std::move(layer)), layout_(editedLayout) {}

    void Execute() override { Restore(); }
    void Undo() override { Restore(); }
    void Restore() { layout_.layers[layer_->LayerNumber()] = layer_->Unpack(); }

private:
    SharedStoredLayer layer_;
    CLayerMap& layout_;
};

// A step holding a copy of every layer of the layout, in ascending layer number.
std::unique_ptr<undo::MultiCommand> MakeLayerSnapshot(CLayerMap& editedLayout);
// The same step from a stored copy of the edited layout, whose layers it shares.
std::unique_ptr<undo::MultiCommand> MakeLayerSnapshot(const CStoredLayout& stored,
                                                      CLayerMap& editedLayout);

/*
 * Keeps the undo history as a deque with the newest step in front and an index on the step being
 * shown. Undo raises the index and Redo lowers it; both then run the step arrived at, which writes
 * its stored layers back into the edited layout. A push first drops the steps that were undone.
 */
#include "app/geometry/undo.h"

namespace undo {

void MultiCommand::Execute() {
    for (auto& command : commands)
        command->Execute();
}

void MultiCommand::Undo() {
    for (auto it = commands.rbegin(); it != commands.rend(); ++it)
        (*it)->Undo();
}

void CommandStack::Push(std::unique_ptr<MultiCommand> step) {
    DropUndone();
    // The signed cast keeps a zero or negative capacity comparable: such a history is emptied here
    // and then holds just the new step.
    while (!steps_.empty() && std::ptrdiff_t(steps_.size()) >= capacity_)
        steps_.pop_back();
    steps_.push_front(std::move(step));
    position_ = 0;
}

void CommandStack::ReplaceCurrent(std::unique_ptr<MultiCommand> step) {
    if (steps_.empty())
        Push(std::move(step));
    else
        steps_[position_] = std::move(step);
}

void CommandStack::Undo(int count) {
    for (int i = 0; i < count && position_ + 1 < steps_.size(); ++i)
        steps_[++position_]->Undo();
}

bool CommandStack::Redo() {
    if (position_ == 0 || position_ >= steps_.size())
        return false;
    steps_[--position_]->Execute();
    return true;
}

void CommandStack::DropUndone() {
    steps_.erase(steps_.begin(), steps_.begin() + std::ptrdiff_t(position_));
    position_ = 0;
}

void CommandStack::Clear() {
    steps_.clear();
    position_ = 0;
}

} // namespace undo

std::unique_ptr<undo::MultiCommand> MakeLayerSnapshot(CLayerMap& editedLayout) {
    return MakeLayerSnapshot(CStoredLayout(editedLayout), editedLayout);
}

// The commands keep a reference to `editedLayout`, so it must outlive the step.
std::unique_ptr<undo::MultiCommand> MakeLayerSnapshot(const CStoredLayout& stored,
                                                      CLayerMap& editedLayout) {
    auto step = std::make_unique<undo::MultiCommand>();
    for (const auto& [number, layer] : stored.layers)
        step->Add(std::make_unique<CTessaryUndoCommand>(layer, editedLayout));
    return step;
}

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
    steps_.erase(steps_.begin(), steps_.begin() + std::ptrdiff_t(position_));
    while (!steps_.empty() && std::ptrdiff_t(steps_.size()) >= capacity_)
        steps_.pop_back();
    steps_.push_front(std::move(step));
    position_ = 0;
}

void CommandStack::Undo(int count) {
    for (int i = 0; i < count && position_ + 1 < steps_.size(); ++i)
        steps_[++position_]->Undo();
}

void CommandStack::Clear() {
    steps_.clear();
    position_ = 0;
}

} // namespace undo

std::unique_ptr<undo::MultiCommand> MakeLayerSnapshot(CLayerMap& editedLayout) {
    auto step = std::make_unique<undo::MultiCommand>();
    for (const auto& [number, layer] : editedLayout.layers)
        step->Add(std::make_unique<CTessaryUndoCommand>(layer, editedLayout));
    return step;
}

bool CLayoutSnapshotRing::Redo(CLayerMap& editedLayout) {
    const auto count = std::ptrdiff_t(snapshots_.size());
    if (--cursor_ < 0)
        cursor_ = count;
    std::ptrdiff_t index = count - cursor_;
    if (index < 0 || index >= count)
        return false;
    editedLayout = snapshots_[std::size_t(index)];
    return true;
}

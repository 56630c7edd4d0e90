// Sizing of a read library: every structure's box including what it places.
//
// Each structure's box is computed once, bottom-up, from the boxes of the structures
// it places (their two transformed corners, the corner instances of an array), so a
// deep chain or a wide array costs one visit per structure and reference. A placement
// that leads back to a structure still being sized would make the hierarchy infinite:
// it is left out, counted as a broken link, and the first such loop is kept.
#include "tools/gdsii/gds_library.h"
#include "tools/gdsii/gds_records.h"
#include "tools/gdsii/gds_transform.h"

#include <algorithm>
#include <string>
#include <vector>

namespace trovik {
namespace {

struct Extent {
    bool any = false;
    CCoord low, high;

    void Add(const CCoord& p) {
        if (!any) {
            low = high = p;
            any = true;
            return;
        }
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
};

enum class SizingState : unsigned char { Unvisited, InProgress, Done };

// Widens `extent` by the box of `target` placed through `reference` at `position`.
void AddPlacedBox(Extent& extent, const Extent& target, const CGDSStrans& reference,
                  const CCoord& position) {
    if (!target.any)
        return;
    const Placement placement = Placement{}.Child(reference, position);
    extent.Add(placement.Apply(target.low));
    extent.Add(placement.Apply(target.high));
}

void AddArrayCorners(Extent& extent, const Extent& target, const CGDSAREF& array) {
    const ArrayLattice lattice(array);
    if (lattice.Count() == 0)
        return;
    for (std::size_t outer : {std::size_t(0), lattice.outerCount - 1})
        for (std::size_t inner : {std::size_t(0), lattice.innerCount - 1})
            AddPlacedBox(extent, target, array,
                         lattice.Instance(outer * lattice.innerCount + inner));
}

// The names of the structures on the placement path `stack` from `target` on, and
// `target` again: the loop that a placement of `target` from the last of them closes.
template <typename Frames>
std::vector<std::string> LoopBackTo(const Frames& stack, const CGDSStructure& target) {
    auto frame = stack.begin();
    while (frame->structure != &target)
        ++frame;
    std::vector<std::string> names;
    for (; frame != stack.end(); ++frame)
        names.push_back(*frame->structure->GetStructureName());
    names.push_back(*target.GetStructureName());
    return names;
}

} // namespace

std::size_t CGDShcy::CalculateDimension() {
    RemoveNamelessStructures();
    std::size_t broken = 0;
    missingLinks_.clear();
    for (auto& structure : GetStructureList())
        broken += structure->CalcDimension(*this, &missingLinks_);

    const auto& list = GetStructureList();
    std::vector<SizingState> state(list.size(), SizingState::Unvisited);
    std::vector<Extent> extents(list.size());
    struct Frame {
        CGDSStructure* structure;
        std::size_t next = 0;
        Extent extent;

        explicit Frame(CGDSStructure* sized) : structure(sized) {}
    };
    std::vector<Frame> stack;
    for (auto& root : list) {
        if (state[root->Index()] != SizingState::Unvisited)
            continue;
        stack.emplace_back(root.get());
        state[root->Index()] = SizingState::InProgress;
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const auto& elements = frame.structure->GetElementList();
            if (frame.next == elements.size()) {
                CGDSStructure* done = frame.structure;
                if (frame.extent.any) {
                    done->SetDimMin(frame.extent.low);
                    done->SetDimMax(frame.extent.high);
                }
                extents[done->Index()] = frame.extent;
                state[done->Index()] = SizingState::Done;
                stack.pop_back();
                continue;
            }
            const CGDSElement& element = *elements[frame.next];
            const auto type = element.GetElementType();
            if (type != SREF && type != AREF) {
                frame.extent.Add(frame.structure->GetDimMin());
                frame.extent.Add(frame.structure->GetDimMax());
                ++frame.next;
                continue;
            }
            CGDSStructure* target = element.GetRefStructure();
            if (!target) {
                ++frame.next;
                continue;
            }
            const auto targetState = state[target->Index()];
            if (targetState == SizingState::Unvisited) {
                state[target->Index()] = SizingState::InProgress;
                stack.emplace_back(target); // `frame` resumes at this element afterwards
                continue;
            }
            ++frame.next;
            if (targetState == SizingState::InProgress) {
                ++broken;
                if (referenceLoop_.empty())
                    referenceLoop_ = LoopBackTo(stack, *target);
                continue;
            }
            const Extent& placed = extents[target->Index()];
            if (type == SREF)
                AddPlacedBox(frame.extent, placed, static_cast<const CGDSStrans&>(element),
                             element.GetPos());
            else
                AddArrayCorners(frame.extent, placed, static_cast<const CGDSAREF&>(element));
        }
    }
    return broken;
}

} // namespace trovik

/*
 * Builds flat tables of where each structure's polygons and references lie, and walks them one
 * layer at a time. The constructor fills the tables, in which the next entry of a start table ends
 * a range. Cursor hands out views into them, and LayerCursor::Next merges polygons and references
 * back into element order. Holding climbs the parent table to find the structures that lead to a
 * layer. Index() must equal a structure's place in the list, and the index must outlive its
 * cursors.
 */
#include "tools/gdsii/gds_layer_index.h"

#include "tools/gdsii/gds_records.h"

#include <algorithm>

namespace trovik {
namespace {

bool MakesPolygon(const CGDSElement& element) {
    const auto type = element.GetElementType();
    return (type == BOUNDARY || type == BOX || type == PATH) && element.GetNumCoords() > 0;
}

bool IsResolvedReference(const CGDSElement& element) {
    const auto type = element.GetElementType();
    return (type == SREF || type == AREF) && element.GetRefStructure() != nullptr;
}

} // namespace

LayerIndex::LayerIndex(const std::vector<std::unique_ptr<CGDSStructure>>& list)
    : firstParent_(list.size() + 1, 0) {
    // Counts go one entry further on, so that the running sum turns them into starts: 2, 0 and 1
    // placings give 0, 2, 2, 3, and structure 2 finds its one parent at place 2.
    for (const auto& structure : list)
        for (const CGDSStructure* target : structure->GetRefStructureList())
            ++firstParent_[target->Index() + 1];
    for (std::size_t i = 0; i < list.size(); ++i)
        firstParent_[i + 1] += firstParent_[i];
    parents_.resize(firstParent_.back());
    // The next free place in each parent range, as a copy because firstParent_ must keep the
    // starts.
    std::vector<std::size_t> filled(firstParent_.begin(), firstParent_.end() - 1);
    for (const auto& structure : list)
        for (const CGDSStructure* target : structure->GetRefStructureList())
            parents_[filled[target->Index()]++] = structure->Index();

    // First each structure's layers, how many polygons each has and its references;
    // then, with the room for all positions known, the positions of the structures of
    // several layers, sorted by layer with a counting sort that keeps the element order
    // within a layer. `slot` is indexed by layer: the count of the structure at hand,
    // then the next free place of its group. It grows to the highest layer met, which
    // is small in most layouts.
    std::vector<std::size_t> slot;
    std::vector<std::uint32_t> seen; // the structure's layers
    firstGroup_.reserve(list.size() + 1);
    firstReference_.reserve(list.size() + 1);
    firstGroup_.push_back(0);
    firstReference_.push_back(0);
    std::size_t total = 0;
    for (const auto& structure : list) {
        seen.clear();
        std::uint32_t position = 0;
        for (const auto& element : structure->GetElementList()) {
            const std::uint32_t layer = element->GetLayer();
            if (MakesPolygon(*element)) {
                if (layer >= slot.size())
                    slot.resize(layer + 1, 0);
                if (slot[layer]++ == 0)
                    seen.push_back(layer);
            } else if (IsResolvedReference(*element)) {
                references_.push_back(position);
            }
            ++position;
        }
        // Group finds a layer by binary search, which needs this order.
        std::sort(seen.begin(), seen.end());
        for (const std::uint32_t layer : seen) {
            groupLayer_.push_back(layer);
            // A structure of one layer adds nothing to `total`, so its group is empty and Cursor
            // has to scan instead. Layers 5 and 7 with 3 and 2 polygons, met at a total of 10,
            // start at 10 and 13 and leave 15.
            groupStart_.push_back(total);
            if (seen.size() > 1)
                total += slot[layer];
            // Clearing just the counts used leaves `slot` all 0 for the next structure without a
            // pass over every layer number.
            slot[layer] = 0;
        }
        firstGroup_.push_back(groupLayer_.size());
        firstReference_.push_back(references_.size());
    }
    groupStart_.push_back(total);
    positions_ = std::make_unique_for_overwrite<std::uint32_t[]>(total);
    for (const auto& structure : list) {
        const std::size_t first = firstGroup_[structure->Index()];
        const std::size_t last = firstGroup_[structure->Index() + 1];
        if (last - first < 2)
            continue;
        // Places left by an earlier structure do no harm, as each layer of this one is set anew
        // before use.
        for (std::size_t group = first; group < last; ++group)
            slot[groupLayer_[group]] = groupStart_[group];
        std::uint32_t position = 0;
        for (const auto& element : structure->GetElementList()) {
            if (MakesPolygon(*element))
                positions_[slot[element->GetLayer()]++] = position;
            ++position;
        }
    }
    layers_ = groupLayer_;
    std::sort(layers_.begin(), layers_.end());
    layers_.erase(std::unique(layers_.begin(), layers_.end()), layers_.end());
}

// The result counts from the start of groupLayer_, not from the structure's first group, so it
// indexes groupStart_ directly.
std::ptrdiff_t LayerIndex::Group(std::size_t structure, std::uint32_t layer) const {
    const auto begin = groupLayer_.begin() + std::ptrdiff_t(firstGroup_[structure]);
    const auto end = groupLayer_.begin() + std::ptrdiff_t(firstGroup_[structure + 1]);
    const auto found = std::lower_bound(begin, end, layer);
    return found == end || *found != layer ? -1 : found - groupLayer_.begin();
}

LayerCursor LayerIndex::Cursor(std::size_t structure, std::uint32_t layer) const {
    LayerCursor cursor;
    const std::ptrdiff_t group = Group(structure, layer);
    // With one group, every polygon of the structure is on this layer, so the scan needs no layer
    // test. A structure whose only layer is another one has group -1 here and yields just its
    // references.
    if (group >= 0 && firstGroup_[structure + 1] - firstGroup_[structure] == 1) {
        cursor.scan_ = true;
        return cursor;
    }
    if (group >= 0)
        cursor.polygons_ = {positions_.get() + groupStart_[std::size_t(group)],
                            groupStart_[std::size_t(group) + 1] - groupStart_[std::size_t(group)]};
    cursor.references_ = {references_.data() + firstReference_[structure],
                          firstReference_[structure + 1] - firstReference_[structure]};
    return cursor;
}

const CGDSElement* LayerCursor::Next(const ElementList& elements) {
    if (scan_) {
        while (next_ < elements.size()) {
            const CGDSElement& element = *elements[next_++];
            if (MakesPolygon(element) || IsResolvedReference(element))
                return &element;
        }
        return nullptr;
    }
    std::span<const std::uint32_t>* list = nullptr;
    // The lists share no position, since an element's type makes it either a polygon or a
    // reference. Polygons at 1 and 4 with a reference at 2 come out as 1, 2, 4.
    if (!polygons_.empty() && (references_.empty() || polygons_.front() < references_.front()))
        list = &polygons_;
    else if (!references_.empty())
        list = &references_;
    else
        return nullptr;
    const std::uint32_t position = list->front();
    *list = list->subspan(1);
    // The elements of one layer lie far apart when a structure mixes many layers: their
    // list entries and then the elements are fetched ahead, so that the walk does not
    // wait on memory for each one.
    if (list->size() > 16)
        __builtin_prefetch(&elements[(*list)[16]]);
    if (list->size() > 4)
        __builtin_prefetch(elements[(*list)[4]].get());
    return elements[position].get();
}

std::vector<bool> LayerIndex::Holding(std::uint32_t layer) const {
    const std::size_t count = firstGroup_.size() - 1;
    std::vector<bool> marked(count, false);
    std::vector<std::size_t> pending;
    for (std::size_t index = 0; index < count; ++index)
        if (Group(index, layer) >= 0) {
            marked[index] = true;
            pending.push_back(index);
        }
    // Marking before pushing lets a structure enter `pending` at most once, so the climb ends even
    // when placements form a loop.
    while (!pending.empty()) {
        const std::size_t index = pending.back();
        pending.pop_back();
        for (std::size_t i = firstParent_[index]; i < firstParent_[index + 1]; ++i)
            if (!marked[parents_[i]]) {
                marked[parents_[i]] = true;
                pending.push_back(parents_[i]);
            }
    }
    return marked;
}

} // namespace trovik

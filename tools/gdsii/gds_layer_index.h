// Where each structure's polygons of each layer are, so that the hierarchy can be walked
// once per layer in ascending order without looking at the elements of other layers.
#pragma once

#include "tools/gdsii/gds_structure.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace trovik {

// Steps through one structure's elements that make polygons of one layer and its
// references to found structures, in element order.
class LayerCursor {
public:
    // The next such element of `elements` (the structure's list); null after the last.
    const CGDSElement* Next(const ElementList& elements);

private:
    friend class LayerIndex;

    bool scan_ = false;    // every element is looked at: the structure has no other layer
    std::size_t next_ = 0; // the next element when scanning
    std::span<const std::uint32_t> polygons_;   // otherwise: the positions still to take
    std::span<const std::uint32_t> references_; // ascending in both
};

class LayerIndex {
public:
    explicit LayerIndex(const std::vector<std::unique_ptr<CGDSStructure>>& list);

    // The layers any structure makes polygons on, ascending.
    const std::vector<std::uint32_t>& Layers() const { return layers_; }

    // Marks the structures that make polygons of `layer` and every structure placing
    // one of them, directly or through others.
    std::vector<bool> Holding(std::uint32_t layer) const;

    // A cursor at the start of a structure's polygons of `layer` and its references.
    LayerCursor Cursor(std::size_t structure, std::uint32_t layer) const;

private:
    // The group of `layer` among the structure's groups; -1 when it has none.
    std::ptrdiff_t Group(std::size_t structure, std::uint32_t layer) const;

    // Per structure, its layers (ascending) in one array, and where each layer's
    // positions start: group g of structure s covers positions_ from groupStart_[g] to
    // groupStart_[g + 1], for g from firstGroup_[s] to firstGroup_[s + 1]. A structure
    // of one layer keeps no positions: a walk looks at all its elements.
    std::vector<std::size_t> firstGroup_;
    std::vector<std::uint32_t> groupLayer_;
    std::vector<std::size_t> groupStart_;
    std::unique_ptr<std::uint32_t[]> positions_;
    // The positions of each structure's SREFs and AREFs whose structure was found.
    std::vector<std::size_t> firstReference_;
    std::vector<std::uint32_t> references_;
    // The structures placing each structure, in one array.
    std::vector<std::size_t> firstParent_;
    std::vector<std::size_t> parents_;
    std::vector<std::uint32_t> layers_;
};

} // namespace trovik

// Polygon text in ascending layer order from one walk of the hierarchy, which makes the
// polygons of all layers mixed.
#pragma once

#include "tools/gdsii/gds_file.h"
#include "tools/gdsii/gds_polygons.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace trovik {

// The polygons of the lowest layer go straight to the writer; the text of every other
// layer is held per layer and, past a fixed amount in all, moved to a scratch file beside
// the output, so the memory stays the same however large the output grows. `Finish`
// appends the held layers in ascending order. Within a layer the polygons keep the order
// in which they came.
class LayerOrderedText {
public:
    // `lowest` is the lowest layer any polygon can have; `highest` the highest.
    LayerOrderedText(PolygonTextWriter& out, std::uint32_t lowest, std::uint32_t highest,
                     const std::string& scratchName);
    LayerOrderedText(const LayerOrderedText&) = delete;
    LayerOrderedText& operator=(const LayerOrderedText&) = delete;

    void Add(std::uint32_t layer, std::span<const CCoord> points);
    // Appends the held layers to the writer. False when the scratch file failed.
    bool Finish();
    // True once the scratch file or the writer has failed.
    bool Failed() const { return failed_ || out_.Failed(); }
    // The system error code of the first failure of the scratch file or the writer.
    int Error() const { return failed_ ? error_ : out_.Error(); }

private:
    struct HeldLayer {
        std::string text;                                         // not yet moved out
        std::vector<std::pair<std::uint64_t, std::size_t>> moved; // offset and size
    };

    // Moves the text of every layer to the scratch file.
    void MoveOut();
    bool OpenScratch();
    // Notes the first failure of the scratch file; always false.
    bool Fail(int error);

    PolygonTextWriter& out_;
    std::uint32_t lowest_;
    std::vector<HeldLayer> held_; // by layer above the lowest
    std::size_t heldSize_ = 0;
    std::vector<char> polygon_; // the text of one polygon
    std::string scratchName_;
    FileHandle scratch_;
    std::uint64_t scratchSize_ = 0;
    bool failed_ = false;
    int error_ = 0;
};

} // namespace trovik

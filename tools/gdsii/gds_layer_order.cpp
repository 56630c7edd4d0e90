/*
 * Brings polygon text that arrives in any layer order into ascending layer order. Add passes the
 * lowest layer straight to the writer and holds the others as text per layer. MoveOut shifts held
 * text to a scratch file when it grows too large, and Finish appends layer after layer. The first
 * error is kept, and text added to the held layers after it is dropped.
 */
#include "tools/gdsii/gds_layer_order.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace trovik {
namespace {

// Text held in memory for all layers together before it moves to the scratch file.
constexpr std::size_t HELD_LIMIT = 4 << 20;
constexpr std::size_t COPY_PIECE = 1 << 20;

} // namespace

// One entry for each layer above the lowest: 3 to 7 gives four, and layer 5 is held_[1]. Add does
// not check that its layer lies in the range.
LayerOrderedText::LayerOrderedText(PolygonTextWriter& out, std::uint32_t lowest,
                                   std::uint32_t highest, const std::string& scratchName)
    : out_(out), lowest_(lowest), held_(highest > lowest ? highest - lowest : 0),
      scratchName_(scratchName) {}

void LayerOrderedText::Add(std::uint32_t layer, std::span<const CCoord> points) {
    if (layer == lowest_) {
        out_.Add(layer, points);
        return;
    }
    if (failed_)
        return;
    // Formatted apart and then appended: the layer's text grows by what it takes.
    polygon_.resize(std::max(polygon_.size(), PolygonTextRoom(points.size())));
    const std::size_t size =
        std::size_t(FormatPolygon(polygon_.data(), layer, points) - polygon_.data());
    held_[layer - lowest_ - 1].text.append(polygon_.data(), size);
    heldSize_ += size;
    if (heldSize_ > HELD_LIMIT)
        MoveOut();
}

// A new file of a name no other file has; it loses the name once open, so it goes with
// the program, however that ends.
bool LayerOrderedText::OpenScratch() {
    std::string name = scratchName_ + "XXXXXX";
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0)
        return Fail(errno);
    unlink(name.c_str());
    scratch_.reset(fdopen(descriptor, "w+b"));
    // The stream owns the descriptor only if fdopen succeeds; errno is saved because close may
    // change it.
    if (!scratch_) {
        const int error = errno;
        close(descriptor);
        return Fail(error);
    }
    return true;
}

void LayerOrderedText::MoveOut() {
    if (!scratch_ && !OpenScratch())
        return;
    for (HeldLayer& layer : held_) {
        if (layer.text.empty())
            continue;
        if (std::fwrite(layer.text.data(), 1, layer.text.size(), scratch_.get()) !=
            layer.text.size()) {
            Fail(errno);
            return;
        }
        // Pieces are listed in the order written, so reading them back in turn, then the text
        // still held, keeps a layer's polygons in the order of Add.
        layer.moved.emplace_back(scratchSize_, layer.text.size());
        scratchSize_ += layer.text.size();
        layer.text.clear();
    }
    heldSize_ = 0;
}

bool LayerOrderedText::Fail(int error) {
    // A read that meets the end of the file need not set errno, so 0 becomes EIO.
    if (!failed_)
        error_ = error != 0 ? error : EIO;
    failed_ = true;
    return false;
}

bool LayerOrderedText::Finish() {
    std::string piece;
    // Buffered writes may fail only now, for instance on a full disk.
    if (scratch_ && !failed_ && std::fflush(scratch_.get()) != 0)
        Fail(errno);
    for (HeldLayer& layer : held_) {
        for (const auto& [offset, size] : layer.moved) {
            if (failed_ || fseeko(scratch_.get(), off_t(offset), SEEK_SET) != 0) {
                Fail(errno);
                break;
            }
            for (std::size_t left = size; left > 0;) {
                piece.resize(std::min(left, COPY_PIECE));
                if (std::fread(piece.data(), 1, piece.size(), scratch_.get()) != piece.size()) {
                    Fail(errno);
                    break;
                }
                out_.Append(piece);
                left -= piece.size();
            }
        }
        out_.Append(layer.text);
        // Swapping releases the memory, which clear() would usually keep.
        std::string().swap(layer.text);
    }
    return !Failed();
}

} // namespace trovik

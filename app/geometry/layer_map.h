// One polygon layout: its layers by number, read from and written to the polygon text.
#pragma once

#include "app/geometry/colorref.h"
#include "app/geometry/layout_layer.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace polygontext {
struct PolygonBlock;
}

// The colour a layer gets when a reader creates it (the document's colour for the number).
using LayerColourSource = std::function<COLORREF(int layerNumber)>;

// What a read of a polygon text found.
enum class GdsTextRead {
    Blocks,   // header lines: the blocks were read
    Plain,    // no header line: read in the header-less form
    Unopened, // the file cannot be opened: nothing read
    Refused,  // a block gives no readable layer number: nothing read
};

// The block of a polygon text that gives no readable layer number.
struct UnreadableLayer {
    std::size_t line = 0;  // line of its header, from 1
    std::string field;     // the header's layer field as written; empty when it has none
    bool belowOne = false; // the field is a number below 1, which no layer may have
};

// "Line <n> of <file>: ..." naming the field, for the message of a refused read.
std::string UnreadableLayerText(const std::string& path, const UnreadableLayer& where);

class CLayerMap {
public:
    void Clear() { layers.clear(); }
    // Draws every layer in ascending number (drawing code, linked separately); the window
    // as for CLayoutLayer::Draw.
    void Draw(const LayoutDrawWindow* window = nullptr);
    // Every layer becomes visible exactly when its number is in the set.
    void SetVisibleLayers(const std::set<int>& numbers);
    // The box of the visible layers (of all with `all`); an empty map gives (0, 10, 0, 10).
    bool GetExtents(double& minX, double& maxX, double& minY, double& maxY, bool all) const;
    void GetLayerNumbers(std::set<int>& numbers, bool all) const;
    void SimplifyByAngle(const float& toleranceDegrees);
    bool CopyLayer(int number, CLayoutLayer& out) const;
    // The file name of `fileName` without folder and extension.
    std::string GetBaseName() const;

    // The whole map as polygon text.
    std::string FormatGdsText() const;
    // Reads a polygon text into the map. A file that cannot be opened shows "Can't open
    // the gds txt file!", and one with a block whose layer number cannot be read or is
    // below 1 shows UnreadableLayerText; either leaves the map as it was. The file is read
    // `pieceSize` bytes at a time. The messages name the file `shownName` when it is given
    // (a conversion read from where only the reader looks is named after its source).
    static constexpr std::size_t READ_PIECE_SIZE = std::size_t(16) << 20;
    GdsTextRead ReadGdsTextFile(const std::string& path, const LayerColourSource& colourOf = {},
                                std::size_t pieceSize = READ_PIECE_SIZE,
                                const std::string& shownName = {});
    // As ReadGdsTextFile; true when the text had at least one header line and was read.
    bool ReadGdsText(const std::string& path, const LayerColourSource& colourOf = {},
                     std::size_t pieceSize = READ_PIECE_SIZE);
    // As ReadGdsText, from text in memory (fileName unchanged), without a message: a text
    // with a block whose layer number cannot be read leaves the map as it was and, when
    // `unreadable` is given, says which block in it.
    bool ReadGdsTextFrom(std::string_view text, const LayerColourSource& colourOf = {},
                         UnreadableLayer* unreadable = nullptr);
    // Adds the polygon of one block to its layer; false when the block is no polygon block
    // or gives no readable layer number.
    bool ParsePolygonBlock(std::string_view block, const LayerColourSource& colourOf = {});
    static bool IsPolygonHeader(const std::vector<std::string_view>& tokens);

    // A layer without polygons has no block in the polygon text. Its look (number, name,
    // stipple, colour, fill) as the header line of a block without vertices, and that line
    // applied to the map's layer of its number when that layer has no polygons (false
    // when it is no such line or there is no such layer).
    static std::string FormatLayerLook(const CLayoutLayer& layer);
    bool ApplyLayerLook(std::string_view header);

    std::map<int, CLayoutLayer> layers;
    std::string fileName;

private:
    // Parses the blocks on several threads, then adds them as ParsePolygonBlock does, a
    // batch of blocks at a time: the settings in file order, each layer's polygons in file
    // order with the layers side by side. Stops before a batch that holds a block without
    // a readable layer number and returns that block's index.
    std::optional<std::size_t> AddBlocks(const std::vector<std::string_view>& blocks,
                                         std::size_t count, const LayerColourSource& colourOf);
    // The block's layer, made when new, with the settings the block gives it.
    CLayoutLayer& ApplyBlockSettings(const polygontext::PolygonBlock& parsed,
                                     const LayerColourSource& colourOf);
    void AddParsedBlock(polygontext::PolygonBlock&& parsed, const LayerColourSource& colourOf);
    void ReadHeaderlessText(std::string_view text, const LayerColourSource& colourOf);
};

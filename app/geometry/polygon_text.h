// The polygon text: one block per polygon, a header line ("polygon, n, layer" with the
// optional name, circle comment, style fields and hole mark, or the GDSII converter's
// "polygon n layer masklayerN"), one line per vertex, an empty line. These are the pieces
// that every reader and writer of the format shares.
#pragma once

#include "app/geometry/colorref.h"
#include "app/geometry/polyline.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CLayoutLayer;

namespace polygontext {

// A coordinate as "%g" writes it when that reads back as the same double, else with the
// fewest significant digits (up to 17) that do.
std::string FormatCoordinate(double value);
void AppendCoordinate(std::string& out, double value);

// A layer name in the form the block reader takes back whole: as it stands when it is
// an ordinary word, else in double quotes with \\, \", \n and \r escaped.
std::string FormatLayerName(const std::string& name);

// Why a layer name cannot stand in a polygon header, empty when it can: a name that holds
// the word "-hole" (between blanks, commas, "=" or brackets) would have the converter read
// every polygon of the layer as a hole.
std::string LayerNameProblem(const std::string& name);

// A header line: after blanks or tabs, the word "polygon" and a blank, tab or comma.
bool IsHeaderLine(std::string_view line);

// The blocks of a text: each from the start of a header line to the start of the next
// one (the last to the end). Text before the first header belongs to no block.
std::vector<std::string_view> SplitBlocks(std::string_view text);

// The tokens view the block's text, which must outlive them.
struct BlockTokens {
    std::vector<std::string_view> tokens;
    std::size_t headerTokenCount = 0;      // tokens on the header line
    std::optional<std::string> quotedName; // the fourth token, when it was a quoted name
};

// Splits a block at commas, blanks, parentheses and line ends (a carriage return before
// a line feed is dropped); empty tokens are dropped, tabs do not separate. A fourth token
// that opens with a double quote is a quoted layer name.
BlockTokens TokenizeBlock(std::string_view block);

// What one block says about its polygon and its layer.
struct PolygonBlock {
    int layerNumber = -1;
    // Set when the header line gives no layer number: the layer field as written (empty
    // when the header line has none). layerNumber is then -1, which no reader may take
    // for a layer.
    std::optional<std::string> unreadableLayer;
    // The layer number is below 1 (layer 0, a negative layer): a number, yet none that the
    // project file, the drawing tools or the process steps can hold.
    bool layerBelowOne = false;
    // A layer number a layout of the window can keep.
    bool HasLayer() const { return !unreadableLayer && !layerBelowOne; }
    std::optional<std::string> name;
    std::optional<int> stipple;
    std::optional<COLORREF> colour;
    std::optional<int> fillMode;
    CPolyline polygon;
};

// Reads a block by the block rules: false when it is no polygon block (fewer than 4
// tokens or a first token other than "polygon"). The layer number is the header line's
// third field read as an integer (its leading number); it is unreadable when that field is
// missing, holds no integer of the int range, or goes on into a number of another value
// ("1e99", "3.5"), so that a field that reads today as the number it shows still does.
// Never reads past the tokens, and never
// makes more vertices than the block holds vertex entries: a circle comment is used only
// when the header's count equals them; one that cannot be used leaves the vertex lines as
// read.
bool ParseBlock(const BlockTokens& block, PolygonBlock& out);

// Appends one block: header, vertex lines, empty line. `index` is the polygon's position
// in its layer (written before a hole mark).
void AppendBlock(std::string& out, const CLayoutLayer& layer, const CPolyline& polygon,
                 std::size_t index);

} // namespace polygontext

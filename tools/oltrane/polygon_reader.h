// The polygon text reader: a sizing pass, the side-tag test and the reading pass that
// stores the polygons of the listed layers in XYCUTCM and writes the layer plot files.
//
// Polygon text: one block per polygon, a header line whose words 2 and 3 are the point
// count and the layer number (a word "-hole" from word 4 on marks a hole), the point lines
// (x y, and a side tag in side-tag mode), then one separator line. A blank line where a
// header is expected ends the data.
#pragma once

#include "platform/input_file.h"
#include "tools/common/output_file.h"

#include <optional>
#include <string>

// The polygon text, opened once: every pass reads this one checked file from its start, so
// that a file put in its name's place during the run is never read. A name that is no
// readable regular file stops the run; the file is one of the run's inputs.
class PolygonFile {
public:
    explicit PolygonFile(const std::string& name);
    PolygonFile(const PolygonFile&) = delete;
    PolygonFile& operator=(const PolygonFile&) = delete;

    const std::string& Name() const { return name_; }
    platform::InputStream& Stream() { return file_; }

private:
    std::string name_;
    platform::InputStream file_;
};

// Counts the listed layers' blocks: the highest listed layer present, the polygon slots
// per layer and the point slots (both with a headroom of one half plus 100), and the
// largest point count of a block whose point lines are all there.
void READ_GDS_TXT_SIZE(PolygonFile& file, int& maxLayer, int& maxPol, int& maxPntPol, int& maxPnt);

// Why the polygon file gives no polygons of a layer, as words that follow its name: it is
// empty, or it ends inside a polygon block (the line named), or it lacks that layer.
std::string POLYGON_TEXT_SHORTFALL(PolygonFile& file, int layer);
// Why the polygon file gives no polygon at all, in the same words; empty when it holds one.
std::string POLYGON_TEXT_EMPTINESS(PolygonFile& file);

// Sets JSIDE_INFO when the first point line of the file carries a third value.
void CHECK_INFO_SIDE(PolygonFile& file);

// Reads the polygons of the listed layers into XYCUTCM, scaled by UNIT_FACTOR and turned
// counter-clockwise, names every layer's mask deck, and, when jprintGnu is 1, writes the
// layer plot files "layer<L>.dat" (their names in GNUFILE(1..icg)) and opens the plot
// script "viewlayer.gnu" on `gnu`.
void READ_GDS_TXT(PolygonFile& file, int jprintGnu, std::optional<OutputFile>& gnu, int& icg,
                  int maxLayer, int maxPol);

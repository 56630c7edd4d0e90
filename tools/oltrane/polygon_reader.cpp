#include "tools/oltrane/polygon_reader.h"

#include "platform/converter_sets.h"
#include "platform/input_file.h"
#include "platform/line_reader.h"
#include "tools/common/line_splitter.h"
#include "tools/common/list_directed.h"
#include "tools/common/text_utils.h"
#include "tools/oltrane/console.h"
#include "tools/oltrane/converter_stop.h"
#include "tools/oltrane/module_data.h"
#include "tools/oltrane/polysep.h"
#include "tools/oltrane/prescan.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// One pass over the open polygon text, line by line from its start, with the line number
// for messages.
class PolygonText {
public:
    explicit PolygonText(PolygonFile& file) : name_(file.Name()), file_(file.Stream()) {
        if (!file_.Rewind()) {
            SAY("Sorry, cannot read the polygon file " + name_ +
                " again from its start: " + std::strerror(errno));
            STOP_MEM();
        }
    }

    // The next line without its line end; false at the end of the file. A line that cannot
    // be read, or one longer than any polygon text holds, stops the run.
    bool Read(std::string& line) {
        if (!lines_.Read(line)) {
            if (lines_.Failed()) {
                lineNumber_ = lines_.LineNumber();
                Fail("cannot read the line: " + lines_.Error());
            }
            return false;
        }
        lineNumber_ = lines_.LineNumber();
        return true;
    }

    // The next line that is not blank (blank lines among the point lines are skipped).
    bool ReadPointLine(std::string& line) {
        while (Read(line))
            if (line.find_first_not_of(" \t") != std::string::npos)
                return true;
        return false;
    }

    long LineNumber() const { return lineNumber_; }

    [[noreturn]] void Fail(const std::string& text) {
        SAY("Sorry, " + text);
        SAY("in line " + std::to_string(lineNumber_) + " of the polygon file " + name_);
        STOP_MEM();
    }

private:
    const std::string& name_;
    platform::InputStream& file_;
    platform::LineReader lines_{file_};
    long lineNumber_ = 0;
};

bool IsBlank(const std::string& line) {
    return line.find_first_not_of(' ') == std::string::npos;
}

struct Header {
    int npoly = 0;
    int nlay = 0;
    bool hole = false;
};

// Splits a header line. Words are separated as the line splitter separates them, but a
// header's further fields (a polygon name may hold "$", "&&" or any length) never end the
// words early or stop the run.
Header ReadHeader(PolygonText& text, const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (IS_WORD_SEPARATOR(c)) {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));

    Header header;
    if (words.size() < 3 || !READ_LIST_INTEGER(words[1], header.npoly) ||
        !READ_LIST_INTEGER(words[2], header.nlay))
        text.Fail("a polygon header needs the point count and the layer number as words 2 and 3");
    if (header.npoly < 0)
        text.Fail("a polygon header gives a negative point count");
    for (std::size_t i = 3; i < words.size(); ++i)
        if (words[i] == "-hole")
            header.hole = true;
    return header;
}

bool IsListed(int layer) {
    int found = 0;
    OKLAYER(layer, CUT_CONTROL::NUM_LAY_READ, CUT_CONTROL::LAY_READ, found);
    return found == 1;
}

// Reads the point lines of a block that is not stored; false at the end of the file.
bool SkipPoints(PolygonText& text, int npoly) {
    std::string line;
    for (int k = 0; k < npoly; ++k)
        if (!text.ReadPointLine(line))
            return false;
    return true;
}

// The points of one block: coordinates (scaled) and side tags, in file order.
struct BlockPoints {
    std::vector<double> x, y;
    std::vector<int> tag;
};

// Reads one point line into the block: x and y times the unit factor, and the side tag in
// side-tag mode (1 otherwise).
void ReadPoint(PolygonText& text, const std::string& line, bool withTag, BlockPoints& points) {
    auto items = LIST_ITEMS(line);
    if (items.size() < (withTag ? 3u : 2u))
        text.Fail(withTag ? "a point line needs x, y and a side tag"
                          : "a point line needs x and y");
    double x = 0.0;
    double y = 0.0;
    int tag = 1;
    if (!READ_LIST_REAL(items[0], x) || !READ_LIST_REAL(items[1], y))
        text.Fail("a point coordinate is not a number");
    if (withTag && !READ_LIST_INTEGER(items[2], tag))
        text.Fail("a side tag is not an integer");
    x *= CUT_CONTROL::UNIT_FACTOR;
    y *= CUT_CONTROL::UNIT_FACTOR;
    if (!std::isfinite(x) || !std::isfinite(y))
        text.Fail("a point coordinate times the unit factor is out of range");
    points.x.push_back(x);
    points.y.push_back(y);
    points.tag.push_back(tag);
}

// Stores the oriented points of a block as the next polygon of its layer. Polygons are
// numbered per layer in file order, also when the blocks of a layer do not stand together.
void StorePolygon(int nlay, bool hole, const BlockPoints& points, int maxPol, int& numLong) {
    using namespace XYCUTCM;
    const int npCnt = NUM_POL(nlay) + 1;
    if (npCnt > maxPol) {
        SAY("Sorry, too many polygon within a layer");
        SAY("max-polygon is", maxPol);
        SAY("loc2");
        STOP_MEM();
    }
    const int count = static_cast<int>(points.x.size());
    NUM_POL(nlay) = npCnt;
    NUM_PNT(npCnt, nlay) = count;
    JHOLE_FLAG(npCnt, nlay) = hole ? 1 : 0;
    KPT_P_LAY(npCnt, nlay) = numLong + 1;
    int largestTag = 1;
    for (std::size_t k = 0; k < points.x.size(); ++k) {
        ++numLong;
        XLONG(numLong) = points.x[k];
        YLONG(numLong) = points.y[k];
        ISLONG(numLong) = points.tag[k];
        largestTag = std::max(largestTag, points.tag[k]);
    }
    NSS_P_LAY(npCnt, nlay) = largestTag;
}

std::string PlotLine(double x, double y) {
    return SHORTEST_REAL_TEXT(x) + " " + SHORTEST_REAL_TEXT(y) + "\r\n";
}

} // namespace

PolygonFile::PolygonFile(const std::string& name) : name_(name) {
    const platform::InputOpening opening = platform::OpenInputFile(name, file_);
    if (!opening.IsOpen()) {
        SAY("Sorry, cannot open the polygon file " + name + ": " + opening.reason);
        STOP_MEM();
    }
    NOTE_INPUT_FILE(name, file_.Descriptor());
}

void READ_GDS_TXT_SIZE(PolygonFile& file, int& maxLayer, int& maxPol, int& maxPntPol, int& maxPnt) {
    maxLayer = 1;
    maxPol = 1;
    maxPntPol = 3;
    long long points = 0;
    int npCnt = 0;
    PolygonText text(file);
    std::string line;
    while (text.Read(line) && !IsBlank(line)) {
        const Header header = ReadHeader(text, line);
        const bool listed = IsListed(header.nlay);
        if (header.npoly > 0) {
            if (listed)
                maxLayer = std::max(maxLayer, header.nlay);
            ++npCnt;
            if (listed)
                maxPol = std::max(maxPol, npCnt);
        }
        bool complete = true;
        for (int k = 0; k < header.npoly && complete; ++k) {
            complete = text.ReadPointLine(line);
            if (complete && listed)
                ++points;
        }
        // Only a count that its point lines bear out sizes anything.
        if (complete && listed)
            maxPntPol = std::max(maxPntPol, header.npoly);
        if (!complete || !text.Read(line))
            break;
    }
    maxPol = maxPol * 3 / 2 + 100;
    maxPnt = static_cast<int>(std::min<long long>(points * 3 / 2 + 100, 0x7fffffff));
}

namespace {

// Why the polygon file gives no polygon that `wanted` takes, as words that follow its name
// (see POLYGON_TEXT_SHORTFALL); empty when a complete block of one stands before the end.
std::string Shortfall(PolygonFile& file, const std::function<bool(const Header&)>& wanted,
                      const std::string& lacking) {
    PolygonText text(file);
    std::string line;
    bool any = false;
    while (text.Read(line) && !IsBlank(line)) {
        const long headerLine = text.LineNumber();
        const Header header = ReadHeader(text, line);
        any = true;
        bool complete = true;
        for (int k = 0; k < header.npoly && complete; ++k)
            complete = text.ReadPointLine(line);
        if (!complete)
            return "is cut off inside the polygon block of line " + std::to_string(headerLine);
        if (header.npoly > 0 && wanted(header))
            return {};
        if (!text.Read(line))
            break;
    }
    if (!any)
        return "is empty: it holds no polygon";
    return "holds no polygon" + lacking;
}

} // namespace

std::string POLYGON_TEXT_SHORTFALL(PolygonFile& file, int layer) {
    return Shortfall(
        file, [layer](const Header& header) { return header.nlay == layer; },
        " of layer " + std::to_string(layer));
}

std::string POLYGON_TEXT_EMPTINESS(PolygonFile& file) {
    return Shortfall(
        file, [](const Header&) { return true; }, " with a point");
}

void CHECK_INFO_SIDE(PolygonFile& file) {
    PolygonText text(file);
    std::string line;
    if (!text.Read(line) || IsBlank(line))
        return;
    if (ReadHeader(text, line).npoly == 0)
        return;
    if (!text.ReadPointLine(line))
        return;
    if (LIST_ITEMS(line).size() >= 3)
        CUT_CONTROL::JSIDE_INFO = 1;
}

void READ_GDS_TXT(PolygonFile& file, int jprintGnu, std::optional<OutputFile>& gnu, int& icg,
                  int maxLayer, int maxPol) {
    using namespace XYCUTCM;
    PolygonText text(file);
    if (jprintGnu == 1)
        gnu.emplace(std::string(platform::PLOT_MARKER), OutputFile::Mode::Direct);
    const bool withTags = CUT_CONTROL::JSIDE_INFO == 1;
    int numLong = 0;
    int plotLayer = -1; // layer whose plot file is open
    std::optional<OutputFile> plot;
    std::string line;
    BlockPoints points;

    while (text.Read(line) && !IsBlank(line)) {
        const Header header = ReadHeader(text, line);
        const int nlay = header.nlay;
        // Layers outside the tables (above the highest listed layer, or negative) and
        // blocks without points are passed over whole.
        if (nlay > maxLayer || nlay < 0 || header.npoly == 0) {
            if (!SkipPoints(text, header.npoly) || !text.Read(line))
                break;
            continue;
        }
        const bool listed = IsListed(nlay);
        const std::string digits = std::to_string(nlay);
        const std::string plotName = "layer" + digits + ".dat";
        FLAY_ST(nlay) = CUT_CONTROL::MASK_OUTFILE + digits + ".msk";
        CUT_CONTROL::NLAY_LAST = std::max(CUT_CONTROL::NLAY_LAST, nlay);

        if (nlay != plotLayer && jprintGnu == 1) {
            if (plot)
                plot->Close();
            plot.reset();
            // A layer met again later (its blocks not grouped) appends to its plot file.
            plot.emplace(plotName,
                         LDONE(nlay) ? OutputFile::Mode::Append : OutputFile::Mode::Direct);
            if (!LDONE(nlay)) {
                ++icg;
                GNUFILE(icg) = plotName;
            }
            plotLayer = nlay;
        }
        LDONE(nlay) = 1;

        points = BlockPoints();
        bool complete = true;
        for (int k = 0; k < header.npoly; ++k) {
            if (!text.ReadPointLine(line)) {
                complete = false;
                break;
            }
            ReadPoint(text, line, withTags, points);
            if (listed && jprintGnu == 1)
                plot->Stream() << PlotLine(points.x.back(), points.y.back());
        }
        if (!complete)
            break;

        const double firstX = points.x.front();
        const double firstY = points.y.front();
        if (withTags)
            POLYGON_CC2(points.x, points.y, points.tag, header.npoly);
        else
            POLYGON_CC(points.x, points.y, header.npoly);

        if (listed) {
            if (jprintGnu == 1)
                plot->Stream() << PlotLine(firstX, firstY) << "\r\n";
            StorePolygon(nlay, header.hole, points, maxPol, numLong);
        }
        if (!text.Read(line))
            break;
    }
    if (plot)
        plot->Close();
}

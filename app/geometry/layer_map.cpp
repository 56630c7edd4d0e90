#include "app/geometry/layer_map.h"

#include "app/geometry/polygon_text.h"
#include "app/model/file_utils.h"
#include "app/model/parallel_ranges.h"
#include "platform/input_file.h"
#include "platform/line_reader.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <unordered_map>

namespace {

COLORREF ColourOf(const LayerColourSource& colourOf, int number) {
    return colourOf ? colourOf(number) : 0;
}

// The first two tokens of a header-less line (blanks, commas and tabs separate) read as
// numbers; false when the line has fewer tokens or either is no finite number, so that a
// line of words never becomes a vertex.
bool ReadPlainVertex(std::string_view line, double& x, double& y) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size() && tokens.size() < 2) {
        std::size_t start = line.find_first_not_of(" ,\t", i);
        if (start == std::string_view::npos)
            break;
        std::size_t end = line.find_first_of(" ,\t", start);
        if (end == std::string_view::npos)
            end = line.size();
        tokens.push_back(line.substr(start, end - start));
        i = end;
    }
    if (tokens.size() < 2)
        return false;
    auto read = [](std::string_view token, double& value) {
        if (!token.empty() && token[0] == '+')
            token.remove_prefix(1);
        auto result = std::from_chars(token.data(), token.data() + token.size(), value);
        return result.ec == std::errc() && result.ptr == token.data() + token.size() &&
               std::isfinite(value);
    };
    return read(tokens[0], x) && read(tokens[1], y);
}

// Blocks parsed together before their polygons are added: bounds the parsed polygons held
// at once.
constexpr std::size_t PARSE_BATCH = std::size_t(1) << 16;
// Fewer blocks than this per thread are parsed faster than a thread starts.
constexpr std::size_t MIN_BLOCKS_PER_THREAD = 128;

std::optional<polygontext::PolygonBlock> ParseBlockText(std::string_view block) {
    std::optional<polygontext::PolygonBlock> parsed(std::in_place);
    if (!polygontext::ParseBlock(polygontext::TokenizeBlock(block), *parsed))
        parsed.reset();
    return parsed;
}

// Where the refused `block`, a part of `text`, stands: its line counted from
// `linesBefore` + 1 at the start of `text`, and its layer field.
UnreadableLayer DescribeUnreadable(std::string_view text, std::string_view block,
                                   std::size_t linesBefore) {
    UnreadableLayer where;
    where.line = linesBefore + 1 + std::size_t(std::count(text.data(), block.data(), '\n'));
    if (std::optional<polygontext::PolygonBlock> parsed = ParseBlockText(block)) {
        where.belowOne = parsed->layerBelowOne;
        where.field = where.belowOne ? std::to_string(parsed->layerNumber)
                                     : parsed->unreadableLayer.value_or(std::string());
    }
    return where;
}

std::string_view TrimWhite(std::string_view text) {
    const char* blanks = " \t\n\v\f\r";
    std::size_t start = text.find_first_not_of(blanks);
    if (start == std::string_view::npos)
        return {};
    return text.substr(start, text.find_last_not_of(blanks) - start + 1);
}

} // namespace

void CLayerMap::SetVisibleLayers(const std::set<int>& numbers) {
    for (auto& [number, layer] : layers)
        layer.SetVisible(numbers.count(number) > 0);
}

bool CLayerMap::GetExtents(double& minX, double& maxX, double& minY, double& maxY, bool all) const {
    if (layers.empty()) {
        minX = 0, maxX = 10, minY = 0, maxY = 10;
        return false;
    }
    bool any = false;
    for (const auto& [number, layer] : layers) {
        if (!layer.visible && !all)
            continue;
        double x0, x1, y0, y1;
        layer.GetExtents(x0, x1, y0, y1);
        if (!any) {
            minX = x0, maxX = x1, minY = y0, maxY = y1;
            any = true;
        } else {
            minX = std::min(minX, x0);
            maxX = std::max(maxX, x1);
            minY = std::min(minY, y0);
            maxY = std::max(maxY, y1);
        }
    }
    return any;
}

void CLayerMap::GetLayerNumbers(std::set<int>& numbers, bool all) const {
    numbers.clear();
    for (const auto& [number, layer] : layers)
        if (all || layer.visible)
            numbers.insert(number);
}

void CLayerMap::SimplifyByAngle(const float& toleranceDegrees) {
    for (auto& [number, layer] : layers) {
        for (CPolyline& polygon : layer.polygons)
            polygon.SimplifyByAngle(toleranceDegrees);
        layer.MarkChanged();
    }
}

bool CLayerMap::CopyLayer(int number, CLayoutLayer& out) const {
    auto found = layers.find(number);
    if (found == layers.end())
        return false;
    out = found->second;
    return true;
}

std::string CLayerMap::GetBaseName() const {
    // Names stored by Windows builds may use "\" between folders.
    std::string name = fileName.substr(fileName.find_last_of("/\\") + 1);
    std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string CLayerMap::FormatGdsText() const {
    std::size_t polygons = 0, vertices = 0;
    for (const auto& [number, layer] : layers) {
        polygons += layer.polygons.size();
        for (const CPolyline& polygon : layer.polygons)
            vertices += polygon.size();
    }
    std::string text;
    text.reserve(polygons * 48 + vertices * 20);
    for (const auto& [number, layer] : layers)
        for (std::size_t i = 0; i < layer.polygons.size(); ++i)
            polygontext::AppendBlock(text, layer, layer.polygons[i], i);
    return text;
}

std::string UnreadableLayerText(const std::string& path, const UnreadableLayer& where) {
    const std::string line = "Line " + std::to_string(where.line) + " of " + path + ": ";
    // A field without separators may run on for megabytes: its start names it well enough.
    constexpr std::size_t SHOWN = 40;
    const std::string field =
        where.field.size() > SHOWN ? where.field.substr(0, SHOWN) + "..." : where.field;
    const std::string what =
        field.empty()    ? std::string("the polygon header gives no layer number")
        : where.belowOne ? "layer " + field + " is refused: a layer number must be more than 0"
                         : "\"" + field + "\" cannot be read as a layer number";
    return line + what + "; nothing of this file is read!";
}

bool CLayerMap::ReadGdsText(const std::string& path, const LayerColourSource& colourOf,
                            std::size_t pieceSize) {
    return ReadGdsTextFile(path, colourOf, pieceSize) == GdsTextRead::Blocks;
}

GdsTextRead CLayerMap::ReadGdsTextFile(const std::string& path, const LayerColourSource& colourOf,
                                       std::size_t pieceSize, const std::string& shownName) {
    const std::string& named = shownName.empty() ? path : shownName;
    platform::InputStream in;
    if (const platform::InputOpening opening = platform::OpenInputFile(path, in, LAYOUT_FILE_LIMIT);
        !opening.IsOpen()) {
        // A FIFO, a device or a file larger than any layout is refused at once.
        if (opening.outcome == platform::InputOpening::Outcome::NotRegular ||
            opening.outcome == platform::InputOpening::Outcome::TooLarge) {
            platform::ShowMessage("Can't read the gds txt file " + named + ": " + opening.reason +
                                  "; nothing of this file is read!");
            return GdsTextRead::Refused;
        }
        platform::ShowMessage("Can't open the gds txt file!", platform::MessageKind::Ok);
        return GdsTextRead::Unopened;
    }
    // A refused read leaves the map as it was, also when blocks before were added.
    std::map<int, CLayoutLayer> layersBefore = layers;
    const std::string nameBefore = fileName;
    fileName = path;
    // Layouts of millions of polygons are hundreds of MB: the file is read in pieces, and
    // the blocks complete in what was read are added before the next piece is read. Text
    // before the first header stays until one comes, for a file that has none.
    std::string text;
    bool headerSeen = false;
    std::size_t linesBefore = 0; // lines of the pieces already read and let go
    for (bool atEnd = false; !atEnd;) {
        const std::size_t kept = text.size();
        text.resize(kept + pieceSize);
        errno = 0;
        in.read(text.data() + kept, std::streamsize(pieceSize));
        const int readError = errno;
        text.resize(kept + std::size_t(in.gcount()));
        // A failed read is no end of the file: nothing of it is taken.
        if (in.bad()) {
            layers = std::move(layersBefore);
            fileName = nameBefore;
            platform::ShowMessage("Can't read the gds txt file " + named + ": " +
                                  (readError != 0 ? std::strerror(readError) : "the read failed") +
                                  "; nothing of this file is read!");
            return GdsTextRead::Refused;
        }
        atEnd = !in;
        // Only whole lines count until the end: a header may continue in the next piece.
        const std::size_t lastLineEnd = text.rfind('\n');
        // No line of a polygon text is that long: one that is costs no more memory.
        const std::size_t lineStart = lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1;
        if (text.size() - lineStart > platform::LineReader::DEFAULT_LIMIT) {
            layers = std::move(layersBefore);
            fileName = nameBefore;
            const std::size_t line =
                linesBefore + std::size_t(std::count(text.begin(), text.begin() + lineStart, '\n'));
            platform::ShowMessage("Line " + std::to_string(line + 1) + " of " + named +
                                  " is longer than " +
                                  std::to_string(platform::LineReader::DEFAULT_LIMIT) +
                                  " characters; nothing of this file is read!");
            return GdsTextRead::Refused;
        }
        const std::string_view whole(text.data(), atEnd ? text.size()
                                                  : lastLineEnd == std::string::npos
                                                      ? 0
                                                      : lastLineEnd + 1);
        const std::vector<std::string_view> blocks = polygontext::SplitBlocks(whole);
        if (blocks.empty())
            continue;
        headerSeen = true;
        // The last block may go on in the next piece.
        if (const std::optional<std::size_t> refused =
                AddBlocks(blocks, atEnd ? blocks.size() : blocks.size() - 1, colourOf)) {
            layers = std::move(layersBefore);
            fileName = nameBefore;
            platform::ShowMessage(UnreadableLayerText(
                named, DescribeUnreadable(text, blocks[*refused], linesBefore)));
            return GdsTextRead::Refused;
        }
        if (!atEnd) {
            const std::size_t done = std::size_t(blocks.back().data() - text.data());
            linesBefore += std::size_t(std::count(text.begin(), text.begin() + done, '\n'));
            text.erase(0, done);
        }
    }
    if (!headerSeen)
        ReadHeaderlessText(text, colourOf);
    return headerSeen ? GdsTextRead::Blocks : GdsTextRead::Plain;
}

bool CLayerMap::ReadGdsTextFrom(std::string_view text, const LayerColourSource& colourOf,
                                UnreadableLayer* unreadable) {
    std::vector<std::string_view> blocks = polygontext::SplitBlocks(text);
    if (blocks.empty()) {
        ReadHeaderlessText(text, colourOf);
        return false;
    }
    std::map<int, CLayoutLayer> layersBefore = layers;
    if (const std::optional<std::size_t> refused = AddBlocks(blocks, blocks.size(), colourOf)) {
        layers = std::move(layersBefore);
        if (unreadable)
            *unreadable = DescribeUnreadable(text, blocks[*refused], 0);
        return false;
    }
    return true;
}

bool CLayerMap::ParsePolygonBlock(std::string_view block, const LayerColourSource& colourOf) {
    std::optional<polygontext::PolygonBlock> parsed = ParseBlockText(block);
    if (!parsed || !parsed->HasLayer())
        return false;
    AddParsedBlock(std::move(*parsed), colourOf);
    return true;
}

std::optional<std::size_t> CLayerMap::AddBlocks(const std::vector<std::string_view>& blocks,
                                                std::size_t count,
                                                const LayerColourSource& colourOf) {
    std::vector<std::optional<polygontext::PolygonBlock>> parsed;
    std::vector<CLayoutLayer*> targets; // the batch's layers in the order first met
    std::unordered_map<const CLayoutLayer*, std::size_t> targetIndex;
    std::vector<std::size_t> targetOf; // each block's layer among them
    for (std::size_t first = 0; first < count; first += PARSE_BATCH) {
        parsed.resize(std::min(PARSE_BATCH, count - first));
        RunInRanges(parsed.size(), RangeCount(parsed.size(), MIN_BLOCKS_PER_THREAD),
                    [&](std::size_t, std::size_t begin, std::size_t end) {
                        for (std::size_t k = begin; k < end; ++k)
                            parsed[k] = ParseBlockText(blocks[first + k]);
                    });
        for (std::size_t k = 0; k < parsed.size(); ++k)
            if (parsed[k] && !parsed[k]->HasLayer())
                return first + k;
        // The layers' settings follow the blocks in file order, here; then each layer takes
        // its polygons in that order, the layers side by side.
        targets.clear();
        targetIndex.clear();
        targetOf.assign(parsed.size(), 0);
        std::size_t last = 0; // the layer of the block before, mostly this one's too
        for (std::size_t k = 0; k < parsed.size(); ++k) {
            if (!parsed[k])
                continue;
            CLayoutLayer* layer = &ApplyBlockSettings(*parsed[k], colourOf);
            if (targets.empty() || targets[last] != layer) {
                auto [found, added] = targetIndex.try_emplace(layer, targets.size());
                if (added)
                    targets.push_back(layer);
                last = found->second;
            }
            targetOf[k] = last;
        }
        RunInRanges(targets.size(), RangeCount(targets.size(), 1),
                    [&](std::size_t, std::size_t begin, std::size_t end) {
                        for (std::size_t k = 0; k < parsed.size(); ++k)
                            if (parsed[k] && targetOf[k] >= begin && targetOf[k] < end)
                                targets[targetOf[k]]->AddPolygon(std::move(parsed[k]->polygon));
                    });
    }
    return std::nullopt;
}

CLayoutLayer& CLayerMap::ApplyBlockSettings(const polygontext::PolygonBlock& parsed,
                                            const LayerColourSource& colourOf) {
    auto [entry, created] = layers.try_emplace(parsed.layerNumber);
    CLayoutLayer& layer = entry->second;
    layer.SetLayerNumber(parsed.layerNumber);
    // Showing the layer touches every polygon, so it is done once, not for every block.
    if (created || !layer.visible)
        layer.SetVisible(true);
    layer.SetColor(parsed.colour ? *parsed.colour : ColourOf(colourOf, parsed.layerNumber));
    if (parsed.name)
        layer.name = *parsed.name;
    if (parsed.stipple)
        layer.stipple = *parsed.stipple;
    if (parsed.fillMode)
        layer.fillMode = *parsed.fillMode;
    return layer;
}

void CLayerMap::AddParsedBlock(polygontext::PolygonBlock&& parsed,
                               const LayerColourSource& colourOf) {
    ApplyBlockSettings(parsed, colourOf).AddPolygon(std::move(parsed.polygon));
}

std::string CLayerMap::FormatLayerLook(const CLayoutLayer& layer) {
    std::string block;
    polygontext::AppendBlock(block, layer, CPolyline(), 0);
    return std::string(TrimWhite(block));
}

bool CLayerMap::ApplyLayerLook(std::string_view header) {
    const std::optional<polygontext::PolygonBlock> parsed = ParseBlockText(header);
    if (!parsed || !parsed->HasLayer() || !parsed->polygon.empty())
        return false;
    const auto found = layers.find(parsed->layerNumber);
    if (found == layers.end() || !found->second.polygons.empty())
        return false;
    CLayoutLayer& layer = found->second;
    if (parsed->colour)
        layer.SetColor(*parsed->colour);
    if (parsed->name)
        layer.name = *parsed->name;
    if (parsed->stipple)
        layer.stipple = *parsed->stipple;
    if (parsed->fillMode)
        layer.fillMode = *parsed->fillMode;
    return true;
}

bool CLayerMap::IsPolygonHeader(const std::vector<std::string_view>& tokens) {
    return tokens.size() >= 4 && tokens[0] == "polygon";
}

void CLayerMap::ReadHeaderlessText(std::string_view text, const LayerColourSource& colourOf) {
    int number = 1;
    CPolyline polygon;
    auto finish = [&] {
        CLayoutLayer layer;
        layer.SetLayerNumber(number);
        layer.SetColor(ColourOf(colourOf, number));
        layer.AddPolygon(std::move(polygon));
        layers[number] = std::move(layer);
        ++number;
        polygon = CPolyline();
    };
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        std::size_t stop = end == std::string_view::npos ? text.size() : end;
        std::string_view line = TrimWhite(text.substr(start, stop - start));
        double x, y;
        if (!line.empty() || polygon.empty()) {
            if (ReadPlainVertex(line, x, y))
                polygon.emplace_back(x, y);
        } else {
            finish();
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    // Vertices that no empty line follows still make a polygon: nothing read is lost.
    if (!polygon.empty())
        finish();
}

// The crossing test of a project's polygon text on disk, run when a project is opened.
#include "app/geometry/box_prefilter.h"
#include "app/geometry/import_checks.h"
#include "app/geometry/polygon_relations.h"
#include "app/model/file_utils.h"
#include "platform/input_file.h"
#include "platform/line_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace layoutcheck {

namespace {

constexpr long kMaxReservedVertices = 4096;

// Reads "<count>, <layer>" behind "polygon,"; false when the numbers are not there.
bool ReadHeader(const std::string& line, std::size_t at, long& count, int& layer) {
    const char* text = line.c_str() + at + 8;
    char* end = nullptr;
    long n = std::strtol(text, &end, 10);
    if (end == text)
        return false;
    text = end;
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text != ',')
        return false;
    ++text;
    long l = std::strtol(text, &end, 10);
    if (end == text)
        return false;
    count = n;
    layer = int(l);
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The two numbers at the start of a vertex line as sscanf's "%lf %lf" reads them (its
// count of numbers read): the common line of blanks and plain numbers is read directly,
// anything else by sscanf itself.
int ReadVertexLine(const std::string& line, double& x, double& y) {
    const char* p = line.c_str();
    const char* const end = p + line.size();
    auto plainNumber = [&](double& value) {
        while (p < end && IsBlank(*p))
            ++p;
        const auto [next, error] = std::from_chars(p, end, value);
        if (error != std::errc() || next == p || (next < end && !IsBlank(*next)))
            return false;
        p = next;
        return true;
    };
    if (plainNumber(x) && plainNumber(y))
        return 2;
    return std::sscanf(line.c_str(), "%lf %lf", &x, &y);
}

// The first contact between two polygons of the group, A before B.
int GroupContactKind(const std::vector<CPolyline>& group) {
    std::vector<Box> boxes;
    boxes.reserve(group.size());
    for (const CPolyline& polygon : group)
        boxes.push_back(WidenedBox(polygon));
    for (const auto& [a, b] : OverlappingPairs(boxes))
        if (int kind = FirstContact(group[a], group[b], true))
            return kind;
    return 0;
}

} // namespace

GroupContact FindCrossingPolygons(const std::string& path) {
    platform::InputStream in;
    if (!platform::OpenInputFile(path, in, LAYOUT_FILE_LIMIT).IsOpen())
        return {};
    std::vector<CPolyline> group;
    int groupOrdinal = 0;
    bool haveGroup = false;
    int groupLayer = 0;
    long count = 0;
    int layer = 0;
    long expected = 0; // vertex lines still to read for the last polygon
    double x = 0, y = 0;
    std::string line;
    auto closeGroup = [&]() -> GroupContact {
        GroupContact found;
        // A polygon alone on its layer touches nothing.
        if (haveGroup && group.size() > 1) {
            if (int kind = GroupContactKind(group))
                found = {kind, groupOrdinal, groupLayer};
        }
        group.clear();
        return found;
    };
    // Vertex and header lines use their first characters only: the rest of a longer line is
    // skipped.
    platform::LineReader lines(in, platform::LineReader::DEFAULT_LIMIT,
                               platform::LineReader::LongLines::Cut);
    while (lines.Read(line)) {
        std::size_t at = line.find("polygon,");
        if (at != std::string::npos) {
            ReadHeader(line, at, count, layer); // an unreadable header keeps the last values
            if (!haveGroup || layer != groupLayer) {
                if (GroupContact found = closeGroup(); found.kind != 0)
                    return found;
                haveGroup = true;
                groupLayer = layer;
                ++groupOrdinal;
            }
            group.emplace_back();
            expected = count > 0 ? count : 0;
            // The header's count sizes the vertices once (a wrong count only costs memory).
            group.back().reserve(std::size_t(std::min(expected, kMaxReservedVertices)));
            continue;
        }
        if (expected <= 0)
            continue;
        double vx = 0, vy = 0;
        if (ReadVertexLine(line, vx, vy) == 2) {
            x = vx;
            y = vy;
        }
        group.back().emplace_back(x, y);
        --expected;
    }
    if (lines.Failed())
        return {}; // the file cannot be read: the reading of the project says so
    return closeGroup();
}

std::string OpenCrossingWarningText(const GroupContact& contact) {
    if (contact.kind == 0)
        return {};
    return "Warning! two or more polygons on the same layer touches or crosses each "
           "other.\nPlease modify the polygon data (using graphic tools) to remove the touching "
           "parts and to merge the polygons.\n" +
           std::string(contact.kind == 1 ? "Polygons touches each other"
                                         : "Polygons crosses each other") +
           " at layer " + std::to_string(contact.layer) + "\n";
}

} // namespace layoutcheck

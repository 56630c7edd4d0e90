/*
 * Works out which planes go and what numbers the others take, and finds and rewrites such numbers
 * in lines of text. No table of new numbers is kept: each is counted from the ordered set of
 * dropped planes when asked for. FindNumberField returns offsets into the line it searched, so
 * ReplaceNumberField needs that line unchanged since.
 */
#include "app/document/workflow/plane_renumbering.h"

#include "app/document/cutfile/cut_line_set.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

std::size_t SkipBlanks(const std::string& line, std::size_t at) {
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    return at;
}

// The digits from `at` on as a number, when they are followed by the end or a blank.
std::optional<int> WholeNumberAt(const std::string& line, std::size_t at, std::size_t& end) {
    end = at;
    while (end < line.size() && IsDigit(line[end]))
        ++end;
    if (end == at || (end < line.size() && !IsBlank(line[end])))
        return std::nullopt;
    int value = 0;
    const auto [last, error] = std::from_chars(line.data() + at, line.data() + end, value);
    // Digits too large for an int count as no number, so callers leave that text alone.
    if (error != std::errc() || last != line.data() + end)
        return std::nullopt;
    return value;
}

} // namespace

CPlaneRenumbering::CPlaneRenumbering(std::set<int> dropped, int planeCount)
    : dropped(std::move(dropped)), planeCount(planeCount) {}

CPlaneRenumbering CPlaneRenumbering::FromCutPlanes(const CCutLineSet& set) {
    std::set<int> dropped;
    int count = 0;
    for (const CCutLine& line : set.lines) {
        if (line.tag == 0)
            continue;
        for (const CCutSegment& segment : line.segments) {
            // The highest plane number met, switched off or not, rather than how many planes there
            // are.
            count = std::max(count, segment.plane);
            if (!set.IsPlaneEnabled(segment.plane))
                dropped.insert(segment.plane);
        }
    }
    return CPlaneRenumbering(std::move(dropped), count);
}

int CPlaneRenumbering::NewNumber(int plane) const {
    // With 2 and 3 dropped, plane 5 has two below it and becomes 3.
    const auto below = std::distance(dropped.begin(), dropped.lower_bound(plane));
    return plane - static_cast<int>(below);
}

bool CPlaneRenumbering::KeepsPair(int from) const {
    // The test for the largest int comes first because from + 1 would overflow there.
    return !IsDropped(from) && (from == std::numeric_limits<int>::max() || !IsDropped(from + 1));
}

std::optional<NumberField> FindNumberField(const std::string& line, const std::string& key) {
    for (std::size_t at = line.find(key); at != std::string::npos; at = line.find(key, at + 1)) {
        // The key inside a longer word, such as "segm" in "_segm", does not count; the search goes
        // on behind it.
        if (at > 0 && !IsBlank(line[at - 1]))
            continue;
        std::size_t next = SkipBlanks(line, at + key.size());
        if (next >= line.size() || line[next] != '=')
            continue;
        const std::size_t begin = next + 1;
        std::size_t end = 0;
        if (const auto value = WholeNumberAt(line, SkipBlanks(line, begin), end))
            return NumberField{begin, end, *value};
    }
    return std::nullopt;
}

void ReplaceNumberField(std::string& line, const NumberField& field, int number) {
    std::string digits = std::to_string(number);
    const std::size_t width = field.end - field.begin;
    // Given 9, the field "  10" becomes "   9", while "10" becomes "9".
    if (IsBlank(line[field.begin]) && digits.size() < width)
        digits.insert(0, width - digits.size(), ' ');
    line.replace(field.begin, width, digits);
}

void RenumberSegmentLabels(std::string& line, const CPlaneRenumbering& planes) {
    const std::string label = "_segm";
    for (std::size_t at = line.find(label); at != std::string::npos;
         at = line.find(label, at + 1)) {
        const std::size_t begin = at + label.size();
        std::size_t end = 0;
        // A label whose digits run into other text, as in "_segm4a", stays as it is.
        if (const auto plane = WholeNumberAt(line, begin, end))
            line.replace(begin, end - begin, std::to_string(planes.NewNumber(*plane)));
    }
}

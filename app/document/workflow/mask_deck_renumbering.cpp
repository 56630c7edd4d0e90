#include "app/document/workflow/mask_deck_renumbering.h"

#include "app/document/workflow/plane_renumbering.h"
#include "app/model/string_utils.h"

#include <limits>
#include <vector>

namespace {

// One line of a deck with the line end it had ("\r\n", "\n", or none at the end).
struct DeckLine {
    std::string text;
    std::string end;
    std::optional<NumberField> segment; // its "segm" field, for a statement of a segment
    int owner = 0;                      // the segment whose block holds it; 0 for none
};

std::vector<DeckLine> SplitDeckLines(const std::string& text) {
    std::vector<DeckLine> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        DeckLine line;
        line.text = text.substr(start, end == std::string::npos ? end : end - start);
        line.end = end == std::string::npos ? "" : "\n";
        if (!line.end.empty() && !line.text.empty() && line.text.back() == '\r') {
            line.text.pop_back();
            line.end = "\r\n";
        }
        lines.push_back(std::move(line));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

bool IsComment(const std::string& text) {
    const std::string rest = TrimLeft(text);
    return !rest.empty() && (rest[0] == '#' || rest[0] == '$');
}

// The blank lines right before the first block that holds a statement are the blocks of
// the segments up to `last` that hold none, the nearest one the block of `last`.
void OwnLeadingBlocks(std::vector<DeckLine>& lines, const std::vector<std::size_t>& blanks,
                      int last) {
    int segment = last;
    for (auto at = blanks.rbegin(); at != blanks.rend() && segment >= 1; ++at, --segment)
        lines[*at].owner = segment;
}

// Gives each line the segment whose block holds it.
void FindBlocks(std::vector<DeckLine>& lines, int planeCount) {
    int current = 0;   // the segment of the last block met
    bool open = false; // that block is not closed yet
    std::vector<std::size_t> leadingBlanks;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        DeckLine& line = lines[i];
        if (!IsComment(line.text))
            line.segment = FindNumberField(line.text, "segm");
        if (line.segment) {
            if (current == 0)
                OwnLeadingBlocks(lines, leadingBlanks, line.segment->value - 1);
            current = line.owner = line.segment->value;
            open = true;
        } else if (Trim(line.text).empty()) {
            if (open)
                line.owner = current;
            else if (current > 0 && current < std::numeric_limits<int>::max())
                line.owner = ++current;
            else
                leadingBlanks.push_back(i);
            open = false;
        } else if (current == 0) {
            leadingBlanks.clear();
        }
    }
    if (current == 0)
        OwnLeadingBlocks(lines, leadingBlanks, planeCount);
}

} // namespace

std::string RenumberMaskDeck(const std::string& deck, const CPlaneRenumbering& planes) {
    std::vector<DeckLine> lines = SplitDeckLines(deck);
    FindBlocks(lines, planes.PlaneCount());
    std::string out;
    for (DeckLine& line : lines) {
        if (line.owner > 0 && planes.IsDropped(line.owner))
            continue;
        if (line.segment)
            ReplaceNumberField(line.text, *line.segment, planes.NewNumber(line.segment->value));
        out += line.text + line.end;
    }
    return out;
}

#include "app/document/cutfile/mix_coord_sections.h"

#include <cstdlib>
#include <initializer_list>
#include <sstream>

namespace {

// Cut positions this close to a section's start or end are no cuts of their own: the
// section's ends are.
constexpr double END_TOLERANCE = 1e-6;

// The words of a block line: blanks, tabs, "=", "(", ")" and "," separate them.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line + ' ') {
        if (c == ' ' || c == '\t' || c == '\r' || c == '=' || c == '(' || c == ')' || c == ',') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

// The number after the last word of `keys` that one follows; false, `value` unchanged,
// when the line has none.
bool ValueAfter(const std::vector<std::string>& words, std::initializer_list<const char*> keys,
                double& value) {
    bool found = false;
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        bool isKey = false;
        for (const char* key : keys)
            isKey = isKey || words[i] == key;
        char* end = nullptr;
        const double read = std::strtod(words[i + 1].c_str(), &end);
        if (isKey && end != words[i + 1].c_str()) {
            value = read;
            found = true;
        }
    }
    return found;
}

std::string WithoutTrailingBlanks(std::string line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.pop_back();
    return line;
}

} // namespace

std::vector<int> MixCoordCutSections(const std::string& cutText) {
    std::istringstream in(cutText);
    std::string line;
    while (std::getline(in, line) && line.rfind("topview_mixcoord", 0) != 0) {
    }
    if (!in)
        return {};
    std::vector<int> sections{1};
    int section = 0;
    double total = 0;
    double position = 0;
    bool hasPosition = false;
    while (std::getline(in, line)) {
        if (WithoutTrailingBlanks(line) == "end_topview_mixcoord") {
            if (section < 1)
                return {};
            sections.push_back(section);
            return sections;
        }
        const std::vector<std::string> words = Words(line);
        if (words.empty())
            continue;
        const std::string& first = words.front();
        if (first == "straight_cut" || first == "cylindrical_cut") {
            if (section >= 1)
                sections.push_back(section);
            ++section;
            total = 0;
            ValueAfter(words, {first == "straight_cut" ? "total_distance" : "total_angle"}, total);
        } else if (first == "cut" && section >= 1) {
            // Without distance or angle a cut line repeats the last position given.
            if (ValueAfter(words, {"distance", "angle"}, position))
                hasPosition = true;
            if (hasPosition && position > END_TOLERANCE && position < total - END_TOLERANCE)
                sections.push_back(section);
        }
    }
    return {};
}

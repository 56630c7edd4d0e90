#include "app/geometry/polygon_text.h"

#include "app/geometry/layout_layer.h"
#include "app/model/string_utils.h"
#include "platform/line_words.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace polygontext {

namespace {

// The header word that marks a hole.
const std::string HOLE_WORD = "-hole";

// The number part of a token as a stream would read it: leading blanks (tabs stay in
// tokens) and a plus sign skipped.
std::string_view NumberPart(std::string_view text) {
    std::size_t start = text.find_first_not_of(" \t\v\f\r");
    text.remove_prefix(start == std::string_view::npos ? text.size() : start);
    if (!text.empty() && text[0] == '+' && text.size() > 1 && text[1] != '-')
        text.remove_prefix(1);
    return text;
}

// The longest leading number of the text; false (value unchanged) when there is none or
// it does not fit.
template <typename T> bool ReadInteger(std::string_view text, T& value) {
    text = NumberPart(text);
    T read{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (error != std::errc() || end == text.data())
        return false;
    value = read;
    return true;
}

// As ReadInteger, and only finite values count.
bool ReadFinite(std::string_view text, double& value) {
    text = NumberPart(text);
    double read = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (error != std::errc() || end == text.data() || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

// The layer field: its leading integer, when the number the field starts with is that
// integer (a fraction or an exponent that changes the value makes it unreadable).
bool ReadLayerNumber(std::string_view text, int& value) {
    int integer = 0;
    double real = 0;
    if (!ReadInteger(text, integer) || !ReadFinite(text, real) || real != integer)
        return false;
    value = integer;
    return true;
}

bool IsSeparator(char c) {
    return c == ',' || c == ' ' || c == '(' || c == ')' || c == '\n';
}

// Reads a quoted name starting at text[i] == '"'; i ends after the closing quote (or at
// the line end when the quote is never closed).
std::string ReadQuoted(std::string_view text, std::size_t& i) {
    std::string name;
    for (++i; i < text.size() && text[i] != '\n'; ++i) {
        char c = text[i];
        if (c == '"') {
            ++i;
            break;
        }
        if (c == '\r' && (i + 1 == text.size() || text[i + 1] == '\n'))
            continue;
        if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
            char escaped = text[++i];
            name += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped;
            continue;
        }
        name += c;
    }
    return name;
}

bool NeedsQuotes(const std::string& name) {
    if (name.empty() || name[0] == '#' || name[0] == '"' || IsNumber(name))
        return true;
    for (char c : name)
        if (IsSeparator(c) || c == '\r')
            return true;
    return false;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

void AppendInt(std::string& out, long long value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

} // namespace

void AppendCoordinate(std::string& out, double value) {
    if (!std::isfinite(value)) {
        char buffer[16];
        int length = std::snprintf(buffer, sizeof buffer, "%g", value);
        out.append(buffer, std::size_t(length));
        return;
    }
    // The shortest digits that read back as the value, in scientific form.
    char scientific[40];
    char* end = std::to_chars(scientific, scientific + sizeof scientific, value,
                              std::chars_format::scientific)
                    .ptr;
    const char* p = scientific;
    char text[48];
    char* q = text;
    if (*p == '-')
        *q++ = *p++;
    char digits[20];
    int count = 0;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.')
            digits[count++] = *p;
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
    // "%g" shows 6 digits; when more are needed, "%.Ng" with N the digits needed. Either
    // way the shortest digits are what that format prints, without trailing zeros.
    int precision = std::max(6, count);
    if (exponent >= -4 && exponent < precision) {
        if (exponent >= 0) {
            int whole = exponent + 1;
            for (int i = 0; i < std::max(whole, count); ++i) {
                if (i == whole)
                    *q++ = '.';
                *q++ = i < count ? digits[i] : '0';
            }
        } else {
            *q++ = '0';
            *q++ = '.';
            for (int i = 0; i < -exponent - 1; ++i)
                *q++ = '0';
            for (int i = 0; i < count; ++i)
                *q++ = digits[i];
        }
    } else {
        *q++ = digits[0];
        if (count > 1) {
            *q++ = '.';
            for (int i = 1; i < count; ++i)
                *q++ = digits[i];
        }
        *q++ = 'e';
        *q++ = exponent < 0 ? '-' : '+';
        int magnitude = std::abs(exponent);
        if (magnitude < 10)
            *q++ = '0';
        q = std::to_chars(q, text + sizeof text, magnitude).ptr;
    }
    out.append(text, std::size_t(q - text));
}

std::string FormatCoordinate(double value) {
    std::string out;
    AppendCoordinate(out, value);
    return out;
}

std::string FormatLayerName(const std::string& name) {
    if (!NeedsQuotes(name))
        return name;
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c == '\n'   ? std::string("\\n")
                  : c == '\r' ? std::string("\\r")
                              : std::string(1, c);
    }
    quoted += '"';
    return quoted;
}

std::string LayerNameProblem(const std::string& name) {
    // The separators of the converter's header words.
    const std::string separators(platform::WORD_SEPARATORS);
    for (std::size_t begin = 0; begin < name.size();) {
        const std::size_t end = std::min(name.find_first_of(separators, begin), name.size());
        if (name.compare(begin, end - begin, HOLE_WORD) == 0)
            return "The label \"" + name + "\" holds the word " + HOLE_WORD +
                   ", which the converter reads in a polygon header as the mark of a hole: "
                   "please enter another name.";
        begin = end + 1;
    }
    return {};
}

bool IsHeaderLine(std::string_view line) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string_view::npos)
        return false;
    line.remove_prefix(i);
    return line.size() > 7 && StartsWith(line, "polygon") &&
           (line[7] == ' ' || line[7] == '\t' || line[7] == ',');
}

std::vector<std::string_view> SplitBlocks(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (IsHeaderLine(text.substr(start, stop - start)))
            starts.push_back(start);
        start = stop + 1;
    }
    std::vector<std::string_view> blocks;
    blocks.reserve(starts.size());
    for (std::size_t k = 0; k < starts.size(); ++k) {
        std::size_t end = k + 1 < starts.size() ? starts[k + 1] : text.size();
        blocks.push_back(text.substr(starts[k], end - starts[k]));
    }
    return blocks;
}

BlockTokens TokenizeBlock(std::string_view block) {
    BlockTokens result;
    // Room for the header and two numbers a line: the usual block never grows.
    result.tokens.reserve(8 + 2 * std::size_t(std::count(block.begin(), block.end(), '\n')));
    bool onHeaderLine = true;
    std::size_t i = 0;
    while (i < block.size()) {
        char c = block[i];
        bool lineEndCr = c == '\r' && (i + 1 == block.size() || block[i + 1] == '\n');
        if (IsSeparator(c) || lineEndCr) {
            if (c == '\n' && onHeaderLine) {
                onHeaderLine = false;
                result.headerTokenCount = result.tokens.size();
            }
            ++i;
            continue;
        }
        if (c == '"' && onHeaderLine && result.tokens.size() == 3) {
            std::size_t start = i;
            result.quotedName = ReadQuoted(block, i);
            result.tokens.push_back(block.substr(start, i - start));
            continue;
        }
        std::size_t start = i;
        while (i < block.size() && !IsSeparator(block[i]) &&
               !(block[i] == '\r' && (i + 1 == block.size() || block[i + 1] == '\n')))
            ++i;
        result.tokens.push_back(block.substr(start, i - start));
    }
    if (onHeaderLine)
        result.headerTokenCount = result.tokens.size();
    return result;
}

bool ParseBlock(const BlockTokens& block, PolygonBlock& out) {
    const auto& t = block.tokens;
    if (t.size() < 4 || t[0] != "polygon")
        return false;
    int count = 0;
    ReadInteger(t[1], count);
    out.layerNumber = -1;
    out.unreadableLayer.reset();
    out.layerBelowOne = false;
    if (block.headerTokenCount < 3) {
        out.unreadableLayer.emplace();
    } else if (!ReadLayerNumber(t[2], out.layerNumber)) {
        out.unreadableLayer.emplace(t[2]);
    } else {
        out.layerBelowOne = out.layerNumber < 1;
    }

    std::size_t p = 3;
    if (block.quotedName) {
        out.name = *block.quotedName;
        p = 4;
    } else if (!IsNumber(t[3]) && t[3][0] != '#') {
        out.name = std::string(t[3]);
        p = 4;
    }

    bool circleComment = false;
    double radius = 0, cx = 0, cy = 0;
    if (p + 1 < t.size() && t[p] == "#The" && t[p + 1] == "Cricle") {
        circleComment = p + 5 < block.headerTokenCount && ReadFinite(t[p + 3], radius) &&
                        ReadFinite(t[p + 4], cx) && ReadFinite(t[p + 5], cy);
        if (circleComment) {
            p += 6;
        } else {
            // An unusable comment: pass over its words on the header line, keep the rest.
            p += 2;
            while (p < block.headerTokenCount && t[p][0] != '#' && !StartsWith(t[p], "-hole"))
                ++p;
        }
    }

    for (int field = 0; field < 4 && p < t.size() && t[p][0] == '#'; ++field, ++p) {
        std::string_view value = t[p].substr(1);
        if (field == 0) {
            int stipple = 0;
            if (ReadInteger(value, stipple))
                out.stipple = stipple;
        } else if (field == 1) {
            COLORREF colour = 0;
            if (ReadInteger(value, colour))
                out.colour = colour;
        } else if (field == 2) {
            int fill = 0;
            if (ReadInteger(value, fill))
                out.fillMode = fill;
        } // the fourth field is the polygon's index in its layer: not needed to read
    }
    if (p < t.size() && StartsWith(t[p], "-hole")) {
        out.polygon.isHole = 1;
        ++p;
    }

    std::size_t pairs = (t.size() - std::min(p, t.size())) / 2;
    out.polygon.reserve(pairs);
    for (std::size_t k = 0; k < pairs; ++k, p += 2) {
        double x = 0, y = 0;
        if (ReadFinite(t[p], x) && ReadFinite(t[p + 1], y))
            out.polygon.emplace_back(x, y);
    }
    // The comment describes the block's circle only when the header's count is the number
    // of vertices the block holds, so a rebuilt circle is never larger than its own text;
    // otherwise the vertex lines stand as read. The comment rebuilds the circle, unless the
    // vertex lines already hold an exact circle of that count (as this writer saves one):
    // then they are kept, so a saved circle reopens without moving a vertex.
    if (circleComment && count >= 3 && std::size_t(count) == pairs) {
        out.polygon.isCircle = 1;
        if (out.polygon.size() != pairs || !out.polygon.IsCircle())
            out.polygon.MakeCircle(cx, cy, radius, count);
    }
    return true;
}

void AppendBlock(std::string& out, const CLayoutLayer& layer, const CPolyline& polygon,
                 std::size_t index) {
    out += "polygon, ";
    AppendInt(out, (long long)polygon.size());
    out += ", ";
    AppendInt(out, layer.layerNumber);
    if (!layer.name.empty()) {
        out += ", ";
        out += FormatLayerName(layer.name);
    }
    if (polygon.IsCircle()) {
        double cx = 0, cy = 0, radius = 0;
        polygon.GetCircleParameters(cx, cy, radius);
        // The parameters only describe the circle (the vertex lines hold its exact points),
        // so they keep the six digits of "%g".
        char comment[120];
        int length = std::snprintf(comment, sizeof comment, ", #The Cricle Parameter %g, %g, %g",
                                   radius, cx, cy);
        out.append(comment, std::size_t(length));
    }
    out += " #";
    AppendInt(out, layer.stipple);
    out += " #";
    AppendInt(out, layer.colour);
    out += " #";
    AppendInt(out, layer.fillMode);
    if (polygon.isHole) {
        out += " #";
        AppendInt(out, (long long)index);
        out += " -hole";
    }
    out += '\n';
    for (const auto& vertex : polygon) {
        AppendCoordinate(out, vertex.x);
        out += "    ";
        AppendCoordinate(out, vertex.y);
        out += '\n';
    }
    out += '\n';
}

} // namespace polygontext

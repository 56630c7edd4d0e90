/*
 * Sorts result files into sets by the pattern of their names alone, without looking at the disk,
 * and turns the source of a conversion into record text and back. The name tests build on two
 * matchers, IsLayerFile and IsNumberedName; ConverterSetOf combines them, and both marker
 * questions start from its answer. Writer and reader of the record share one key table and must
 * keep the same order of values.
 */
#include "platform/converter_sets.h"

#include <cctype>

namespace platform {

namespace {

constexpr std::string_view GEOMETRY_DECK_EXTENSION = ".in";

// Also true for empty text, so a caller that needs a digit must check for one itself.
bool IsDigits(std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsRingSectionFile(std::string_view name) {
    const std::size_t underscore = name.find('_');
    // IsLayerFile comes first: it ensures a digit at position 5, so the underscore lies beyond it
    // and the subtraction cannot wrap.
    if (!IsLayerFile(name, ".txt") || underscore == std::string_view::npos ||
        !IsDigits(name.substr(5, underscore - 5)))
        return false;
    std::size_t ring = underscore + 1;
    while (ring < name.size() && std::isdigit(static_cast<unsigned char>(name[ring])))
        ++ring;
    // In "layer12_3ixz5.txt" the underscore is at 7 and the digits end at 9, so the index is "3"
    // and "ixz" is compared at 9.
    const std::string_view index = name.substr(underscore + 1, ring - underscore - 1);
    // The first ring is written without an index, so "1" is refused, as is a leading zero: each
    // ring has one spelling.
    const bool ringIndex = index.empty() || (index[0] != '0' && index != "1");
    return ringIndex && (name.compare(ring, 3, "ixz") == 0 || name.compare(ring, 3, "oxz") == 0);
}

// The order must match the `values` arrays of SourceRecordText and ReadSourceRecord; the blank
// that ends each key is part of it.
constexpr std::string_view RECORD_KEYS[] = {"cut_file ", "mask_outfile ", "result_folder "};

// A value as the record holds it: as it is, unless it holds a line end or begins with a
// double quote; then quoted, with "\\", "\n" and "\r" for a backslash, a line feed and a
// carriage return.
std::string RecordValue(const std::string& value) {
    // A raw line end would split the record's line, and a leading quote would be taken for the
    // quoted form when read back.
    if (value.find_first_of("\r\n") == std::string::npos && !value.starts_with('"'))
        return value;
    std::string quoted = "\"";
    // Inner quotes stay unescaped, since the reader strips only the outermost pair.
    for (const char c : value)
        quoted += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
    return quoted + '"';
}

// The value that the record's text `text` stands for: the quoted form read back, or the
// text as it is (as an earlier record holds every value).
std::string ValueOfRecord(std::string_view text) {
    // The length test keeps a lone quote, which both starts and ends the text, from counting as a
    // pair.
    if (text.size() < 2 || !text.starts_with('"') || !text.ends_with('"'))
        return std::string(text);
    const std::string_view inside = text.substr(1, text.size() - 2);
    std::string value;
    for (std::size_t i = 0; i < inside.size(); ++i) {
        if (inside[i] != '\\') {
            value += inside[i];
            continue;
        }
        // A backslash at the very end yields '\0', which the next test turns down like an unknown
        // escape; the whole text is then returned with its quotes.
        const char escaped = ++i < inside.size() ? inside[i] : '\0';
        if (escaped != '\\' && escaped != 'n' && escaped != 'r')
            return std::string(text);
        value += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : '\\';
    }
    return value;
}

} // namespace

std::string SourceRecordText(const ConversionSource& source) {
    std::string text;
    const std::string* values[] = {&source.cutFile, &source.maskBase, &source.resultFolder};
    for (std::size_t i = 0; i < 3; ++i)
        text += std::string(RECORD_KEYS[i]) + RecordValue(*values[i]) + "\r\n";
    return text;
}

std::optional<ConversionSource> ReadSourceRecord(std::string_view text) {
    ConversionSource source;
    std::string* values[] = {&source.cutFile, &source.maskBase, &source.resultFolder};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt;
        std::string_view line = text.substr(0, end);
        // Removes only the line's own ending: RecordValue quotes a value that holds a carriage
        // return.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (!line.starts_with(RECORD_KEYS[i]) || line.size() == RECORD_KEYS[i].size())
            return std::nullopt;
        *values[i] = ValueOfRecord(line.substr(RECORD_KEYS[i].size()));
        // Catches a quoted empty value, "\"\"", which passes the length test above.
        if (values[i]->empty())
            return std::nullopt;
        text.remove_prefix(end + 1);
    }
    if (!text.empty())
        return std::nullopt;
    return source;
}

bool IsLayerFile(std::string_view name, std::string_view extension) {
    // The strict length test keeps name[5] in range and the digit out of the extension: with
    // ".txt" a name needs at least 10 characters.
    return name.size() > 5 + extension.size() && name.starts_with("layer") &&
           std::isdigit(static_cast<unsigned char>(name[5])) && name.ends_with(extension);
}

bool IsNumberedName(std::string_view name, std::string_view stem, std::string_view extension,
                    bool digitsNeeded) {
    // The length test keeps stem and extension from overlapping and the count below from wrapping;
    // "geo12.in" leaves 8 - 3 - 3 = 2 characters, "12".
    if (name.size() < stem.size() + extension.size() || !name.starts_with(stem) ||
        !name.ends_with(extension))
        return false;
    const std::string_view digits =
        name.substr(stem.size(), name.size() - stem.size() - extension.size());
    return IsDigits(digits) && !(digitsNeeded && digits.empty());
}

std::string GeometryDeckName(int plane) {
    return std::string(GEOMETRY_DECK_STEM) + std::to_string(plane) +
           std::string(GEOMETRY_DECK_EXTENSION);
}

bool IsPlaneGeometryDeck(std::string_view name) {
    return IsNumberedName(name, GEOMETRY_DECK_STEM, GEOMETRY_DECK_EXTENSION, true);
}

ConverterSet ConverterSetOf(std::string_view name) {
    // "layercut3.dat" needs a test of its own, because after the stem "layer" the rest, "cut3", is
    // not all digits.
    if (name == "cut_zsegment.txt" || name == "all_zsegment_cuts.dat" ||
        IsNumberedName(name, "layer", ".dat", false) ||
        IsNumberedName(name, "layercut", ".dat", false))
        return ConverterSet::Plot;
    if (IsRingSectionFile(name))
        return ConverterSet::Planes;
    return ConverterSet::None;
}

bool VouchesFor(std::string_view marker, std::string_view name) {
    const ConverterSet set = ConverterSetOf(name);
    return (set == ConverterSet::Planes && marker == PLANES_MARKER) ||
           (set == ConverterSet::Plot && marker == PLOT_MARKER);
}

bool InMarkedSet(std::string_view marker, std::string_view name, std::string_view maskBase) {
    // Asked first because the record belongs to both sets, while ConverterSetOf gives None for it.
    if (name == SOURCE_RECORD)
        return marker == PLANES_MARKER || marker == PLOT_MARKER;
    if (marker == PLOT_MARKER)
        return ConverterSetOf(name) == ConverterSet::Plot;
    // Without the check for an empty `maskBase`, a bare "12.msk" would pass as a mask deck.
    return marker == PLANES_MARKER &&
           (ConverterSetOf(name) == ConverterSet::Planes || IsPlaneGeometryDeck(name) ||
            name == GEOMETRY_DECK || name == TAPER_LABEL_FILE || IsLayerFile(name, ".in") ||
            IsLayerFile(name, ".msh") ||
            (!maskBase.empty() && IsNumberedName(name, maskBase, ".msk", true)));
}

} // namespace platform

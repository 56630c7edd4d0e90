#include "app/document/workflow/converter_outputs.h"

#include "app/model/string_utils.h"

#include <array>
#include <cctype>
#include <string_view>

namespace results {
namespace {

// The converter's files of fixed name: the plot script, zmesh.zst, the cut-segment ends and
// the taper labels that zmesh.zst includes, the layer cut file, the substrate's geometry
// deck and the diagnostics of a run that stopped (fort.16, fort.183) or cut a mixed path.
constexpr std::array<std::string_view, 9> FIXED_NAMES = {"viewlayer.gnu",
                                                         "zmesh.zst",
                                                         "cut_zsegment.txt",
                                                         "fabrion_taper_label.txt",
                                                         "all_zsegment_cuts.dat",
                                                         "geoX.in",
                                                         "fort.16",
                                                         "fort.183",
                                                         "fort.818"};

// The end of the temporary names the converter writes its files under before they get
// their names: ".oltrane-<process id>.part".
constexpr std::string_view TEMPORARY_MARK = ".oltrane-";
constexpr std::string_view TEMPORARY_END = ".part";

bool IsDigits(const std::string& text) {
    return text.find_first_not_of("0123456789") == std::string::npos;
}

// stem + decimal digits + extension; `digitsNeeded` says whether "stem.ext" passes too.
bool IsNumberedName(const std::string& name, const std::string& stem, const std::string& extension,
                    bool digitsNeeded) {
    if (name.size() < stem.size() + extension.size() || !StartsWith(name, stem) ||
        !EndsWith(name, extension))
        return false;
    const std::string digits =
        name.substr(stem.size(), name.size() - stem.size() - extension.size());
    return IsDigits(digits) && !(digitsNeeded && digits.empty());
}

// "layer" and a digit, then anything, then the extension.
bool IsLayerFile(const std::string& name, const std::string& extension) {
    return name.size() > 5 + extension.size() && StartsWith(name, "layer") &&
           std::isdigit(static_cast<unsigned char>(name[5])) && EndsWith(name, extension);
}

// The insert-ring cross-sections: layer<L>_ixz... or layer<L>_oxz... with ".txt", and
// layer<L>_<k>ixz... or layer<L>_<k>oxz... for the rings k = 2, 3, ...
bool IsRingSectionFile(const std::string& name) {
    const std::size_t underscore = name.find('_');
    if (!IsLayerFile(name, ".txt") || underscore == std::string::npos ||
        !IsDigits(name.substr(5, underscore - 5)))
        return false;
    std::size_t ring = underscore + 1;
    while (ring < name.size() && std::isdigit(static_cast<unsigned char>(name[ring])))
        ++ring;
    const std::string index = name.substr(underscore + 1, ring - underscore - 1);
    const bool ringIndex = index.empty() || (index[0] != '0' && index != "1");
    return ringIndex && (name.compare(ring, 3, "ixz") == 0 || name.compare(ring, 3, "oxz") == 0);
}

bool IsTemporaryFile(const std::string& name) {
    std::string result;
    pid_t process = 0;
    return ParseConverterTemporary(name, result, process);
}

} // namespace

bool ParseConverterTemporary(const std::string& name, std::string& result, pid_t& process) {
    if (!EndsWith(name, std::string(TEMPORARY_END)))
        return false;
    const std::size_t mark = name.rfind(TEMPORARY_MARK);
    if (mark == std::string::npos || mark == 0)
        return false;
    const std::size_t from = mark + TEMPORARY_MARK.size();
    const std::size_t to = name.size() - TEMPORARY_END.size();
    const std::string digits = name.substr(from, to > from ? to - from : 0);
    if (digits.empty() || digits.size() > 9 || !IsDigits(digits))
        return false;
    result = name.substr(0, mark);
    process = static_cast<pid_t>(std::stol(digits));
    return true;
}

bool IsPlotSetFile(const std::string& name) {
    return name == "cut_zsegment.txt" || name == "all_zsegment_cuts.dat" ||
           IsNumberedName(name, "layer", ".dat", false) ||
           IsNumberedName(name, "layercut", ".dat", false);
}

bool IsPlaneSetFile(const std::string& name) {
    return IsRingSectionFile(name);
}

bool IsConverterOutput(const std::string& name, const std::string& maskBase) {
    for (std::string_view fixed : FIXED_NAMES)
        if (name == fixed)
            return true;
    return IsLayerFile(name, ".in") || IsLayerFile(name, ".msh") ||
           IsNumberedName(name, "layer", ".dat", false) ||
           IsNumberedName(name, "layercut", ".dat", false) ||
           IsNumberedName(name, "geo", ".in", true) || IsRingSectionFile(name) ||
           IsTemporaryFile(name) ||
           (!maskBase.empty() && IsNumberedName(name, maskBase, ".msk", true));
}

} // namespace results

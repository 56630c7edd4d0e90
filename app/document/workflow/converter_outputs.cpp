#include "app/document/workflow/converter_outputs.h"

#include "platform/converter_sets.h"
#include "platform/run_temporary_name.h"

#include <array>
#include <string_view>

namespace results {
namespace {

// The converter's files of fixed name: the plot script, zmesh.zst, the record of what was
// converted, the cut-segment ends and the taper labels that zmesh.zst includes, the layer
// cut file, the substrate's geometry deck and the diagnostics of a run that stopped
// (fort.16, fort.183) or cut a mixed path.
constexpr std::array<std::string_view, 10> FIXED_NAMES = {platform::PLOT_MARKER,
                                                          platform::PLANES_MARKER,
                                                          platform::SOURCE_RECORD,
                                                          "cut_zsegment.txt",
                                                          platform::TAPER_LABEL_FILE,
                                                          "all_zsegment_cuts.dat",
                                                          platform::GEOMETRY_DECK,
                                                          "fort.16",
                                                          "fort.183",
                                                          "fort.818"};

// The converter's tag in the temporary names it writes its files under, as it makes it from
// its own name.
const std::string CONVERTER_TAG = platform::RunTemporaryTag(platform::CONVERTER_PROGRAM);

bool IsTemporaryFile(const std::string& name) {
    std::string result;
    return ParseConverterTemporary(name, result);
}

} // namespace

bool ParseConverterTemporary(const std::string& name, std::string& result) {
    platform::RunTemporaryParts parts;
    if (!platform::ParseRunTemporaryName(name, parts) || parts.program != CONVERTER_TAG)
        return false;
    result = parts.stem;
    return true;
}

bool IsConverterOutput(const std::string& name, const std::string& maskBase) {
    for (std::string_view fixed : FIXED_NAMES)
        if (name == fixed)
            return true;
    return platform::ConverterSetOf(name) != platform::ConverterSet::None ||
           platform::IsLayerFile(name, ".in") || platform::IsLayerFile(name, ".msh") ||
           platform::IsPlaneGeometryDeck(name) || IsTemporaryFile(name) ||
           (!maskBase.empty() && platform::IsNumberedName(name, maskBase, ".msk", true));
}

} // namespace results

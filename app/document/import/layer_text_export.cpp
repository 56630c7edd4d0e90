/*
 * Writes chosen layers of a layout as coordinate text files, one per layer. RunLayerTextExport
 * drives it: the base name is checked first, then the folder is settled, then every target is
 * cleared for replacement, and only then is anything written. The check and the write both take
 * their paths from LayerTextTargets, so the files asked about are the files written.
 */
#include "app/document/import/layer_text_export.h"

#include "app/document/cutfile/file_choice.h"
#include "app/document/cutfile/never_replaced.h"
#include "app/document/cutfile/project_files.h"
#include "app/document/cutfile/whole_file.h"
#include "app/model/field_bounds.h"
#include "app/model/file_utils.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <sstream>

std::string FormatLayerText(const CLayoutLayer& layer, float unitFactor, bool flipY) {
    std::ostringstream out;
    for (const CPolyline& polygon : layer.polygons) {
        for (const auto& point : polygon) {
            // The sign flips after scaling and for y only: point (2, 3) with factor 0.5 and flipY
            // is written as 1 and -1.5.
            const double y = point.y * unitFactor;
            out << point.x * unitFactor << "        " << (flipY ? -y : y) << '\n';
        }
        // The empty line is the only mark between polygons; without it the vertices of
        // neighbouring polygons would run together.
        out << '\n';
    }
    return out.str();
}

std::string LayerTextFactorProblem(const std::string& text) {
    FieldBound bound;
    bound.field = "unit_factor";
    // For float, min() is the smallest positive normal number, not the most negative one, so this
    // lower bound shuts out zero and negative factors.
    bound.lowest = std::numeric_limits<float>::min();
    bound.highest = std::numeric_limits<float>::max();
    bound.reason = "every coordinate is written times this single-precision factor, and 0 or "
                   "a negative factor would collapse or mirror the polygons";
    return TextBoundProblem(bound, text);
}

static bool EndsWithTxt(const std::string& name) {
    // Without this guard, size() - 4 would wrap around for a shorter name and substr would throw.
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    // tolower is undefined for negative values other than EOF, which a plain char can hold for
    // non-ASCII bytes, hence the unsigned char parameter.
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".txt";
}

std::string LayerTextFileName(const std::string& baseName, int layer) {
    // "GDS_layer" with layer 3 gives "GDS_layer3.txt", while "top.TXT" stays as it is for every
    // layer number.
    return EndsWithTxt(baseName) ? baseName : baseName + std::to_string(layer) + ".txt";
}

std::string CheckLayerTextName(const std::string& baseName, std::size_t layerCount) {
    if (baseName.empty())
        return "Please type the output filename!";
    if (baseName.find('/') != std::string::npos || baseName == "." || baseName == "..")
        return "The output base file name must not name a folder!";
    // Such a name carries no layer number, so several layers would all go to one path, each
    // replacing the last. The count is of ticked layers, whether or not the layout has them.
    if (EndsWithTxt(baseName) && layerCount > 1)
        return "A base name ending in .txt holds one layer only, please select one layer!";
    return {};
}

namespace {

// The files the export writes: one for each ticked layer that the layout has.
std::vector<std::pair<std::string, const CLayoutLayer*>>
LayerTextTargets(const CLayerMap& layout, const LayerTextExport& request) {
    // The pointers refer into the caller's layout, which must stay alive and unchanged while the
    // list is in use.
    std::vector<std::pair<std::string, const CLayoutLayer*>> targets;
    for (int number : request.layers) {
        const auto found = layout.layers.find(number);
        if (found == layout.layers.end())
            continue;
        const std::string path =
            JoinPath(request.folder, LayerTextFileName(request.baseName, number));
        if (!path.empty())
            targets.emplace_back(path, &found->second);
    }
    return targets;
}

// A file of a project is refused, with the reason; any other existing file is replaced only
// when the user says Yes to a question that names it.
bool MayReplaceLayerTexts(const CLayerMap& layout, const LayerTextExport& request,
                          const KnownProject& open) {
    // The refusals run over all targets before the first question, so the user is not asked about
    // replacing one file when another rules the export out. A No at any question ends the export
    // before the first write.
    const auto targets = LayerTextTargets(layout, request);
    for (const auto& [path, layer] : targets)
        if (const auto owner = FindProjectOwning(path, open)) {
            platform::ShowMessage("The file " + DescribeFile(path, owner) +
                                  ", is not replaced by an export. Please type another output "
                                  "file name!");
            return false;
        }
    std::vector<std::string> names;
    for (const auto& [path, layer] : targets)
        names.push_back(path);
    if (const std::string refused = NeverReplacedName(names); !refused.empty()) {
        platform::ShowMessage("Can not export to " + refused +
                              ": please type another output file name!");
        return false;
    }
    for (const auto& [path, layer] : targets) {
        // A folder under the name is never replaced: the write names it.
        std::error_code error;
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // existing and is asked about. With the error_code overload a failed lookup does not
        // throw.
        const auto status = std::filesystem::symlink_status(path, error);
        if (std::filesystem::exists(status) && !std::filesystem::is_directory(status) &&
            platform::ShowMessage("The file " + path + " already exists. Replace it?",
                                  platform::MessageKind::YesNo) != platform::IDYES)
            return false;
    }
    return true;
}

} // namespace

std::vector<std::pair<std::string, std::string>> WriteLayerTexts(const CLayerMap& layout,
                                                                 const LayerTextExport& request) {
    std::vector<std::pair<std::string, std::string>> failed;
    for (const auto& [path, layer] : LayerTextTargets(layout, request)) {
        std::string why;
        // A failure is recorded and the loop goes on, so one unwritable file does not keep the
        // other layers from being written.
        if (!ReplaceFile(path, FormatLayerText(*layer, request.unitFactor, request.flipY), &why))
            failed.emplace_back(path, why);
    }
    return failed;
}

// The request is taken by value because the folder is filled in here; the caller's copy keeps its
// own.
bool RunLayerTextExport(const CLayerMap& layout, LayerTextExport request, bool useProjectFolder,
                        const std::string& projectFolder, const KnownProject& open) {
    const std::string refusal = CheckLayerTextName(request.baseName, request.layers.size());
    if (!refusal.empty()) {
        platform::ShowMessage(refusal);
        return false;
    }
    if (useProjectFolder) {
        request.folder = projectFolder;
    } else {
        FileChoiceRequest choice;
        choice.kind = FileChoiceKind::Folder;
        choice.title = "Please Pick a Directory";
        // A choice that yields no folder becomes an empty string, so it meets the same test below
        // as an empty project folder.
        request.folder = ChooseFile(choice).value_or("");
    }
    if (request.folder.empty()) {
        platform::ShowMessage("Please select output path first!");
        return true;
    }
    if (!MayReplaceLayerTexts(layout, request, open))
        return false;
    // Write failures are reported one by one, but the result is still true.
    for (const auto& [path, why] : WriteLayerTexts(layout, request))
        platform::ShowMessage("Can't create the file " + path + "!\n" + why);
    return true;
}

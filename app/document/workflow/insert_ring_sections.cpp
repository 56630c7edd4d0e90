// The cross-sections of the mesh rings around inserted layers: the converter writes one
// file per ring polyline and side, "layer<L>_<i|o>xz*.txt" for the first polyline and
// "layer<L>_<p><i|o>xz*.txt" for polyline p = 2 ... n + 1.
#include "app/document/cutfile/cut_file.h"
#include "app/document/workflow/converter_results.h"
#include "app/model/command_base.h"
#include "app/model/file_utils.h"
#include "app/model/program_constants.h"
#include "app/model/string_utils.h"
#include "platform/line_reader.h"
#include "platform/message_box.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace results {

namespace {

// The ring polyline a file name belongs to for layer L and side letter c, or 0 when the
// name matches no pattern.
long RingPolylineOf(const std::string& name, const std::string& layerPrefix, char side) {
    if (!StartsWith(name, layerPrefix) || !EndsWith(name, ".txt"))
        return 0;
    std::size_t at = layerPrefix.size();
    std::size_t digitsEnd = at;
    while (digitsEnd < name.size() && name[digitsEnd] >= '0' && name[digitsEnd] <= '9')
        ++digitsEnd;
    long polyline = 1;
    if (digitsEnd > at) {
        // Polylines from 2 are written without leading zeros.
        if (name[at] == '0' || digitsEnd - at > 9)
            return 0;
        polyline = std::stol(name.substr(at, digitsEnd - at));
        if (polyline < 2)
            return 0;
    }
    if (name.compare(digitsEnd, 3, std::string{side, 'x', 'z'}) != 0 ||
        digitsEnd + 3 > name.size() - 4)
        return 0;
    return polyline;
}

// The outline of a ring file; false, with a message, when it cannot be opened or a line of
// it cannot be read.
bool ReadRingFile(const std::filesystem::path& path, CPolyline& polygon) {
    platform::InputStream in;
    if (!OpenTextFile(path.string(), in))
        return false;
    std::string line;
    platform::LineReader lines(in);
    while (lines.Read(line)) {
        line = Trim(line);
        if (line.empty())
            continue;
        std::istringstream numbers(line);
        float x = 0, y = 0;
        numbers >> x >> y; // a missing or unreadable number reads as 0
        polygon.emplace_back(double(x), double(y));
    }
    if (lines.Failed()) {
        platform::ShowMessage(lines.FailureText(path.string()));
        return false;
    }
    return true;
}

void LoadInsertRingSections(const std::string& projectFolder, const CMaskLayer& layer,
                            const std::string& side, const CLayerMap& editedLayout,
                            CLayerMap& crossSections) {
    const CMaskLayerStep* step = layer.FindStep(KEYWORD_INSERT, side);
    if (!step || !step->action)
        return;
    char letter = EqualsNoCase(side, "in") ? 'i' : 'o';
    int count = 0;
    if (!step->action->GetValue<int>(count, "polyline", 0))
        return;
    int number = layer.layerNumber;
    if (editedLayout.layers.find(number) == editedLayout.layers.end())
        return;
    CLayoutLayer& target = crossSections.layers[number];
    target.SetLayerNumber(number);

    // One pass over the folder, then the files by polyline and by name.
    std::string prefix = "layer" + std::to_string(number) + "_";
    std::vector<std::pair<long, std::filesystem::path>> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(projectFolder, error)) {
        if (!entry.is_regular_file(error))
            continue;
        long polyline = RingPolylineOf(entry.path().filename().string(), prefix, letter);
        if (polyline >= 1 && polyline <= long(count) + 1)
            files.emplace_back(polyline, entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& [polyline, path] : files)
        if (CPolyline polygon; ReadRingFile(path, polygon))
            target.AddPolygon(polygon);
    target.primitive = 2; // closed outlines
    target.stipple = -1;
}

} // namespace

void ReloadInsertRingSections(const std::string& projectFolder, const CCutFile& cutFile,
                              const CLayerMap& editedLayout, CLayerMap& crossSections) {
    crossSections.Clear();
    if (projectFolder.empty())
        return;
    for (const CMaskLayer& layer : cutFile.GetLayers()) {
        if (!layer.used || !layer.HasInsert())
            continue;
        LoadInsertRingSections(projectFolder, layer, "in", editedLayout, crossSections);
        LoadInsertRingSections(projectFolder, layer, "out", editedLayout, crossSections);
    }
}

} // namespace results

// The cross-sections of the mesh rings around inserted layers: the converter writes one
// file per ring polyline and side, "layer<L>_<i|o>xz*.txt" for the first polyline and
// "layer<L>_<p><i|o>xz*.txt" for polyline p = 2 ... n + 1.
#include "app/document/cutfile/cut_file.h"
#include "app/document/workflow/converter_results.h"
#include "app/model/command_base.h"
#include "app/model/file_utils.h"
#include "app/model/program_constants.h"
#include "app/model/string_utils.h"
#include "platform/held_folder.h"
#include "platform/line_reader.h"
#include "platform/message_box.h"

#include <algorithm>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>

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

// Whether the entry `name` of the held `folder` is a regular file (a link is none).
bool RegularEntry(const platform::HeldFolder& folder, const std::string& name) {
    struct stat status {};
    return ::fstatat(folder.Descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(status.st_mode);
}

// The outline of the ring file `name` of the held `folder`; false, with a message, when it
// cannot be opened or a line of it cannot be read.
bool ReadRingFile(const platform::HeldFolder& folder, const std::string& name, CPolyline& polygon) {
    platform::InputStream in;
    if (!OpenTextFile(folder, name, in))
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
        platform::ShowMessage(lines.FailureText(folder.EntryName(name)));
        return false;
    }
    return true;
}

void LoadInsertRingSections(const platform::HeldFolder& folder, const CMaskLayer& layer,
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
    std::vector<std::pair<long, std::string>> files;
    for (const std::string& name : platform::NamesIn(folder)) {
        const long polyline = RingPolylineOf(name, prefix, letter);
        if (polyline >= 1 && polyline <= long(count) + 1 && RegularEntry(folder, name))
            files.emplace_back(polyline, name);
    }
    std::sort(files.begin(), files.end());
    for (const auto& [polyline, name] : files)
        if (CPolyline polygon; ReadRingFile(folder, name, polygon))
            target.AddPolygon(polygon);
    target.primitive = 2; // closed outlines
    target.stipple = -1;
}

} // namespace

void ReloadInsertRingSections(const platform::HeldFolder& folder, const CCutFile& cutFile,
                              const CLayerMap& editedLayout, CLayerMap& crossSections) {
    crossSections.Clear();
    for (const CMaskLayer& layer : cutFile.GetLayers()) {
        if (!layer.used || !layer.HasInsert())
            continue;
        LoadInsertRingSections(folder, layer, "in", editedLayout, crossSections);
        LoadInsertRingSections(folder, layer, "out", editedLayout, crossSections);
    }
}

} // namespace results

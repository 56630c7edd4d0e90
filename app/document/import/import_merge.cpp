#include "app/document/import/import_merge.h"

#include "app/document/cutfile/cut_file.h"
#include "app/document/cutfile/number_text.h"
#include "app/document/cutfile/project_files.h"
#include "app/document/import/polygon_text_backups.h"
#include "app/geometry/import_checks.h"
#include "app/geometry/layer_map.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

const char* const MERGE_QUESTION =
    "Do you want to merge the importing layout with existing layout design? If \"no\" is "
    "selected, please save and close the current layout and start a new section before "
    "importing the new layout.";

namespace {

const ImportCommand IMPORT_COMMANDS[] = {
    {ID_IMPORT_GDSII_DATA, "gds", "*.gds", "GDSII file(*.gds)|*.gds||", true},
    {ID_IMPORT_GDS_TXT_DATA, "txt", "*.txt", "gds txt file(*.txt)|*.txt||", false},
};

// The document as it was before the merge, to go back to when the user aborts.
struct BeforeImport {
    CLayerMap edited;
    CCutFile cutFile;
    bool modified = false;
};

// Merges the chosen layers; the numbers of hidden layers that took polygons, which are
// shown now, as a paste shows them: imported polygons are never left where nothing shows
// them and the conversion leaves them out.
std::set<int> MergeLayers(const CLayerMap& imported, const std::vector<int>& selected,
                          CLayerMap& edited) {
    std::set<int> shown;
    for (int number : selected) {
        auto source = imported.layers.find(number);
        if (source == imported.layers.end())
            continue;
        auto target = edited.layers.find(number);
        if (target == edited.layers.end()) {
            edited.layers[number] = source->second;
            continue;
        }
        for (const CPolyline& polygon : source->second.polygons)
            target->second.AddPolygon(polygon);
        if (!target->second.visible && !source->second.polygons.empty()) {
            target->second.SetVisible(true);
            shown.insert(number);
        }
    }
    return shown;
}

std::string LayerList(const std::set<int>& numbers) {
    std::string text;
    for (int number : numbers)
        text += (text.empty() ? "" : ", ") + std::to_string(number);
    return text;
}

// At least three vertices at different places: an outline with an inside.
bool HasThreePlaces(const CPolyline& polygon) {
    const CPolyline::value_type* first = nullptr;
    const CPolyline::value_type* second = nullptr;
    for (const auto& vertex : polygon) {
        auto same = [&vertex](const CPolyline::value_type* other) {
            return other->x == vertex.x && other->y == vertex.y;
        };
        if (!first)
            first = &vertex;
        else if (!second) {
            if (!same(first))
                second = &vertex;
        } else if (!same(first) && !same(second)) {
            return true;
        }
    }
    return false;
}

// Takes the polygons of fewer than three places out of the imported layout, and the layers
// left without a polygon; how many polygons went.
std::size_t DropPolygonsWithoutInside(CLayerMap& imported) {
    std::size_t dropped = 0;
    for (auto layer = imported.layers.begin(); layer != imported.layers.end();) {
        auto& polygons = layer->second.polygons;
        const std::size_t before = polygons.size();
        std::erase_if(polygons, [](const CPolyline& polygon) { return !HasThreePlaces(polygon); });
        dropped += before - polygons.size();
        if (polygons.empty()) {
            layer = imported.layers.erase(layer);
            continue;
        }
        if (polygons.size() != before)
            layer->second.RecomputeExtents();
        ++layer;
    }
    return dropped;
}

// What the import leaves out of the file as read, said before anything is merged; false,
// after the message, when nothing of it is left to import.
bool KeepPolygonsWithInside(IImportHost& host, const std::string& path) {
    const std::size_t dropped = DropPolygonsWithoutInside(host.ImportedLayout());
    const std::string what = host.IsGdsiiImport() ? "The GDSII file " + path : path;
    const std::string few = std::to_string(dropped) + (dropped == 1 ? " polygon" : " polygons") +
                            " of fewer than 3 points at different places";
    if (host.ImportedLayout().layers.empty()) {
        platform::ShowMessage(
            what + " holds no polygon" +
            (dropped != 0 ? " with an inside (" + few + ")"
             : host.IsGdsiiImport()
                 ? ""
                 : " (a block \"polygon, n, layer\" with its vertex lines, or lines of two "
                   "numbers x y ended by an empty line)") +
            ": nothing is imported.");
        return false;
    }
    if (dropped != 0)
        platform::ShowMessage(
            {what + ": " + few + (dropped == 1 ? " is" : " are") + " left out of the import.",
             "Warning", platform::MessageKind::Ok, platform::MessageIcon::Warning});
    return true;
}

// The factor that takes the imported data into the project's unit: the dialog's factor
// gives micrometres, the project's unit factor turns its coordinates into micrometres.
// Empty, after a message, when the data cannot be kept in that unit.
std::optional<double> ProjectScale(const ImportDialogRequest& request, double dialogFactor,
                                   double projectFactor) {
    std::string problem = ImportScaleProblem(request, dialogFactor);
    if (problem.empty() && (!std::isfinite(projectFactor) || projectFactor <= 0))
        problem = "The project's unit factor (unit_factor " + FormatReal(float(projectFactor)) +
                  " in its .cut file) is not a positive number: no coordinate can be brought "
                  "into its unit.";
    if (problem.empty())
        problem = ImportScaleProblem(request, dialogFactor / projectFactor);
    if (problem.empty())
        return dialogFactor / projectFactor;
    platform::ShowMessage(problem + "\nNothing is imported.");
    return std::nullopt;
}

// Asks the dialog and merges; whether anything was merged. The merged layers take the
// project's unit, so that the layout, the ranges and the cuts of the project keep theirs.
bool MergeImportedLayers(IImportHost& host, IImportDialog& dialog) {
    CLayerMap& imported = host.ImportedLayout();
    ImportDialogRequest request;
    for (const auto& [number, layer] : imported.layers)
        request.layers.push_back(number);
    request.gdsiiImport = host.IsGdsiiImport();
    imported.GetExtents(request.minX, request.maxX, request.minY, request.maxY, true);
    ImportDialogAnswer answer = dialog.Ask(request, InitialImportAnswer(request));
    if (!answer.import)
        return false;
    // An import that takes no layer changes nothing and leaves no undo step.
    if (std::none_of(answer.layers.begin(), answer.layers.end(),
                     [&imported](int number) { return imported.layers.count(number) != 0; })) {
        platform::ShowMessage("No layer was chosen: nothing is imported.");
        return false;
    }
    const CCutFile cutFileBefore = host.CutFile();
    // A default cut file is made for micrometres.
    const bool projectCutFile = host.LoadCutFile();
    // The project's unit as its file says it, as the converter and the saved GDSII file
    // take it.
    const std::optional<double> scale =
        ProjectScale(request, answer.unitFactor,
                     projectCutFile ? AsWritten(host.CutFile().GetUnitFactor()) : 1.0);
    if (!scale) {
        host.CutFile() = cutFileBefore;
        return false;
    }
    ScaleImportedLayout(imported, *scale);
    // The point-density reduction thins what is imported, never the project's polygons.
    imported.SimplifyByAngle(answer.maxAngle);
    CLayerMap& edited = host.EditedLayout();
    const std::set<int> shown = MergeLayers(imported, answer.layers, edited);
    if (!projectCutFile)
        host.CreateDefaultCutFile();
    std::set<int> numbers;
    edited.GetLayerNumbers(numbers, true);
    host.CutFile().AddMissingLayers(numbers);
    for (int number : shown)
        if (const auto entry = host.CutFile().FindLayer(number);
            entry != host.CutFile().GetLayers().end())
            entry->used = true;
    host.CommitMerge();
    if (!shown.empty())
        platform::ShowMessage(
            {"The imported polygons went onto hidden layers, which are shown now: " +
                 LayerList(shown) + ".",
             "Import", platform::MessageKind::Ok, platform::MessageIcon::Information});
    return true;
}

void RestoreBeforeImport(IImportHost& host, BeforeImport& before, bool merged) {
    if (before.edited.layers.empty()) {
        host.ResetDocument();
        return;
    }
    if (merged)
        host.DropLastUndoStep();
    host.EditedLayout() = std::move(before.edited);
    host.CutFile() = before.cutFile;
    host.SetModified(before.modified);
}

// The holes are marked in the edited layout, which Save writes. Only an import that makes
// the imported file the project also rewrites its data file, keeping the old content in a
// numbered backup; a merge writes nothing into the folder it read from.
void LabelHoles(IImportHost& host, const std::string& path, bool makesProject) {
    if (!makesProject)
        return;
    if (host.GetPathName().empty())
        host.SetPathName(path);
    HoleRewrite rewrite =
        RewriteWithHoleMarks(path, host.CutFile().GetGdsTxtFile(), host.EditedLayout());
    if (!rewrite.written) {
        platform::ShowMessage("The data file of " + path +
                              " could not be rewritten with its "
                              "hole labels!" +
                              (rewrite.why.empty() ? std::string() : "\n" + rewrite.why));
        return;
    }
    if (!rewrite.backupName.empty())
        platform::ShowMessage({HoleRewriteText(rewrite.backupName), HOLE_REWRITE_CAPTION,
                               platform::MessageKind::Ok, platform::MessageIcon::None});
}

} // namespace

const ImportCommand* FindImportCommand(int id) {
    for (const ImportCommand& command : IMPORT_COMMANDS)
        if (command.id == id)
            return &command;
    return nullptr;
}

void RunImportCommand(IImportHost* host, IImportDialog& dialog, int commandId,
                      const ImportFileChooser& chooseFile) {
    const ImportCommand* command = FindImportCommand(commandId);
    if (!host || !command)
        return;
    if (!host->EditedLayout().layers.empty() &&
        platform::ShowMessage(MERGE_QUESTION, platform::MessageKind::YesNo) != platform::IDYES)
        return;
    std::string path = chooseFile ? chooseFile(*command) : std::string();
    if (path.empty())
        return;
    host->SetImportTarget(true);
    host->SetGdsiiImport(command->gdsiiImport);
    ImportPolygonData(*host, dialog, path);
}

void ScaleImportedLayout(CLayerMap& layout, double factor) {
    for (auto& [number, layer] : layout.layers) {
        layer.ResetExtents();
        for (CPolyline& polygon : layer.polygons) {
            for (auto& vertex : polygon) {
                vertex.x *= factor;
                vertex.y *= factor;
            }
            layer.ExtendExtents(polygon);
        }
    }
}

int ImportPolygonData(IImportHost& host, IImportDialog& dialog, const std::string& path) {
    host.ImportedLayout().Clear();
    const bool makesProject = host.GetPathName().empty() || IsSameFile(host.GetPathName(), path);
    BeforeImport before{host.EditedLayout(), host.CutFile(), host.IsModified()};
    if (host.ImportLayoutFile(path) == 0) {
        host.SetImportTarget(false);
        host.SettleConvertedText(false);
        return 0;
    }
    // Only polygon text read into the imported layout goes through the dialog.
    host.SetImportTarget(false);
    if (!KeepPolygonsWithInside(host, path)) {
        host.ImportedLayout().Clear();
        host.SettleConvertedText(false);
        return 0;
    }
    const bool merged = MergeImportedLayers(host, dialog);
    host.FitViewToLayout();

    auto ask = [](int layer, std::size_t i, std::size_t j) {
        return platform::ShowMessage({layoutcheck::CrossingWarningText(layer, i, j),
                                      layoutcheck::CROSSING_WARNING_CAPTION,
                                      platform::MessageKind::YesNo,
                                      platform::MessageIcon::Warning}) == platform::IDYES;
    };
    layoutcheck::CrossingCheckResult check =
        layoutcheck::CheckPolygonCrossings(host.EditedLayout(), ask);
    // A conversion that makes the GDSII file the project goes beside it only once the user
    // has taken the import.
    host.SettleConvertedText(merged && !check.aborted);
    if (check.aborted)
        RestoreBeforeImport(host, before, merged);
    else if (check.holesMarked)
        LabelHoles(host, path, makesProject);
    return 1;
}

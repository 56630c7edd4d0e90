#include "app/document/outside_programs.h"

#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/document/workflow/result_folder.h"
#include "app/document/workflow/zmesh_file.h"
#include "app/model/command_base.h"
#include "app/model/file_utils.h"
#include "platform/child_log.h"
#include "platform/child_outcome.h"
#include "platform/converter_sets.h"
#include "platform/line_reader.h"
#include "platform/message_box.h"
#include "platform/process_runner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Zentri::Command::C3DInput;
using Zentri::Command::CCommandBase;

namespace {

const std::string DESKTOP_OPENER = "xdg-open";
const std::string LAYER_FILE = "ts89ui1t6.layer";
const std::string TEMPLATE_MORE = "#more commands can follow...";
const std::string TEMPLATE_MASK = "#fabrion_mask";

// A range end that is no number (NaN, infinity) counts as missing.
double FiniteOrZero(double value) {
    return std::isfinite(value) ? value : 0;
}

void ShowMissing(const std::string& path) {
    platform::ShowMessage("The " + path + " does not exist!");
}

// The lines of a text file without their line ends (LF or CR LF); false, with a message,
// when a line cannot be read.
bool ReadLines(const std::string& path, std::istream& in, std::vector<std::string>& lines) {
    platform::LineReader reader(in);
    for (std::string line; reader.Read(line);)
        lines.push_back(std::move(line));
    if (!reader.Failed())
        return true;
    platform::ShowMessage(reader.FailureText(path));
    return false;
}

// Appends the line as a step of the highest layer; a line that makes no step, or a
// layout without layers, adds nothing.
void AppendToLastLayer(CKORVEXDoc& document, const std::string& line) {
    C3DInput* step = Zentri::Command::Create3DInput(line);
    if (step == nullptr)
        return;
    if (document.editedLayout.layers.empty()) {
        delete step;
        return;
    }
    document.editedLayout.layers.rbegin()->second.steps.steps.push_back(step);
}

void AddTemplateLayer(CKORVEXDoc& document, const std::string& line) {
    const int number = document.GetMaxLayerNumber() + 1;
    const COLORREF colour = document.GetLayerColor(number);
    CLayoutLayer& layer = document.editedLayout.layers[number];
    const CCommandBase statement(line.substr(1), "=");
    layer.name = statement.GetValueTextAt(statement.FindParameter("tag"), 0);
    layer.SetLayerNumber(number);
    layer.SetColor(colour);
}

// Mode 1: the 2D structure inputs "geo1.in", "geo2.in", ... into the z-segment view and
// the deck template's leading steps to the project.
void ImportIntoZSegmentView(CKORVEXDoc& document, const std::string& folder) {
    IGL2dView* view = document.GetViews() ? document.GetViews()->FindGL2dView() : nullptr;
    if (view == nullptr)
        return;
    int segment = 1;
    for (; segment < 500; ++segment) {
        const std::string path = folder + platform::GeometryDeckName(segment);
        if (!FileExists(path))
            break;
        view->ImportSegmentGeometry(segment, path);
    }
    view->SetSegmentCount(segment - 1);
    document.Read3DInputsFromDeck(document.steps, folder + "fabrion_template.in");
    view->Redraw();
    document.RecordChange();
}

// The files the layer builder ("ts89ui1t6.layer") and the layer tool leave in the project
// folder for the layer-structure import to read.
const std::array<std::string, 4> IMPORT_TOOL_OUTPUTS = {
    LAYER_FILE, "zmesh_tmp.zst", std::string(platform::GEOMETRY_DECK), "fabrion_template.in"};

// Clears what the tools of an earlier import left, so that the import reads only what its
// tools write this time. False, with a message naming it, when one of them stays (a link, a
// folder, another user's file, one put there while they were cleared): it would pass for
// this import's result.
bool ClearImportToolOutputs(const std::string& folder) {
    const auto isOutput = [](const std::string& name) {
        return std::find(IMPORT_TOOL_OUTPUTS.begin(), IMPORT_TOOL_OUTPUTS.end(), name) !=
               IMPORT_TOOL_OUTPUTS.end();
    };
    results::RemoveEarlierFiles(folder, isOutput);
    for (const std::string& name : IMPORT_TOOL_OUTPUTS) {
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(folder + name, error))) {
            platform::ShowMessage("Can not remove " + folder + name +
                                  ", which an earlier import left: it would be read as this "
                                  "import's result. Nothing was imported!");
            return false;
        }
    }
    return true;
}

// Runs a tool of the layer-structure import in `folder` and waits for its end, its output
// kept in "<tool>.log" there. False, with the reason and the end of that log, when the run
// failed: what it left in the folder is no result of it.
bool RunImportTool(const std::string& program, std::vector<std::string> args,
                   const std::string& folder) {
    return platform::RunChildReported({program, std::move(args), folder}, folder,
                                      "The " + program + " failed; nothing was imported!");
}

} // namespace

std::string GetInstallRoot(const CKORVEXApp& app) {
    return GetParentFolder(app.GetExeDir());
}

std::string GetToolRoot(const CKORVEXApp& app) {
    return GetParentFolder(app.GetProductsRootDir());
}

std::string GetVeritaneViewPath(const CKORVEXApp& app) {
    return GetInstallRoot(app) + "VeritaneView";
}

std::string GetFabrionPath(const CKORVEXApp& app) {
    return GetInstallRoot(app) + "fabrion";
}

std::string GetStrandelPath(const CKORVEXApp& app) {
    return app.GetProductsRootDir() + "strandel";
}

std::string GetLayerToolPath(const CKORVEXApp& app) {
    return GetToolRoot(app) + "devora/layer";
}

void OpenWithDesktop(const std::string& target, const std::string& folder) {
    const std::string path = target.starts_with('/') ? target : JoinPath(folder, target);
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        ShowMissing(path);
        return;
    }
    if (platform::FindProgram(DESKTOP_OPENER).empty()) {
        platform::ShowMessage("Can not open " + path + ": the program " + DESKTOP_OPENER +
                              " that opens documents and folders is not installed (Debian "
                              "package xdg-utils)!");
        return;
    }
    platform::RunProgramInThread(DESKTOP_OPENER, {target}, folder, 1);
}

void OnVeritaneView(const CKORVEXApp& app) {
    const std::string root = GetInstallRoot(app);
    if (root.empty())
        return;
    const std::string viewer = GetVeritaneViewPath(app);
    if (!FileExists(viewer)) {
        ShowMissing(viewer);
        return;
    }
    platform::RunProgramInThread(viewer, {}, root, 1);
}

void OnTutorial(const CKORVEXApp& app) {
    OpenWithDesktop("tessary_tutorial.pdf", app.GetExeDir());
}

void OnGettingStarted(const CKORVEXApp& app) {
    const std::string folder = app.GetExeDir();
    OpenWithDesktop(folder + "help.txt", folder);
}

void OnOpenProjectFolder(const CKORVEXDoc& document) {
    const std::string folder = GetFileFolder(document.GetPathName());
    if (!folder.empty())
        OpenWithDesktop(folder, folder);
}

bool CanViewFabrionTemplate(const CKORVEXDoc& document) {
    return FileExists(GetFileFolder(document.GetPathName()) + TEMP_DECK_NAME);
}

void OnViewFabrionTemplate(const CKORVEXDoc& document) {
    const std::string folder = GetFileFolder(document.GetPathName());
    if (!folder.empty())
        OpenWithDesktop(folder + TEMP_DECK_NAME, folder);
}

void OnFabrionSimulation(const CKORVEXDoc& document) {
    const CKORVEXApp& app = document.GetApp();
    if (GetInstallRoot(app).empty())
        return;
    const std::string simulator = GetFabrionPath(app);
    if (!FileExists(simulator)) {
        ShowMissing(simulator);
        return;
    }
    const std::string folder = GetFileFolder(document.GetPathName());
    if (folder.empty())
        return;
    if (!FileExists(folder + MAIN_DECK_NAME)) {
        ShowMissing(folder + MAIN_DECK_NAME);
        return;
    }
    // Its output is kept in "fabrion.log" there, and a failed run is said with its end.
    platform::RunChildReported({simulator, {MAIN_DECK_NAME}, folder}, folder,
                               "The " + simulator + " failed on " + MAIN_DECK_NAME + "!");
}

void ReadZmeshTmpRange(const CKORVEXDoc& document, const std::string& folder, double& ymin,
                       double& ymax) {
    ymin = ymax = 0;
    CCutLineSet planes;
    ReadZStructure(folder + "zmesh_tmp.zst", document.cutFile, planes);
    CCutLineSet::PlaneMap positions;
    planes.MapPlanesByPosition(positions);
    if (positions.size() < 2)
        return;
    ymin = FiniteOrZero(positions.begin()->second.first);
    ymax = FiniteOrZero(positions.rbegin()->second.first);
}

bool ReadGeoXRange(const std::string& folder, double& xmin, double& xmax) {
    xmin = xmax = 0;
    const std::string deck = folder + std::string(platform::GEOMETRY_DECK);
    platform::InputStream in;
    // A missing file gives no range; one that is there but cannot be read is named.
    if (!OpenTextFile(deck, in))
        return !std::filesystem::exists(std::filesystem::symlink_status(deck));
    std::vector<double> locations;
    std::vector<std::string> lines;
    if (!ReadLines(deck, in, lines))
        return false;
    for (const std::string& line : lines) {
        if (line.empty())
            continue;
        const CCommandBase statement(line, "=");
        if (statement.GetName() != "line" || statement.GetParameterTextAt(0) != "x")
            continue;
        double location = 0;
        statement.GetValue(location, "loc", 0);
        locations.push_back(FiniteOrZero(location));
    }
    if (locations.size() < 2)
        return true;
    xmin = locations.front();
    xmax = locations.back();
    return true;
}

namespace {

// The lines of "fabrion_template.in"; false when it cannot be opened, and, with a message,
// when it is no regular file or a line of it cannot be read.
bool ReadTemplateLines(const std::string& folder, std::vector<std::string>& lines) {
    const std::string path = folder + "fabrion_template.in";
    platform::InputStream in;
    return OpenTextFile(path, in) && ReadLines(path, in, lines);
}

void ApplyFabrionTemplate(CKORVEXDoc& document, const std::vector<std::string>& lines) {
    bool leading = true;
    bool masked = false;
    for (const std::string& line : lines) {
        if (line == TEMPLATE_MORE) {
            leading = false;
            if (masked)
                AppendToLastLayer(document, line);
        } else if (line.starts_with(TEMPLATE_MASK)) {
            leading = false;
            masked = true;
            AddTemplateLayer(document, line);
            AppendToLastLayer(document, line);
        } else if (leading) {
            if (C3DInput* step = Zentri::Command::Create3DInput(line))
                document.steps.steps.push_back(step);
        } else if (masked) {
            AppendToLastLayer(document, line);
        }
    }
}

} // namespace

bool ReadFabrionTemplate(CKORVEXDoc& document, const std::string& folder) {
    // The whole template is read before any of it is applied.
    std::vector<std::string> lines;
    if (!ReadTemplateLines(folder, lines))
        return false;
    ApplyFabrionTemplate(document, lines);
    return true;
}

bool OnImportLayerFile(CKORVEXDoc& document, int appMode) {
    const CKORVEXApp& app = document.GetApp();
    const bool saved = appMode == 1 ? !document.GetPathName().empty() : document.HasProjectFile();
    if (!saved) {
        platform::ShowMessage("Save the project first!");
        return false;
    }
    const std::string folder = document.GetProjectFolder();
    if (!ClearImportToolOutputs(folder))
        return false;
    // The builder's layer file goes to the layer tool, whose files are read afterwards: each
    // tool is waited for, and one that failed ends the import.
    const std::string builder = GetStrandelPath(app);
    if (!FileExists(builder))
        platform::ShowMessage("Can not find " + builder + "!");
    else if (!RunImportTool(builder, {appMode == 1 ? "-s" : "-m", folder}, folder))
        return false;

    // Without a run of the layer tool the folder holds no result of this import.
    const std::string layerTool = GetLayerToolPath(app);
    if (!FileExists(layerTool)) {
        platform::ShowMessage("Can not find " + layerTool + "! Nothing was imported.");
        return false;
    }
    if (!RunImportTool(layerTool, {folder + LAYER_FILE}, folder))
        return false;

    if (appMode == 1) {
        // The segment inputs geo<i>.in are the project's own structure files too: a run of
        // the layer tool that left no template this time has imported nothing.
        if (FileExists(folder + "fabrion_template.in"))
            ImportIntoZSegmentView(document, folder);
        return false;
    }

    // Everything is read before anything is applied: a file that cannot be read changes
    // nothing of the project.
    double xmin, xmax, ymin, ymax;
    ReadZmeshTmpRange(document, folder, ymin, ymax);
    std::vector<std::string> templateLines;
    if (!ReadGeoXRange(folder, xmin, xmax) || !ReadTemplateLines(folder, templateLines))
        return false;
    document.cutFile.SetXRange(static_cast<float>(xmin), static_cast<float>(xmax));
    document.cutFile.SetYRange(static_cast<float>(ymin), static_cast<float>(ymax));
    ApplyFabrionTemplate(document, templateLines);
    document.SetModifiedFlag();
    document.RefreshLayerList();
    document.SaveUndoSnapshot();
    return true;
}

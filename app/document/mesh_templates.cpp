// The segmented mesh of the z planes stored in the project folder: the list file
// zmesh.zms, one varnel input file and one geometry template per segment.
#include "app/document/cutfile/project_paths.h"
#include "app/document/cutfile/whole_file.h"
#include "app/document/korvex_doc.h"
#include "app/document/staged_files.h"
#include "app/document/workflow/result_folder.h"
#include "app/model/command_base.h"
#include "app/model/string_utils.h"
#include "platform/message_box.h"

#include <filesystem>
#include <set>
#include <sstream>

using Zentri::Command::CCommandBase;
using Zentri::Command::CCommandFile;

namespace {

const std::string CRLF = "\r\n";

// The input file's parameters in the order they are written, with their slots.
struct VarnelParameter {
    const char* name;
    int slot;
    bool bracketed;
};
const VarnelParameter VARNEL_PARAMETERS[] = {
    {"material", CMeshBlock::MATERIAL, false},
    {"size_x", CMeshBlock::SIZE_X, false},
    {"size_x_end", CMeshBlock::SIZE_X_END, false},
    {"thickness", CMeshBlock::THICKNESS, false},
    {"mesh_point_x", CMeshBlock::MESH_POINT_X, false},
    {"mesh_ratio_x", CMeshBlock::MESH_RATIO_X, false},
    {"densify_x", CMeshBlock::DENSIFY_X, true},
    {"mesh_point_y", CMeshBlock::MESH_POINT_Y, false},
    {"mesh_ratio_y", CMeshBlock::MESH_RATIO_Y, false},
    {"densify_y", CMeshBlock::DENSIFY_Y, true},
    {"eliminate_depth", CMeshBlock::ELIMINATE_DEPTH, false},
    {"eliminate_times", CMeshBlock::ELIMINATE_TIMES, false},
    {"doping_depth", CMeshBlock::DOPING_DEPTH, false},
    {"doping_impurity", CMeshBlock::DOPING_IMPURITY, false},
    {"doping_conc", CMeshBlock::DOPING_CONC, false}};

std::string FormatDouble(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string ListLine(const CMeshSegment& segment) {
    const CMeshBlock& block = segment.block;
    std::string line =
        "z_mesh_block from=" + FormatDouble(block.from) + " to=" + FormatDouble(block.to);
    // A name is written only when it has a value: "name=" followed by a blank would take
    // the next parameter as its value on reading.
    if (!block.meshName.empty())
        line += " mesh_name=" + block.meshName;
    if (!block.baseName.empty())
        line += " base_name=" + block.baseName;
    if (!block.inputFile.empty())
        line += " input=" + block.inputFile;
    const std::string templateName = FileNameOf(segment.templateFile.GetPath());
    if (!templateName.empty())
        line += " mesh_file=" + templateName;
    return line + CRLF;
}

std::string VarnelLine(const CMeshBlock& block) {
    std::string line = "varnel ";
    for (const VarnelParameter& parameter : VARNEL_PARAMETERS) {
        const std::string& value = block.texts[parameter.slot];
        if (value.empty())
            continue;
        line += std::string(" ") + parameter.name + "=";
        line += parameter.bracketed ? "[" + value + "]" : value;
    }
    return line + CRLF;
}

// All values of a parameter, joined by blanks: a bracketed list reads back as written.
std::string ValuesOf(const CCommandBase& statement, const std::string& name) {
    const Zentri::Command::ICommandParameter* parameter =
        statement.GetParameter(statement.FindParameter(name));
    std::string values;
    if (parameter == nullptr)
        return values;
    for (int i = 0; i < parameter->GetValueCount(); ++i)
        values += (i == 0 ? "" : " ") + parameter->GetValueText(i);
    return values;
}

void ReadVarnelInput(const std::string& path, CMeshBlock& block) {
    bool opened = false;
    std::istringstream text(ReadWholeFile(path, opened));
    std::string line;
    while (std::getline(text, line)) {
        CCommandBase statement(line, "=");
        if (statement.GetName() != "varnel")
            continue;
        for (const VarnelParameter& parameter : VARNEL_PARAMETERS) {
            std::string value;
            if (parameter.bracketed)
                value = ValuesOf(statement, parameter.name);
            else
                statement.GetValue(value, parameter.name, 0);
            block.texts[parameter.slot] = value;
        }
    }
}

// The names the mesh dialog gives templates and input files.
bool IsMeshFileName(const std::string& name) {
    return (StartsWith(name, "mesh") && EndsWith(name, ".tpl")) ||
           (StartsWith(name, "varnel2d_input") && EndsWith(name, ".txt"));
}

// Removes the mesh files of earlier saves that this save did not write again.
void DeleteOldMeshFiles(const std::string& folder, const std::set<std::string>& written) {
    results::RemoveEarlierFiles(folder, [&](const std::string& name) {
        return IsMeshFileName(name) && !written.count(name);
    });
}

} // namespace

bool CKORVEXDoc::StageMeshTemplates(StagedFileSet& files, std::set<std::string>& names) {
    const std::string folder = GetProjectFolder();
    std::string list;
    for (const CMeshSegment& segment : meshSegments)
        list += ListLine(segment);
    // A project without mesh segments gets no list file of its own: a missing list reads
    // back as the empty one. A list that is there is emptied, so no old segment returns.
    std::error_code error;
    const bool listThere =
        std::filesystem::exists(std::filesystem::symlink_status(folder + meshTemplateName, error));
    if ((listThere || !meshSegments.empty()) && !files.Stage(folder + meshTemplateName, list))
        return false;
    for (CMeshSegment& segment : meshSegments) {
        const std::string input = ResolveProjectFile(folder, segment.block.inputFile);
        if (!input.empty()) {
            if (!files.Stage(input, VarnelLine(segment.block)))
                return false;
            names.insert(FileNameOf(input));
        }
        // The template goes to the project folder under its own name, so a project saved
        // into another folder takes its templates along.
        const std::string templateName = FileNameOf(segment.templateFile.GetPath());
        if (!templateName.empty()) {
            std::ostringstream text;
            segment.templateFile.WriteStatements(text);
            if (!files.Stage(folder + templateName, text.str()))
                return false;
            names.insert(templateName);
        }
    }
    return true;
}

void CKORVEXDoc::FinishMeshTemplates(const std::set<std::string>& names) {
    const std::string folder = GetProjectFolder();
    for (CMeshSegment& segment : meshSegments) {
        const std::string templateName = FileNameOf(segment.templateFile.GetPath());
        if (!templateName.empty())
            segment.templateFile.SetPath(folder + templateName);
    }
    DeleteOldMeshFiles(folder, names);
}

bool CKORVEXDoc::WriteMeshTemplates() {
    if (path_.empty())
        return true;
    StagedFileSet files;
    std::set<std::string> names;
    if (!StageMeshTemplates(files, names) || !files.LockAndCommit()) {
        files.Discard();
        // The meshes stay in the document, for Save to write them.
        SetModifiedFlag();
        platform::ShowMessage(
            "Can not create file " + files.FailedTarget() + ": " + files.FailureReason() +
            "! The meshes stay in the project: save it to write them." + files.PutBackFailures());
        return false;
    }
    RecordPlacedFiles(files);
    FinishMeshTemplates(names);
    return true;
}

void CKORVEXDoc::ReadMeshTemplates() {
    meshSegments.clear();
    if (path_.empty())
        return;
    const std::string folder = GetProjectFolder();
    bool opened = false;
    std::istringstream list(ReadWholeFile(folder + meshTemplateName, opened));
    if (!opened)
        return;
    std::string line;
    while (std::getline(list, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        CCommandBase statement(line, "=");
        CMeshSegment segment;
        CMeshBlock& block = segment.block;
        statement.GetValue(block.from, "from", 0);
        statement.GetValue(block.to, "to", 0);
        statement.GetValue(block.meshName, "mesh_name", 0);
        statement.GetValue(block.baseName, "base_name", 0);
        statement.GetValue(block.inputFile, "input", 0);
        std::string templateName;
        statement.GetValue(templateName, "mesh_file", 0);
        if (!block.inputFile.empty()) {
            const std::string input = ResolveProjectFile(folder, block.inputFile);
            if (!input.empty())
                ReadVarnelInput(input, block);
        }
        const std::string templatePath = ResolveProjectFile(folder, templateName);
        if (!templatePath.empty())
            segment.templateFile = CCommandFile(templatePath);
        meshSegments.push_back(std::move(segment));
    }
}

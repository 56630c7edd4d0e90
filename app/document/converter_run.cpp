// The document's path helpers and the "Cut into planes" run of the converter oltrane.
#include "app/document/cutfile/project_paths.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/document/workflow/converter_results.h"
#include "app/document/workflow/zmesh_file.h"
#include "app/model/file_utils.h"
#include "app/model/string_utils.h"
#include "platform/child_log.h"
#include "platform/message_box.h"

#include <cctype>
#include <filesystem>
#include <fstream>

namespace {

const std::string ANSWER_FILE = "inp.txt";
const std::string ZMESH_FILE = "zmesh.zst";
const std::string VIEW_LAYER_FILE = "viewlayer.gnu";

std::string ExtensionOf(const std::string& path) {
    std::string folder, name, extension;
    SplitPathName(path, folder, name, extension);
    return extension;
}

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

// The names the converter gives its outputs: its own name patterns, and the mask decks
// under this project's mask base name.
bool IsConverterOutput(const std::string& name, const std::string& maskBase) {
    if (name == "viewlayer.gnu" || name == "zmesh.zst" || name == "cut_zsegment.txt" ||
        name == "all_zsegment_cuts.dat" || name == "geoX.in")
        return true;
    if (IsLayerFile(name, ".in") || IsLayerFile(name, ".msh") ||
        IsNumberedName(name, "layer", ".dat", false) ||
        IsNumberedName(name, "layercut", ".dat", false) || IsNumberedName(name, "geo", ".in", true))
        return true;
    // The insert-ring cross-sections: layer<L>_ixz... or layer<L>_oxz... with ".txt", and
    // layer<L>_<k>ixz... or layer<L>_<k>oxz... for the rings k = 2, 3, ...
    const std::size_t underscore = name.find('_');
    if (IsLayerFile(name, ".txt") && underscore != std::string::npos &&
        IsDigits(name.substr(5, underscore - 5))) {
        std::size_t ring = underscore + 1;
        while (ring < name.size() && std::isdigit(static_cast<unsigned char>(name[ring])))
            ++ring;
        const std::string index = name.substr(underscore + 1, ring - underscore - 1);
        const bool ringIndex = index.empty() || (index[0] != '0' && index != "1");
        if (ringIndex && (name.compare(ring, 3, "ixz") == 0 || name.compare(ring, 3, "oxz") == 0))
            return true;
    }
    return !maskBase.empty() && IsNumberedName(name, maskBase, ".msk", true);
}

} // namespace

void SplitPathName(const std::string& path, std::string& folder, std::string& name,
                   std::string& extension) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    const bool dotInName = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (dotInName)
        extension = path.substr(dot + 1);
    if (slash == std::string::npos)
        return;
    if (!dotInName)
        extension.clear();
    folder = path.substr(0, slash + 1);
    name = path.substr(slash + 1, dotInName ? dot - slash - 1 : std::string::npos);
}

bool CKORVEXDoc::HasProjectFile() const {
    if (path_.empty())
        return false;
    const std::string extension = ToLower(ExtensionOf(path_));
    return extension == "gds" || extension == "cut" || extension == "txt";
}

std::string CKORVEXDoc::GetProjectFolder() const {
    return path_.empty() ? std::string() : GetFileFolder(path_);
}

void CKORVEXDoc::GetPathParts(std::string& folder, std::string& name, std::string& extension,
                              bool onlyProjectFiles) const {
    if (onlyProjectFiles && !HasProjectFile())
        return;
    SplitPathName(path_, folder, name, extension);
}

std::string CKORVEXDoc::GetCutFilePath() const {
    if (!HasProjectFile())
        return {};
    const std::string extension = ToLower(ExtensionOf(path_));
    if (extension == "cut")
        return path_;
    if (extension == "txt")
        return path_.substr(0, path_.size() - 3) + "cut";
    return path_ + ".cut";
}

bool CKORVEXDoc::FileExists(const std::string& name) const {
    if (name.empty())
        return false;
    std::string path = name;
    if (name.find_first_of("/\\") == std::string::npos && HasProjectFile())
        path = GetProjectFolder() + name;
    return std::ifstream(path).is_open() && !std::filesystem::is_directory(path);
}

std::string CKORVEXDoc::GetViewLayerPath() const {
    return HasProjectFile() ? GetProjectFolder() + VIEW_LAYER_FILE : std::string();
}

void CKORVEXDoc::EnsureTempDeck() {
    if (path_.empty())
        return;
    std::error_code ignored;
    if (!std::filesystem::exists(GetProjectFolder() + TEMP_DECK_NAME, ignored))
        WriteTempDeck();
}

void CKORVEXDoc::DeleteOltraneOutputs() {
    if (path_.empty())
        return;
    std::error_code error;
    std::vector<std::filesystem::path> outputs;
    for (const auto& entry : std::filesystem::directory_iterator(GetProjectFolder(), error)) {
        const std::string name = entry.path().filename().string();
        const bool ownFile = name == FileNameOf(path_) || name == cutFile.GetGdsTxtFile();
        if (!ownFile && !entry.is_directory(error) &&
            IsConverterOutput(name, cutFile.GetMaskOutFile()))
            outputs.push_back(entry.path());
    }
    for (const auto& output : outputs)
        std::filesystem::remove(output, error);
}

void CKORVEXDoc::RunOltrane(const CCutFile& runFile, bool viewsOnly) {
    if (!HasProjectFile())
        return;
    // The converter would stop on such a layer line: say which layer it is instead.
    if (const std::string mixed = runFile.MixedStepsMessage(true); !mixed.empty()) {
        platform::ShowMessage(mixed);
        return;
    }
    const std::string folder = GetProjectFolder();
    DeleteOltraneOutputs();
    std::error_code ignored;
    std::filesystem::remove(GetViewLayerPath(), ignored);
    EnsureTempDeck();
    if (views_ != nullptr)
        views_->SetConverterMode(viewsOnly);

    const std::string answers = runFile.WriteOltraneAnswers(viewsOnly, folder);
    if (!FileExists(answers)) {
        platform::ShowMessage("Generate input file error!");
        return;
    }
    platform::ChildProgram converter;
    converter.program = GetProgramFolder() + "oltrane";
    converter.folder = folder;
    converter.stdinFile = answers;
    const std::string log = platform::ChildLogPath(folder, "oltrane");
    platform::RunChildLogged(converter, log);
    std::filesystem::remove(answers, ignored);

    if (FileExists(folder + (viewsOnly ? VIEW_LAYER_FILE : ZMESH_FILE))) {
        ReloadCutResults(runFile);
        WriteGeoInputs();
    } else
        platform::ShowMessage(platform::WithChildOutput(
            "The oltrane.exe runs incorrectly,please check and run again!", log));
}

void CKORVEXDoc::ReloadCutResults(const CCutFile& runFile) {
    if (views_ != nullptr)
        views_->ResetLayoutView();
    ruler.Reset();
    results::ResultTargets targets;
    targets.projectFolder = HasProjectFile() ? GetProjectFolder() : std::string();
    targets.resultLayout = &resultLayout;
    targets.cutPlanes = &cutPlanes;
    targets.colourOf = [this](int number) { return GetLayerColor(number); };
    results::ReloadCutResults(targets, runFile, editedLayout, crossSectionLayout);
}

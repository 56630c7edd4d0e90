#include "app/document/cutfile/project_files.h"

#include "app/document/cutfile/cut_file.h"
#include "app/document/cutfile/project_paths.h"
#include "app/model/file_utils.h"
#include "app/model/string_utils.h"
#include "platform/input_file.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A .cut names its polygon text near its top: what lies beyond is never needed here.
constexpr std::size_t CUT_FILE_BOUND = 4u << 20;

std::string Canonical(const std::string& path) {
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(path, error);
    return error ? path : canonical.string();
}

// The polygon-text name a .cut gives, read as outside input; empty when it gives none.
std::string PolygonTextNamedBy(const std::string& cutPath) {
    platform::InputStream in;
    if (!platform::OpenInputFile(cutPath, in).IsOpen())
        return {};
    std::string bytes(CUT_FILE_BOUND, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    CCutFile cutFile;
    cutFile.ReadText(cutPath, &bytes);
    return cutFile.GetGdsTxtFile();
}

// What `target` (canonical) is to the project of `cutPath` whose polygon text is
// `polygonText`; empty when it is none of its files.
std::string RoleOf(const std::string& target, const std::string& cutPath,
                   const std::string& polygonText) {
    const std::string folder = GetFileFolder(cutPath);
    if (target == Canonical(cutPath))
        return "the project file";
    const std::string cutName = FileNameOf(cutPath);
    const std::string base = cutName.substr(0, cutName.rfind('.'));
    if (target == Canonical(folder + base + ".gds"))
        return "the GDSII file";
    if (target == Canonical(folder + "temp.in"))
        return "the process deck";
    if (!IsInsideProjectFolder(polygonText))
        return {};
    const std::string own = Canonical(ResolveProjectFile(folder, polygonText));
    const std::string processed =
        Canonical(ResolveProjectFile(folder, ProcessedCopyName(polygonText)));
    if (target == processed && processed != own)
        return "the processed copy of the polygon text";
    // The polygon text itself, or the one whose processed copy the .cut names.
    const std::string twin =
        Canonical(GetFileFolder(target) + ProcessedCopyName(FileNameOf(target)));
    if (target == own || twin == processed)
        return "the polygon text";
    return {};
}

bool HasCutExtension(const fs::path& path) {
    return ToLower(path.extension().string()) == ".cut";
}

} // namespace

std::vector<ProjectFileOwner> FindProjectsOwning(const std::string& path,
                                                 const KnownProject& open) {
    const std::string target = Canonical(path);
    std::vector<ProjectFileOwner> owners;
    if (!open.cutPath.empty()) {
        if (std::string role = RoleOf(target, open.cutPath, open.polygonText); !role.empty())
            owners.push_back({open.cutPath, role});
    }
    // A project's polygon text may lie in a folder below its .cut: the .cut files of the
    // file's folder and of every folder above it are asked.
    std::vector<std::string> cutFiles;
    for (fs::path folder = fs::path(target).parent_path();; folder = folder.parent_path()) {
        std::error_code error;
        for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end;
             !error && it != end; it.increment(error))
            if (HasCutExtension(it->path()))
                cutFiles.push_back(it->path().string());
        if (!folder.has_relative_path())
            break;
    }
    for (const std::string& cutPath : cutFiles)
        if (std::string role = RoleOf(target, cutPath, PolygonTextNamedBy(cutPath)); !role.empty())
            owners.push_back({cutPath, role});
    return owners;
}

std::optional<ProjectFileOwner> FindProjectOwning(const std::string& path,
                                                  const KnownProject& open) {
    std::vector<ProjectFileOwner> owners = FindProjectsOwning(path, open);
    if (owners.empty())
        return std::nullopt;
    return std::move(owners.front());
}

std::string DescribeFile(const std::string& path, const std::optional<ProjectFileOwner>& owner) {
    return owner ? path + ", " + owner->role + " of the project " + owner->project : path;
}

bool IsSameFile(const std::string& first, const std::string& second) {
    return Canonical(first) == Canonical(second);
}

/*
 * Keeps a project's old polygon text on disk before it is rewritten. An import that labels holes
 * copies a non-empty data file to a free numbered name and only then replaces it with the layout's
 * text, so a failed copy stops the rewrite. The reorganisation keeps one copy under a fixed name,
 * which its next run replaces. Both use the same whole-file copy.
 */
#include "app/document/import/polygon_text_backups.h"

#include "app/document/cutfile/project_paths.h"
#include "app/document/cutfile/whole_file.h"
#include "app/geometry/layer_map.h"
#include "app/model/file_utils.h"
#include "platform/fresh_file.h"

#include <filesystem>

namespace fs = std::filesystem;

const char* const HOLE_REWRITE_CAPTION =
    "when importing data file containing hole which is not already labeled.";

std::string HoleRewriteText(const std::string& backupName) {
    return "Warning: polygon data contain unlabeled holes. Your data file willbe modified to "
           "label the holes and your original data file will be saved to a file named " +
           backupName;
}

// Tries k = 1, 2 and so on: with backup1_a.txt present the result ends in backup2_a.txt. It is
// empty when a name could not be looked at.
std::string NextNumberedBackup(const std::string& folder, const std::string& name) {
    std::error_code error;
    for (unsigned long k = 1;; ++k) {
        std::string candidate = folder + "backup" + std::to_string(k) + "_" + name;
        // A link, dangling or not, takes its name too.
        const fs::file_status status = fs::symlink_status(candidate, error);
        // Tested before the error code, which a missing name may set as well.
        if (status.type() == fs::file_type::not_found)
            return candidate;
        if (error)
            return {};
    }
}

namespace {

// Copies `from` whole to `to` as a fresh file (replacing what stands there when `replace`,
// else only to a free name); `why` gets the reason of a failure.
bool CopyWhole(const std::string& from, const std::string& to, bool replace, std::string& why) {
    return platform::CopyToFreshFile(from, to, replace, LAYOUT_FILE_LIMIT, &why);
}

} // namespace

HoleRewrite RewriteWithHoleMarks(const std::string& importedPath, const std::string& gdsTxtFile,
                                 const CLayerMap& layout) {
    HoleRewrite result;
    std::string folder = GetFileFolder(importedPath);
    std::string file = FileNameOf(importedPath);
    // "chip.gds" with "_t.txt" gives "chip_t.txt"; a name without a dot is kept whole, as rfind
    // then gives npos.
    std::string name = file.substr(0, file.rfind('.')) + gdsTxtFile;
    if (!IsInsideProjectFolder(name) || name.find_first_of("/\\") != std::string::npos)
        return result;
    std::string dataFile = folder + name;
    std::error_code error;
    if (fs::is_regular_file(dataFile, error) && fs::file_size(dataFile, error) > 0 && !error) {
        std::string backup = NextNumberedBackup(folder, name);
        // Without replacing, a name taken since the search makes the copy fail and ends the
        // rewrite.
        if (backup.empty() || !CopyWhole(dataFile, backup, false, result.why))
            return result;
        result.backupName = FileNameOf(backup);
    }
    std::string why;
    result.written = ReplaceFile(dataFile, layout.FormatGdsText(), &why);
    if (!result.written)
        result.why = dataFile + ": " + why;
    return result;
}

// The early returns leave `why` untouched, so a caller's empty string tells "nothing to copy" from
// a failed copy.
bool BackupPolygonText(const std::string& documentPath, const std::string& gdsTxtFile,
                       std::string* why) {
    if (documentPath.empty())
        return false;
    std::string source = ResolveProjectFile(GetFileFolder(documentPath), gdsTxtFile);
    std::error_code error;
    if (source.empty() || !fs::is_regular_file(source, error))
        return false;
    std::string backup = GetFileFolder(source) + "backup_" + FileNameOf(source);
    std::string failure;
    const bool copied = CopyWhole(source, backup, true, failure);
    if (why)
        *why = failure;
    return copied;
}

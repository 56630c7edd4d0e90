#include "app/document/cutfile/multiple_cuts.h"

#include "app/document/cutfile/add_cuts.h"
#include "app/document/cutfile/multiple_cut.h"
#include "app/document/cutfile/whole_file.h"
#include "app/model/field_bounds.h"
#include "app/model/file_utils.h"
#include "app/model/program_constants.h"
#include "platform/child_log.h"
#include "platform/child_outcome.h"
#include "platform/fresh_file.h"
#include "platform/line_reader.h"
#include "platform/message_box.h"
#include "platform/process_runner.h"
#include "platform/project_folder_lock.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The answers as pelmora reads them: the range, the count, the ratio, the shift and the
// two confirmations.
std::string MeshRatioText(const CMultipleCut& entry) {
    return entry.from + " " + entry.to + "\r\n" + entry.meshCount + "\r\n" + entry.ratio + "\r\n" +
           entry.shift + "\r\n\r\n\r\n";
}

// The next line of the mesh points; false at the end, and with a message when the line
// cannot be read.
bool ReadMeshLine(platform::LineReader& lines, const std::string& path, std::string& line) {
    if (lines.Read(line))
        return true;
    if (lines.Failed())
        platform::ShowMessage(lines.FailureText(path));
    return false;
}

// The interior points of tmp1dmesh.txt when there are `expected` of them, each readable.
bool ReadMeshPoints(const std::string& path, long expected, std::vector<float>& points) {
    platform::InputStream in;
    OpenTextFile(path, in);
    platform::LineReader lines(in);
    std::string line;
    if (!in.is_open() || !ReadMeshLine(lines, path, line))
        return false;
    char* end = nullptr;
    long count = std::strtol(line.c_str(), &end, 10);
    if (end == line.c_str() || count != expected || count < 0)
        return false;
    for (long k = 0; k < count; ++k) {
        if (!ReadMeshLine(lines, path, line))
            return false;
        const char* text = line.c_str();
        float value = std::strtof(text, &end);
        if (end == text)
            return false;
        points.push_back(value);
    }
    return true;
}

} // namespace

std::string MultipleCutProblem(const CMultipleCut& entry) {
    const FieldBound count{"number of mesh points",
                           1,
                           true,
                           double(CONVERTER_PLANE_LIMIT),
                           true,
                           "each point becomes a cut plane, and the converter plans at most " +
                               std::to_string(CONVERTER_PLANE_LIMIT)};
    const std::pair<std::string, const std::string*> numbers[] = {
        {"from", &entry.from},
        {"to", &entry.to},
        {"shift of the center point", &entry.shift},
        {"ratio", &entry.ratio}};
    for (const auto& [field, text] : numbers)
        if (std::string problem = TextBoundProblem({field}, *text); !problem.empty())
            return problem;
    return TextBoundProblem(count, entry.meshCount);
}

void GenerateMultipleCuts(const std::string& projectFolder, const std::string& programFolder,
                          const CMultipleCut& entry, CAddCuts& cuts) {
    cuts.positions.clear();
    if (projectFolder.empty())
        return;
    // A count beyond the bound would have pelmora write a file no reader takes.
    if (const std::string problem = MultipleCutProblem(entry); !problem.empty()) {
        platform::ShowMessage(problem);
        return;
    }
    const std::string answers = projectFolder + "mesh_ratio.txt";
    const std::string result = projectFolder + "tmp1dmesh.txt";
    if (std::string why; !ReplaceFile(answers, MeshRatioText(entry), &why)) {
        platform::ShowMessage("Can not create file " + answers + ": " + why);
        return;
    }
    // A result left by an earlier run must never be taken for this one.
    // As a name, under the folder's lock: no console run puts its results in place meanwhile.
    std::string locked;
    {
        const platform::ProjectFolderLock lock(projectFolder,
                                               platform::FolderLocks::Kind::Exclusive);
        locked = lock.Failure();
        if (locked.empty())
            platform::RemoveName(result);
    }
    if (!locked.empty()) {
        platform::ShowMessage(locked + ". pelmora was not run.");
        return;
    }
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(result, error)))
        return;
    platform::ChildProgram pelmora{programFolder + "pelmora", {}, projectFolder, answers, {}};
    if (!platform::RunChildReported(pelmora, projectFolder,
                                    "The pelmora.exe runs incorrectly,please check and run again!"))
        return;
    long meshCount = std::atol(entry.meshCount.c_str());
    std::vector<float> points;
    if (ReadMeshPoints(result, meshCount - 1, points))
        cuts.positions = std::move(points);
}

#include "app/document/cutfile/multiple_cuts.h"

#include "app/document/cutfile/add_cuts.h"
#include "app/document/cutfile/multiple_cut.h"
#include "app/document/cutfile/whole_file.h"
#include "app/model/field_bounds.h"
#include "app/model/file_utils.h"
#include "app/model/program_constants.h"
#include "app/model/string_utils.h"
#include "platform/child_log.h"
#include "platform/fortran_real.h"
#include "platform/line_reader.h"
#include "platform/message_box.h"
#include "platform/pelmora_rules.h"
#include "platform/private_folder.h"
#include "platform/process_runner.h"
#include "platform/run_input_file.h"

#include <cfloat>
#include <cstdlib>
#include <iterator>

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

std::string MultipleCutProblem(const CMultipleCut& entry, std::string* field) {
    std::string refused;
    const std::string problem = [&]() -> std::string {
        // The ends become cut positions, which the project keeps as single-precision numbers.
        const FieldBound position{
            "",      -FLT_MAX, true,
            FLT_MAX, false,    "the project keeps a cut position as a single-precision number"};
        const std::pair<FieldBound, const std::string*> numbers[] = {
            {Named(position, "from"), &entry.from},
            {Named(position, "to"), &entry.to},
            {{"ratio"}, &entry.ratio},
            {{"shift of the center point"}, &entry.shift}};
        double read[std::size(numbers)] = {};
        for (std::size_t k = 0; k < std::size(numbers); ++k) {
            const auto& [bound, text] = numbers[k];
            refused = bound.field;
            // pelmora reads each answer as a list-directed real ("1d3" is 1000).
            if (!platform::ReadFortranReal(Trim(*text), read[k]))
                return NotANumberProblem(bound, *text);
            if (std::string problem = BoundProblem(bound, read[k]); !problem.empty())
                return problem;
        }
        const auto [from, to, ratio, shift] = read;
        for (const auto& [name, refusal] :
             {std::pair{"ratio", platform::MeshRatioRefusal(Trim(entry.ratio), ratio)},
              std::pair{"shift of the center point",
                        platform::CentreShiftRefusal(Trim(entry.shift), shift, ratio)},
              std::pair{"to", platform::MeshRangeRefusal(from, to)}}) {
            refused = name;
            if (!refusal.empty())
                return refused + ": " + refusal;
        }
        const FieldBound count{"number of mesh points",
                               1,
                               true,
                               double(CONVERTER_PLANE_LIMIT),
                               true,
                               "each point becomes a cut plane, and the converter plans at most " +
                                   std::to_string(CONVERTER_PLANE_LIMIT)};
        refused = count.field;
        return TextBoundProblem(count, entry.meshCount);
    }();
    if (field != nullptr)
        *field = problem.empty() ? std::string() : refused;
    return problem;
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
    // pelmora's answers, its mesh and its log stay out of the project folder: only the
    // positions are taken back.
    const platform::PrivateFolder scratch("pelmora");
    if (scratch.Path().empty()) {
        platform::ShowMessage("pelmora was not run: " + scratch.Error());
        return;
    }
    platform::RunInputFile answers(scratch.Path() + "mesh_ratio.txt");
    if (!answers.Place(MeshRatioText(entry))) {
        platform::ShowMessage("Can not create file " + answers.Path() + ": " + answers.Refusal());
        return;
    }
    platform::ChildProgram pelmora{programFolder + "pelmora", {}, scratch.Path()};
    pelmora.stdinDescriptor = answers.Descriptor();
    // The answer file goes, as the file placed, when the run ends (before its folder).
    if (!platform::RunChildReported(pelmora, scratch.Path(),
                                    "The pelmora.exe runs incorrectly,please check and run again!"))
        return;
    long meshCount = std::atol(entry.meshCount.c_str());
    std::vector<float> points;
    if (ReadMeshPoints(scratch.Path() + "tmp1dmesh.txt", meshCount - 1, points))
        cuts.positions = std::move(points);
}

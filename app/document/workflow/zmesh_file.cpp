/*
 * Reads the cut planes out of a zmesh.zst and produces the text of one for a changed set of
 * planes. For reading, both forms of ReadZStructure fetch the content in their own way and share
 * one parser, which appends a single cut line to the caller's set. For writing, ZMeshText either
 * edits the converter's text, dropping and renumbering planes through CPlaneRenumbering, or
 * composes a new one from the enabled segments. Nothing is written to disk here: the caller gets
 * the text back.
 */
#include "app/document/workflow/zmesh_file.h"

#include "app/document/cutfile/cut_file.h"
#include "app/document/cutfile/cut_line_set.h"
#include "app/document/cutfile/whole_file.h"
#include "app/document/workflow/plane_renumbering.h"
#include "app/model/command_base.h"
#include "app/model/string_utils.h"

#include <cctype>
#include <set>

using Zentri::Command::CCommandBase;

namespace {

const std::string Z_STRUCTURE = "z_structure";

// The lines of a text without their line ends (LF or CR LF).
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t begin = 0;
    // Blank lines inside the text are kept as empty strings, but a final line end adds none:
    // "a\r\n\r\nb\n" gives "a", "" and "b".
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        begin = end + 1;
    }
    return lines;
}

// Gives the plane number only when the value of zseg_num begins with a digit; otherwise it returns
// false and leaves `number` as it was.
bool ReadZsegNum(const std::string& text, int& number) {
    const CCommandBase statement(text, "=");
    std::string word;
    if (!statement.GetValue<std::string>(word, "zseg_num", 0) || word.empty() ||
        !std::isdigit(static_cast<unsigned char>(word[0])))
        return false;
    number = 0;
    StringToInt(word, number);
    return true;
}

std::string LoadMeshLine(int number) {
    const std::string n = std::to_string(number);
    return "load_mesh mesh_inf=f" + n + ".msh zseg_num=" + n;
}

// The file as the main program writes it when the converter left none.
std::string ComposeZMesh(const CCutLineSet& set) {
    // Planes are numbered from 1 in the order of the lines and their segments, counting only
    // enabled ones: of three segments with the second disabled, the first becomes zseg_num 1 and
    // the third zseg_num 2.
    std::vector<double> positions;
    for (const CCutLine& line : set.lines)
        for (const CCutSegment& segment : line.segments)
            if (segment.enabled)
                positions.push_back(set.PositionOf(segment));
    std::string text = "begin_zst\r\n3d_solution_method 3d_flow=yes\r\n"
                       "include file=fabrion_taper_label.txt\r\n";
    for (size_t k = 1; k <= positions.size(); ++k) {
        const std::string p = DoubleToString(positions[k - 1]);
        text += "z_structure uniform_zseg_from=" + p + " uniform_zseg_to=" + p + "&&\r\n";
        text += "zplanes=1 zseg_num=" + std::to_string(k) + "\r\n\r\n";
    }
    for (size_t t = 1; t <= positions.size(); ++t)
        text += LoadMeshLine(static_cast<int>(t)) + "\r\n";
    text += "$\r\n$Please do not modify these settings\r\n$" + std::string(35, '-') +
            "\r\noutput sol_outf=tmp.out\r\nexport_3dgeo   file=h_cvd.3dgeo\r\nend_zst\r\n";
    return text;
}

// The lines of the statement that starts at line `next`, which moves past them: the lines
// that end with "&&" and the line after the last of them.
std::vector<std::string> TakeStatement(const std::vector<std::string>& lines, size_t& next) {
    // `next` must be a valid index, as the first line is taken unchecked. A text that ends on "&&"
    // simply ends the statement there.
    std::vector<std::string> statement = {lines[next++]};
    while (EndsWith(statement.back(), "&&") && next < lines.size())
        statement.push_back(lines[next++]);
    return statement;
}

// A taper record joins segment "from_segment" with the next one. It goes when either is
// dropped, since the two are then no longer neighbours; otherwise its segment numbers,
// the surface labels too, follow the renumbering.
bool RenumberTaper(std::vector<std::string>& record, const CPlaneRenumbering& planes) {
    const auto from = FindNumberField(record.front(), "from_segment");
    // Without a from_segment there is no pair to judge, so the record stays unchanged.
    if (!from)
        return true;
    // The pair is judged by the old number, so this has to come before the field is replaced.
    if (!planes.KeepsPair(from->value))
        return false;
    ReplaceNumberField(record.front(), *from, planes.NewNumber(from->value));
    for (std::string& line : record)
        RenumberSegmentLabels(line, planes);
    return true;
}

// The converter's file with the dropped planes taken out and the rest renumbered.
std::string EditZMesh(const std::string& original, const CPlaneRenumbering& planes) {
    // The text is returned byte for byte, so mixed line ends or a missing last one survive when no
    // plane is dropped.
    if (planes.DropsNothing())
        return original;
    // One CR LF anywhere makes the whole output CR LF, and every line written gets an end, the
    // last included.
    const std::string lineEnd = original.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    const std::vector<std::string> lines = SplitLines(original);
    std::vector<std::string> out;
    // Filled in the first pass and used in the second, so that a load_mesh line is matched with
    // its entry even when it stands before it.
    std::set<int> entries; // the planes that have a z_structure entry
    for (size_t i = 0; i < lines.size();) {
        const std::string& first = lines[i];
        if (first.rfind("taper_outer_boundary", 0) == 0 ||
            first.rfind("taper_between_segments", 0) == 0) {
            std::vector<std::string> record = TakeStatement(lines, i);
            if (RenumberTaper(record, planes))
                out.insert(out.end(), record.begin(), record.end());
            continue;
        }
        if (first.rfind(Z_STRUCTURE, 0) != 0) {
            out.push_back(lines[i++]);
            continue;
        }
        // One entry: the statement's lines, and the blank line that follows it.
        std::vector<std::string> entry = TakeStatement(lines, i);
        std::string text;
        // The lines are joined for the search because zseg_num may stand on a continuation line,
        // as it does in the entries ComposeZMesh writes.
        for (const std::string& line : entry)
            text += line;
        // The blank line shares the fate of its entry, so a dropped plane leaves no extra gap
        // behind.
        if (i < lines.size() && Trim(lines[i]).empty())
            entry.push_back(lines[i++]);
        int plane = 0;
        if (ReadZsegNum(text, plane)) {
            // Noted before the dropped ones are skipped: the second pass removes a load_mesh line
            // only when its plane is listed here.
            entries.insert(plane);
            if (planes.IsDropped(plane))
                continue;
            for (std::string& line : entry)
                if (const auto field = FindNumberField(line, "zseg_num")) {
                    ReplaceNumberField(line, *field, planes.NewNumber(plane));
                    break;
                }
        }
        out.insert(out.end(), entry.begin(), entry.end());
    }
    std::string text;
    for (std::string& line : out) {
        int plane = 0;
        // A load_mesh line whose plane has no z_structure entry is kept as it stands, number
        // included.
        if (line.rfind("load_mesh", 0) == 0 && ReadZsegNum(line, plane) && entries.count(plane)) {
            if (planes.IsDropped(plane))
                continue;
            // Written anew as a whole, so that the mesh file name and zseg_num change together:
            // when plane 3 becomes 2, the line reads "load_mesh mesh_inf=f2.msh zseg_num=2".
            line = LoadMeshLine(planes.NewNumber(plane));
        }
        text += line + lineEnd;
    }
    return text;
}

// The planes of the z_structure statements of `content` (see ReadZStructure).
void TakeZStructure(const std::string& content, const CCutFile& cutFile, CCutLineSet& set) {
    set.direction = cutFile.GetCutDirection();
    set.unitFactor = cutFile.GetUnitFactor();
    CCutLine cutLine;
    cutLine.tag = CCutLine::ZMESH_TAG;
    cutLine.visible = 1;
    cutLine.blue = 255;
    std::string statement;
    bool open = false;
    for (const std::string& line : SplitLines(content)) {
        if (line.rfind(Z_STRUCTURE, 0) == 0) {
            statement = line;
            // The statement goes on, so the following lines are gathered until one comes without
            // "&&"; only then is it parsed.
            if (EndsWith(line, "&&"))
                open = true;
            continue;
        }
        // With mixed coordinates no plane is taken from the file, yet the cut line is still added,
        // without segments.
        if (!open || cutFile.HasMixCoord())
            continue;
        statement += line;
        if (EndsWith(line, "&&"))
            continue;
        if (statement.rfind(Z_STRUCTURE, 0) == 0) {
            const CCommandBase parsed(statement, "=");
            double from = 0.0, to = 0.0;
            int plane = 0;
            // All three values are needed: a statement that lacks either position or the number
            // adds no plane.
            if (EqualsNoCase(parsed.GetName(), Z_STRUCTURE) &&
                parsed.GetValue(from, "uniform_zseg_from", 0) &&
                parsed.GetValue(to, "uniform_zseg_to", 0) && parsed.GetValue(plane, "zseg_num", 0))
                cutLine.AddUniqueSegment(cutFile.MakeCutSegment(from, to, plane));
        }
        statement.clear();
        open = false;
    }
    set.lines.push_back(cutLine);
}

} // namespace

// When the file can't be opened the set is left untouched; an opened one adds a cut line even if
// it names no plane.
void ReadZStructure(const std::string& path, const CCutFile& cutFile, CCutLineSet& set) {
    bool opened = false;
    const std::string content = ReadWholeFile(path, opened);
    if (opened)
        TakeZStructure(content, cutFile, set);
}

void ReadZStructure(const platform::HeldFolder& folder, const std::string& leaf,
                    const CCutFile& cutFile, CCutLineSet& set) {
    std::string content;
    if (platform::ReadInputFile(folder, leaf, content, TEXT_FILE_LIMIT).IsOpen())
        TakeZStructure(content, cutFile, set);
}

// Only an absent text leads to a composed one: an existing but empty text is edited and stays
// empty.
std::string ZMeshText(const std::optional<std::string>& existing, const CCutLineSet& set) {
    return existing ? EditZMesh(*existing, CPlaneRenumbering::FromCutPlanes(set))
                    : ComposeZMesh(set);
}

/*
 * Moves the cut-file property sheet's data between a cut file and plain page values, and judges
 * whether those values can be stored. Loading fills the pages, the problem functions examine them
 * and report the first offending field, and saving writes them back. Saving checks nothing itself,
 * so the checks have to run before it. The remaining helpers turn list lines and position text
 * into numbers or statements and back, and track a page's changes by comparing fingerprints with a
 * baseline.
 */
#include "app/editing/cut_sheet_rules.h"

#include "app/document/cutfile/cut_file.h"
#include "app/document/cutfile/multiple_cuts.h"
#include "app/document/cutfile/number_text.h"
#include "app/document/korvex_doc.h"
#include "app/document/plane_spacing_rule.h"
#include "app/geometry/drawing_primitives.h"
#include "app/model/field_bounds.h"
#include "app/model/field_number.h"
#include "app/model/program_constants.h"
#include "app/model/string_utils.h"
#include "platform/line_words.h"

#include <charconv>
#include <cmath>
#include <sstream>

// The texts are hashed as one string in the order given, so two fingerprints of a page compare
// meaningfully only when its controls are listed in the same order both times.
std::uint32_t PageFingerprint(const std::vector<std::string>& controlTexts) {
    std::string joined;
    for (const std::string& text : controlTexts)
        joined += text;
    return Zentri::Drawing::APHash(joined);
}

// Later inputs leave the baseline alone, so a page edited and then typed back to its first state
// counts as unmodified again. The first fingerprint should therefore describe the page before the
// input changes it.
void CChangeTracker::OnUserInput(std::uint32_t fingerprint) {
    if (baselineTaken)
        return;
    baseline = fingerprint;
    baselineTaken = true;
}

// After this IsModified answers false for whatever fingerprint it gets, until the next input sets
// a new baseline.
void CChangeTracker::Reset() {
    baselineTaken = false;
    baseline = 0;
}

// Repeats the member initialisers of the struct, so a changed default has to be changed in both
// places.
void CSubstratePageValues::ResetDefaults() {
    thickness = 1.0;
    xCount = yCount = 10;
    xRatio = yRatio = 0.3;
    material = "silicon";
}

namespace {

using Zentri::Command::CCommandBase;

// Copies the statements themselves rather than the pointers, so edits on a page leave the cut file
// untouched until the pages are saved.
std::vector<CCommandBase> CopyStatements(const CCutFile::StatementList& list) {
    std::vector<CCommandBase> copies;
    for (const auto& statement : list)
        copies.push_back(*statement);
    return copies;
}

// The reverse of CopyStatements: each statement gets a new heap copy owned by the returned list,
// and the page's own list stays usable after a save.
CCutFile::StatementList OwnedCopies(const std::vector<CCommandBase>& list) {
    CCutFile::StatementList owned;
    for (const CCommandBase& statement : list)
        owned.push_back(std::make_unique<CCommandBase>(statement));
    return owned;
}

} // namespace

void LoadPagesFromProject(const CCutFile& source, CCutSheetPages& pages) {
    pages.files.drawingFile = source.GetGdsTxtFile();
    pages.files.maskFile = source.GetMaskOutFile();

    pages.addCut.direction = std::string(1, source.GetCutDirection());
    pages.addCut.addCuts = source.GetAddCuts();

    source.GetXRange(pages.area.xMin, pages.area.xMax);
    source.GetYRange(pages.area.yMin, pages.area.yMax);

    pages.others.virtualZSpace = source.GetVirtualZSpace();
    pages.others.unitFactor = source.GetUnitFactor();
    // Kept as 1 or 0 for the page; SavePagesToProject turns on the file's flag for exactly 1, so
    // another number would be stored as off.
    pages.others.taperConnect = source.GetTaperConnect() ? 1 : 0;
    pages.others.maskThickness = source.GetMaskThickness();

    CSubstratePageValues& substrate = pages.substrate;
    // Has to come before the reads below: run after them, it would overwrite what the file gave.
    // Their results are ignored, so a parameter that is absent raises no error here.
    substrate.ResetDefaults();
    const CCommandBase& statement = source.GetSubstrate();
    statement.GetValue(substrate.xCount, "hori_mesh", 0);
    statement.GetValue(substrate.yCount, "vert_mesh", 0);
    statement.GetValue(substrate.thickness, "thick", 0);
    statement.GetValue(substrate.material, "mater", 0);
    source.GetHoriMeshRatio().GetValue(substrate.xRatio, "small_size", 0);
    source.GetVertMeshRatio().GetValue(substrate.yRatio, "small_size", 0);
    // The horizontal designs belong to x and the vertical ones to y, and SavePagesToProject keeps
    // the same pairing.
    substrate.xDesigns = CopyStatements(source.GetHoriMeshDesigns());
    substrate.yDesigns = CopyStatements(source.GetVertMeshDesigns());
}

namespace {

using Field = SheetFieldProblem::Field;

const FieldBound THICKNESS_BOUND{"Thickness(um)", 0,     false,
                                 HUGE_VAL,        false, "the substrate mesh spans the thickness"};

// Bridges two conventions: the bound checks answer with a text that is empty when the value is
// fine, while the page checks answer with an optional that is empty in that case.
std::optional<SheetFieldProblem> Problem(Field field, const std::string& message) {
    if (message.empty())
        return std::nullopt;
    return SheetFieldProblem{field, message};
}

std::optional<SheetFieldProblem> PositionsProblem(Field field, const std::string& name,
                                                  const std::vector<CCommandBase>& designs) {
    const FieldBound bound{name,     -HUGE_VAL, true,
                           HUGE_VAL, false,     "the converter reads each position as a number"};
    for (const CCommandBase& statement : designs) {
        // A statement without dense_loc yields an empty word, which goes through the same bound
        // check as a typed one.
        const int index = statement.FindParameter("dense_loc");
        const std::string word = index >= 0 ? statement.GetValueTextAt(index, 0) : "";
        if (auto problem = Problem(field, TextBoundProblem(bound, word)))
            return problem;
        // Comes after the number check, because a long word can be a valid number and still lose
        // its last characters in the converter. A word of exactly the limit's length passes.
        if (word.size() > CONVERTER_WORD_LIMIT)
            return Problem(field, name + " \"" + word + "\" is longer than " +
                                      std::to_string(CONVERTER_WORD_LIMIT) +
                                      " characters: the converter would cut it.");
    }
    return std::nullopt;
}

} // namespace

std::optional<SheetFieldProblem> SubstrateProblem(const CSubstratePageValues& values) {
    // The messages are all worked out here, before the loop looks at them, and the order of the
    // entries decides which problem is reported when several fields are wrong. Thickness has two
    // entries because it must meet two separate bounds.
    const std::pair<Field, std::string> checks[] = {
        {Field::YCount,
         BoundProblem(Named(MESH_COUNT_BOUND, "y-direction meshline number"), values.yCount)},
        {Field::XCount,
         BoundProblem(Named(MESH_COUNT_BOUND, "x-direction meshline number"), values.xCount)},
        {Field::Thickness, BoundProblem(THICKNESS_BOUND, values.thickness)},
        {Field::Thickness, BoundProblem(Named(DECK_SIZE_BOUND, "Thickness(um)"), values.thickness)},
        {Field::XRatio,
         BoundProblem(Named(MESH_RATIO_BOUND, "x-direction min/max mesh spacing ratio"),
                      values.xRatio)},
        {Field::YRatio,
         BoundProblem(Named(MESH_RATIO_BOUND, "y-direction min/max mesh spacing ratio"),
                      values.yRatio)},
    };
    for (const auto& [field, message] : checks)
        if (auto problem = Problem(field, message))
            return problem;
    if (auto problem = Problem(Field::Material,
                               WordProblem("Material", values.material,
                                           "the converter reads the substrate material as one "
                                           "word")))
        return problem;
    // The position lists are examined last, x before y, so a wrong count, ratio or material is
    // reported ahead of them.
    if (auto problem = PositionsProblem(Field::XPositions, "x-position", values.xDesigns))
        return problem;
    return PositionsProblem(Field::YPositions, "y-position", values.yDesigns);
}

std::optional<SheetFieldProblem> OthersProblem(const COthersPageValues& values) {
    if (auto problem =
            Problem(Field::VirtualZSpace, BoundProblem(VIRTUAL_ZSPACE_BOUND, values.virtualZSpace)))
        return problem;
    return Problem(Field::MaskThickness,
                   BoundProblem(Named(MASK_THICKNESS_BOUND, "global mask thickness(um)"),
                                values.maskThickness));
}

std::optional<SheetFieldProblem> AddCutProblem(const CAddCutPageValues& addCut,
                                               const CAreaPageValues& area) {
    const std::string direction = Trim(addCut.direction);
    if (!direction.empty() && direction != "x" && direction != "y")
        return Problem(Field::CutDirection, "Cut direction must be x or y, not \"" +
                                                addCut.direction +
                                                "\": the converter cuts along x or along y.");
    // The count is checked even when no direction is given, since it does not depend on the axis.
    if (addCut.addCuts.positions.size() > std::size_t(CONVERTER_PLANE_LIMIT))
        return Problem(Field::AddCuts, "There are " +
                                           std::to_string(addCut.addCuts.positions.size()) +
                                           " add cuts: the converter plans at most " +
                                           std::to_string(CONVERTER_PLANE_LIMIT) + " cut planes.");
    // Without a direction there is no telling which side of the area the positions lie on, so they
    // are not compared with it here.
    if (direction.empty())
        return std::nullopt;
    for (float position : addCut.addCuts.positions)
        if (auto problem =
                Problem(Field::AddCuts, CutOutsideAreaProblem(direction[0], position, area.xMin,
                                                              area.xMax, area.yMin, area.yMax)))
            return problem;
    return std::nullopt;
}

std::optional<SheetFieldProblem>
VirtualZSpaceProblem(const CCutSheetPages& pages, char fileDirection, const CKORVEXDoc* document) {
    const std::string typed = Trim(pages.addCut.direction);
    // A typed direction takes precedence over the file's, so the spacing is judged for the cut
    // about to be stored rather than the one stored before.
    const char direction = typed.empty() ? fileDirection : typed[0];
    // Without a usable direction there is no axis to measure along, so this check reports nothing;
    // AddCutProblem is the one that complains about a wrong typed direction.
    if (direction != 'x' && direction != 'y')
        return std::nullopt;
    const CAreaPageValues& area = pages.area;
    // The converter reads the area and the unit factor back from the project file.
    const double start = AsWritten(direction == 'x' ? area.yMin : area.xMin);
    // The planes are spaced across the cut, so a cut along x uses the y range: with y from 0 to 5,
    // the start is 0 and the end is 5.
    const double end = AsWritten(direction == 'x' ? area.yMax : area.xMax);
    // Without a document there is no layout to take edges from, and the spacing is checked against
    // the area's ends with an empty position list.
    const std::vector<double> positions =
        document ? PlanePairPositions(document->editedLayout, document->cutFile.GetLayers(),
                                      direction, AsWritten(pages.others.unitFactor))
                 : std::vector<double>();
    return Problem(Field::VirtualZSpace,
                   PlaneSpacingProblem(pages.others.virtualZSpace, start, end, positions,
                                       direction == 'x' ? "y" : "x"));
}

void SavePagesToProject(const CCutSheetPages& pages, CCutFile& target, bool addCutPageMade,
                        bool hasDocument) {
    target.SetGdsTxtFile(pages.files.drawingFile);
    target.SetMaskOutFile(pages.files.maskFile);

    // A page that was not made may hold values the user has not seen, so the file keeps its own
    // direction and cuts.
    if (addCutPageMade) {
        if (!pages.addCut.direction.empty())
            target.SetCutDirection(pages.addCut.direction[0]);
        // The direction above is stored without a document as well; the cut list alone depends on
        // one.
        if (hasDocument)
            target.SetAddCuts(pages.addCut.addCuts);
    }

    target.SetXRange(pages.area.xMin, pages.area.xMax);
    target.SetYRange(pages.area.yMin, pages.area.yMax);

    target.SetVirtualZSpace(pages.others.virtualZSpace);
    target.SetTaperConnect(pages.others.taperConnect == 1);
    target.SetMaskThickness(pages.others.maskThickness);

    const CSubstratePageValues& values = pages.substrate;
    // Built from an empty statement, not from the target's current one, so a new substrate value
    // needs a line here and a matching read in LoadPagesFromProject.
    CCommandBase substrate;
    substrate.SetName("substrate");
    // Every value as given: the page refuses what the converter cannot read back (a
    // value left out would have the converter use its own default instead).
    substrate.AddIntParameter("hori_mesh", values.xCount, "=", true);
    substrate.AddIntParameter("vert_mesh", values.yCount, "=", true);
    substrate.AddRealParameter("thick", values.thickness, "=", true);
    // A blank material is the exception: its parameter is omitted instead of being written with
    // nothing after the equals sign.
    if (!values.material.empty())
        substrate.AddTextParameter("mater", values.material, "=", true);
    target.SetSubstrate(substrate);

    // Both ratio statements have the same shape and differ in name alone; a ratio of 0.3 becomes
    // the single parameter small_size=0.3.
    const auto ratioStatement = [](const char* name, double ratio) {
        CCommandBase statement;
        statement.SetName(name);
        statement.AddRealParameter("small_size", ratio, "=", true);
        return statement;
    };
    target.SetHoriMeshRatio(ratioStatement("hori_mesh_ratio", values.xRatio));
    target.SetVertMeshRatio(ratioStatement("vert_mesh_ratio", values.yRatio));

    target.SetHoriMeshDesigns(OwnedCopies(values.xDesigns));
    target.SetVertMeshDesigns(OwnedCopies(values.yDesigns));
}

std::string DensifyPositionText(const std::vector<CCommandBase>& designs) {
    std::string text;
    for (const CCommandBase& statement : designs) {
        // A statement without this parameter adds no line, so the text can have fewer lines than
        // there are statements.
        const int index = statement.FindParameter("dense_loc");
        if (index >= 0)
            text += statement.GetValueTextAt(index, 0) + "\r\n";
    }
    return text;
}

std::vector<CCommandBase> DensifyStatements(const std::string& text, const std::string& name) {
    std::vector<CCommandBase> statements;
    // The converter's separators, as in every list the window hands it, and line ends.
    for (const std::string& word :
         SplitString(text, std::string(platform::WORD_SEPARATORS) + "\r\n")) {
        CCommandBase statement;
        statement.SetName(name);
        // The word is stored as typed, without being converted to a number, so its spelling
        // survives and a bad word reaches PositionsProblem to be reported. The text "1.5\r\n2\r\n"
        // gives two statements, with 1.5 and 2.
        statement.AddParameter<std::string>("dense_loc", word, "=", true);
        statements.push_back(std::move(statement));
    }
    return statements;
}

// The x range is examined first, and just one problem is returned. With cuts along x, an x range
// of 0 to 0 is refused while a y range of 0 to 0 is accepted. A direction that is neither x nor y
// puts both ranges under the looser rule.
std::string AreaRangeProblem(const CAreaPageValues& area, char cutDirection) {
    const struct {
        const char* name;
        float min, max;
        bool alongCut;
    } ranges[] = {{"xrange", area.xMin, area.xMax, cutDirection == 'x'},
                  {"yrange", area.yMin, area.yMax, cutDirection == 'y'}};
    for (const auto& range : ranges) {
        // Written as a negation so that a NaN on either side is refused too, since comparisons
        // with NaN are false.
        if (range.alongCut && !(range.min < range.max))
            return std::string("The ") + range.name +
                   " minimum must be smaller than its maximum: the cut lines run along it.";
        if (range.min > range.max)
            return std::string("The ") + range.name + " minimum must not exceed its maximum.";
    }
    return {};
}

std::vector<std::string> AddCutListLines(const CAddCuts& cuts) {
    std::vector<std::string> lines;
    for (float position : cuts.positions) {
        std::ostringstream text;
        // A stream writes six significant digits by default, so 1.2345678 is listed as 1.23457.
        text << position;
        lines.push_back(text.str());
    }
    EnsureNewRowPrompt(lines);
    return lines;
}

void EnsureNewRowPrompt(std::vector<std::string>& lines) {
    // Looks at the last line alone, so calling it twice in a row still adds one prompt.
    if (lines.empty() || lines.back() != NEW_ROW_PROMPT)
        lines.push_back(NEW_ROW_PROMPT);
}

std::optional<float> ReadCutPosition(const std::string& text) {
    const auto number = ReadFieldNumber(text);
    if (!number)
        return std::nullopt;
    // A number beyond the float range, such as 1e39, turns infinite here and is refused by the
    // next test, although it was finite as a double.
    const auto value = static_cast<float>(*number);
    if (!std::isfinite(value))
        return std::nullopt;
    // -0 compares equal to 0, so this swaps it for a plain 0; otherwise the list would show "-0".
    return value == 0 ? 0.0f : value;
}

std::vector<float> PositionsFromListLines(const std::vector<std::string>& lines) {
    std::vector<float> positions;
    // Repeated positions are kept as they stand; the duplicate test belongs to AddCutAtPosition.
    for (const std::string& line : lines)
        if (line != NEW_ROW_PROMPT)
            if (const auto position = ReadCutPosition(line))
                positions.push_back(*position);
    return positions;
}

bool AddCutAtPosition(char direction, float x, float y, CAddCuts& cuts) {
    if (direction != 'x' && direction != 'y')
        return false;
    // A click at (3, 7) stores 7 for cuts along x and 3 for cuts along y.
    const float position = direction == 'x' ? y : x;
    if (cuts.Find(position) != cuts.positions.end())
        return false;
    // Appended at the end without sorting, so the list keeps the order in which cuts were added.
    cuts.positions.push_back(position);
    return true;
}

std::vector<float> GeneratedCutPositions(const CKORVEXDoc* document, const CMultipleCut& entry) {
    if (document == nullptr)
        return {};
    // The positions are gathered in a list of their own, so the document's add cuts are not
    // touched and the caller decides what to do with the result.
    CAddCuts generated;
    GenerateMultipleCuts(document->GetProjectFolder(), document->GetProgramFolder(), entry,
                         generated);
    return generated.positions;
}

/*
 * Turns the typed answers of a mesh block into at most one problem, the first in slot order.
 * CheckMeshBlock walks the slots, skips blank texts and hands each of the others to the bound,
 * word or densify check of its kind. Densify positions are measured against a size text of the
 * same block, so two slots are read together there. CheckDensifiedMeshPanel tests its own range
 * fields first and then runs the same walk under other field names.
 */
#include "app/editing/mesh_block_check.h"

#include "app/model/field_bounds.h"
#include "app/model/field_number.h"
#include "app/model/string_utils.h"
#include "platform/densify_list.h"

#include <cmath>
#include <tuple>
#include <vector>

namespace {

using Slot = CMeshBlock::Slot;

// What varnel2d takes for an empty size answer.
constexpr double DEFAULT_SIZE = 5.0;
// The most planes zmesh.zst holds.
constexpr int SETUP_PLANE_LIMIT = 999;

// CheckMeshBlock reads this map with at(), which throws for a missing key, so a slot added to its
// loop needs an entry here or a name from the caller.
const std::map<int, std::string> QUESTION_NAMES = {
    {Slot::MATERIAL, "Substrate material"},
    {Slot::SIZE_X, "X-size of substrate"},
    {Slot::THICKNESS, "Thickness of substrate"},
    {Slot::MESH_POINT_X, "Mesh points in x-direction"},
    {Slot::MESH_RATIO_X, "x-direction mesh spacing ratio"},
    {Slot::DENSIFY_X, "x-locations to densify mesh"},
    {Slot::MESH_POINT_Y, "Mesh points in y-direction"},
    {Slot::MESH_RATIO_Y, "y-direction mesh spacing ratio"},
    {Slot::DENSIFY_Y, "y-locations to densify mesh"},
    {Slot::ELIMINATE_DEPTH, "Depth below which to eliminate excessive mesh"},
    {Slot::ELIMINATE_TIMES, "Number of times to eliminate"},
    {Slot::SIZE_Z, "z-size of this block"},
    {Slot::MESH_PLANES_Z, "Mesh planes in z-direction"},
    {Slot::MESH_RATIO_Z, "Mesh ratio for z-mesh"},
};

// The shared bounds leave their field name empty; CheckMeshBlock fills it in through Named, with
// the name that the dialog in question shows.
const FieldBound SIZE_BOUND{"", 0, false, HUGE_VAL, false, "the program builds the mesh over it"};
const FieldBound ANY_NUMBER{"", -HUGE_VAL, true, HUGE_VAL, false, ""};
// The limits are those of a signed 32-bit integer, so a negative count passes this bound.
const FieldBound ANY_WHOLE_NUMBER{"",         -2147483648.0, true,
                                  2147483647, true,          "the program reads a 32-bit count"};
const FieldBound PLANE_COUNT_BOUND{
    "",
    2,
    true,
    double(SETUP_PLANE_LIMIT),
    true,
    "a block needs two planes, and zmesh.zst holds at most " + std::to_string(SETUP_PLANE_LIMIT)};
// The range alone does not exclude 0; CheckMeshBlock tests for that separately after this bound
// has passed.
const FieldBound Z_RATIO_BOUND{"",       -HUGE_VAL, true,
                               HUGE_VAL, false,     "the program grades the z mesh with it"};

// The size a densify text's positions must lie within: the size typed, or the default.
double SizeOf(const std::string& text) {
    // A blank size counts as 5, so with the size left blank a densify position of 6 is refused and
    // one of 4 passes.
    if (Trim(text).empty())
        return DEFAULT_SIZE;
    // A size that does not read as a number also falls back to 5 here; the size's own slot is
    // where that text gets its message.
    return ReadFieldNumber(text).value_or(DEFAULT_SIZE);
}

// Why the setup programs would not read `text` as the positions typed: the list they refuse,
// or positions outside 0 to `size`, which they drop without a word.
std::string DensifyProblem(const std::string& field, const std::string& text, double size,
                           const std::string& sizeName) {
    using Stop = platform::LineWords::Stop;
    // The list is split once, and the checks below go from the coarsest fault to the finest: a
    // split that stopped, a word that is no number, text left unread, then a position out of
    // range.
    const platform::DensifyList list = platform::ReadDensifyList(text);
    const std::string noList = field + " is no list of positions that the program reads: ";
    switch (list.split.stop) {
    case Stop::None:
        break;
    case Stop::TooManyWords:
        return noList + "it holds more than " + std::to_string(platform::DENSIFY_WORD_LIMIT) +
               " positions.";
    case Stop::TooLong:
        return noList + "a position runs past character " +
               std::to_string(platform::DENSIFY_LINE_LENGTH) + ", where its line ends.";
    case Stop::ContinuationWithoutBlank:
        return noList + "\"&&\" must follow a blank.";
    }
    if (!list.notNumber.empty())
        return noList + "\"" + list.notNumber +
               "\" is not a number (blanks, commas, \"=\" and brackets separate the "
               "positions).";
    // Here the list was split and its words are numbers, but part of the typed text was cut off,
    // so the values would differ from what the user sees in the field.
    if (list.split.shortened)
        return field +
               " holds text that the program would not read: it ends a line at \"$\" "
               "and at \" &&\", and reads " +
               std::to_string(platform::DENSIFY_LINE_LENGTH) + " characters of a line and " +
               std::to_string(platform::DENSIFY_WORD_LENGTH) + " of a position.";
    // Built on each call because the upper end is the size typed in the same block, and the
    // message has to name that size.
    const FieldBound bound{
        field,
        0,
        true,
        size,
        false,
        "the program uses only positions from 0 to the " + sizeName + " and drops the others"};
    // The first position out of range ends the check: with a size of 5, the list 1 7 9 is reported
    // for 7 only.
    for (double value : list.values)
        if (std::string problem = BoundProblem(bound, value); !problem.empty())
            return problem;
    return {};
}

} // namespace

// The caller gets the slot together with the message, so it can point to the field; a later
// problem shows up only once the earlier one is corrected.
std::optional<MeshBlockProblem> CheckMeshBlock(const CMeshBlock& block, bool planeTexts,
                                               const std::map<int, std::string>& names) {
    // A name given by the caller wins over the question's own, so the same slot can carry
    // different labels in different dialogs.
    const auto name = [&names](int slot) {
        const auto given = names.find(slot);
        return given != names.end() ? given->second : QUESTION_NAMES.at(slot);
    };
    // The loop relies on the slot numbers being consecutive and on the z mesh slots coming after
    // ELIMINATE_TIMES.
    const int last = planeTexts ? Slot::MESH_RATIO_Z : Slot::ELIMINATE_TIMES;
    for (int slot = Slot::MATERIAL; slot <= last; ++slot) {
        const std::string& text = block.texts[slot];
        if (Trim(text).empty())
            continue; // the program's default
        const std::string field = name(slot);
        std::string problem;
        switch (slot) {
        case Slot::MATERIAL:
            // The material is trimmed first, so blanks around a single word are not counted
            // against it.
            problem = WordProblem(field, Trim(text),
                                  "the geometry deck and the mesh list keep the material as one "
                                  "word");
            break;
        case Slot::SIZE_X:
        case Slot::THICKNESS:
        case Slot::SIZE_Z:
            problem = TextBoundProblem(Named(SIZE_BOUND, field), text);
            // The second bound is tried only when the first one passed; otherwise its result would
            // overwrite the message already found.
            if (problem.empty())
                problem = TextBoundProblem(Named(DECK_SIZE_BOUND, field), text);
            break;
        case Slot::MESH_POINT_X:
        case Slot::MESH_POINT_Y:
            problem = WholeTextBoundProblem(Named(MESH_COUNT_BOUND, field), text);
            break;
        case Slot::MESH_RATIO_X:
        case Slot::MESH_RATIO_Y:
            problem = TextBoundProblem(Named(MESH_RATIO_BOUND, field), text);
            break;
        case Slot::DENSIFY_X:
            problem = DensifyProblem(field, text, SizeOf(block.texts[Slot::SIZE_X]), "x-size");
            break;
        case Slot::DENSIFY_Y:
            // The y positions run through the thickness, not the x-size. This also holds for the
            // densified-mesh panel, which shows this slot as z-locations.
            problem =
                DensifyProblem(field, text, SizeOf(block.texts[Slot::THICKNESS]), "thickness");
            break;
        case Slot::ELIMINATE_DEPTH:
            problem = TextBoundProblem(Named(ANY_NUMBER, field), text);
            break;
        case Slot::ELIMINATE_TIMES:
            problem = WholeTextBoundProblem(Named(ANY_WHOLE_NUMBER, field), text);
            break;
        case Slot::MESH_PLANES_Z:
            problem = WholeTextBoundProblem(Named(PLANE_COUNT_BOUND, field), text);
            break;
        case Slot::MESH_RATIO_Z:
            problem = TextBoundProblem(Named(Z_RATIO_BOUND, field), text);
            // ReadFieldNumber gives an optional, and an empty optional never equals 0.0, so this
            // catches only texts that do read as zero, such as 0 or 0.0.
            if (problem.empty() && ReadFieldNumber(text) == 0.0)
                problem = field + " must not be 0: the program grades the z mesh with it.";
            break;
        }
        if (!problem.empty())
            return MeshBlockProblem{slot, field, problem};
    }
    return std::nullopt;
}

std::optional<MeshBlockProblem>
CheckDensifiedMeshPanel(const std::string& from, const std::string& to, const CMeshBlock& block) {
    // FROM_FIELD and TO_FIELD are negative, so they cannot be confused with a slot that indexes
    // the block's texts. Unlike those texts, a blank from or to is not skipped but goes to the
    // bound check.
    for (const auto& [slot, field, text] :
         {std::tuple{FROM_FIELD, "from", &from}, std::tuple{TO_FIELD, "to", &to}})
        if (std::string problem = TextBoundProblem({field}, *text); !problem.empty())
            return MeshBlockProblem{slot, field, problem};
    // The panel has no z mesh, so the plane texts stay out of the check; slots missing from this
    // map keep their question's name.
    return CheckMeshBlock(block, false,
                          {{Slot::MESH_POINT_X, "Mesh points"},
                           {Slot::MESH_RATIO_X, "Mininum_over_maximum mesh spacing ratio"},
                           {Slot::DENSIFY_Y, "z-locations to densify mesh"}});
}

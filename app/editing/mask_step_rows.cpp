/*
 * Converts between the steps of a mask layer record and the text rows of an editing grid, and
 * checks such rows before they are kept. A purpose number selects the step kind and the column
 * layout: 1 has material, depth and angle; 2 has material, filling material, depth, angle, dopant
 * and concentration. MaskStepRows and AddMaskStepRow must agree on these column positions, as must
 * the column lists in StepRowsProblem and the choices from StepGridCombos. AddMaskStepRow does no
 * checking of its own, so StepRowsProblem has to be asked first.
 */
#include "app/editing/mask_step_rows.h"

#include "app/document/cutfile/number_text.h"
#include "app/model/command_base.h"
#include "app/model/field_bounds.h"
#include "app/model/field_number.h"
#include "app/model/step_tables.h"
#include "app/model/string_utils.h"

#include <limits>

namespace {

// A step without an action gives an empty string, which shows as a blank cell.
std::string ControlValue(const CMaskLayerStep& step, const char* key) {
    std::string value;
    if (step.action)
        step.action->GetValue<std::string>(value, key, 0);
    return value;
}

} // namespace

// Returns one list of choices per grid column; a column whose list stays empty has no choices to
// offer. A purpose outside STEP_PURPOSES gives no columns at all, while purpose 0 gives its
// columns with every list empty.
std::vector<std::vector<std::string>> StepGridCombos(int purpose,
                                                     const std::vector<std::string>& materials,
                                                     const std::vector<std::string>& dopants) {
    if (purpose < 0 || purpose >= int(STEP_PURPOSES.size()))
        return {};
    const auto columns = static_cast<std::size_t>(STEP_COLUMN_TITLE_COUNTS[std::size_t(purpose)]);
    std::vector<std::vector<std::string>> combos(columns);
    // The leading empty entry lets a cell be set back to blank.
    std::vector<std::string> etched = {"", "any", "air"};
    etched.insert(etched.end(), materials.begin(), materials.end());
    if (purpose >= 1)
        combos[0] = etched;
    // Indexing up to combos[4] relies on the title count for purpose 2 being at least 5.
    if (purpose == 2) {
        combos[1] = etched;
        for (int contact = 1; contact <= 9; ++contact)
            combos[1].push_back("contact_" + std::to_string(contact));
        combos[4] = dopants;
    }
    return combos;
}

std::vector<StepRow> MaskStepRows(const CMaskLayer& record, int purpose) {
    std::vector<StepRow> rows;
    if (purpose != 1 && purpose != 2)
        return rows;
    const std::string& kind = STEP_PURPOSES[std::size_t(purpose)];
    for (const auto& step : record.steps) {
        // Skipped steps leave no gap, so a row's index is not the index of its step in the record.
        if (!step->statement || !EqualsNoCase(step->GetName(), kind))
            continue;
        const auto& statement = *step->statement;
        if (purpose == 1)
            rows.push_back({statement.GetParameterNameAt(0), ControlValue(*step, "depth"),
                            ControlValue(*step, "angle")});
        else
            rows.push_back({statement.GetParameterNameAt(0), statement.GetValueTextAt(0, 0),
                            ControlValue(*step, "depth"), ControlValue(*step, "angle"),
                            ControlValue(*step, "dopant"), ControlValue(*step, "conc")});
    }
    return rows;
}

// Appends one step built from the row. A row with a blank first cell adds nothing, and cells
// beyond the end of a short row count as empty.
void AddMaskStepRow(CMaskLayer& record, int purpose, const StepRow& row) {
    if (purpose != 1 && purpose != 2)
        return;
    auto cell = [&row](std::size_t column) {
        return column < row.size() ? Trim(row[column]) : std::string();
    };
    if (cell(0).empty())
        return;
    const std::string& kind = STEP_PURPOSES[std::size_t(purpose)];
    // The angle is passed before the depth, the reverse of the grid order: for purpose 1 the row
    // {"Si", "0.5", "90"} passes "90" and then "0.5".
    if (purpose == 1)
        record.AddActionStep(kind, cell(0), "", cell(2), cell(1), "", "");
    else
        record.AddActionStep(kind, cell(0), cell(1), cell(3), cell(2), cell(4), cell(5));
}

namespace {

// Wholly blank rows pass. A first row of {"", "", "0.5"} has a filled cell but no material, so it
// is reported as Row 1.
std::string IncompleteRowProblem(const std::vector<StepRow>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const StepRow& row = rows[i];
        auto filled = [&row](std::size_t column) {
            return column < row.size() && !Trim(row[column]).empty();
        };
        bool anyCell = false;
        for (std::size_t column = 0; column < row.size(); ++column)
            anyCell = anyCell || filled(column);
        if (anyCell && (!filled(0) || !filled(1)))
            return "Row " + std::to_string(i + 1) +
                   " changes a material: it needs both the "
                   "material and the filling material.";
    }
    return {};
}

} // namespace

// Returns the first problem found, or an empty string when the rows can be kept.
std::string StepRowsProblem(int purpose, const std::vector<StepRow>& rows) {
    if (purpose != 1 && purpose != 2)
        return {};
    // This has to run before the loop below, which skips rows with a blank first cell and would
    // miss a depth entered without a material.
    if (purpose == 2)
        if (std::string problem = IncompleteRowProblem(rows); !problem.empty())
            return problem;
    // The columns by purpose that the converter reads as numbers, and as single words.
    const std::vector<std::size_t> numberColumns =
        purpose == 1 ? std::vector<std::size_t>{1, 2} : std::vector<std::size_t>{2, 3, 5};
    const std::vector<std::size_t> wordColumns =
        purpose == 1 ? std::vector<std::size_t>{0} : std::vector<std::size_t>{0, 1, 4};
    const auto& titles = STEP_COLUMN_TITLE_ROWS[std::size_t(purpose)];
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const StepRow& row = rows[index];
        // AddMaskStepRow drops the same rows, so their other cells are not checked.
        if (row.empty() || Trim(row[0]).empty())
            continue;
        const std::string at = "row " + std::to_string(index + 1) + " ";
        for (std::size_t column : numberColumns) {
            if (column >= row.size() || Trim(row[column]).empty())
                continue;
            const std::string field = at + Trim(titles[column]);
            const std::optional<double> value = ReadFieldNumber(row[column]);
            if (!value)
                return FieldMessage("Please enter a number.", field);
            // The depth and the angle go to the cut file as single-precision numbers of six
            // significant digits, as the fields beside the table keep theirs.
            if (column == numberColumns[0] || column == numberColumns[1]) {
                const FieldBound kept{
                    field, -std::numeric_limits<float>::max(),
                    true,  std::numeric_limits<float>::max(),
                    false, "the project file keeps it as a single-precision number"};
                if (std::string problem = BoundProblem(kept, *value); !problem.empty())
                    return problem;
                if (std::string problem = KeptNumberProblem(row[column]); !problem.empty())
                    return FieldMessage(problem, field);
            }
        }
        for (std::size_t column : wordColumns) {
            const std::string word = column < row.size() ? Trim(row[column]) : std::string();
            if (word.empty())
                continue;
            if (std::string problem = WordProblem(at + Trim(titles[column]), word,
                                                  "the converter reads it as one word");
                !problem.empty())
                return problem;
        }
    }
    return {};
}

// The rows of a mask layer's step grid: one etch or change_material step a row, by
// layer purpose (0 "general", 1 "etch", 2 "change_material"). Shared by the process-step
// pane and the "Layer properties" page.
#pragma once

#include "app/document/cutfile/mask_layer.h"

#include <string>
#include <vector>

// The purposes of a mask layer, by index.
inline const std::vector<std::string> STEP_PURPOSES = {"general", "etch", "change_material"};

using StepRow = std::vector<std::string>;

// The drop-down items of each column of the grid of a purpose (none for a plain column):
// the etch materials ("", "any", "air", then `materials`), the filling materials (those
// and "contact_1" to "contact_9") and `dopants`.
std::vector<std::vector<std::string>> StepGridCombos(int purpose,
                                                     const std::vector<std::string>& materials,
                                                     const std::vector<std::string>& dopants);

// The rows of the steps of `record` whose statement is the purpose's kind, in order
// (purpose 0: none).
std::vector<StepRow> MaskStepRows(const CMaskLayer& record, int purpose);

// Appends the step of one row (purpose 1: material, depth, angle; purpose 2: material,
// filling material, depth, angle, dopant, concentration), each cell trimmed. A row whose
// first cell is empty, and every row of purpose 0, adds nothing.
void AddMaskStepRow(CMaskLayer& record, int purpose, const StepRow& row);

// The message for the first row the cut file could not keep as given, empty when there is
// none: a change_material row (purpose 2) that is not empty and lacks its material or its
// filling material (it would reach the cut file as a pair without a word), then, in a row
// with a material, a number column (depth, angle, concentration) that holds text but no
// number, a depth or angle the cut file would not keep as typed (six significant digits
// of a single-precision number: the kept value is proposed), or a material, filling material or
// dopant that is no single word (the converter would read it as other words). Rows count from 1;
// the message names the row and column.
std::string StepRowsProblem(int purpose, const std::vector<StepRow>& rows);

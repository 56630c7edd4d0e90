// The "Fabrion command" page without its window: the statement list it edits (a layer's
// own 3D process steps or the steps before layer 1), the text each statement shows, the
// statements its five template grids and "Other command" add, and the preview of the
// project's process deck.
#pragma once

#include "app/model/input_3d.h"

#include <string>
#include <vector>

class CKORVEXDoc;

// Which template grid an "Add" button reads.
enum class StepTemplateKind { Deposit, Implant, Diffuse, Etch, InterfaceLabel };

// The statement grid shows at least this many rows, more when the list is longer.
inline constexpr int STATEMENT_GRID_ROWS = 200;
// "Input Preview" shows at most this many bytes of temp.in.
inline constexpr int INPUT_PREVIEW_BYTES = 2047;

// The list the page edits: the layer's own steps (`perLayer`; empty when the layout
// lacks the layer) or the project's steps before layer 1, which first receive the four
// default statements when they are empty.
Zentri::Command::C3DInputList LoadProcessSteps(CKORVEXDoc& document, int layer, bool perLayer);

// Stores the list as the layer's steps (false, nothing stored, when the layout lacks the
// layer) or as the steps before layer 1.
bool CommitProcessSteps(CKORVEXDoc& document, int layer, bool perLayer,
                        const Zentri::Command::C3DInputList& list);

// The OK of the modeless window: stores the list as CommitProcessSteps does and, when that
// changed the project, marks it modified with one undo step. False when nothing was stored:
// the layer no longer exists, which the user is told.
bool CommitProcessStepsAsEdit(CKORVEXDoc& document, int layer, bool perLayer,
                              const Zentri::Command::C3DInputList& list);

// The OK of the modeless window opened when the list showed `loadedRows`: the grid's rows
// laid onto the list stored now (which the layer sheet or Undo may have changed meanwhile),
// so that what was confirmed elsewhere stays. The rows as they are when the layer is gone.
std::vector<std::string> MergeWithStoredSteps(CKORVEXDoc& document, int layer, bool perLayer,
                                              const std::vector<std::string>& loadedRows,
                                              std::vector<std::string> rows);

// The text a statement shows in the grid: its unwrapped text without the first "dopant=".
std::string ShownStepText(Zentri::Command::C3DInput& step);
// Every statement's shown text, one a row.
std::vector<std::string> ShownStepTexts(const Zentri::Command::C3DInputList& list);
// Every statement's shown text followed by CR LF.
std::string JoinedStepText(const Zentri::Command::C3DInputList& list);

// The list the grid's rows give: rows after the last non-empty one are dropped, every
// other row (an empty one too) becomes a statement read from its text.
void ReadStepsFromRows(const std::vector<std::string>& rows, int flag,
                       Zentri::Command::C3DInputList& list);

// The statement a template grid's row gives from its titles (row 0) and values (row 1);
// null when either has not the grid's column count.
Zentri::Command::C3DInput* BuildTemplateStep(StepTemplateKind kind,
                                             const std::vector<std::string>& titles,
                                             const std::vector<std::string>& values);

// The first INPUT_PREVIEW_BYTES bytes of temp.in in the project folder, up to the first
// NUL; empty when there is no such file. Never creates the file.
std::string ReadInputPreview(const CKORVEXDoc& document);

// The rows after swapping row `row` with the one above (`up`) or below; false, nothing
// moved, when there is no such row.
bool MoveStepRow(std::vector<std::string>& rows, int row, bool up);

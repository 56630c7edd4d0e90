/*
 * Carries process steps between the document, statement lists and the text rows of a grid. Edited
 * rows can be merged with the list stored at that moment, read into a list of statements and
 * committed, with a change recorded only if the stored form differs. The perLayer flag must be the
 * same in each of these calls, because it chooses between one layer's steps and the project's
 * list.
 */
#include "app/editing/process_input_rules.h"

#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/editing/row_merge.h"
#include "platform/input_file.h"
#include "platform/message_box.h"

#include <fstream>

using namespace Zentri::Command;

namespace {

// A column title up to its first "(": "thick(um)" gives "thick".
std::string TitleWord(const std::string& title) {
    // A title without "(" is kept whole, because find then returns npos and substr takes
    // everything.
    return title.substr(0, title.find('('));
}

// The column count of each template grid.
std::size_t TemplateColumns(StepTemplateKind kind) {
    switch (kind) {
    case StepTemplateKind::Deposit:
        return 6;
    case StepTemplateKind::Implant:
        return 4;
    case StepTemplateKind::Diffuse:
        return 3;
    case StepTemplateKind::Etch:
        return 2;
    case StepTemplateKind::InterfaceLabel:
        return 5;
    }
    return 0;
}

} // namespace

C3DInputList LoadProcessSteps(CKORVEXDoc& document, int layer, bool perLayer) {
    if (perLayer) {
        const auto found = document.editedLayout.layers.find(layer);
        return found == document.editedLayout.layers.end() ? C3DInputList() : found->second.steps;
    }
    // The defaults are added to the document's own list and not just to the returned one, so they
    // remain there even if the page commits nothing.
    if (document.steps.steps.empty())
        AddDefault3DInputs(document.steps);
    return document.steps;
}

bool CommitProcessSteps(CKORVEXDoc& document, int layer, bool perLayer, const C3DInputList& list) {
    if (!perLayer) {
        document.steps = list;
        return true;
    }
    const auto found = document.editedLayout.layers.find(layer);
    if (found == document.editedLayout.layers.end())
        return false;
    found->second.steps = list;
    return true;
}

namespace {

// What a project file keeps of a list: each statement's text and the list's flag.
std::pair<std::vector<std::string>, int> StoredForm(const C3DInputList& list) {
    std::vector<std::string> texts;
    // A null entry counts as an empty text, which keeps the positions of the others when two lists
    // are compared.
    for (C3DInput* step : list.steps)
        texts.push_back(step != nullptr ? step->Format(false) : std::string());
    return {texts, list.beforeMaskStep};
}

} // namespace

bool CommitProcessStepsAsEdit(CKORVEXDoc& document, int layer, bool perLayer,
                              const C3DInputList& list) {
    const C3DInputList* held = &document.steps;
    if (perLayer) {
        const auto found = document.editedLayout.layers.find(layer);
        held = found == document.editedLayout.layers.end() ? nullptr : &found->second.steps;
    }
    // Must be worked out before the commit, which overwrites the held list. The comparison uses
    // texts and the flag, so separate step objects with equal content count as unchanged.
    const bool changed = held != nullptr && StoredForm(*held) != StoredForm(list);
    if (!CommitProcessSteps(document, layer, perLayer, list)) {
        platform::ShowMessage("Layer " + std::to_string(layer) +
                              " no longer exists: its process steps were not stored.");
        return false;
    }
    // Confirming an unchanged list adds no undo step.
    if (changed)
        document.RecordChange();
    return true;
}

std::string ShownStepText(C3DInput& step) {
    std::string text = step.Format(false);
    // Removes the 7 characters of the keyword and leaves its value, so "dopant=boron" shows as
    // "boron". A later occurrence stays.
    if (const auto dopant = text.find("dopant="); dopant != std::string::npos)
        text.erase(dopant, 7);
    return text;
}

std::vector<std::string> ShownStepTexts(const C3DInputList& list) {
    std::vector<std::string> texts;
    for (C3DInput* step : list.steps)
        texts.push_back(step ? ShownStepText(*step) : std::string());
    return texts;
}

std::vector<std::string> MergeWithStoredSteps(CKORVEXDoc& document, int layer, bool perLayer,
                                              const std::vector<std::string>& loadedRows,
                                              std::vector<std::string> rows) {
    // Empty rows at the end are the unused part of the grid. They go first, so that the merge does
    // not take them for added statements.
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
    const C3DInputList* held = &document.steps;
    if (perLayer) {
        const auto found = document.editedLayout.layers.find(layer);
        if (found == document.editedLayout.layers.end())
            return rows;
        held = &found->second.steps;
    }
    // The loaded rows are the common starting point of both sides. The stored steps are passed as
    // shown texts, since raw texts would differ from the rows wherever "dopant=" is hidden.
    return MergeEditedRows(loadedRows, rows, ShownStepTexts(*held));
}

std::string JoinedStepText(const C3DInputList& list) {
    std::string joined;
    for (C3DInput* step : list.steps)
        joined += (step ? ShownStepText(*step) : std::string()) + "\r\n";
    return joined;
}

void ReadStepsFromRows(const std::vector<std::string>& rows, int flag, C3DInputList& list) {
    list.Clear();
    // Only the empty tail is cut: the rows "a", "", "b", "", "" give three statements, the middle
    // one empty.
    std::size_t count = rows.size();
    while (count > 0 && rows[count - 1].empty())
        --count;
    for (std::size_t row = 0; row < count; ++row) {
        // Every row becomes the general statement type, whatever command its text holds.
        auto* step = new C3DInputOther;
        step->Parse(rows[row]);
        list.steps.push_back(step);
    }
    list.beforeMaskStep = flag;
}

C3DInput* BuildTemplateStep(StepTemplateKind kind, const std::vector<std::string>& titles,
                            const std::vector<std::string>& values) {
    // The count includes column 0, which no branch reads: the statement's name is fixed by its
    // kind. Once both sizes match, the fixed indexes below stay in range.
    const std::size_t columns = TemplateColumns(kind);
    if (titles.size() != columns || values.size() != columns)
        return nullptr;
    std::vector<std::string> names;
    for (const std::string& title : titles)
        names.push_back(TitleWord(title));
    C3DInput* step = nullptr;
    switch (kind) {
    case StepTemplateKind::Deposit:
        step = new C3DInputDeposit;
        step->SetName("deposit");
        step->AddTextParameter(names[1], values[1], "", false);
        for (std::size_t column = 2; column < 6; ++column)
            step->AddTextParameter(names[column], values[column], "=", true);
        break;
    case StepTemplateKind::Implant:
        step = new C3DInputImplant;
        step->SetName("implant");
        step->AddTextParameter(names[1], values[1], "", false);
        step->AddTextParameter(names[2], values[2], "=", true);
        step->AddTextParameter(names[3], values[3], "=", true);
        break;
    case StepTemplateKind::Diffuse:
        step = new C3DInputDiffuse;
        step->SetName("diffuse");
        step->AddTextParameter(names[1], values[1], "=", true);
        step->AddTextParameter(names[2], values[2], "=", true);
        break;
    case StepTemplateKind::Etch:
        step = new C3DInputEtch;
        step->SetName("etch");
        step->AddTextParameter(names[1], values[1], "", false);
        step->AddTextParameter("all", "all", "", false);
        break;
    case StepTemplateKind::InterfaceLabel:
        step = new C3DInputInterfaceLabel;
        step->SetName("interface_label");
        // Here the entered values supply both the name and the value of the first parameter, and
        // the titles serve only for the column check.
        step->AddTextParameter(values[1], values[2], "/", true);
        step->AddTextParameter("ref", values[3], "=", true);
        step->AddTextParameter("label", values[4], "=", true);
        break;
    }
    // The step was allocated with new and is handed to the caller, who has to keep or delete it.
    return step;
}

std::string ReadInputPreview(const CKORVEXDoc& document) {
    const std::string folder = document.GetProjectFolder();
    // Without a folder the name alone would be opened relative to the current directory.
    if (folder.empty())
        return {};
    platform::InputStream file;
    if (!platform::OpenInputFile(folder + TEMP_DECK_NAME, file).IsOpen())
        return {};
    std::string text(INPUT_PREVIEW_BYTES, '\0');
    file.read(text.data(), INPUT_PREVIEW_BYTES);
    // A file shorter than the buffer ends the read early, and gcount tells how much arrived: 300
    // bytes leave a text of 300, without the zero padding.
    text.resize(std::size_t(file.gcount()));
    if (const auto nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    return text;
}

bool MoveStepRow(std::vector<std::string>& rows, int row, bool up) {
    // Moving row 0 up gives -1, and moving the last row down gives the row count. Both are refused
    // below before anything is swapped.
    const int other = up ? row - 1 : row + 1;
    if (row < 0 || row >= int(rows.size()) || other < 0 || other >= int(rows.size()))
        return false;
    std::swap(rows[std::size_t(row)], rows[std::size_t(other)]);
    return true;
}

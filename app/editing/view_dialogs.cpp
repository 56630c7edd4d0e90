/*
 * Runs the steps that bring up the cut-file sheet and links a refused setting to the page where it
 * is corrected. Both show functions refuse a project without a file before they touch the view or
 * the sheet, then reset the view's tool, load and show. ShowCutFileSettingPage builds on the first
 * of them and goes on only when it succeeded.
 */
#include "app/editing/view_dialogs.h"

#include "app/document/korvex_doc.h"
#include "platform/message_box.h"

namespace {

bool HasSavedProject(const CKORVEXDoc& document) {
    if (document.HasProjectFile())
        return true;
    platform::ShowMessage("Please save the project first!");
    return false;
}

// Showing or hiding the sheet ends the view's area and add-cut tools: from then on a drag
// sets the area or adds a cut only while the sheet's mouse option is ticked.
void ReturnViewToSelection(CKORVEXDoc& document) {
    // A document may have no views attached; there is then no tool to end.
    if (IDocumentViews* views = document.GetViews())
        views->ReturnLayoutViewToSelection();
}

} // namespace

int SheetPageOf(CutFileSetting setting) {
    switch (setting) {
    case CutFileSetting::AddCuts:
        return ICutFileSheet::PAGE_ADD_CUT;
    case CutFileSetting::Area:
        return ICutFileSheet::PAGE_SIMULATION_AREA;
    case CutFileSetting::Others:
        return ICutFileSheet::PAGE_OTHERS;
    case CutFileSetting::Substrate:
        return ICutFileSheet::PAGE_SUBSTRATE;
    }
    return ICutFileSheet::PAGE_OTHERS;
}

std::optional<std::string> UncorrectedSettingRefusal(const CKORVEXDoc& document,
                                                     CutFileSetting setting) {
    const auto problem = document.ConversionValueProblemOf();
    // A problem with a different setting does not hold the sheet open.
    if (!problem || problem->setting != setting)
        return std::nullopt;
    return problem->message +
           "\n\nPlease change the value: the cut file properties stay open until the converter "
           "can take it (Cancel leaves it as it is).";
}

bool ShowCutFileProperties(CKORVEXDoc& document, ICutFileSheet& sheet, bool show) {
    if (!HasSavedProject(document))
        return false;
    ReturnViewToSelection(document);
    // A sheet that has a window keeps its own copy, so values edited there survive being hidden
    // and shown again.
    if (!sheet.HasWindow())
        sheet.Load(document.cutFile);
    sheet.Show(show);
    return true;
}

bool ShowCutFilePropertiesFor(CKORVEXDoc& document, ICutFileSheet& sheet, const CCutFile& cutFile,
                              bool show) {
    if (!HasSavedProject(document))
        return false;
    ReturnViewToSelection(document);
    // Loads even when the window exists, replacing whatever the sheet held.
    sheet.Load(cutFile);
    sheet.Show(show);
    return true;
}

void ShowCutFileSettingPage(CKORVEXDoc& document, ICutFileSheet& sheet, CutFileSetting setting) {
    if (!ShowCutFileProperties(document, sheet, true))
        return;
    // The page is chosen before UpdateModified, which works on the active page's controls.
    sheet.SetActivePage(SheetPageOf(setting));
    sheet.UpdateModified();
    sheet.CorrectSetting(setting);
}

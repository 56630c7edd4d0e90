/*
 * Opens the cut-file sheet for a document with a project file; without one, both entry points show
 * a message and return false, leaving the sheet as it was.
 */
#include "app/views/view_dialogs.h"

#include "app/document/korvex_doc.h"
#include "platform/message_box.h"

namespace {

bool HasSavedProject(const CKORVEXDoc& document) {
    if (document.HasProjectFile())
        return true;
    platform::ShowMessage("Please save the project first!");
    return false;
}

} // namespace

bool ShowCutFileProperties(CKORVEXDoc& document, ICutFileSheet& sheet, bool show) {
    if (!HasSavedProject(document))
        return false;
    // An open sheet keeps what it holds, whereas ShowCutFilePropertiesFor loads it anew on every
    // call.
    if (!sheet.HasWindow())
        sheet.Load(document.cutFile);
    sheet.Show(show);
    return true;
}

bool ShowCutFilePropertiesFor(CKORVEXDoc& document, ICutFileSheet& sheet, const CCutFile& cutFile,
                              bool show) {
    if (!HasSavedProject(document))
        return false;
    sheet.Load(cutFile);
    sheet.Show(show);
    return true;
}

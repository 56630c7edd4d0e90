#include "app/views/view_dialogs.h"

#include "app/document/korvex_doc.h"
#include "platform/message_box.h"

void ApplyLayerSheet(CKORVEXDoc& document, const LayerSheetRequest& request, int layer) {
    if (layer < 1)
        return;
    auto found = document.editedLayout.layers.find(layer);
    if (found == document.editedLayout.layers.end()) {
        CLayoutLayer created;
        created.SetLayerNumber(layer);
        created.SetColor(document.GetLayerColor(layer));
        found = document.editedLayout.layers.emplace(layer, std::move(created)).first;
        CMaskLayer entry;
        entry.layerNumber = layer;
        entry.used = true;
        document.cutFile.AddOrUpdateLayer(entry, false);
    }
    if (request.kind == LayerSheetRequest::DrawnPolygon && request.polygon.size() >= 3) {
        if (found->second.polygons.empty())
            found->second.SetColor(document.GetLayerColor(layer));
        found->second.AddPolygon(request.polygon);
    }
    document.SetModifiedFlag();
    document.SaveUndoSnapshot();
}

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

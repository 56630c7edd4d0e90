#include "app/dialogs/layer_general.h"

#include "app/dialogs/layer_properties_page.h"
#include "app/dialogs/polygon_properties_page.h"
#include "app/dialogs/process_input_dialog.h"
#include "app/document/korvex_doc.h"

namespace {

// The layer page's opening kind: a drawn polygon counts as a layer without one.
int OpeningKind(LayerSheetRequest::Kind kind) {
    return kind == LayerSheetRequest::DrawnPolygon ? 0 : int(kind);
}

CProPagePolygonProperties* MakePolygonPage(CKORVEXDoc& document, const LayerSheetRequest& request) {
    switch (request.kind) {
    case LayerSheetRequest::ExistingLayer:
        return new CProPagePolygonProperties(document, request.layer, request.polygonIndex);
    case LayerSheetRequest::DrawnPolygon:
        return new CProPagePolygonProperties(document, request.polygon, request.layer);
    default:
        return new CProPagePolygonProperties(document, CPolyline(), request.layer);
    }
}

} // namespace

CLayerGeneral::CLayerGeneral(CKORVEXDoc& document, const LayerSheetRequest& request,
                             QWidget* parent)
    : CPropertySheet(QString::fromStdString(request.title), parent, false), document(document),
      layerPage(new CDlgLayerProperties(document, OpeningKind(request.kind), request.layer,
                                        request.polygonIndex)),
      polygonPage(MakePolygonPage(document, request)),
      layerStatementPage(new CDlg3DInputs(document, CDlg3DInputs::CAPTION_LAYER)),
      layerNumber(request.layer), startPage(request.page) {
    setObjectName("layerGeneral");
    layerStatementPage->SetPerLayer(1);
    if (request.layer == 1) {
        beforeLayer1Page = new CDlg3DInputs(document, CDlg3DInputs::CAPTION_BEFORE_LAYER1);
        beforeLayer1Page->SetPerLayer(0);
    }
    // What every opener does before showing the sheet.
    layerPage->SetLayerNumber(layerNumber);
    layerStatementPage->SetLayerNumber(layerNumber);
    layerPage->SetPolyline(request.polygon);
    connect(polygonPage, &CProPagePolygonProperties::layerNumberChanged, this, [this](int layer) {
        layerNumber = layer;
        layerPage->FollowLayerNumber(layer);
    });

    AddPage(polygonPage);
    AddPage(layerPage);
    if (beforeLayer1Page)
        AddPage(beforeLayer1Page);
    AddPage(layerStatementPage);
    resize(720, 760);
}

PolygonRef CLayerGeneral::GetStoredPolygon() const {
    return {polygonPage->Properties().GetStoredLayer(), polygonPage->Properties().GetStoredIndex()};
}

void CLayerGeneral::showEvent(QShowEvent* event) {
    CPropertySheet::showEvent(event);
    if (initialised)
        return;
    initialised = true;
    // The polygon and layer pages (and the steps before layer 1) are made whatever page
    // the sheet opens on, so OK always applies them.
    const int shown = startPage >= 0 && startPage < GetPageCount() ? startPage : 0;
    if (beforeLayer1Page)
        SetActivePage(beforeLayer1Page);
    SetActivePage(layerPage);
    SetActivePage(polygonPage);
    SetActivePage(shown);
}

void CLayerGeneral::OnOK() {
    // A page whose fields do not read keeps the sheet open, and no page is applied.
    for (int index = 0; index < GetPageCount(); ++index) {
        CMyPropertyPage* page = GetPage(index);
        if (!page || !page->IsMade())
            continue;
        const bool valid = page == polygonPage ? polygonPage->Validate() : page->UpdateData(true);
        if (!valid) {
            SetActivePage(page);
            return;
        }
    }
    // The layer page stores its record for the layer the polygon page names.
    layerNumber = polygonPage->GetLayerNumber();
    layerPage->SetLayerNumber(layerNumber);
    for (int index = 0; index < GetPageCount(); ++index)
        if (CMyPropertyPage* page = GetPage(index); page && page->IsMade())
            page->OnApply();
    // The polygon, the layer's record and its process steps are one undo step.
    document.RecordChange();
    document.RefreshLayerList();
    QDialog::accept();
}

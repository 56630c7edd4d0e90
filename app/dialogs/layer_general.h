// The "Layer property" sheet: one polygon of the layout with the mask layer it belongs to.
// Its pages, in this order: "Polygon properties", "Layer properties", for layer 1
// "Fabrion command(Before layer1)", and "Fabrion command". OK applies the pages that were
// made, in page order (the polygon page creates a new layout layer before the layer page
// colours it and stores its cut-file record with one undo step), then marks the document
// modified and refreshes the layer list.
#pragma once

#include "app/dialogs/property_sheet.h"
#include "app/editing/view_dialogs.h"

class CDlg3DInputs;
class CDlgLayerProperties;
class CKORVEXDoc;
class CProPagePolygonProperties;

class CLayerGeneral : public CPropertySheet {
    Q_OBJECT
public:
    // The pages for the request's opening kind; the page layer numbers are the request's
    // layer and its polygon goes to the layer page. The start page is the request's.
    CLayerGeneral(CKORVEXDoc& document, const LayerSheetRequest& request, QWidget* parent);

    // The layer the sheet addresses: the request's, then the polygon page's.
    int GetLayerNumber() const { return layerNumber; }
    // Where OK left the polygon: its layer and index (-1 when none was stored).
    PolygonRef GetStoredPolygon() const;

    CProPagePolygonProperties* PolygonPage() const { return polygonPage; }
    CDlgLayerProperties* LayerPage() const { return layerPage; }
    // Null unless the sheet was opened on layer 1.
    CDlg3DInputs* BeforeLayer1Page() const { return beforeLayer1Page; }
    CDlg3DInputs* LayerStatementPage() const { return layerStatementPage; }

protected:
    void OnOK() override;
    void showEvent(QShowEvent* event) override;

private:
    CKORVEXDoc& document;
    CDlgLayerProperties* layerPage;
    CProPagePolygonProperties* polygonPage;
    CDlg3DInputs* beforeLayer1Page = nullptr;
    CDlg3DInputs* layerStatementPage;
    int layerNumber;
    int startPage;
    bool initialised = false;
};

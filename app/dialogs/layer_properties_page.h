// Page 157 "Layer properties" of the "Layer property" sheet: the layer's colour, label
// and fill pattern in the layout, and its mask-layer record in the cut file (polarity,
// mask thickness, purpose with its step grid, "Bended plane" with its insert sides,
// mergeinsert). OK rebuilds the record and applies it (layer_page_rules.h).
#pragma once

#include "app/dialogs/property_sheet.h"
#include "app/editing/layer_page_rules.h"

class CGridCtrl;
class CComboCellDelegate;
class CKORVEXDoc;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CDlgLayerProperties : public CMyPropertyPage {
    Q_OBJECT
public:
    // `openingKind`: 0 a layer without polygon, 1 polygon `polygonIndex` of the layer, 2 a
    // new layer being inserted.
    CDlgLayerProperties(CKORVEXDoc& document, int openingKind, int layerNumber, int polygonIndex);

    // Set by the openers before the page is first shown, and by the sheet before OK
    // applies the page (the polygon page's layer number).
    void SetLayerNumber(int layer) { values.layerNumber = layer; }
    int GetLayerNumber() const { return values.layerNumber; }
    void SetPolyline(const CPolyline& polygon) { values.polygon = polygon; }
    // The polygon page switched the sheet to `layer`: the page follows it (nothing while
    // the page has not been shown).
    void FollowLayerNumber(int layer);

    bool UpdateData(bool save) override;
    // OK: the controls to the values, then the values to the document (nothing when a
    // field holds no valid value).
    void OnApply() override;

    const CLayerPageValues& Values() const { return values; }
    CGridCtrl* StepGrid() const { return grid; }

protected:
    void CreateControls() override;
    void OnInitDialog() override;

private:
    void BuildStepGrid(int purpose);
    void FillStepGrid();
    void OnPurposeChanged();
    void OnChangeColour();
    void ShowColour();

    CKORVEXDoc& document;
    CLayerPageValues values;
    int shownPurpose = -1;

    QLineEdit* layerEdit = nullptr;
    QRadioButton* positive = nullptr;
    QRadioButton* negative = nullptr;
    QLineEdit* thicknessEdit = nullptr;
    QComboBox* purposeCombo = nullptr;
    CGridCtrl* grid = nullptr;
    CComboCellDelegate* gridCombos = nullptr;
    QLineEdit* labelEdit = nullptr;
    QComboBox* fillCombo = nullptr;
    QLabel* swatch = nullptr;
    QPushButton* changeColour = nullptr;
    QCheckBox* mergeInsert = nullptr;
    QCheckBox* bendedPlane = nullptr;
    QCheckBox* insideBox = nullptr;
    QCheckBox* outsideBox = nullptr;
    QLineEdit* sideEdits[2][3] = {};
};

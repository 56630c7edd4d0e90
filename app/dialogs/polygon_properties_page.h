// Page 0 "Polygon properties" (template 167) of the "Layer property" sheet: the polygon's
// layer number, hole mark and shape (rectangle, polygon, circle or arc) with the fields
// of that shape or the vertex grid. The fields live in a CPolygonProperties; OK stores
// the polygon through it.
#pragma once

#include "app/dialogs/property_sheet.h"
#include "app/editing/polygon_properties.h"

class CGridCtrl;
class CKORVEXDoc;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CProPagePolygonProperties : public CMyPropertyPage {
    Q_OBJECT
public:
    static constexpr int DELETE_ROWS = 32902;

    // A new polygon for `layer` on a copy of `polygon` (empty for a new layer).
    CProPagePolygonProperties(CKORVEXDoc& document, const CPolyline& polygon, int layer);
    // Polygon `index` of layer `layer` of the edited layout.
    CProPagePolygonProperties(CKORVEXDoc& document, int layer, int index);

    // Saving reads the controls and checks that the layer number is an integer.
    bool UpdateData(bool save) override;
    // Every field that OK reads holds what it must (reported when not).
    bool Validate();
    // OK: the polygon stored in the document.
    void OnApply() override;

    // The layer number the page last read.
    int GetLayerNumber() const { return layerNumber; }
    const CPolygonProperties& Properties() const { return properties; }

signals:
    // The layer number text changed to another integer.
    void layerNumberChanged(int layer);

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowShape();
    void FillVertexGrid();
    void ReadVertexGrid();
    void ToControls();
    void FromControls();
    void OnShapeClicked(int shape);
    void OnLayerNumberEdited();
    void OnDeleteRows();
    void PlaceValueRows(QGridLayout* into);

    CKORVEXDoc& document;
    CPolygonProperties properties;
    int layerNumber;
    bool filling = false;

    QLineEdit* layerEdit = nullptr;
    QCheckBox* holeCheck = nullptr;
    QRadioButton* shapeButtons[4] = {};
    QGroupBox* valueGroup = nullptr;
    QGridLayout* valueLayout = nullptr;
    QLabel* valueNames[4] = {};
    QLineEdit* valueEdits[4] = {};
    QLabel* units[2] = {};
    QGroupBox* angleGroup = nullptr;
    QGridLayout* angleLayout = nullptr;
    QLineEdit* startEdit = nullptr;
    QLineEdit* endEdit = nullptr;
    CGridCtrl* vertexGrid = nullptr;
    QLabel* gridUnit = nullptr;
    QLineEdit* vertexAngleEdit = nullptr;
};

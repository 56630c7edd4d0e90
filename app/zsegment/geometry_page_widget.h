// The block sheet's "Geometry" page: the z-segment's cross-section sizes, mesh design,
// dopant, uniform doping regions, thickness, plane number, mesh ratio and gap.
#pragma once

#include "app/dialogs/property_sheet.h"
#include "app/zstructure/geometry_page.h"

#include <array>

class CGridCtrl;
class QComboBox;
class QGroupBox;
class QLineEdit;
struct CDataBlock;

class CDlgVarnel : public CMyPropertyPage {
    Q_OBJECT
public:
    // The page edits `block` (the edited block of the structure model).
    explicit CDlgVarnel(CDataBlock& block);

    bool UpdateData(bool save) override;
    // The fields into the edited block once the page has been shown; false (the message
    // shown) when a field, a densify text or the dopant is refused, and then nothing is
    // stored.
    bool Store();
    void OnApply() override { Store(); }

    const CGeometryPageValues& Values() const { return values; }

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnDopantChanged();
    void SizeGridColumns();

    CDataBlock& block;
    CGeometryPageValues values;
    std::array<QLineEdit*, static_cast<int>(GeometryField::Count)> fields{};
    QComboBox* dopant = nullptr;
    QGroupBox* dopingBox = nullptr;
    CGridCtrl* dopingGrid = nullptr;
};

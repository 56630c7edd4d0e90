// The block sheet `CGeneral`: the modal sheet in which the z-segment editing commands
// create and change a z-segment. Its pages "Geometry" and "Material" read and write the
// structure model's edited block; OK takes the thickness and x size as the block's drawn
// height and widths. Enter does not close it, and it reopens where it was last closed
// (profile section "CGenearlDlg", entry "left-top").
#pragma once

#include "app/dialogs/property_sheet.h"
#include "app/zstructure/block_sheet.h"
#include "app/zstructure/macro_library.h"

#include <QFont>

#include <string>
#include <vector>

class CDlgVarnel;
class CLayerBulkActive;

class CGeneral : public CPropertySheet {
    Q_OBJECT
public:
    // A sheet on `block` in `sheetMode` (1 "New z-segment", 2 "Add new z-segment",
    // 3 "Modify z-segment"); the material page offers the macros of `library`. The sheet's
    // place on the screen is kept in the profile at `profilePath`.
    CGeneral(const QString& title, CDataBlock& block, int sheetMode, CMacFileFunc* library,
             std::vector<std::string> bulkNames, std::vector<std::string> activeNames,
             std::string profilePath);
    ~CGeneral() override;

    // The text painted in the bottom bar ("Veritane").
    void SetHeaderText(const QString& text);
    CDlgVarnel& GeometryPage() { return *geometryPage; }
    CLayerBulkActive& MaterialPage() { return *materialPage; }
    // 1 once OK has taken the pages into the edited block.
    int accepted = 0;

    void done(int result) override;

protected:
    void OnOK() override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceOnScreen();
    void StorePosition() const;

    CDataBlock& block;
    CLayerBulkActive* materialPage;
    CDlgVarnel* geometryPage;
    QString headerText;
    QFont headerFont;
    bool placed = false;
    std::string profilePath;
};

// How the z-segment editing commands open the sheet: a `CGeneral` per run, its material
// page offering the macros of the view's library.
class CBlockSheetOpener : public IBlockSheet {
public:
    // `app`, `library` and `names` belong to the z-segment view and outlive the opener.
    CBlockSheetOpener(const CKORVEXApp& app, CMacFileFunc* library, const MacroNameLists& names)
        : app(app), library(library), names(names) {}

    bool Run(const BlockSheetRequest& request, CDataBlock& editedBlock) override;

private:
    const CKORVEXApp& app;
    CMacFileFunc* library;
    const MacroNameLists& names;
};

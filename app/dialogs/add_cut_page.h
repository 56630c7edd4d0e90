// The "Add Cut" page of the cut-file sheet: the cut direction and the list of added cuts,
// edited one at a time, by mouse clicks in the layout view, or as multiple cuts that
// pelmora spreads over a range; with its two embedded panels and the small edit dialog.
#pragma once

#include "app/dialogs/property_sheet.h"
#include "app/document/cutfile/multiple_cut.h"
#include "app/document/mesh_block.h"

#include <utility>
#include <vector>

class CKORVEXApp;
class CCutFile;
class CGridCtrl;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// Dialog 136 "Edit add cut": one text.
class CDlgEditAddCut : public QDialog {
    Q_OBJECT
public:
    CDlgEditAddCut(const QString& text, QWidget* parent);
    QString GetText() const;
    // OK takes a number, or an empty text (a line the list skips); other text is refused.
    void accept() override;

private:
    QLineEdit* edit;
};

// The panel of one multiple cut (template 247): from, to, mesh points, shift and ratio;
// its button adds (mode 0) or modifies (mode 1) and reports to the page.
class CDlgMultipleCuts : public QWidget {
    Q_OBJECT
public:
    explicit CDlgMultipleCuts(QWidget* parent);
    void SetRecord(const CMultipleCut& record);
    const CMultipleCut& GetRecord() const { return record; }
    void SetMode(int mode);
    int GetMode() const { return mode; }
    // Shows why the record is refused and puts the focus on `field` (MultipleCutProblem's
    // name of it).
    void Refuse(const std::string& field, const std::string& message);

signals:
    // The Add/Modify button, with the mode it was pressed in.
    void requested(int mode);

private:
    void OnButton();

    CMultipleCut record;
    int mode = 0;
    QLineEdit* edits[5] = {}; // 1182 from, 1061 to, 1134 count, 1119 shift, 1120 ratio
    QPushButton* button;
};

// The panel of one locally densified 2D mesh block (template 248).
class CDlgLocallyDensifiedMesh : public QWidget {
    Q_OBJECT
public:
    explicit CDlgLocallyDensifiedMesh(QWidget* parent);
    void SetRecord(const CMeshBlock& block);
    const CMeshBlock& GetRecord() const { return block; }
    void SetMode(int mode);

signals:
    void requested(int mode);

private:
    void OnButton();

    CMeshBlock block;
    int mode = 0;
    QLineEdit* edits[5] = {}; // 1182 from, 1061 to, 1134 points, 1119 ratio, 1120 locations
    QPushButton* button;
};

class CProPageTopView : public CMyPropertyPage {
    Q_OBJECT
public:
    // `sheetCopy`: the sheet's cut file, whose direction follows the combo at once.
    CProPageTopView(CKORVEXApp& app, CAddCutPageValues& values, CCutFile& sheetCopy);
    bool UpdateData(bool save) override;
    bool IsAddCutWithMouseChecked() const;
    void CheckAddCutWithMouse();

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EditPosition();
    void DeletePosition();
    void DeleteAllPositions();
    void OnDirectionChosen(int index);
    void ShowMultipleCutPanel(const CMultipleCut& record, int mode);
    void ShowDensifiedMeshPanel(const CMeshBlock& block, int mode);
    void OnMultipleCutRequest(int mode);
    void OnDensifiedMeshRequest(int mode);
    void OnGridDoubleClick(int row, int column);
    void OnGridContextMenu(const QPoint& point);
    // The selected grid rows, ascending.
    std::vector<int> SelectedGridRows() const;
    void RefreshGrid();
    std::vector<std::string> ListLines() const;

    CAddCutPageValues& values;
    CCutFile& sheetCopy;
    std::vector<CMeshBlock> densifiedBlocks;
    std::vector<CMultipleCut> multipleCuts;
    std::vector<std::pair<int, int>> entries; // (1 multiple cut | 2 densified mesh, index)
    CDlgLocallyDensifiedMesh* densifiedPanel = nullptr;
    CDlgMultipleCuts* multipleCutPanel = nullptr;
    QComboBox* direction = nullptr;
    QListWidget* list = nullptr;
    CGridCtrl* grid = nullptr;
    QCheckBox* addWithMouse = nullptr;
    QRadioButton* multipleCutChoice = nullptr;
    QRadioButton* densifiedChoice = nullptr;
    CKORVEXApp& app;
};

// Page 139 "Fabrion command": the process-simulator statements of one mask layer (or of
// the steps before layer 1), one a row in the statement grid, where they are edited,
// moved and deleted; five template grids and "Other command" append statements; "Input
// Preview" shows the project's temp.in. A page of the "Layer property" sheet, or alone
// as the modeless window of the process-step pane, which hears its statements' text.
#pragma once

#include "app/dialogs/property_sheet.h"
#include "app/editing/process_input_rules.h"
#include "app/model/input_3d.h"

#include <QDialog>

class CGridCtrl;
class CKORVEXDoc;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CDlg3DInputs : public CMyPropertyPage {
    Q_OBJECT
public:
    // Caption string ids.
    static constexpr int CAPTION_BEFORE_LAYER1 = 101; // "Fabrion command(Before layer1)"
    static constexpr int CAPTION_LAYER = 102;         // "Fabrion command"

    CDlg3DInputs(CKORVEXDoc& document, int captionId);

    // Set by the opener before the page is first shown.
    void SetLayerNumber(int layer) { layerNumber = layer; }
    int GetLayerNumber() const { return layerNumber; }
    bool IsPerLayer() const { return perLayer != 0; }
    // Nonzero: the layer's own steps; zero: the steps before layer 1.
    void SetPerLayer(int flag) { perLayer = flag; }
    // A modeless window (no sheet): it shows OK, sends its text and deletes itself.
    void SetModeless(int flag) { modeless = flag; }
    // Opens the page as the modeless "Fabrion command" window, centred on the screen, its
    // title naming its layer ("Fabrion command - layer 4").
    void ShowModeless();

    bool UpdateData(bool save) override;
    // OK: the grid's rows become the list, stored as the layer's (or the project's) steps;
    // in the modeless window, laid onto the list as it is then.
    void OnApply() override;

    // Page commands (context menu 140 and the keys): Delete, Delete all, Up, Down.
    void OnDelete();
    void OnDeleteAll();
    void OnUp();
    void OnDown();
    // "Input Preview" (32969).
    void OnInputPreview();

    CGridCtrl* StatementGrid() const { return statementGrid; }
    const Zentri::Command::C3DInputList& Steps() const { return list; }

signals:
    // A modeless page's statements, each followed by CR LF, after every refresh.
    void StatementsChanged(const QString& text);

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CGridCtrl* MakeTemplateGrid(StepTemplateKind kind);
    void OnAdd(StepTemplateKind kind);
    void OnAddOther();
    std::vector<std::string> GridRows() const;
    void ReadStepsFromGrid();
    void RefreshStepGrid();
    void MoveSelection(bool up);
    void ShowContextMenu(const QPoint& globalPosition);

    CKORVEXDoc& document;
    int layerNumber = 1;
    int perLayer = 0;
    Zentri::Command::C3DInputList list;
    std::vector<std::string> loadedRows; // the statements as the list held them when read
    std::string joinedText;
    int modeless = 0;
    int checkValue = 0;

    CGridCtrl* templateGrids[5] = {};
    CGridCtrl* statementGrid = nullptr;
    QLineEdit* otherEdit = nullptr;
    QCheckBox* beforeMaskStep = nullptr;
    QPushButton* okButton = nullptr;
};

// Dialog 267 "Input Preview": a read-only text; Enter does not close it.
class CDlgInPutPreview : public QDialog {
    Q_OBJECT
public:
    CDlgInPutPreview(QWidget* parent, const std::string& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPlainTextEdit* edit;
};

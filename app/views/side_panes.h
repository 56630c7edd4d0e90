// The process-step pane of the main frame (dialog 265): the window of the step pane,
// with its controls in a scroll area as wide as the pane asks to be.
#pragma once

#include "app/editing/step_pane.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <vector>

class CColorEdit;
class CDlg3DInputs;
class QComboBox;
class QTableWidget;

class CRightView : public QWidget, public CStepPane, private IStepPaneForm {
    Q_OBJECT
public:
    explicit CRightView(QWidget* parent = nullptr, int appMode = 0);

    // The width the pane asks for: the step grid's right edge (for "general") plus 3.
    int GetPreferredWidth() const;
    // The control of an id of dialog 265 (the grids: 1255 and 1058); null for another id.
    QWidget* Control(int id) const;
    QTableWidget* StepGrid() const { return stepGrid; }
    QTableWidget* PointGrid() const { return pointGrid; }
    CColorEdit* Swatch() const { return swatch; }

    // The text the modeless process-input dialog sends.
    void SetStatementText(const QString& text) { OnSetStatementText(text.toStdString()); }
    // The project is replaced or ends: every "Fabrion command" window the pane opened
    // closes without storing its statements.
    void CloseProcessInputWindows();

protected:
    void OpenProcessInput(int layer) override;

private:
    // --- IStepPaneForm ---
    std::string GetText(int id) const override;
    void SetText(int id, const std::string& text) override;
    void ShowControl(int id, bool show) override;
    int GetPurpose() const override;
    void SetPurpose(int index) override;
    void SetSwatchColour(COLORREF colour) override;
    void SetupStepGrid(int purpose, const std::vector<std::vector<std::string>>& combos) override;
    std::string GetStepCell(int row, int column) const override;
    void SetStepCell(int row, int column, const std::string& text) override;
    int GetPointRowCount() const override;
    void SetPointRowCount(int rows) override;
    std::string GetPointCell(int row, int column) const override;
    void SetPointCell(int row, int column, const std::string& text) override;

    void AddControl(int id, QWidget* widget, const char* kind);
    void CreateStepGrid();
    void CreatePointGrid();

    std::map<int, QWidget*> controls;
    CColorEdit* swatch = nullptr;
    QComboBox* purposeCombo = nullptr;
    QTableWidget* stepGrid = nullptr;
    QTableWidget* pointGrid = nullptr;
    QWidget* inner = nullptr;
    int stepGridWidth = 0;                             // the step grid's width for "general"
    std::vector<QPointer<CDlg3DInputs>> processInputs; // the windows opened, while they live
};

// The process-input dialog "Fabrion command" in its first form: the statements of one mask
// layer's 3D process steps (or of the steps before layer 1), one a row, edited in place.
// Modeless, it sends the statements' text to the process-step pane after each refresh.
#pragma once

#include "app/model/input_3d.h"

#include <QDialog>

class CKORVEXDoc;
class QTableWidget;

class CDlg3DInputs : public QDialog {
    Q_OBJECT
public:
    static constexpr int STATEMENT_ROWS = 200;

    // `perLayer`: the steps of layer `layer`, else the steps before layer 1.
    CDlg3DInputs(CKORVEXDoc& document, int layer, bool perLayer, QWidget* parent = nullptr);
    void SetModeless(bool on) { modeless = on; }
    // Loads the steps and shows them (a modeless dialog sends their text).
    void LoadSteps();
    // OK: the rows become the steps of the layer (or of the project).
    void accept() override;
    QTableWidget* StatementGrid() const { return grid; }

signals:
    // The statements, each followed by CR LF.
    void StatementsChanged(const QString& text);

private:
    void RefreshStepGrid();
    void ReadStepsFromGrid();
    void CommitSteps();

    CKORVEXDoc& document;
    int layer;
    bool perLayer;
    bool modeless = false;
    Zentri::Command::C3DInputList list;
    QTableWidget* grid;
};

#include "app/dialogs/process_input_dialog.h"
#include "app/dialogs/dialog_buttons.h"

#include "app/document/korvex_doc.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Zentri::Command;

CDlg3DInputs::CDlg3DInputs(CKORVEXDoc& document, int layer, bool perLayer, QWidget* parent)
    : QDialog(parent), document(document), layer(layer), perLayer(perLayer) {
    setWindowTitle("Fabrion command");
    setObjectName("dialog139");
    grid = new QTableWidget(STATEMENT_ROWS, 1, this);
    grid->setObjectName("grid1049");
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* buttons = DialogButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    layout->addWidget(buttons);
    resize(560, 620);
}

void CDlg3DInputs::LoadSteps() {
    list.Clear();
    if (perLayer) {
        const auto found = document.editedLayout.layers.find(layer);
        if (found != document.editedLayout.layers.end())
            list = found->second.steps;
    } else {
        if (document.steps.steps.empty())
            AddDefault3DInputs(document.steps);
        list = document.steps;
    }
    RefreshStepGrid();
}

void CDlg3DInputs::RefreshStepGrid() {
    grid->clearContents();
    QString joined;
    int row = 0;
    for (C3DInput* step : list.steps) {
        if (!step || row >= STATEMENT_ROWS)
            continue;
        QString text = QString::fromStdString(step->Format(false));
        const int dopant = text.indexOf("dopant=");
        if (dopant >= 0)
            text.remove(dopant, 7);
        grid->setItem(row++, 0, new QTableWidgetItem(text));
        joined += text + "\r\n";
    }
    if (modeless)
        emit StatementsChanged(joined);
}

void CDlg3DInputs::ReadStepsFromGrid() {
    list.Clear();
    bool started = false;
    for (int row = STATEMENT_ROWS - 1; row >= 0; --row) {
        const QTableWidgetItem* item = grid->item(row, 0);
        const std::string text = item ? item->text().toStdString() : std::string();
        started = started || !text.empty();
        if (started)
            list.steps.insert(list.steps.begin(), Create3DInput(text));
    }
}

void CDlg3DInputs::CommitSteps() {
    if (perLayer) {
        const auto found = document.editedLayout.layers.find(layer);
        if (found == document.editedLayout.layers.end())
            return;
        found->second.steps = list;
    } else {
        document.steps = list;
    }
    // The project's process deck changes with the next save.
    document.SetModifiedFlag();
}

void CDlg3DInputs::accept() {
    ReadStepsFromGrid();
    CommitSteps();
    RefreshStepGrid();
    QDialog::accept();
}

// The modeless "Preview" dialog: a thin window around the process preview that ticks it
// once a second, shows its progress and the running simulator with the time so far, and
// hides itself once the simulator has ended. Its Cancel, Escape and its close button stop
// the simulator.
#pragma once

#include "app/document/workflow/process_preview.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QProgressBar;

class CDlgPreview : public QDialog {
    Q_OBJECT

public:
    CDlgPreview(const std::string& programFolder, QWidget* parent);

    // Shows the dialog and starts a preview of the project saved at `cutPath`, whose
    // converter results were shown as `shown` stamps them.
    void StartPreview(const std::string& cutPath, const results::ResultSetStamp& shown);
    const CProcessPreview& Preview() const { return preview; }
    // Closes the dialog as its close button does: a running simulator stops with all it
    // started, and the viewer is not started. The window stays with the user while the
    // simulator ends; input made meanwhile is dropped.
    void Stop();
    void reject() override; // Cancel and Escape: Stop

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnTick();

    CProcessPreview preview;
    QProgressBar* progressBar;
    QLabel* runStatus;
    QTimer timer;
};

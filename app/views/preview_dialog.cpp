#include "app/views/preview_dialog.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

CDlgPreview::CDlgPreview(const std::string& programFolder, QWidget* parent)
    : QDialog(parent), preview(programFolder), progressBar(new QProgressBar(this)),
      runStatus(new QLabel(this)) {
    setWindowTitle("Preview");
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel("Preview in process, it may take a while. Please wait...", this);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    layout->addWidget(progressBar);
    runStatus->setObjectName("runStatus");
    layout->addWidget(runStatus);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgPreview::reject);
    layout->addWidget(buttons);
    timer.setInterval(1000);
    connect(&timer, &QTimer::timeout, this, &CDlgPreview::OnTick);
    // A failed step closes the box before its message shows.
    preview.SetFailureHandler([this]() {
        timer.stop();
        hide();
    });
}

void CDlgPreview::StartPreview(const std::string& cutPath, const results::ResultSetStamp& shown) {
    show();
    raise();
    preview.StartPreview(cutPath, shown);
    progressBar->setValue(preview.Progress());
    runStatus->clear();
    if (preview.GetStep() == CProcessPreview::Step::Copied)
        timer.start();
    else
        hide();
}

void CDlgPreview::OnTick() {
    preview.Tick();
    progressBar->setValue(preview.Progress());
    runStatus->setText(QString::fromStdString(preview.RunStatus()));
    // Once the simulator has ended, well or not, the box has nothing more to show.
    if (preview.IsHidden() || preview.GetStep() == CProcessPreview::Step::Done) {
        timer.stop();
        hide();
    }
}

void CDlgPreview::Stop() {
    timer.stop();
    // The stop is a run of its own: its box says so and counts, and takes the input.
    hide();
    preview.Close();
}

void CDlgPreview::reject() {
    Stop();
    QDialog::reject();
}

void CDlgPreview::closeEvent(QCloseEvent* event) {
    Stop();
    QDialog::closeEvent(event);
}

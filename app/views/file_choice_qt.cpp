/*
 * Answers the document code's requests for a file or folder name with Qt dialogs. Once installed,
 * the handler shows a folder dialog or a file dialog according to the request's kind, and returns
 * the chosen path, or nothing when the user cancels. Filter strings are converted to Qt's form on
 * the way.
 */
#include "app/views/file_choice_qt.h"

#include "app/document/cutfile/file_choice.h"
#include "app/document/cutfile/never_replaced.h"
#include "app/views/folder_dialog.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

QString DialogFilter(const std::string& filter) {
    // Pairs of description and pattern list, separated and ended by "|".
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    // "Cut|*.cut;*.txt|All|*.*|" becomes "Cut (*.cut *.txt);;All (*.*)". The empty part after the
    // last "|" has no partner, so the loop bound skips it.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        // Qt reads the patterns from the parentheses, so a description that already has some is
        // passed on unchanged.
        filters << (parts[i].contains('(') ? parts[i] : parts[i] + " (" + patterns + ")");
    }
    return filters.join(";;");
}

namespace {

// A save dialog that asks before replacing a file first refuses a name that no save
// replaces, with the reason, so that its question never offers what the save refuses.
class CSaveFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        if (acceptMode() == QFileDialog::AcceptSave &&
            !testOption(QFileDialog::DontConfirmOverwrite) && !selectedFiles().isEmpty())
            if (const std::string refused =
                    NeverReplacedName({selectedFiles().first().toStdString()});
                !refused.empty()) {
                // Returning without the base accept keeps the dialog open for another name.
                platform::ShowMessage("Can not save " + refused + "! Please choose another name.");
                return;
            }
        QFileDialog::accept();
    }
};

std::optional<std::string> ShowFileDialog(const FileChoiceRequest& request) {
    QWidget* owner = QApplication::activeWindow();
    if (request.kind == FileChoiceKind::Folder) {
        CFolderDialog dialog(request.title, request.initialName, owner);
        if (dialog.DoModal() != platform::IDOK)
            return std::nullopt;
        return dialog.GetFolderPath();
    }
    CSaveFileDialog dialog(owner);
    dialog.setNameFilter(DialogFilter(request.filter));
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    // A name with "*" is a pattern rather than a file, so it is not preselected.
    if (!request.initialName.empty() && request.initialName.find('*') == std::string::npos)
        dialog.selectFile(QString::fromStdString(request.initialName));
    if (request.kind == FileChoiceKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // This option also switches the check in accept(): without confirmation, names go through
        // unexamined.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        // A desktop's own dialog would ask its question without the refusal above.
        if (request.confirmOverwrite)
            dialog.setOption(QFileDialog::DontUseNativeDialog);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

} // namespace

void InstallFileChoiceHandler() {
    SetFileChoiceHandler(ShowFileDialog);
}

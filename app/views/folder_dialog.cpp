/*
 * Runs the desktop's modal folder picker and keeps the choice as a path that ends in a slash, so a
 * file name can be appended directly.
 */
#include "app/views/folder_dialog.h"

#include "platform/message_box.h"

#include <QFileDialog>

CFolderDialog::CFolderDialog(std::string title, std::string initialFolder, QWidget* owner)
    : title(std::move(title)), initialFolder(std::move(initialFolder)), owner(owner) {}

int CFolderDialog::DoModal() {
    chosen.clear();
    const QString folder = QFileDialog::getExistingDirectory(owner, QString::fromStdString(title),
                                                             QString::fromStdString(initialFolder));
    if (folder.isEmpty())
        return platform::IDCANCEL;
    chosen = folder.toStdString();
    // The root folder "/" already ends in one.
    if (chosen.back() != '/')
        chosen += '/';
    return platform::IDOK;
}

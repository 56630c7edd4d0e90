// The folder picker behind the "..." buttons: a modal choice of an existing folder.
#pragma once

#include <string>

class QWidget;

class CFolderDialog {
public:
    // title and initialFolder may be empty; the owner may be null.
    CFolderDialog(std::string title, std::string initialFolder, QWidget* owner = nullptr);

    // IDOK (1) with the chosen folder, IDCANCEL (2) with an empty one.
    int DoModal();
    // The chosen folder, ending with "/"; empty until a folder was chosen.
    const std::string& GetFolderPath() const { return chosen; }

private:
    std::string title;
    std::string initialFolder;
    QWidget* owner;
    std::string chosen;
};

// Dialog 100, the About box: six labels named after version strings, each replaced by
// the program's value of that string, the product version and a description.
#pragma once

#include <QDialog>

#include <string>

class QLabel;

// The program's value of a version string ("ProductName", "FileVersion", ...); empty
// for a name it has none for.
std::string VersionString(const std::string& name);

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    // The label of a control id (1074, 1113 to 1118, 32962), or null.
    QLabel* Control(int id) const;
};

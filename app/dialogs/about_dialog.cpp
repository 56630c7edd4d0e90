/*
 * Builds the About box as one column of labels and holds the texts that stand for the version
 * strings. The constructor walks the label table, asks VersionString for each name and leaves the
 * name itself on the label where the answer is empty. It then adds the version, the description
 * and an OK button. Control finds a label again by the object name given here, so both places must
 * build that name in the same way.
 */
#include "app/dialogs/about_dialog.h"

#include "tessary_version.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The version-string labels in their order; the last one is hidden.
const std::pair<int, const char*> VERSION_LABELS[] = {
    {1074, "ProductName"},    {1113, "FileVersion"},     {1114, "CompanyName"},
    {1115, "LegalCopyright"}, {1116, "FileDescription"}, {1117, "Comments"}};

const char* DESCRIPTION =
    "Tessary displays and edits the mask layers of integrated-circuit layouts.\n"
    "It imports GDSII stream files and their polygon text, exports layers as GDSII\n"
    "and polygon text, and generates the 2D and quasi-3D process-simulator decks\n"
    "of a project from its cut planes.";

} // namespace

std::string VersionString(const std::string& name) {
    // The names are compared exactly, including case. "ProductVersion" shares the answer of
    // "FileVersion" though the label table has no row for it, while "Comments" matches nothing and
    // falls through to the empty string.
    if (name == "ProductName")
        return "Tessary";
    if (name == "FileVersion" || name == "ProductVersion")
        return TESSARY_VERSION;
    if (name == "FileDescription")
        return "Tessary layout editor";
    if (name == "LegalCopyright")
        return "Copyright (C) the Tessary developers";
    if (name == "CompanyName")
        return "The Tessary developers";
    return {};
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("About Tessary");
    setObjectName("dialog100");
    auto* layout = new QVBoxLayout(this);
    for (const auto& [id, name] : VERSION_LABELS) {
        // A label names its version string; the string's value, when there is one,
        // takes the name's place.
        auto* label = new QLabel(name, this);
        label->setObjectName(QString("label%1").arg(id));
        const std::string value = VersionString(name);
        if (!value.empty())
            label->setText(QString::fromStdString(value));
        // Without this the hidden label would show the bare word "Comments", as VersionString has
        // no text for it.
        label->setVisible(id != 1117);
        layout->addWidget(label);
    }
    auto* productVersion = new QLabel(QString("Version ") + TESSARY_VERSION, this);
    productVersion->setObjectName("label32962");
    layout->addWidget(productVersion);
    auto* description = new QLabel(DESCRIPTION, this);
    description->setObjectName("label1118");
    layout->addWidget(description);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

QLabel* CAboutDlg::Control(int id) const {
    // The search matches the type as well as the name, so an id that no QLabel of this dialog
    // carries gives null.
    return findChild<QLabel*>(QString("label%1").arg(id));
}

/*
 * Builds the form in the constructor, shows the numbers of a default HalvexOptions in it and reads
 * everything back when OK is pressed. The two radio buttons choose which of two groups, meshline
 * numbers or mesh spacings, is visible in a shared place. accept() works on a copy of the options
 * and replaces the held record only when each number could be read, so GetOptions() gives either
 * the earlier values or a complete new set.
 */
#include "app/dialogs/halvex_dialog.h"

#include "app/dialogs/cut_file_pages.h"
#include "app/dialogs/dialog_buttons.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A group box with one "label edit" pair per field, side by side; a field is named
// "<title>: <label>" in the message that refuses its text.
QGroupBox* Group(QWidget* parent, const QString& title,
                 std::initializer_list<std::pair<const char*, QLineEdit*>> fields) {
    // The edits arrive as children of the dialog. Adding them to a layout installed on the group
    // makes them children of the group, so hiding the group hides its labels and edits together.
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QHBoxLayout(group);
    for (const auto& [label, edit] : fields) {
        edit->setAccessibleName(QString("%1: %2").arg(title, label));
        layout->addWidget(new QLabel(label, group));
        layout->addWidget(edit);
    }
    return group;
}

} // namespace

CDlgHalvex::CDlgHalvex(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Halvex");
    setObjectName("dialog159");
    xSize = MakeEdit(this, 1080);
    ySize = MakeEdit(this, 1079);
    xDensifyMin = MakeEdit(this, 1083);
    xDensifyMax = MakeEdit(this, 1081);
    yDensifyMin = MakeEdit(this, 1084);
    yDensifyMax = MakeEdit(this, 1082);
    eliminationDepth = MakeEdit(this, 1190);
    verticalLines = MakeEdit(this, 1095);
    horizontalLines = MakeEdit(this, 1097);
    xSpacing = MakeEdit(this, 1089);
    ySpacing = MakeEdit(this, 1090);
    startingPlane = MakeEdit(this, 1085);
    endingPlane = MakeEdit(this, 1086);

    // Both buttons have this group box as parent, which makes them exclude each other without a
    // QButtonGroup.
    auto* control = new QGroupBox("Wish to control meshline by:", this);
    byNumber = new QRadioButton("Number", control);
    byNumber->setObjectName("radio1077");
    bySpacing = new QRadioButton("Spacing", control);
    bySpacing->setObjectName("radio1078");
    auto* controlLayout = new QHBoxLayout(control);
    controlLayout->addWidget(byNumber);
    controlLayout->addWidget(bySpacing);

    // The number and the spacing controls take the same place, one set at a time.
    numberControls = Group(this, "Vertical and horizontal meshline numbers(eg:50 30)",
                           {{"Vert", verticalLines}, {"Hori", horizontalLines}});
    numberControls->setObjectName("group1101");
    spacingControls = Group(this, "Average mesh spacing in x and y directions(eg:0.1 0.1)",
                            {{"x", xSpacing}, {"y", ySpacing}});
    spacingControls->setObjectName("group1102");
    // Both groups go into cell (0, 0), so they overlap unless one is hidden; ShowLineControls
    // keeps it to one.
    auto* lineControls = new QGridLayout;
    lineControls->addWidget(numberControls, 0, 0);
    lineControls->addWidget(spacingControls, 0, 0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        Group(this, "x and y sizes(eg:5. 3.)", {{"x size", xSize}, {"y size", ySize}}));
    layout->addWidget(Group(this, "x-positions to densify vert. mesh(eg:2. 3.)",
                            {{"Min", xDensifyMin}, {"Max", xDensifyMax}}));
    layout->addWidget(Group(this, "y-positions to densify hori. mesh(eg:0 0.5)",
                            {{"Min", yDensifyMin}, {"Max", yDensifyMax}}));
    layout->addWidget(Group(this, "y-pos,below which mesh will be  eliminated(eg:1.5)",
                            {{"y-pos", eliminationDepth}}));
    layout->addWidget(control);
    layout->addLayout(lineControls);
    layout->addWidget(Group(this, "Starting and ending planes(eg:1 15)",
                            {{"Starting", startingPlane}, {"Ending", endingPlane}}));
    layout->addWidget(DialogButtons(this));

    // clicked comes from the user and not from setChecked(), so checking a button in code has to
    // be followed by a call of ShowLineControls.
    connect(byNumber, &QRadioButton::clicked, this, [this]() { ShowLineControls(0); });
    connect(bySpacing, &QRadioButton::clicked, this, [this]() { ShowLineControls(1); });

    // With false the numbers go from the options to the edits; accept() passes true for the other
    // direction.
    ExchangeNumber(xSize, options.xSize, false);
    ExchangeNumber(ySize, options.ySize, false);
    ExchangeNumber(horizontalLines, options.horizontalLines, false);
    ExchangeNumber(verticalLines, options.verticalLines, false);
    ExchangeNumber(xSpacing, options.xSpacing, false);
    ExchangeNumber(ySpacing, options.ySpacing, false);
    ExchangeNumber(startingPlane, options.startingPlane, false);
    ExchangeNumber(endingPlane, options.endingPlane, false);
    byNumber->setChecked(true);
    ShowLineControls(0);
}

// Takes the coding of meshLineControl: 0 shows the numbers, 1 the spacings, and another value
// would hide both.
void CDlgHalvex::ShowLineControls(int control) {
    numberControls->setVisible(control == 0);
    spacingControls->setVisible(control == 1);
}

void CDlgHalvex::accept() {
    // Reading into a copy means that a refused field further down leaves options as it was, with
    // the dialog still open.
    HalvexOptions read = options;
    if (!ExchangeNumber(xSize, read.xSize, true) || !ExchangeNumber(ySize, read.ySize, true))
        return;
    // These five fields are kept as typed and are not checked as numbers.
    read.xDensifyMin = xDensifyMin->text().toStdString();
    read.xDensifyMax = xDensifyMax->text().toStdString();
    read.yDensifyMin = yDensifyMin->text().toStdString();
    read.yDensifyMax = yDensifyMax->text().toStdString();
    read.eliminationDepth = eliminationDepth->text().toStdString();
    read.meshLineControl = bySpacing->isChecked() ? 1 : 0;
    // Both sets are read whichever is shown, so the hidden edits must hold readable numbers too.
    // The first field that fails ends the chain, and the later ones are not looked at.
    if (!ExchangeNumber(horizontalLines, read.horizontalLines, true) ||
        !ExchangeNumber(verticalLines, read.verticalLines, true) ||
        !ExchangeNumber(xSpacing, read.xSpacing, true) ||
        !ExchangeNumber(ySpacing, read.ySpacing, true) ||
        !ExchangeNumber(startingPlane, read.startingPlane, true) ||
        !ExchangeNumber(endingPlane, read.endingPlane, true))
        return;
    options = read;
    QDialog::accept();
}

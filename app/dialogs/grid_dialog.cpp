/*
 * Edits the grid settings through a working copy, values. LoadFromSettings fills it and the
 * controls, ReadValues takes the controls back into it, and accept and Apply store it in settings
 * once Validate has passed. Validate needs a view, whose units per pixel go into the interval
 * check. Apply also copies the settings into the view's document and redraws the view, while
 * accept stops at settings and closes the dialog.
 */
#include "app/dialogs/grid_dialog.h"

#include "app/dialogs/cut_file_pages.h"
#include "app/dialogs/dialog_buttons.h"
#include "app/dialogs/line_edit_fields.h"
#include "app/document/korvex_doc.h"
#include "app/editing/layout_editor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QPushButton* Button(const char* text, int id, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString("button%1").arg(id));
    return button;
}

QRadioButton* Radio(const char* text, int id, QWidget* parent) {
    auto* radio = new QRadioButton(text, parent);
    radio->setObjectName(QString("radio%1").arg(id));
    return radio;
}

// An interval lies in 0 .. 1e23, or the framework's range message is shown.
bool ExchangeInterval(QLineEdit* edit, double& value) {
    // Reading into a local leaves value untouched when the field is refused.
    double read = value;
    if (!ExchangeNumber(edit, read, true))
        return false;
    // The range test is negated as a whole so that NaN is refused too, since its comparisons are
    // false. 0 and 1e23 themselves pass, -1 does not.
    if (!(read >= 0 && read <= 1e23))
        return RefuseField(edit, "Please enter a number between 0 and 1e+23.");
    value = read;
    return true;
}

} // namespace

CDlgGrid::CDlgGrid(CGrid& settings, CLayoutEditor* view, QWidget* parent)
    : QDialog(parent), settings(settings), view(view) {
    setWindowTitle("Grid properties");
    setObjectName("dialog137");
    showGrid = new QCheckBox("Show grid", this);
    showGrid->setObjectName("check1035");
    auto* defaults = Button("Default", 1036, this);

    auto* colourGroup = new QGroupBox("Grid Line Color", this);
    swatch = new QFrame(colourGroup);
    swatch->setObjectName("list1037");
    swatch->setFrameShape(QFrame::Box);
    swatch->setMinimumSize(60, 20);
    // Makes Qt fill the frame with its palette's Window colour, which is the one PaintSwatch sets.
    swatch->setAutoFillBackground(true);
    auto* change = Button("Change...", 1006, colourGroup);
    auto* colourLayout = new QHBoxLayout(colourGroup);
    colourLayout->addWidget(swatch, 1);
    colourLayout->addWidget(change);

    auto* typeGroup = new QGroupBox("Grid line type", this);
    solid = Radio("Solid", 1033, typeGroup);
    dot = Radio("Dot", 1034, typeGroup);
    auto* typeLayout = new QHBoxLayout(typeGroup);
    typeLayout->addWidget(solid);
    typeLayout->addWidget(dot);

    auto* intervalGroup = new QGroupBox("Grid interval", this);
    defaultInterval = Radio("Default grid interval(1/10 of number interval)", 1200, intervalGroup);
    customInterval = Radio("Customized grid interval", 1201, intervalGroup);
    xInterval = MakeEdit(intervalGroup, 1038, "Grid interval X");
    yInterval = MakeEdit(intervalGroup, 1039, "Grid interval Y");
    auto* intervalLayout = new QGridLayout(intervalGroup);
    intervalLayout->addWidget(defaultInterval, 0, 0, 1, 3);
    intervalLayout->addWidget(customInterval, 1, 0, 1, 3);
    intervalLayout->addWidget(new QLabel("X:", intervalGroup), 2, 0);
    intervalLayout->addWidget(xInterval, 2, 1);
    intervalLayout->addWidget(new QLabel("um", intervalGroup), 2, 2);
    intervalLayout->addWidget(new QLabel("Y:", intervalGroup), 3, 0);
    intervalLayout->addWidget(yInterval, 3, 1);
    intervalLayout->addWidget(new QLabel("um", intervalGroup), 3, 2);
    // Each group is a radio group of its own.
    for (auto [first, second] : {std::pair{solid, dot}, {defaultInterval, customInterval}}) {
        auto* group = new QButtonGroup(this);
        group->addButton(first);
        group->addButton(second);
    }

    decimals = MakeEdit(this, 1193, "Number of Decimal Digits");
    auto* decimalsLine = new QHBoxLayout;
    decimalsLine->addWidget(new QLabel("Number of Decimal Digits", this));
    decimalsLine->addWidget(decimals);

    auto* buttons = DialogButtons(this);
    auto* apply = Button("Apply", 1032, this);
    // A button with ApplyRole neither accepts nor rejects the dialog, so it needs its own
    // connection to Apply below.
    buttons->addButton(apply, QDialogButtonBox::ApplyRole);

    auto* top = new QHBoxLayout;
    top->addWidget(showGrid);
    top->addStretch();
    top->addWidget(defaults);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(colourGroup);
    layout->addWidget(typeGroup);
    layout->addWidget(intervalGroup);
    layout->addLayout(decimalsLine);
    layout->addWidget(buttons);

    connect(defaults, &QPushButton::clicked, this, &CDlgGrid::RestoreDefaults);
    connect(change, &QPushButton::clicked, this, &CDlgGrid::ChangeColour);
    connect(apply, &QPushButton::clicked, this, &CDlgGrid::Apply);
    // setChecked doesn't emit clicked, so PutValues never reaches these slots and LoadFromSettings
    // has to enable the interval fields itself.
    connect(defaultInterval, &QRadioButton::clicked, this, [this]() { EnableIntervals(false); });
    connect(customInterval, &QRadioButton::clicked, this, [this]() { EnableIntervals(true); });
    // Comes last because it writes to controls that must all exist by then.
    LoadFromSettings();
}

void CDlgGrid::LoadFromSettings() {
    values = LoadGridValues(settings);
    EnableIntervals(values.intervalChoice == 1);
    PutValues();
}

// Only the chosen radio button is set, and its group unticks the other. A line type or interval
// choice other than 1 shows as "Solid" or the default interval.
void CDlgGrid::PutValues() {
    showGrid->setChecked(values.shown != 0);
    (values.lineType == 1 ? dot : solid)->setChecked(true);
    (values.intervalChoice == 1 ? customInterval : defaultInterval)->setChecked(true);
    ExchangeNumber(xInterval, values.xInterval, false);
    ExchangeNumber(yInterval, values.yInterval, false);
    ExchangeNumber(decimals, values.decimals, false);
    PaintSwatch();
}

void CDlgGrid::PaintSwatch() {
    QPalette palette = swatch->palette();
    // The colour is packed in the Win32 order, with red in the lowest byte, while Qt's QRgb has
    // blue there. It is therefore split into its parts instead of being passed to QColor whole.
    palette.setColor(QPalette::Window, QColor(GetRValue(values.colour), GetGValue(values.colour),
                                              GetBValue(values.colour)));
    swatch->setPalette(palette);
}

bool CDlgGrid::ReadValues() {
    // Starts from values to carry the colour over, which no control gives back. values changes
    // only once all the numbers are accepted: an X of 5 with a Y of -1 leaves both intervals as
    // they were. The intervals are read even while their fields are greyed, so they must hold
    // valid numbers then too.
    GridDialogValues read = values;
    read.shown = showGrid->isChecked() ? 1 : 0;
    read.lineType = dot->isChecked() ? 1 : 0;
    read.intervalChoice = customInterval->isChecked() ? 1 : 0;
    // The chain stops at the first refused field, so the later ones aren't examined until that one
    // is put right.
    if (!ExchangeInterval(xInterval, read.xInterval) ||
        !ExchangeInterval(yInterval, read.yInterval) ||
        !ExchangeNumber(decimals, read.decimals, true))
        return false;
    values = read;
    return true;
}

bool CDlgGrid::Validate() {
    if (!ReadValues() || !view)
        return false;
    const bool passed =
        ValidateIntervals(values, view->GetUnitsPerPixelX(), view->GetUnitsPerPixelY());
    // Runs whether or not the check passed, so the controls show what values holds after it.
    PutValues();
    return passed;
}

void CDlgGrid::EnableIntervals(bool enable) {
    xInterval->setEnabled(enable);
    yInterval->setEnabled(enable);
}

void CDlgGrid::accept() {
    if (!Validate())
        return;
    StoreGridValues(values, settings);
    QDialog::accept();
}

void CDlgGrid::Apply() {
    if (!Validate())
        return;
    StoreGridValues(values, settings);
    // The view can't be null here, as Validate fails without one, but it may have no document.
    if (CKORVEXDoc* document = view->GetDocument())
        document->ruler.grid = settings;
    view->Invalidate();
}

// The defaults are set in settings itself, and the reload replaces whatever was entered in the
// controls but not yet stored.
void CDlgGrid::RestoreDefaults() {
    settings.SetDefaults();
    LoadFromSettings();
}

void CDlgGrid::ChangeColour() {
    const QColor chosen = QColorDialog::getColor(
        QColor(GetRValue(values.colour), GetGValue(values.colour), GetBValue(values.colour)), this);
    // Cancelling the colour dialog gives an invalid colour, and the old one is kept.
    if (!chosen.isValid())
        return;
    // Only the working copy and the swatch change here; the colour reaches settings with OK or
    // Apply.
    values.colour = RGB(chosen.red(), chosen.green(), chosen.blue());
    PaintSwatch();
}

/*
 * Implements four pages of the cut-file sheet and the number exchange they share. Each page's
 * UpdateData moves data between its controls and a values object that belongs to the caller. The
 * pages with numbers save by filling a copy, checking it as a whole and assigning it at the end,
 * so a refused field leaves the caller's values as they were. ExchangeNumber serves both
 * directions, and a false result stops the save after the user has been told why.
 */
#include "app/dialogs/cut_file_pages.h"

#include "app/dialogs/line_edit_fields.h"
#include "app/document/cutfile/number_text.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/model/field_number.h"
#include "platform/message_box.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The text boxes separate lines by "\n", so "1\r\n2" is passed on as "1\n2".
QString LinesOf(const std::string& text) {
    return QString::fromStdString(text).replace("\r\n", "\n");
}

// A zero read from "-0" is stored as 0, so that no file ever shows "-0".
template <typename Real> Real WithoutNegativeZero(Real value) {
    // Negative zero compares equal to 0, so this one test catches both zeros and returns the plain
    // one.
    return value == 0 ? Real(0) : value;
}

} // namespace

// Shows the value, or reads it back when save is set. `value` is assigned after both checks, so a
// refused text leaves it alone. With six digits, 12.3456789 is shown as 12.3457.
bool ExchangeNumber(QLineEdit* edit, float& value, bool save) {
    if (!save) {
        edit->setText(QString::number(double(value), 'g', 6));
        return true;
    }
    // The project file keeps the value with six significant digits (a number too small for
    // them, 1e-300, as 0).
    if (const std::string kept = KeptNumberProblem(edit->text().toStdString()); !kept.empty())
        return RefuseField(edit, kept);
    const auto read = ReadFloat(edit);
    if (!read)
        return RefuseField(edit, "Please enter a number.");
    value = WithoutNegativeZero(*read);
    return true;
}

// As for a float, but the caller sets the number of digits shown, and a typed number is not held
// to six of them.
bool ExchangeNumber(QLineEdit* edit, double& value, bool save, int digits) {
    if (!save) {
        edit->setText(QString::number(value, 'g', digits));
        return true;
    }
    const auto read = ReadDouble(edit);
    if (!read)
        return RefuseField(edit, "Please enter a number.");
    value = WithoutNegativeZero(*read);
    return true;
}

// The integer form; a text that ReadInt does not take is refused and `value` keeps its old number.
bool ExchangeNumber(QLineEdit* edit, int& value, bool save) {
    if (!save) {
        edit->setText(QString::number(value));
        return true;
    }
    const auto read = ReadInt(edit);
    if (!read)
        return RefuseField(edit, "Please enter an integer.");
    value = *read;
    return true;
}

// The page owns the edit. The id becomes the object name, so 1061 gives "edit1061", and the field
// name is attached as the accessible name, which is how a message or a screen reader can tell one
// edit from another.
QLineEdit* MakeEdit(QWidget* page, int id, const QString& field) {
    auto* edit = new QLineEdit(page);
    edit->setObjectName(QString("edit%1").arg(id));
    edit->setAccessibleName(field);
    return edit;
}

// --- Files ---

CProPageFiles::CProPageFiles(CFilesPageValues& values) : CMyPropertyPage("Files"), values(values) {}

void CProPageFiles::CreateControls() {
    auto* layout = new QGridLayout(this);
    drawingFile = MakeEdit(this, 1011);
    // The drawing file is shown for information; the mask file below is the one the user types, so
    // it alone is tracked.
    drawingFile->setReadOnly(true);
    maskFile = MakeEdit(this, 1012);
    TrackTyping(maskFile);
    layout->addWidget(new QLabel("Drawing data file name", this), 0, 0);
    layout->addWidget(drawingFile, 0, 1);
    layout->addWidget(new QLabel("(e.g. nmos.gds.txt)", this), 0, 2);
    layout->addWidget(new QLabel("name for the mask file (.msk)", this), 1, 0);
    layout->addWidget(maskFile, 1, 1);
    layout->addWidget(new QLabel("(e.g. nmos_mask)", this), 1, 2);
    layout->setRowStretch(2, 1);
}

bool CProPageFiles::UpdateData(bool save) {
    if (!save) {
        drawingFile->setText(QString::fromStdString(values.drawingFile));
        maskFile->setText(QString::fromStdString(values.maskFile));
        return true;
    }
    // Both names are stored as they stand, without a check, so saving this page cannot fail.
    values.drawingFile = drawingFile->text().toStdString();
    values.maskFile = maskFile->text().toStdString();
    return true;
}

// --- Simulation Area ---

CProPageSimulationArea::CProPageSimulationArea(CKORVEXApp& app, CAreaPageValues& values,
                                               const CCutFile& cutFile)
    : CMyPropertyPage("Simulation Area"), values(values), cutFile(cutFile), app(app) {}

void CProPageSimulationArea::CreateControls() {
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("min", this), 0, 1);
    layout->addWidget(new QLabel("max", this), 0, 3);
    const char* rows[] = {"xrange", "yrange"};
    const char* ends[] = {"min", "max"};
    for (int row = 0; row < 2; ++row) {
        layout->addWidget(new QLabel(rows[row], this), row + 1, 0);
        for (int end = 0; end < 2; ++end) {
            // A reference to the array element, so that the assignment below fills `edits`. The
            // index row * 2 + end gives the order x min, x max, y min, y max, with ids 1019 to
            // 1022. UpdateData lists its members in that same order.
            QLineEdit*& edit = edits[row * 2 + end];
            edit = MakeEdit(this, 1019 + row * 2 + end, QString("%1 %2").arg(rows[row], ends[end]));
            TrackTyping(edit);
            // Each end takes two columns, the edit and its unit: min uses columns 1 and 2, max
            // uses 3 and 4.
            layout->addWidget(edit, row + 1, 1 + end * 2);
            layout->addWidget(new QLabel("um", this), row + 1, 2 + end * 2);
        }
    }
    layout->addWidget(new QLabel("Set simulation area with mouse on device", this), 3, 0, 1, 5);
    setWithMouse = new QCheckBox("Set xrange/yrange with mouse", this);
    setWithMouse->setObjectName("check1007");
    layout->addWidget(setWithMouse, 4, 0, 1, 5);
    auto* defaults = new QPushButton("Default xrange/yrange", this);
    defaults->setObjectName("button1042");
    connect(defaults, &QPushButton::clicked, this, &CProPageSimulationArea::OnDefaultArea);
    layout->addWidget(defaults, 5, 0, 1, 5);
    layout->setRowStretch(6, 1);
}

bool CProPageSimulationArea::UpdateData(bool save) {
    // Stored only when all four read and the converter takes the ranges.
    CAreaPageValues read = values;
    float* members[] = {&read.xMin, &read.xMax, &read.yMin, &read.yMax};
    // Runs for both directions. On a load every call succeeds and all four edits are filled; on a
    // save the first refused edit ends the loop, and the numbers read so far are dropped with the
    // copy.
    for (int k = 0; k < 4; ++k)
        if (!ExchangeNumber(edits[k], *members[k], save))
            return false;
    if (!save)
        return true;
    // The ranges are checked together with the cut direction, after all four numbers have been
    // read, since a range needs both of its ends.
    if (const std::string problem = AreaRangeProblem(read, cutFile.GetCutDirection());
        !problem.empty()) {
        platform::ShowMessage(problem);
        return false;
    }
    values = read;
    return true;
}

bool CProPageSimulationArea::IsSetAreaWithMouseChecked() const {
    // May be asked before the page has been opened, when there is no check box yet; the answer is
    // then false.
    return setWithMouse != nullptr && IsMade() && setWithMouse->isChecked();
}

// Sets the area to the extents of the whole layout. Without a document nothing changes.
void CProPageSimulationArea::OnDefaultArea() {
    CKORVEXDoc* document = app.GetDocument();
    if (document == nullptr)
        return;
    document->GetLayoutExtents(values.xMin, values.xMax, values.yMin, values.yMax);
    const float factor = cutFile.GetUnitFactor();
    // The extents are in layout units and the fields in um, so each is scaled by the unit factor.
    // With a factor of 0.001, an extent from 0 to 2000 becomes 0 to 2 um.
    for (float* value : {&values.xMin, &values.xMax, &values.yMin, &values.yMax})
        *value *= factor;
    // Shows the new values at once; a text typed into the four edits but not yet saved is
    // replaced.
    UpdateData(false);
}

// --- Others ---

CProPageOthers::CProPageOthers(COthersPageValues& values)
    : CMyPropertyPage("Others"), values(values) {}

void CProPageOthers::CreateControls() {
    auto* layout = new QGridLayout(this);
    auto* unitLabel = new QLabel("unit_factor(This scales GDSII/graphic data into micron)", this);
    unitFactor = MakeEdit(this, 1061, "unit_factor");
    unitFactor->setReadOnly(true);
    unitLabel->hide();
    // Hidden, but still part of UpdateData, which writes and reads this edit like the others. It
    // therefore has to exist and to be filled by a load before a save.
    unitFactor->hide();
    virtualZSpace = MakeEdit(this, 1015, "virtual_zspace");
    TrackTyping(virtualZSpace);
    taperConnect = new QCheckBox("taper_connect", this);
    taperConnect->setObjectName("check1111");
    // `clicked` reports the user's own clicks, so setChecked during a load does not mark the page
    // as modified.
    connect(taperConnect, &QCheckBox::clicked, this, &CMyPropertyPage::UpdateModified);
    maskThickness = MakeEdit(this, 1062, "global mask thickness(um)");
    TrackTyping(maskThickness);
    layout->addWidget(unitLabel, 0, 0);
    layout->addWidget(unitFactor, 0, 1);
    layout->addWidget(new QLabel("virtual_zspace(the small spacing in um between z-cuts)", this), 1,
                      0);
    layout->addWidget(virtualZSpace, 1, 1);
    layout->addWidget(taperConnect, 2, 0);
    layout->addWidget(new QLabel("global mask thickness(um)", this), 3, 0);
    layout->addWidget(maskThickness, 3, 1);
    layout->setRowStretch(4, 1);
}

bool CProPageOthers::UpdateData(bool save) {
    // Stored only when every field reads and the converter takes the spacing.
    COthersPageValues read = values;
    // The first refused field ends the chain, so one message is shown at a time. On a load each
    // call returns true, and all three edits are filled.
    if (!ExchangeNumber(unitFactor, read.unitFactor, save) ||
        !ExchangeNumber(virtualZSpace, read.virtualZSpace, save) ||
        !ExchangeNumber(maskThickness, read.maskThickness, save))
        return false;
    if (!save) {
        // Just the value 1 counts as set. Any other number shows an empty box, and the next save
        // writes it as 0.
        taperConnect->setChecked(values.taperConnect == 1);
        return true;
    }
    // What the converter cannot use is said here, where it is entered.
    if (const auto problem = OthersProblem(read))
        return RefuseField(problem->field == SheetFieldProblem::Field::MaskThickness
                               ? maskThickness
                               : virtualZSpace,
                           problem->message);
    // Written into the copy after the last check, so the box and the numbers are stored together
    // or not at all.
    read.taperConnect = taperConnect->isChecked() ? 1 : 0;
    values = read;
    return true;
}

// --- Substrate 2D mesh ---

CProPageSubstrate::CProPageSubstrate(CKORVEXApp& app, CSubstratePageValues& values)
    : CMyPropertyPage("Substrate 2D mesh"), values(values), app(app) {}

void CProPageSubstrate::CreateControls() {
    auto* layout = new QGridLayout(this);
    yCount = MakeEdit(this, 1095, "y-direction meshline number");
    xCount = MakeEdit(this, 1097, "x-direction meshline number");
    material = new QComboBox(this);
    material->setObjectName("combo1091");
    // The combo has a line edit only once it is editable; the next line and RefuseSubstrateField
    // both use it. Being editable also allows a material that is not among the document's.
    material->setEditable(true);
    material->lineEdit()->setAccessibleName("Material");
    thickness = MakeEdit(this, 1096, "Thickness(um)");
    xRatio = MakeEdit(this, 1066, "x-direction min/max mesh spacing ratio");
    yRatio = MakeEdit(this, 1067, "y-direction min/max mesh spacing ratio");
    xPositions = new QPlainTextEdit(this);
    xPositions->setObjectName("edit1120");
    xPositions->setAccessibleName("x-position");
    yPositions = new QPlainTextEdit(this);
    yPositions->setObjectName("edit1191");
    yPositions->setAccessibleName("y-position");
    for (QLineEdit* edit : {yCount, xCount, thickness, xRatio, yRatio})
        TrackTyping(edit);
    TrackTyping(material);
    TrackTyping(xPositions);
    TrackTyping(yPositions);

    layout->addWidget(new QLabel("Substrate properties", this), 0, 0, 1, 4);
    layout->addWidget(new QLabel("Material", this), 1, 0);
    layout->addWidget(material, 1, 1);
    layout->addWidget(new QLabel("Thickness(um)", this), 1, 2);
    layout->addWidget(thickness, 1, 3);
    layout->addWidget(new QLabel("x-direction and y-direction meshline numbers(eg:50 30)", this), 2,
                      0, 1, 4);
    layout->addWidget(new QLabel("x-direction", this), 3, 0);
    layout->addWidget(xCount, 3, 1);
    layout->addWidget(new QLabel("y-direction", this), 3, 2);
    layout->addWidget(yCount, 3, 3);
    layout->addWidget(new QLabel("Min/max mesh spacing ratio(uniformity control)", this), 4, 0, 1,
                      4);
    layout->addWidget(new QLabel("x-direction", this), 5, 0);
    layout->addWidget(xRatio, 5, 1);
    layout->addWidget(new QLabel("y-direction", this), 5, 2);
    layout->addWidget(yRatio, 5, 3);
    layout->addWidget(new QLabel("x/y-positions to densify vert./hori. mesh(eg:x(2. 3...), "
                                 "y(0. 0.5...))",
                                 this),
                      6, 0, 1, 4);
    layout->addWidget(new QLabel("x-position", this), 7, 0, 1, 2);
    layout->addWidget(new QLabel("y-position", this), 7, 2, 1, 2);
    layout->addWidget(xPositions, 8, 0, 1, 2);
    layout->addWidget(yPositions, 8, 2, 1, 2);
}

void CProPageSubstrate::OnInitDialog() {
    // Gives the opened list room for longer names, whatever the width of the combo itself.
    material->view()->setMinimumWidth(150);
    // An empty first item lets the user choose no material.
    material->addItem({});
    if (CKORVEXDoc* document = app.GetDocument())
        for (const std::string& name : document->materials)
            material->addItem(QString::fromStdString(name));
    // Comes after the items are added, because the load looks the stored material up among them.
    UpdateData(false);
}

bool CProPageSubstrate::UpdateData(bool save) {
    // Stored only when every number reads.
    CSubstratePageValues read = values;
    // Goes through the five number fields in both directions. On a save the first refusal returns
    // at once, before the material and the positions are read.
    if (!ExchangeNumber(yCount, read.yCount, save) || !ExchangeNumber(xCount, read.xCount, save) ||
        !ExchangeNumber(thickness, read.thickness, save) ||
        !ExchangeNumber(xRatio, read.xRatio, save) || !ExchangeNumber(yRatio, read.yRatio, save))
        return false;
    if (!save) {
        const QString text = QString::fromStdString(values.material);
        // The search takes the first item that begins with the stored text and ignores case, so
        // "sil" would select "Silicon". An empty text begins every item and is therefore not
        // searched for.
        const int index = text.isEmpty() ? -1 : material->findText(text, Qt::MatchStartsWith);
        if (index >= 0)
            material->setCurrentIndex(index);
        else
            material->setEditText(text);
        // The stored statements are turned back into plain positions for the box; a save makes
        // statements of them again through DensifyStatements.
        xPositions->setPlainText(LinesOf(DensifyPositionText(values.xDesigns)));
        yPositions->setPlainText(LinesOf(DensifyPositionText(values.yDesigns)));
        return true;
    }
    // The material and the positions are taken over here without a message of their own;
    // SubstrateProblem then judges them along with the numbers.
    read.material = material->currentText().toStdString();
    read.xDesigns = DensifyStatements(xPositions->toPlainText().toStdString(), "hori_mesh_design");
    read.yDesigns = DensifyStatements(yPositions->toPlainText().toStdString(), "vert_mesh_design");
    // What Save could not store as given, the converter would read otherwise: refused.
    if (const auto problem = SubstrateProblem(read))
        return RefuseSubstrateField(*problem);
    // The copy is not used again, so its strings and lists can be moved.
    values = std::move(read);
    return true;
}

// Leads from the field named by the check to its control, shows the message there and returns
// false, so that UpdateData can pass the result on directly.
bool CProPageSubstrate::RefuseSubstrateField(const SheetFieldProblem& problem) {
    using Field = SheetFieldProblem::Field;
    QPlainTextEdit* positions = problem.field == Field::XPositions   ? xPositions
                                : problem.field == Field::YPositions ? yPositions
                                                                     : nullptr;
    // The two position boxes hold several lines and are no QLineEdit, so RefuseField cannot take
    // them; the message and the focus are handled here instead.
    if (positions != nullptr) {
        platform::ShowMessage(
            FieldMessage(problem.message, positions->accessibleName().toStdString()));
        positions->setFocus();
        return false;
    }
    // A field not named in this chain falls to the material's edit, so a new kind of problem needs
    // its own branch to reach the right control.
    QLineEdit* edit = problem.field == Field::XCount      ? xCount
                      : problem.field == Field::YCount    ? yCount
                      : problem.field == Field::Thickness ? thickness
                      : problem.field == Field::XRatio    ? xRatio
                      : problem.field == Field::YRatio    ? yRatio
                                                          : material->lineEdit();
    return RefuseField(edit, problem.message);
}

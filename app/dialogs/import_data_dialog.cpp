/*
 * Shows the ranges and layers of an import request and turns the user's choices into an
 * ImportDialogAnswer. Edits to the factor and the angle are followed live by the converted range
 * and the preview, which skip input they cannot use. accept() reads the same edits again, refuses
 * bad input at its field and fills the answer only after the last check. CQtImportDialog::Ask
 * wraps this in one modal call.
 */
#include "app/dialogs/import_data_dialog.h"

#include "app/dialogs/cut_file_pages.h"
#include "app/dialogs/dialog_buttons.h"
#include "app/dialogs/line_edit_fields.h"
#include "platform/message_box.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The control number becomes part of the object name: id 1191 gives "static1191".
QLabel* Static(const std::string& text, int id, QWidget* parent) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setObjectName(QString("static%1").arg(id));
    return label;
}

} // namespace

// --- the preview button ---

CPreButton::CPreButton(QWidget* parent) : QPushButton(parent) {
    setObjectName("button1190");
    // The fixed size takes effect at once, so the dialog's constructor can ask for width() and
    // height() to compute a polygon before a layout has run.
    setFixedSize(180, 170);
}

// update() only schedules a repaint; several changes in a row can end in one paintEvent.
void CPreButton::SetPolygon(CPolyline newPolygon) {
    polygon = std::move(newPolygon);
    update();
}

// The base class is not called, so the usual button frame and text are not drawn. With an empty
// polygon nothing is painted here.
void CPreButton::paintEvent(QPaintEvent*) {
    if (polygon.empty())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    QPolygonF outline;
    for (const auto& vertex : polygon)
        outline << QPointF(vertex.x, vertex.y);
    painter.drawPolygon(outline);
    // The count above the middle, "Points" below it, both from the centre less half the
    // width of "Points".
    const QFontMetrics metrics = painter.fontMetrics();
    // drawText takes a baseline, so adding the ascent turns a line's top into its baseline. On the
    // 180 x 170 button, with "Points" 36 wide, height 16 and ascent 12, left is 90 - 18 = 72 and
    // the baselines are 85 - 16 + 12 = 81 for the count and 85 + 12 = 97 for the word.
    const int left = width() / 2 - metrics.horizontalAdvance("Points") / 2;
    const int middle = height() / 2;
    painter.drawText(left, middle - metrics.height() + metrics.ascent(),
                     QString::number(polygon.size()));
    painter.drawText(left, middle + metrics.ascent(), "Points");
}

// --- the dialog ---

CDlgImportData::CDlgImportData(const ImportDialogRequest& request,
                               const ImportDialogAnswer& initial, QWidget* parent)
    : QDialog(parent), request(request), answer(initial) {
    setWindowTitle("Import polygon data");
    setObjectName("dialog168");

    layerList = new QListWidget(this);
    layerList->setObjectName("list1133");
    for (int layer : request.layers) {
        auto* item = new QListWidgetItem(QString::number(layer), layerList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A layer starts ticked only if the initial answer names it. Initial layers that the
        // request does not list get no item and so cannot reach the new answer.
        const bool ticked =
            std::find(initial.layers.begin(), initial.layers.end(), layer) != initial.layers.end();
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    auto* layers = new QVBoxLayout;
    layers->addWidget(new QLabel("Select layers to import", this));
    layers->addWidget(layerList);

    auto* rangeGroup = new QGroupBox("Importing layout file data range(unit:um)", this);
    auto* rangeLayout = new QVBoxLayout(rangeGroup);
    rangeLayout->addWidget(
        Static(ImportRangeText('x', request.minX, request.maxX), 1191, rangeGroup));
    rangeLayout->addWidget(
        Static(ImportRangeText('y', request.minY, request.maxY), 1192, rangeGroup));

    customise =
        new QCheckBox("Customize unit factor(importing data unit * unit_factor = um)", this);
    customise->setObjectName("check1184");
    factorEdit = MakeEdit(this, 1061, "unit_factor");
    double factor = initial.unitFactor;
    ExchangeNumber(factorEdit, factor, false);

    convertedGroup = new QGroupBox("Tessary converted data range (in um)", this);
    convertedGroup->setObjectName("group1195");
    convertedX = Static({}, 1193, convertedGroup);
    convertedY = Static({}, 1194, convertedGroup);
    auto* convertedLayout = new QVBoxLayout(convertedGroup);
    convertedLayout->addWidget(convertedX);
    convertedLayout->addWidget(convertedY);

    reduceDensity = new QCheckBox("Polygon point density reduction", this);
    reduceDensity->setObjectName("check1111");
    angleEdit = MakeEdit(this, 1072, "Max. vertex internal angle (degree)");
    float angle = initial.maxAngle;
    ExchangeNumber(angleEdit, angle, false);
    auto* angleLine = new QHBoxLayout;
    angleLine->addWidget(new QLabel("Max. vertex internal angle (degree) ", this));
    angleLine->addWidget(angleEdit);

    preview = new CPreButton(this);
    // An initial angle outside the accepted range is replaced by MAX_IMPORT_ANGLE for the preview
    // alone; the edit still shows the initial angle.
    preview->SetPolygon(ImportPreviewPolygon(preview->width(), preview->height(),
                                             IsImportAngle(initial.maxAngle) ? initial.maxAngle
                                                                             : MAX_IMPORT_ANGLE));

    auto* options = new QVBoxLayout;
    options->addWidget(rangeGroup);
    options->addWidget(customise);
    options->addWidget(factorEdit);
    options->addWidget(convertedGroup);
    options->addWidget(reduceDensity);
    options->addLayout(angleLine);
    // By this formula 170 degrees gives 36 points, 150 gives 12 and 60 gives 3, the fewest corners
    // a polygon can have.
    options->addWidget(new QLabel("Polygon point=360/(180-input_degree)", this));
    options->addWidget(preview);

    auto* columns = new QHBoxLayout;
    columns->addLayout(layers);
    columns->addLayout(options);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    auto* buttons = DialogButtons(this);
    buttons->button(QDialogButtonBox::Ok)->setText("Import");
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    layout->addWidget(buttons);

    connect(customise, &QCheckBox::clicked, this, &CDlgImportData::RefreshControls);
    connect(reduceDensity, &QCheckBox::clicked, this, &CDlgImportData::RefreshControls);
    // textEdited is emitted for typing but not for setText(), so code that sets the factor must
    // refresh the range itself. textChanged, used for the angle, reports both.
    connect(factorEdit, &QLineEdit::textEdited, this, &CDlgImportData::RefreshConvertedRange);
    connect(angleEdit, &QLineEdit::textChanged, this, &CDlgImportData::OnAngleChanged);
    RefreshConvertedRange();
    RefreshControls();
}

// Without the tick the factor is put back to 1, since accept() reads the edit even while it is
// hidden. Unticking the density reduction only locks the angle edit: its text stays and is still
// read and checked.
void CDlgImportData::RefreshControls() {
    const bool customising = customise->isChecked();
    factorEdit->setReadOnly(!customising);
    factorEdit->setVisible(customising);
    if (!customising) {
        factorEdit->setText("1");
        RefreshConvertedRange();
    }
    convertedGroup->setVisible(customising);
    angleEdit->setReadOnly(!reduceDensity->isChecked());
}

// An unreadable, zero or negative factor leaves the last good range on the labels, so they do not
// flicker while a number is being typed. A range of 0 to 2000 with factor 0.001 is shown as 0 to
// 2.
void CDlgImportData::RefreshConvertedRange() {
    const auto factor = ReadDouble(factorEdit);
    if (!factor || *factor <= 0)
        return;
    const double f = *factor;
    convertedX->setText(
        QString::fromStdString(ImportRangeText('x', request.minX * f, request.maxX * f)));
    convertedY->setText(
        QString::fromStdString(ImportRangeText('y', request.minY * f, request.maxY * f)));
}

void CDlgImportData::OnAngleChanged() {
    // An unfinished or refused angle leaves the preview as it is; Import reports it.
    const auto angle = ReadFloat(angleEdit);
    if (angle && IsImportAngle(*angle))
        preview->SetPolygon(ImportPreviewPolygon(preview->width(), preview->height(), *angle));
}

// The checks run in the order factor, scale, angle, and the first that fails returns with the
// dialog open and answer untouched.
void CDlgImportData::accept() {
    // The factor scales coordinates held in double precision: it is read as typed.
    const auto factor = ReadDouble(factorEdit);
    if (!factor) {
        RefuseField(factorEdit, "Please enter a number.");
        return;
    }
    // An empty text means that the factor suits the request; otherwise the text is the message
    // shown at the field.
    if (const std::string problem = ImportScaleProblem(request, *factor); !problem.empty()) {
        RefuseField(factorEdit, problem);
        return;
    }
    const auto angle = ReadFloat(angleEdit);
    if (!angle) {
        RefuseField(angleEdit, "Please enter a number.");
        return;
    }
    if (!IsImportAngle(*angle)) {
        RefuseField(angleEdit,
                    "The max. vertex internal angle must lie between 60 and 180 degrees!");
        return;
    }
    answer.import = true;
    answer.unitFactor = *factor;
    answer.maxAngle = *angle;
    // answer began as a copy of the initial one, so its layers have to go before the ticked ones
    // are added, or they would appear twice.
    answer.layers.clear();
    for (int row = 0; row < layerList->count(); ++row) {
        const QListWidgetItem* item = layerList->item(row);
        if (!item->text().isEmpty() && item->checkState() == Qt::Checked)
            answer.layers.push_back(item->text().toInt());
    }
    QDialog::accept();
}

// Blocks until the dialog closes. Cancelling returns a default-constructed answer, not the initial
// one; GetAnswer() returns a copy, which outlives the dialog on the stack.
ImportDialogAnswer CQtImportDialog::Ask(const ImportDialogRequest& request,
                                        const ImportDialogAnswer& initial) {
    CDlgImportData dialog(request, initial, parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.GetAnswer();
}

/*
 * Lets the user pick one of several polygons, or enter the numbers for repeating, moving or
 * pasting shapes. The picker acts on the view at once: each choice changes the view's selection,
 * and the destructor puts the earlier one back. The number dialogs fill their line edits in the
 * constructor and read them again in accept(), which stops at the first refused text and leaves
 * the dialog open. The values handed out by the getters are the entered ones only once accept()
 * has run to its end.
 */
#include "app/dialogs/layout_dialogs.h"
#include "app/dialogs/dialog_buttons.h"
#include "app/dialogs/line_edit_fields.h"

#include "app/document/korvex_doc.h"
#include "platform/message_box.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace {

// The framework's messages for a field that does not read as its type.
const char* const NOT_AN_INTEGER = "Please enter an integer.";
const char* const NOT_A_NUMBER = "Please enter a number.";

// A line edit named "edit<id>"; `field` names it in the message that refuses its text.
QLineEdit* Edit(QWidget* parent, int id, const QString& text, const QString& field = {}) {
    // The id serves only the object name. Edits that go into a Group leave `field` empty, because
    // Group sets their accessible name.
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString("edit%1").arg(id));
    edit->setAccessibleName(field);
    return edit;
}

// A group with one "label: edit" line per field; a field is named "<title>: <label>" in
// the message that refuses its text.
QGroupBox* Group(QWidget* parent, const QString& title,
                 std::initializer_list<std::pair<const char*, QLineEdit*>> fields) {
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QFormLayout(group);
    for (const auto& [label, edit] : fields) {
        // RefuseField reads this name back. The title in it tells equal labels apart: "Repeat in
        // horizontal direction: Shift" is another field than the "Shift" of the vertical group.
        edit->setAccessibleName(QString("%1: %2").arg(title, label));
        layout->addRow(label, edit);
    }
    return group;
}

const char* const PASTED_LAYER = "Layer number Pasted to";

} // namespace

// --- Layer select ---

CDlgLayerSelect::CDlgLayerSelect(const std::vector<PolygonRef>& candidates, CLayoutEditor* view,
                                 QWidget* parent)
    : QDialog(parent), view(view) {
    setWindowTitle("Layer select");
    setObjectName("dialog160");
    // Saved before the first Choose(), which already changes the view's selection; the destructor
    // restores this copy.
    if (view)
        savedSelection = view->selection;
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel("You have selected multiple polygons, please choose only one of "
                              "them from the following:",
                              this);
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    // Every row responds; a long list scrolls above the buttons.
    auto* rowsWidget = new QWidget;
    auto* rowsLayout = new QGridLayout(rowsWidget);
    // Without a view there is no document to look the layers up in, so no row is made and `choice`
    // keeps its initial value.
    const CKORVEXDoc* document = view ? view->GetDocument() : nullptr;
    for (const PolygonRef& candidate : candidates) {
        if (!document)
            break;
        const auto layer = document->editedLayout.layers.find(candidate.layer);
        if (layer == document->editedLayout.layers.end())
            continue; // a candidate without its layer gets no row
        // The row number comes from the rows made so far, not from the candidate's position, so it
        // indexes `rows` and `buttons` alike. With three candidates of which the second has no
        // layer, the third gets row 1 and the name "radio10202".
        const int row = int(rows.size());
        auto* button = new QRadioButton(QString("%1-%2").arg(candidate.layer).arg(candidate.index),
                                        rowsWidget);
        button->setObjectName(QString("radio%1").arg(10201 + row));
        auto* name = new QLabel(QString::fromStdString(layer->second.name), rowsWidget);
        // Plain text keeps a layer name that contains markup characters from being shown as rich
        // text.
        name->setTextFormat(Qt::PlainText);
        auto* swatch = new QLabel(rowsWidget);
        const COLORREF colour = layer->second.GetColor();
        swatch->setFixedSize(40, 16);
        swatch->setStyleSheet(QString("background-color: rgb(%1, %2, %3);")
                                  .arg(GetRValue(colour))
                                  .arg(GetGValue(colour))
                                  .arg(GetBValue(colour)));
        rowsLayout->addWidget(button, row, 0);
        rowsLayout->addWidget(name, row, 1);
        rowsLayout->addWidget(swatch, row, 2);
        // The signal is clicked, which setChecked() does not emit, so Choose() can check the
        // button without calling itself again. The row is captured by value because the loop
        // variable is gone by then.
        connect(button, &QRadioButton::clicked, this, [this, row]() { Choose(std::size_t(row)); });
        rows.push_back(candidate);
        buttons.push_back(button);
    }
    auto* rowsArea = new QScrollArea(this);
    rowsArea->setFrameShape(QFrame::NoFrame);
    rowsArea->setWidgetResizable(true);
    // The scroll area takes ownership of the rows widget, which was created without a parent. It
    // is set only after its layout is filled, so that the size hint below covers all the rows.
    rowsArea->setWidget(rowsWidget);
    const QSize wanted = rowsWidget->sizeHint();
    // Room for the scroll bar is added to the width so that it does not cover the swatches. The
    // minimum height follows the rows up to 600 pixels; beyond that the list scrolls.
    rowsArea->setMinimumSize(wanted.width() + rowsArea->verticalScrollBar()->sizeHint().width(),
                             std::min(wanted.height(), 600));
    layout->addWidget(rowsArea, 1);
    layout->addWidget(DialogButtons(this));
    // The first row is preselected, so OK without a click still gives a candidate.
    if (!rows.empty())
        Choose(0);
}

// Runs for OK and Cancel alike, and only when the dialog is destroyed. The view must therefore
// outlive the dialog, and a caller that wants the choice selected has to select it after that.
CDlgLayerSelect::~CDlgLayerSelect() {
    if (!view)
        return;
    view->selection = savedSelection;
    view->Invalidate();
}

// `row` must be an index of a row already made. The button is checked here too, for the call from
// the constructor, where no click has done it.
void CDlgLayerSelect::Choose(std::size_t row) {
    choice = rows[row];
    buttons[row]->setChecked(true);
    if (view) {
        view->SelectPolygon(choice.layer, choice.index);
        view->Invalidate();
    }
}

// --- Repeat shape ---

CDlgRepeatShape::CDlgRepeatShape(int layer, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Repeat shape");
    setObjectName("dialog219");
    answer.layer = layer;
    // Four decimals are shown and the text is read back on OK, so 1.00004 appears as "1.0000" and
    // returns as 1. The largest float needs 45 characters in this format, which fits the buffer.
    const auto shift = [](float value) {
        char text[64];
        std::snprintf(text, sizeof text, "%.4f", value);
        return QString(text);
    };
    layerEdit = Edit(this, 1065, QString::number(layer), PASTED_LAYER);
    xCountEdit = Edit(this, 1064, QString::number(answer.xCount));
    xShiftEdit = Edit(this, 1185, shift(answer.xPitch));
    yCountEdit = Edit(this, 1066, QString::number(answer.yCount));
    yShiftEdit = Edit(this, 1186, shift(answer.yPitch));
    auto* layout = new QVBoxLayout(this);
    auto* layerLine = new QFormLayout;
    layerLine->addRow(PASTED_LAYER, layerEdit);
    layout->addLayout(layerLine);
    layout->addWidget(Group(this, "Repeat in horizontal direction",
                            {{"Repleat count", xCountEdit}, {"Shift", xShiftEdit}}));
    layout->addWidget(Group(this, "Repeat in verticall direction",
                            {{"Repleat count", yCountEdit}, {"Shift", yShiftEdit}}));
    layout->addWidget(DialogButtons(this));
}

void CDlgRepeatShape::accept() {
    const auto layer = ReadInt(layerEdit);
    if (!layer) {
        RefuseField(layerEdit, NOT_AN_INTEGER);
        return;
    }
    answer.layer = *layer;
    // The number reads but is out of range, so a plain message is shown, without the field's name
    // or a move of the focus.
    if (answer.layer <= 0) {
        platform::ShowMessage("Layer number must be more than 0!");
        return;
    }
    // A count or a shift that does not read is refused like any other field.
    RepeatShapeAnswer read = answer;
    const auto count = [](QLineEdit* edit, int& value) {
        const auto number = ReadInt(edit);
        if (number)
            value = *number;
        return number ? true : RefuseField(edit, NOT_AN_INTEGER);
    };
    const auto shift = [](QLineEdit* edit, float& value) {
        const auto number = ReadDouble(edit);
        // A finite double can still be too large for a float: 1e39 is refused here, before a
        // conversion whose result would be undefined.
        if (!number || std::fabs(*number) > std::numeric_limits<float>::max())
            return RefuseField(edit, NOT_A_NUMBER);
        value = float(*number);
        return true;
    };
    if (!count(xCountEdit, read.xCount))
        return;
    if (read.xCount < 0) {
        RefuseField(xCountEdit, "Repeat count in horizontal direction must more than 0!");
        return;
    }
    // The short circuit keeps it to one message: the vertical count is not looked at once the
    // horizontal shift has been refused.
    if (!shift(xShiftEdit, read.xPitch) || !count(yCountEdit, read.yCount))
        return;
    if (read.yCount < 0) {
        RefuseField(yCountEdit, "Repeat count in vertical direction must more than 0!");
        return;
    }
    if (!shift(yShiftEdit, read.yPitch))
        return;
    // The fields were gathered in a copy, so a refusal halfway does not leave new counts beside
    // old shifts in `answer`.
    answer = read;
    QDialog::accept();
}

// --- Move Polygons ---

CDlgMovePolylines::CDlgMovePolylines(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Move Polygons");
    setObjectName("dialog246");
    xEdit = Edit(this, 1185, "0");
    yEdit = Edit(this, 1186, "0");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Group(this, "Move in horizontal direction", {{"Shift", xEdit}}));
    layout->addWidget(Group(this, "Move in verticall direction", {{"Shift", yEdit}}));
    layout->addWidget(DialogButtons(this));
}

// Both shifts are read before `answer` changes, x first, so a bad y leaves the earlier pair whole.
void CDlgMovePolylines::accept() {
    const auto dx = ReadDouble(xEdit);
    if (!dx) {
        RefuseField(xEdit, NOT_A_NUMBER);
        return;
    }
    const auto dy = ReadDouble(yEdit);
    if (!dy) {
        RefuseField(yEdit, NOT_A_NUMBER);
        return;
    }
    answer = {*dx, *dy};
    QDialog::accept();
}

// --- Paste to... ---

CDlgPastePolygonsTo::CDlgPastePolygonsTo(const PasteToValues& initial, QWidget* parent)
    : QDialog(parent), values(initial) {
    setWindowTitle("Paste to...");
    setObjectName("dialog178");
    layerEdit = Edit(this, 1065, QString::number(initial.layer), PASTED_LAYER);
    auto* fromX = Edit(this, 1171, QString::fromStdString(initial.centreX));
    auto* fromY = Edit(this, 1061, QString::fromStdString(initial.centreY));
    // The centre is shown for reference only: these two edits are locals, and accept() does not
    // read them.
    fromX->setReadOnly(true);
    fromY->setReadOnly(true);
    toXEdit = Edit(this, 1062, QString::fromStdString(initial.targetX));
    toYEdit = Edit(this, 1063, QString::fromStdString(initial.targetY));
    auto* layout = new QVBoxLayout(this);
    auto* layerLine = new QFormLayout;
    layerLine->addRow(PASTED_LAYER, layerEdit);
    layout->addLayout(layerLine);
    layout->addWidget(
        Group(this, "Paste from(copyed polygons'center point)", {{"x", fromX}, {"y", fromY}}));
    layout->addWidget(Group(this, "Paste to", {{"x", toXEdit}, {"y", toYEdit}}));
    layout->addWidget(DialogButtons(this));
}

void CDlgPastePolygonsTo::accept() {
    const auto layer = ReadInt(layerEdit);
    if (!layer) {
        RefuseField(layerEdit, NOT_AN_INTEGER);
        return;
    }
    // The target is read as numbers later; a text that is none is refused here.
    for (QLineEdit* edit : {toXEdit, toYEdit})
        if (!ReadDouble(edit)) {
            RefuseField(edit, NOT_A_NUMBER);
            return;
        }
    // Reached only when all three fields read, so the layer and the target change together. The
    // target stays text as typed; the numbers read above served only as a check.
    values.layer = *layer;
    values.targetX = toXEdit->text().toStdString();
    values.targetY = toYEdit->text().toStdString();
    QDialog::accept();
}

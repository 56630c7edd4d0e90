/*
 * Shows the fields of a CGenerateCutModel and passes the user's actions on to it. The constructor
 * builds the controls, stores the edits, labels and buttons in maps by control id, then calls the
 * model's Init and shows the state it finds there. PushFields carries texts from model to controls
 * and ReadControls carries them back; the latter must run before the model adds lines or handles
 * OK, or it would work on old text. The list widget mirrors model.entries.
 */
#include "app/dialogs/generate_cut_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Edits of the start point and of the sections.
constexpr int START_EDITS[] = {1224, 1225, 1226};
// The constructor must create every id listed here: operator[] on the maps would insert a null
// pointer for an unknown id, and the next call would go through it.
constexpr int BLOCK_EDITS[] = {1237, 1239, 1227, 1120, 1229, 1228, 1072, 1230};
constexpr int BLOCK_BUTTONS[] = {1052, 1122, 1123, 1108};

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// The model is held by reference and must outlive the dialog. The parameter hides the member of
// the same name, so the slots write this->model to reach the member.
CGenerateCut::CGenerateCut(CGenerateCutModel& model, QWidget* parent)
    : QDialog(parent), model(model) {
    setWindowTitle("Generate cut lines");
    setObjectName("dialog254");
    const auto edit = [this](int id) {
        auto* control = new QLineEdit(this);
        control->setObjectName(QString("edit%1").arg(id));
        edits[id] = control;
        return control;
    };
    const auto label = [this](int id, const QString& text) {
        auto* control = new QLabel(text, this);
        control->setObjectName(QString("label%1").arg(id));
        labels[id] = control;
        return control;
    };
    const auto button = [this](int id, const QString& text) {
        auto* control = new QPushButton(text, this);
        control->setObjectName(QString("button%1").arg(id));
        // Push buttons in a QDialog are auto-default, so Enter in an edit could otherwise press
        // Add Line or a delete button.
        control->setAutoDefault(false);
        buttons[id] = control;
        return control;
    };

    auto* grid = new QGridLayout;
    grid->addWidget(label(32967, "start_left_xy"), 0, 0);
    grid->addWidget(edit(1224), 0, 1);
    grid->addWidget(edit(1225), 0, 2);
    grid->addWidget(new QLabel("init_cut_angle", this), 0, 3);
    grid->addWidget(edit(1226), 0, 4);
    straight = new QRadioButton("straight_cut", this);
    straight->setObjectName("radio1235");
    cylindrical = new QRadioButton("cylindrical_cut", this);
    cylindrical->setObjectName("radio1236");
    grid->addWidget(straight, 1, 0);
    grid->addWidget(cylindrical, 1, 1);
    grid->addWidget(label(1251, "total distance"), 2, 0);
    grid->addWidget(edit(1237), 2, 1);
    grid->addWidget(label(1248, "shift_origin"), 2, 2);
    grid->addWidget(edit(1239), 2, 3);
    grid->addWidget(new QLabel("left_side from", this), 3, 0);
    grid->addWidget(edit(1227), 3, 1);
    grid->addWidget(new QLabel("to", this), 3, 2);
    grid->addWidget(edit(1120), 3, 3);
    leftStraight = new QCheckBox("straight", this);
    leftStraight->setObjectName("check32964");
    grid->addWidget(leftStraight, 3, 4);
    grid->addWidget(new QLabel("right_side from", this), 4, 0);
    grid->addWidget(edit(1229), 4, 1);
    grid->addWidget(new QLabel("to", this), 4, 2);
    grid->addWidget(edit(1228), 4, 3);
    rightStraight = new QCheckBox("straight", this);
    rightStraight->setObjectName("check32965");
    grid->addWidget(rightStraight, 4, 4);
    grid->addWidget(label(1249, "cut distance"), 5, 0);
    grid->addWidget(edit(1230), 5, 1);
    grid->addWidget(button(1052, "Add Line"), 5, 2);
    grid->addWidget(label(1250, "cut distance num"), 6, 0);
    grid->addWidget(edit(1072), 6, 1);
    grid->addWidget(button(1122, "Add Lines"), 6, 2);
    list = new QListWidget(this);
    list->setObjectName("list1003");
    // Sorting goes by text, so "10" would stand before "9", and a row's position need not match
    // its index in model.entries.
    list->setSortingEnabled(true);
    grid->addWidget(list, 7, 0, 1, 4);
    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(button(1123, "delete line"));
    listButtons->addWidget(button(1108, "delete all"));
    listButtons->addStretch();
    grid->addLayout(listButtons, 7, 4);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so this reaches CGenerateCut::accept and the model is asked before the
    // dialog closes.
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(box);

    // setChecked doesn't emit clicked, so ShowCutType can set the radio buttons without starting
    // these slots again.
    connect(straight, &QRadioButton::clicked, this, [this]() {
        this->model.SetCutType(generatecut::STRAIGHT);
        ShowCutType();
    });
    connect(cylindrical, &QRadioButton::clicked, this, [this]() {
        this->model.SetCutType(generatecut::CYLINDRICAL);
        ShowCutType();
    });
    connect(buttons[1052], &QPushButton::clicked, this, &CGenerateCut::OnAddLine);
    connect(buttons[1122], &QPushButton::clicked, this, &CGenerateCut::OnAddLines);
    connect(buttons[1123], &QPushButton::clicked, this, &CGenerateCut::OnDeleteLine);
    connect(buttons[1108], &QPushButton::clicked, this, [this]() {
        this->model.DeleteAll();
        list->clear();
    });

    // Init must come before the flags, cut type and texts are read from the model. The calls after
    // it look controls up by id, so all of them must exist by now.
    model.Init();
    EnableStartFields(model.startFieldsEnabled);
    EnableBlockFields(model.blockFieldsEnabled);
    ShowCutType();
    PushFields();
}

// Uses find because operator[] would insert an entry for an unknown id and can't be called in a
// const method. The radio buttons, check boxes and list are in no map, so the switch covers them.
QWidget* CGenerateCut::Control(int id) const {
    if (const auto it = edits.find(id); it != edits.end())
        return it->second;
    if (const auto it = labels.find(id); it != labels.end())
        return it->second;
    if (const auto it = buttons.find(id); it != buttons.end())
        return it->second;
    switch (id) {
    case 1235:
        return straight;
    case 1236:
        return cylindrical;
    case 32964:
        return leftStraight;
    case 32965:
        return rightStraight;
    case 1003:
        return list;
    default:
        return nullptr;
    }
}

void CGenerateCut::EnableStartFields(bool enable) {
    for (int id : START_EDITS) {
        edits[id]->setEnabled(enable);
        edits[id]->setReadOnly(!enable);
    }
}

// The list is left out and stays enabled, so its entries can still be scrolled through when the
// block's fields are off.
void CGenerateCut::EnableBlockFields(bool enable) {
    for (int id : BLOCK_EDITS)
        edits[id]->setEnabled(enable);
    for (int id : BLOCK_BUTTONS)
        buttons[id]->setEnabled(enable);
    for (QWidget* control :
         {static_cast<QWidget*>(straight), static_cast<QWidget*>(cylindrical),
          static_cast<QWidget*>(leftStraight), static_cast<QWidget*>(rightStraight)})
        control->setEnabled(enable);
}

// Fits the controls to model.fields.cutType. Only captions, visibility and the radio buttons
// change, not the texts: 90 typed as "total distance" stays 90 when the caption turns to "total
// angle".
void CGenerateCut::ShowCutType() {
    const bool round = model.fields.cutType == generatecut::CYLINDRICAL;
    straight->setChecked(!round);
    cylindrical->setChecked(round);
    for (QWidget* control :
         {static_cast<QWidget*>(labels[1248]), static_cast<QWidget*>(edits[1239]),
          static_cast<QWidget*>(leftStraight), static_cast<QWidget*>(rightStraight)})
        control->setVisible(round);
    labels[1251]->setText(round ? "total angle" : "total distance");
    labels[1249]->setText(round ? "cut angle" : "cut distance");
    labels[1250]->setText(round ? "cut angle num" : "cut distance num");
}

// This table and the one in ReadControls must pair the same ids with the same fields, or a text
// would come back into another field. The cut type isn't shown here; that is left to ShowCutType.
void CGenerateCut::PushFields() {
    const GenerateCutFields& f = model.fields;
    const std::pair<int, const std::string*> texts[] = {
        {1224, &f.startX}, {1225, &f.startY},      {1226, &f.initAngle}, {1227, &f.leftFrom},
        {1120, &f.leftTo}, {1229, &f.rightFrom},   {1228, &f.rightTo},   {1230, &f.step},
        {1237, &f.total},  {1239, &f.shiftOrigin}, {1072, &f.cutCount}};
    for (const auto& [id, text] : texts)
        edits[id]->setText(Text(*text));
    leftStraight->setChecked(f.leftStraight);
    rightStraight->setChecked(f.rightStraight);
    FillList();
}

// Copies the texts as typed, without parsing them. The cut type is left out because the radio
// button slots have already given it to the model.
void CGenerateCut::ReadControls() {
    GenerateCutFields& f = model.fields;
    const std::pair<int, std::string*> texts[] = {
        {1224, &f.startX}, {1225, &f.startY},      {1226, &f.initAngle}, {1227, &f.leftFrom},
        {1120, &f.leftTo}, {1229, &f.rightFrom},   {1228, &f.rightTo},   {1230, &f.step},
        {1237, &f.total},  {1239, &f.shiftOrigin}, {1072, &f.cutCount}};
    for (const auto& [id, text] : texts)
        *text = edits[id]->text().toStdString();
    f.leftStraight = leftStraight->isChecked();
    f.rightStraight = rightStraight->isChecked();
}

void CGenerateCut::FillList() {
    list->clear();
    for (const std::string& entry : model.entries)
        list->addItem(Text(entry));
}

void CGenerateCut::OnAddLine() {
    ReadControls();
    // On success the new entry is taken to be the last in model.entries, and the sorted list finds
    // its place. On failure the list stays as it is.
    if (model.AddLine())
        list->addItem(Text(model.entries.back()));
}

// How many entries were added isn't known here, so the whole list is refilled, which also drops
// the selection.
void CGenerateCut::OnAddLines() {
    ReadControls();
    model.AddLines();
    FillList();
}

void CGenerateCut::OnDeleteLine() {
    QListWidgetItem* selected = list->currentItem();
    // A current item can exist without being selected, and then nothing is deleted.
    if (selected == nullptr || !selected->isSelected())
        return;
    // The entry is named by its text because the sorted row number says nothing about its place in
    // the model. The text must be read first: deleting the item destroys it and takes its row out
    // of the list.
    model.DeleteLine(selected->text().toStdString());
    delete selected;
}

// Any result other than Close leaves the dialog open with its texts.
void CGenerateCut::accept() {
    ReadControls();
    if (model.OnOK() == CGenerateCutModel::OkResult::Close)
        QDialog::accept();
}

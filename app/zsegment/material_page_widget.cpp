/*
 * Connects the controls of the material page to `state`, which holds the page's data and carries
 * out the choices. A user action calls one method of `state`, and ShowState then redraws all
 * controls from it, so the widgets are never the source of truth. In the other direction, `state`
 * reaches the macro and grading dialogs through hooks given to its constructor. CreateControls has
 * to run before OnInitDialog, since the latter fills the controls.
 */
#include "app/zsegment/material_page_widget.h"

#include "app/zsegment/grading_dialog.h"
#include "app/zsegment/macro_para_dlg.h"
#include "app/zstructure/macro_file.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

QRadioButton* Radio(QWidget* parent, const QString& text, int id) {
    auto* radio = new QRadioButton(text, parent);
    radio->setObjectName(QString("radio%1").arg(id));
    return radio;
}

QStringList Items(const std::vector<std::string>& items) {
    QStringList list;
    for (const std::string& item : items)
        list << QString::fromStdString(item);
    return list;
}

// Rebuilds the list with its signals blocked. ShowState calls this from within the handler of
// currentRowChanged; unblocked, clearing and selecting would emit that signal again and feed false
// selections back into `state`. A negative selection leaves no row marked.
void FillList(QListWidget* list, const std::vector<std::string>& items, int selection) {
    const QSignalBlocker blocker(list);
    list->clear();
    list->addItems(Items(items));
    list->setCurrentRow(selection);
    if (selection < 0)
        list->clearSelection();
}

} // namespace

// The hooks let `state` ask for a macro's variable count and open the two kinds of dialog without
// knowing the widgets. Two of them capture `this`, so they are valid as long as the page is.
CLayerBulkActive::CLayerBulkActive(CDataBlock& block, int sheetMode, CMacFileFunc* library,
                                   std::vector<std::string> bulkNames,
                                   std::vector<std::string> activeNames)
    : CMyPropertyPage("Material"), library(library),
      state(block, sheetMode, std::move(bulkNames), std::move(activeNames),
            CMaterialPageHooks{
                [library](const std::string& name) {
                    // Without a library, a macro counts as having no variables.
                    return library ? library->GetVariableCount(name) : 0;
                },
                [this](bool bulk, const std::string& name, std::array<double, 6>& values) {
                    return RunMacroDialog(bulk, name, values);
                },
                [this](CGradingValues& values) { return RunGrading(values); }}) {}

// Defined here, where CMacroParaDlg is a complete type, because the unique_ptr members delete such
// dialogs. Members go before the QObject base, so the dialogs have left the page's child list by
// the time the base deletes its children.
CLayerBulkActive::~CLayerBulkActive() = default;

// Call this before OnInitDialog, which is where the combo box gets its items; a map set later does
// not refresh them.
void CLayerBulkActive::SetExistingMaterials(std::map<std::string, CBlockMaterial> materials) {
    state.existing = std::move(materials);
}

void CLayerBulkActive::CreateControls() {
    auto* layout = new QGridLayout(this);

    // Builds one macro column and stores the new widgets through the reference parameters. The
    // free style radio takes the id after the old style one, so 1092 is followed by 1093 and 1094
    // by 1095.
    const auto macroColumn = [this, layout](int column, const QString& title, QListWidget*& list,
                                            int listId, QLineEdit*& name, int nameId,
                                            QRadioButton*& oldStyle, int oldId,
                                            QRadioButton*& freeStyle, QPushButton* button) {
        layout->addWidget(new QLabel(title, this), 0, column);
        name = new QLineEdit(this);
        name->setObjectName(QString("edit%1").arg(nameId));
        name->setReadOnly(true);
        layout->addWidget(name, 1, column);
        list = new QListWidget(this);
        list->setObjectName(QString("list%1").arg(listId));
        layout->addWidget(list, 2, column);
        auto* styles = new QHBoxLayout;
        oldStyle = Radio(this, "old style", oldId);
        freeStyle = Radio(this, "free style", oldId + 1);
        // All four style radios have the page as parent, and radios with the same parent exclude
        // one another by default. A group per column lets bulk and active styles be chosen
        // independently.
        auto* group = new QButtonGroup(this);
        group->addButton(oldStyle);
        group->addButton(freeStyle);
        styles->addWidget(oldStyle);
        styles->addWidget(freeStyle);
        layout->addLayout(styles, 3, column);
        layout->addWidget(button, 4, column);
    };
    auto* showLoad = new QPushButton("Show Load Macro Param", this);
    showLoad->setObjectName("button1188");
    auto* showActive = new QPushButton("Show Active Macro Param", this);
    showActive->setObjectName("button1189");
    macroColumn(0, "Bulk Material Macro", bulkList, 1007, bulkName, 1006, bulkOldStyle, 1092,
                bulkFreeStyle, showLoad);
    macroColumn(1, "Active Layer Macro", activeList, 1019, activeName, 1018, activeOldStyle, 1094,
                activeFreeStyle, showActive);

    auto* composition = new QGroupBox("Composition Parameter", this);
    auto* compositionLayout = new QHBoxLayout(composition);
    compositionGroup = new QButtonGroup(this);
    for (int k = 0; k < 5; ++k) {
        compositions[k] = Radio(composition, QString::number(k), 1009 + k);
        // The id makes idClicked deliver the composition number itself, 0 to 4.
        compositionGroup->addButton(compositions[k], k);
        compositionLayout->addWidget(compositions[k]);
    }
    layout->addWidget(
        new QLabel("Composition grading:\nWhich composition parameter do you wish to grade?", this),
        5, 0, 1, 2);
    layout->addWidget(composition, 6, 0, 1, 2);

    layout->addWidget(new QLabel("Exiisted maters", this), 7, 0);
    existing = new QComboBox(this);
    existing->setObjectName("combo1091");
    // Editable so that ShowState can display a text that is not among the items; NoInsert keeps
    // typed text from being added to the list.
    existing->setEditable(true);
    existing->setInsertPolicy(QComboBox::NoInsert);
    layout->addWidget(existing, 7, 1);

    // Every action changes the edited block at once; the controls then show the state.
    connect(bulkList, &QListWidget::currentRowChanged, this, [this](int row) {
        state.SelectBulk(row);
        ShowState();
    });
    connect(activeList, &QListWidget::currentRowChanged, this, [this](int row) {
        state.SelectActive(row);
        ShowState();
    });
    // Shared by the button and a double click in the list, so both open the parameters the same
    // way.
    const auto showLoadParam = [this]() {
        state.ShowLoadMacroParam();
        ShowState();
    };
    const auto showActiveParam = [this]() {
        state.ShowActiveMacroParam();
        ShowState();
    };
    connect(showLoad, &QPushButton::clicked, this, showLoadParam);
    connect(bulkList, &QListWidget::itemDoubleClicked, this, showLoadParam);
    connect(showActive, &QPushButton::clicked, this, showActiveParam);
    connect(activeList, &QListWidget::itemDoubleClicked, this, showActiveParam);
    // The handlers use `clicked`, which setChecked does not emit; ShowState can therefore set the
    // radios without calling `state` again.
    const std::pair<QRadioButton*, std::function<void()>> styleRadios[] = {
        {bulkOldStyle, [this]() { state.SetBulkOldStyle(true); }},
        {bulkFreeStyle, [this]() { state.SetBulkOldStyle(false); }},
        {activeOldStyle, [this]() { state.SetActiveOldStyle(true); }},
        {activeFreeStyle, [this]() { state.SetActiveOldStyle(false); }}};
    for (const auto& [radio, action] : styleRadios)
        connect(radio, &QRadioButton::clicked, this, [this, action]() {
            // `action` is captured by copy, because the array it comes from is gone when
            // CreateControls returns.
            action();
            ShowState();
        });
    connect(compositionGroup, &QButtonGroup::idClicked, this, [this](int k) {
        state.ChooseComposition(k);
        ShowState();
    });
    connect(existing, &QComboBox::activated, this, [this](int item) {
        state.ChooseExisting(existing->itemText(item).toStdString());
        ShowState();
    });
}

// Adding items to an empty combo box makes the first one current and puts its text in the edit
// field. ShowState has to follow, as it replaces that text with the one held by `state`.
void CLayerBulkActive::OnInitDialog() {
    state.InitDialog();
    {
        const QSignalBlocker blocker(existing);
        existing->clear();
        existing->addItems(Items(state.ExistingItems()));
    }
    ShowState();
}

void CLayerBulkActive::ShowState() {
    bulkName->setText(QString::fromStdString(state.bulkName));
    activeName->setText(QString::fromStdString(state.activeName));
    // Both radios of a pair are set because the group ignores unchecking its checked button: going
    // from old to free style, it is the second call that moves the mark.
    bulkOldStyle->setChecked(state.bulkOldStyle);
    bulkFreeStyle->setChecked(!state.bulkOldStyle);
    activeOldStyle->setChecked(state.activeOldStyle);
    activeFreeStyle->setChecked(!state.activeOldStyle);
    FillList(bulkList, state.bulkItems, state.bulkSelection);
    FillList(activeList, state.activeItems, state.activeSelection);
    if (state.composition >= 0 && state.composition < 5) {
        compositions[state.composition]->setChecked(true);
    } else {
        // A composition outside 0 to 4 means no mark at all, which an exclusive group does not
        // allow once a radio has been checked.
        compositionGroup->setExclusive(false);
        for (QRadioButton* radio : compositions)
            radio->setChecked(false);
        compositionGroup->setExclusive(true);
    }
    const QSignalBlocker blocker(existing);
    existing->setEditText(QString::fromStdString(state.comboText));
}

bool CLayerBulkActive::UpdateData(bool save) {
    // The controls act on the state as the user works; they hold nothing pending.
    if (!save)
        ShowState();
    return true;
}

// Called by `state` to let the user edit the values of a macro. Returns false and leaves `values`
// alone on Cancel.
bool CLayerBulkActive::RunMacroDialog(bool bulk, const std::string& name,
                                      std::array<double, 6>& values) {
    // Bulk and active layer have a dialog each, created on first use and then reused, so the row
    // labels remembered from earlier macros do not mix between the two.
    std::unique_ptr<CMacroParaDlg>& dialog = bulk ? loadMacroDialog : activeMacroDialog;
    if (!dialog)
        dialog = std::make_unique<CMacroParaDlg>(std::string(), library, this);
    // The name must be set before exec, since the dialog looks the macro up when it is shown.
    dialog->SetMacroName(name);
    // SetValues and GetValues take plain arrays of six, to which a std::array does not convert,
    // hence the copies in and out.
    double start[6];
    std::copy(values.begin(), values.end(), start);
    dialog->SetValues(start, 6);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    double chosen[6];
    dialog->GetValues(chosen);
    std::copy(chosen, chosen + 6, values.begin());
    return true;
}

// The values go in before exec because the dialog fills its fields on showing, and they are copied
// back after OK alone. Unlike the macro dialogs, this one is built anew for each call.
bool CLayerBulkActive::RunGrading(CGradingValues& values) {
    CGrading dialog(this);
    dialog.values = values;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    values = dialog.values;
    return true;
}

/*
 * Moves values between tabbed pages and their controls, and keeps the Apply button in step with
 * the user's edits. A tab change reads the page being left into its members, then makes or
 * refreshes the one coming up; Apply and OK call OnApply on the made pages that have a tab. For
 * edits, the event filter takes the baseline, typing is compared with it, and a flipped modified
 * flag signals the sheet to set the button. The sheet's page list can hold more pages than the
 * tabs, because a removed page stays in it.
 */
#include "app/dialogs/property_sheet.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// What a control contributes to its page's fingerprint.
std::string ControlText(const QWidget* control) {
    QString text;
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        text = combo->currentText();
    } else if (const auto* list = qobject_cast<const QListWidget*>(control)) {
        // Item texts are run together in row order, so the list's contents count here and its
        // selected row does not.
        for (int row = 0; row < list->count(); ++row)
            text += list->item(row)->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        text = button->isChecked() ? "true" : "false";
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        text = edit->text();
    } else if (const auto* multiLine = qobject_cast<const QPlainTextEdit*>(control)) {
        text = multiLine->toPlainText();
    } else if (const auto* label = qobject_cast<const QLabel*>(control)) {
        text = label->text();
    } else {
        text = control->windowTitle();
    }
    return text.toStdString();
}

} // namespace

CMyPropertyPage::CMyPropertyPage(const QString& caption) : caption(caption) {}

void CMyPropertyPage::Make() {
    if (made)
        return;
    if (!controlsCreated) {
        CreateControls();
        controlsCreated = true;
        // The filters go on after CreateControls because findChildren sees only widgets that exist
        // by then. It finds nested ones too, such as the viewport inside a text edit, where mouse
        // events arrive.
        installEventFilter(this);
        for (QWidget* child : findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    // Set before OnInitDialog, so a Make call reached from the initialisation returns at once
    // instead of starting it again.
    made = true;
    OnInitDialog();
}

std::uint32_t CMyPropertyPage::ComputeFingerprint() const {
    std::vector<std::string> texts;
    for (QObject* child : children())
        if (auto* control = qobject_cast<QWidget*>(child))
            texts.push_back(ControlText(control));
    return PageFingerprint(texts);
}

void CMyPropertyPage::UpdateModified() {
    SetModified(tracker.IsModified(ComputeFingerprint()));
}

void CMyPropertyPage::ResetTracking() {
    tracker.Reset();
    SetModified(false);
}

void CMyPropertyPage::SetModified(bool on) {
    // Only a flip is signalled: typing "abc" into a tracked, unmodified field emits once, at the
    // "a".
    if (modified == on)
        return;
    modified = on;
    emit modifiedChanged();
}

void CMyPropertyPage::OnEditChange() {
    // Filling controls from code emits the same text signals. Before the first user input there is
    // no baseline, and such a change must not mark the page.
    if (tracker.HasBaseline())
        UpdateModified();
}

void CMyPropertyPage::TrackTyping(QLineEdit* edit) {
    connect(edit, &QLineEdit::textChanged, this, &CMyPropertyPage::OnEditChange);
}

void CMyPropertyPage::TrackTyping(QPlainTextEdit* edit) {
    connect(edit, &QPlainTextEdit::textChanged, this, &CMyPropertyPage::OnEditChange);
}

void CMyPropertyPage::TrackTyping(QComboBox* combo) {
    connect(combo, &QComboBox::currentTextChanged, this, &CMyPropertyPage::OnEditChange);
}

bool CMyPropertyPage::eventFilter(QObject* watched, QEvent* event) {
    const bool keyPress = event->type() == QEvent::KeyPress;
    const bool leftRelease = event->type() == QEvent::MouseButtonRelease &&
                             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    // The filter runs before the control handles the event, so the baseline still holds the old
    // value. With "5" in a tracked field, a first key press of 0 stores the fingerprint of "5";
    // the text then becomes "50" and the page is modified, until the 0 is erased. A check box
    // toggles on release, also after the baseline is taken.
    if ((keyPress || leftRelease) && !tracker.HasBaseline())
        tracker.OnUserInput(ComputeFingerprint());
    return QWidget::eventFilter(watched, event);
}

CPropertySheet::CPropertySheet(const QString& title, QWidget* parent, bool withApply)
    : QDialog(parent) {
    setWindowTitle(title);
    tabs = new QTabWidget(this);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    if (withApply) {
        applyButton = buttons->addButton(QDialogButtonBox::Apply);
        applyButton->setEnabled(false);
        connect(applyButton, &QPushButton::clicked, this, [this]() { OnApplyNow(); });
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &CPropertySheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPropertySheet::reject);
    // Leaving a page stores its controls; coming back shows its members again. A page
    // whose field is refused stays the current one, showing that field: the left page is
    // put back before its fields are read, so the refusal never shows over the next one.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // Nothing is read from a left page that was not made, has lost its tab or is still the
        // current one.
        if (leftPage && leftPage->IsMade() && tabs->indexOf(leftPage) >= 0 &&
            GetPage(index) != leftPage) {
            // Without the blocker both switches below would re-enter this handler. Going from tab
            // 0 to 1, the tabs return to 0 and its fields are read; on success they go to 1 again,
            // on refusal 0 stays current and leftPage is unchanged.
            const QSignalBlocker quiet(tabs);
            tabs->setCurrentWidget(leftPage);
            if (!leftPage->UpdateData(true))
                return;
            tabs->setCurrentIndex(index);
        }
        leftPage = GetPage(index);
        if (leftPage == nullptr)
            return;
        if (leftPage->IsMade())
            leftPage->UpdateData(false);
        else
            leftPage->Make();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
}

void CPropertySheet::AddPage(CMyPropertyPage* page) {
    // A page added again after RemovePage is still in the list and gets just a new tab; a second
    // connect would run UpdateApplyButton twice for one change.
    if (std::find(pages.begin(), pages.end(), page) == pages.end()) {
        pages.push_back(page);
        page->setParent(this);
        connect(page, &CMyPropertyPage::modifiedChanged, this, &CPropertySheet::UpdateApplyButton);
    }
    tabs->addTab(page, page->Caption());
    if (isVisible() && tabs->currentWidget() == page)
        page->Make();
}

void CPropertySheet::RemovePage(CMyPropertyPage* page) {
    const int index = tabs->indexOf(page);
    if (index >= 0)
        tabs->removeTab(index);
    page->hide();
}

int CPropertySheet::GetPageCount() const {
    return tabs->count();
}

CMyPropertyPage* CPropertySheet::GetPage(int index) const {
    return qobject_cast<CMyPropertyPage*>(tabs->widget(index));
}

CMyPropertyPage* CPropertySheet::GetActivePage() const {
    return qobject_cast<CMyPropertyPage*>(tabs->currentWidget());
}

bool CPropertySheet::SetActivePage(CMyPropertyPage* page) {
    const int index = tabs->indexOf(page);
    if (index < 0)
        return false;
    tabs->setCurrentIndex(index);
    if (tabs->currentWidget() != page)
        return false; // the page left refused a field
    // If the page was already current, no tab change fired, so it is made and recorded here.
    // Otherwise the handler has done both, and repeating them changes nothing.
    page->Make();
    leftPage = page;
    return true;
}

bool CPropertySheet::SetActivePage(int index) {
    auto* page = GetPage(index);
    return page != nullptr && SetActivePage(page);
}

void CPropertySheet::ResetPageTracking() {
    for (CMyPropertyPage* page : pages)
        page->ResetTracking();
}

void CPropertySheet::UpdateApplyButton() {
    if (applyButton == nullptr)
        return;
    bool any = false;
    for (CMyPropertyPage* page : pages)
        any = any || page->IsModified();
    applyButton->setEnabled(any);
}

void CPropertySheet::OnApplyNow() {
    for (int index = 0; index < tabs->count(); ++index)
        if (CMyPropertyPage* page = GetPage(index); page && page->IsMade())
            page->OnApply();
    // The cleared flags disable Apply, and the next key press or click takes a new baseline from
    // the controls as they then stand.
    ResetPageTracking();
}

void CPropertySheet::OnOK() {
    for (int index = 0; index < tabs->count(); ++index)
        if (CMyPropertyPage* page = GetPage(index); page && page->IsMade())
            page->OnApply();
    // Names the base class because accept() is overridden to call OnOK; a plain accept() would
    // recurse without end.
    QDialog::accept();
}

void CPropertySheet::accept() {
    OnOK();
}

void CPropertySheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Unmake leaves the current tab as it is, so no tab change would initialise that page again;
    // showing the sheet does.
    if (CMyPropertyPage* page = GetActivePage())
        page->Make();
}

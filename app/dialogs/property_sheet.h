// The property sheet and page that the program's sheets share: a dialog of tabbed pages
// with OK, Cancel and an optional Apply (enabled while a page is modified), modal or
// modeless. A page makes its widgets when it is first shown and tracks its changes: the
// first key press or left-button release on it or a child takes a baseline fingerprint of
// its controls, and from then on the page is modified exactly while the fingerprint
// differs from that baseline.
#pragma once

#include "app/editing/cut_sheet_rules.h"

#include <QDialog>

#include <cstdint>
#include <vector>

class CPropertySheet;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class CMyPropertyPage : public QWidget {
    Q_OBJECT
public:
    explicit CMyPropertyPage(const QString& caption);

    const QString& Caption() const { return caption; }
    // Made since the sheet's window was last created: the page has been shown.
    bool IsMade() const { return made; }
    // Shown for the first time since the sheet's window was created: the controls (once
    // for the page's life) and the page's initialisation.
    void Make();
    // The sheet's window is gone: the next showing initialises the page again.
    void Unmake() { made = false; }

    // The members to the controls (save false) or from them (save true). False when a
    // field holds no valid value; the message has then been shown.
    virtual bool UpdateData(bool save) = 0;
    // OK of a sheet that applies its pages: stores the page's members where they belong.
    virtual void OnApply() {}

    // The fingerprint of the page's direct child controls (hidden ones too); a page
    // without widgets has the fingerprint of the empty text.
    std::uint32_t ComputeFingerprint() const;
    // Recomputes the modified state against the baseline.
    void UpdateModified();
    void ResetTracking();
    bool IsModified() const { return modified; }
    void SetModified(bool modified);

signals:
    void modifiedChanged();

protected:
    // Makes the page's controls, each a direct child of the page.
    virtual void CreateControls() = 0;
    // Runs at every first showing since the sheet's window was created.
    virtual void OnInitDialog() { UpdateData(false); }
    // Typing into these follows the modified state at once (the edit-change notification).
    void TrackTyping(QLineEdit* edit);
    void TrackTyping(QPlainTextEdit* edit);
    void TrackTyping(QComboBox* combo);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnEditChange();

    QString caption;
    CChangeTracker tracker;
    bool modified = false;
    bool controlsCreated = false;
    bool made = false;
};

class CPropertySheet : public QDialog {
    Q_OBJECT
public:
    CPropertySheet(const QString& title, QWidget* parent, bool withApply);

    // Appends the page as the last tab (the sheet owns it from then on).
    void AddPage(CMyPropertyPage* page);
    // Takes the page's tab away; the page stays the sheet's.
    void RemovePage(CMyPropertyPage* page);
    int GetPageCount() const;
    CMyPropertyPage* GetPage(int index) const;
    CMyPropertyPage* GetActivePage() const;
    // Makes the page current (and made); false when it has no tab.
    bool SetActivePage(CMyPropertyPage* page);
    bool SetActivePage(int index);
    // Clears every page's baseline and modified state.
    void ResetPageTracking();
    QPushButton* ApplyButton() const { return applyButton; }

    void accept() override;

protected:
    // Apply: by default applies the made pages in page order and resets their tracking.
    virtual void OnApplyNow();
    // OK: by default applies the made pages in page order, then ends the sheet.
    virtual void OnOK();
    void showEvent(QShowEvent* event) override;

private:
    void UpdateApplyButton();

    QTabWidget* tabs;
    QDialogButtonBox* buttons;
    QPushButton* applyButton = nullptr;
    std::vector<CMyPropertyPage*> pages; // every page the sheet owns, tabbed or not
    CMyPropertyPage* leftPage = nullptr; // the current page until the tab changes
};

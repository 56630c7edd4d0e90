// The modeless "Cut file properties" sheet: its own copy of the cut file and the pages
// "Files", "Add Cut", "Simulation Area", "Others" and "Substrate 2D mesh" (a cut file of
// mixed coordinates shows only "Files", "Others" and "Substrate 2D mesh"). Apply stores
// the pages into the copy and the copy into the document in one step.
#pragma once

#include "app/dialogs/property_sheet.h"
#include "app/document/cutfile/cut_file.h"
#include "app/editing/view_dialogs.h"

#include <optional>

class CKORVEXApp;
class CLayoutEditor;
class CProPageFiles;
class CProPageOthers;
class CProPageSimulationArea;
class CProPageSubstrate;
class CProPageTopView;

class CMyPropertySheet : public CPropertySheet, public ICutFileSheet {
    Q_OBJECT
public:
    explicit CMyPropertySheet(CKORVEXApp& app, QWidget* parent);

    // The layout view that Apply and closing redraw.
    void SetLayoutView(CLayoutEditor* view) { layoutView = view; }

    // Every page value from the sheet's copy.
    void LoadPagesFromProject();
    // The active page's controls first, then every page value into `target`. False, with
    // `target` untouched, when the active page refuses a field (its message was shown).
    bool SavePagesToProject(CCutFile& target);

    // --- ICutFileSheet ---
    bool HasWindow() const override { return created; }
    void Load(const CCutFile& cutFile) override;
    void Show(bool show) override;
    CCutFile& GetCutFile() override { return cutFile; }
    void SetActivePage(int page) override;
    int GetActivePage() const override;
    void UpdateModified() override;
    void CorrectSetting(CutFileSetting setting) override { correcting = setting; }
    std::vector<float> GetAddCutPositions() const override;
    void AddCutAtPosition(float x, float y) override;
    void CheckAddCutWithMouse() override;
    bool IsAddCutWithMouseChecked() const override;
    bool IsSetAreaWithMouseChecked() const override;

    void done(int result) override;

protected:
    void OnApplyNow() override;
    void OnOK() override;

private:
    // Apply: false when a refused field keeps the sheet's values where they were.
    bool ApplyPages();

    // Each creation of the window: the pages from the copy, and the pages that the copy's
    // coordinates allow.
    void OnInitDialog();
    CMyPropertyPage* PageAt(int page) const;

    CCutFile cutFile;
    CCutSheetPages values;
    bool created = false;
    std::optional<CutFileSetting> correcting; // the refused value it is shown to correct
    CLayoutEditor* layoutView = nullptr;
    CProPageFiles* filesPage;
    CProPageOthers* othersPage;
    CProPageSimulationArea* areaPage;
    CProPageSubstrate* substratePage;
    CProPageTopView* addCutPage;
    CKORVEXApp& app;
};

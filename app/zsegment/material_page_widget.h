// The block sheet's "Material" page: the bulk-material and active-layer macros of the
// edited block with their variable values, and the graded composition parameter. Every
// choice goes straight into the edited block (CMaterialPageState).
#pragma once

#include "app/dialogs/property_sheet.h"
#include "app/zstructure/material_page.h"

#include <array>
#include <memory>

class CMacFileFunc;
class CMacroParaDlg;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

class CLayerBulkActive : public CMyPropertyPage {
    Q_OBJECT
public:
    // The page edits `block` in `sheetMode` (1 and 2 reset its material to the defaults
    // at once, 3 loads the page from it). `library` gives the macros' variables and
    // descriptions; `bulkNames` and `activeNames` are its bulk and active-layer macros.
    CLayerBulkActive(CDataBlock& block, int sheetMode, CMacFileFunc* library,
                     std::vector<std::string> bulkNames, std::vector<std::string> activeNames);
    ~CLayerBulkActive() override;

    CMaterialPageState& State() { return state; }
    // The materials the existing-material box offers, by material label.
    void SetExistingMaterials(std::map<std::string, CBlockMaterial> materials);

    bool UpdateData(bool save) override;

protected:
    void CreateControls() override;
    void OnInitDialog() override;

private:
    // The state's values and lists into the controls.
    void ShowState();
    bool RunMacroDialog(bool bulk, const std::string& name, std::array<double, 6>& values);
    bool RunGrading(CGradingValues& values);

    CMacFileFunc* library;
    CMaterialPageState state;
    std::unique_ptr<CMacroParaDlg> loadMacroDialog;
    std::unique_ptr<CMacroParaDlg> activeMacroDialog;
    QListWidget* bulkList = nullptr;
    QListWidget* activeList = nullptr;
    QLineEdit* bulkName = nullptr;
    QLineEdit* activeName = nullptr;
    std::array<QRadioButton*, 5> compositions{};
    QButtonGroup* compositionGroup = nullptr;
    QRadioButton* bulkOldStyle = nullptr;
    QRadioButton* bulkFreeStyle = nullptr;
    QRadioButton* activeOldStyle = nullptr;
    QRadioButton* activeFreeStyle = nullptr;
    QComboBox* existing = nullptr;
};

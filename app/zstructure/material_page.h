// The "Material" page of the block sheet without its window. It chooses the bulk-material
// and active-layer macros of the edited block, their variable values and the graded
// composition parameter, and writes every choice straight into the edited block's
// material; applying the sheet stores nothing more.
#pragma once

#include "app/model/zsegment_work.h"
#include "app/zstructure/grading_values.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

// A macro name ends with this when it names an old-style macro of a macro file.
inline const std::string OLD_STYLE_SUFFIX = "_old_style";

// The items of a macro list: "void" first, then, sorted as a sorted list box sorts
// (letter case ignored), in old style the names that contain "_old_style", each cut
// there, and in free style the other names whole.
std::vector<std::string> MacroListItems(const std::vector<std::string>& names, bool oldStyle);

// What the page asks of the windows around it.
struct CMaterialPageHooks {
    // The variable count of a macro of the library; 0 when there is no such macro.
    std::function<int(const std::string& name)> variableCount;
    // Shows the load (`bulk`) or the active macro parameter dialog for `name`, starting
    // from `values`; true on OK, with the dialog's values in `values`.
    std::function<bool(bool bulk, const std::string& name, std::array<double, 6>& values)>
        showMacroDialog;
    // Shows the grading dialog; false when it was cancelled.
    std::function<bool(CGradingValues& values)> showGrading;
};

class CMaterialPageState {
public:
    // Sheet modes 1 and 2 reset the edited material to its defaults ("algaas", "void",
    // "+y"); mode 3 loads the page from the edited block.
    CMaterialPageState(CDataBlock& block, int sheetMode, std::vector<std::string> bulkNames,
                       std::vector<std::string> activeNames, CMaterialPageHooks hooks);

    // The page is first shown: the style radios from the names, both lists, the existing
    // materials' choice.
    void InitDialog();

    // "old style" (true) or "free style" of the bulk or the active list; refills it.
    void SetBulkOldStyle(bool oldStyle);
    void SetActiveOldStyle(bool oldStyle);
    // A click on an item of a list (-1: none).
    void SelectBulk(int item);
    void SelectActive(int item);
    // "Show Load Macro Param" or a double click in the bulk list.
    void ShowLoadMacroParam();
    // "Show Active Macro Param" or a double click in the active list.
    void ShowActiveMacroParam();
    // Composition radio "0" to "4".
    void ChooseComposition(int composition);
    // An item of the existing materials' box: its material becomes the edited one.
    void ChooseExisting(const std::string& label);

    // The items of the existing materials' box: an empty one, then every label.
    std::vector<std::string> ExistingItems() const;

    // The page's values, shown by its controls.
    std::string bulkName;
    std::string activeName;
    int composition = -1;
    int previousComposition = 0;
    bool bulkOldStyle = false;
    bool activeOldStyle = false;
    std::vector<std::string> bulkItems;
    std::vector<std::string> activeItems;
    int bulkSelection = -1;
    int activeSelection = -1;
    // The materials already in the structure, by material label, and the text of the box.
    std::map<std::string, CBlockMaterial> existing;
    std::string comboText;

private:
    void ApplyDefaults();
    void LoadFromBlock();
    // Cuts "_old_style" from a shown name and sets its style; true when the style changed.
    static bool TakeStyle(std::string& name, bool& oldStyle);
    void FillBulkList();
    void FillActiveList();
    void RefreshExistingChoice();
    // The macro name of a shown name in the list's style ("void" never has a style).
    static std::string StyledName(const std::string& shown, bool oldStyle);

    CDataBlock& block;
    int sheetMode;
    std::vector<std::string> bulkNames;
    std::vector<std::string> activeNames;
    CMaterialPageHooks hooks;
};

/*
 * Holds the state behind the material page: the bulk and active-layer lists, the selections, and
 * the block material they are matched against. Names exist in two forms, shown (suffix cut, short
 * void name) and stored (suffix kept, long void name); TakeStyle and StyledName convert the
 * suffix, ShortVoid and LongVoid the void name. Picking a list item changes the block only if the
 * result equals an existing material; otherwise the parameter methods store the name. Dialogs and
 * variable counts are reached through the hooks.
 */
#include "app/zstructure/material_page.h"

#include "app/model/text_helpers.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace {

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    // The unsigned char parameters matter: std::tolower is undefined for negative values, which a
    // plain char can hold.
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    // Two names are equal when neither sorts before the other, so this agrees with the order used
    // for the lists.
    return a.size() == b.size() && !LessIgnoringCase(a, b) && !LessIgnoringCase(b, a);
}

// The item of a list box that equals `name` with letter case ignored; -1 for none.
int FindExact(const std::vector<std::string>& items, const std::string& name) {
    for (std::size_t item = 0; item < items.size(); ++item)
        if (EqualIgnoringCase(items[item], name))
            return static_cast<int>(item);
    return -1;
}

using MacroValues = std::array<double, 6>;

MacroValues ValuesOf(const double (&stored)[6]) {
    MacroValues values;
    std::copy(std::begin(stored), std::end(stored), values.begin());
    return values;
}

void StoreValues(double (&stored)[6], const MacroValues& values) {
    std::copy(values.begin(), values.end(), std::begin(stored));
}

std::string ShortVoid(std::string name) {
    ToShortVoidName(name);
    return name;
}

std::string LongVoid(std::string name) {
    ToLongVoidName(name);
    return name;
}

} // namespace

std::vector<std::string> MacroListItems(const std::vector<std::string>& names, bool oldStyle) {
    std::vector<std::string> items;
    for (const std::string& name : names) {
        // A name belongs to exactly one of the two lists, depending on whether it holds the
        // suffix. The old-style list shows it cut, so StyledName has to restore the suffix before
        // the name is stored or looked up.
        const std::size_t suffix = name.find(OLD_STYLE_SUFFIX);
        if (oldStyle && suffix != std::string::npos)
            items.push_back(name.substr(0, suffix));
        else if (!oldStyle && suffix == std::string::npos)
            items.push_back(name);
    }
    std::stable_sort(items.begin(), items.end(), LessIgnoringCase);
    // Inserted after sorting so that the void entry stays at index 0 in both lists.
    items.insert(items.begin(), VOID_MACRO_NAME);
    return items;
}

CMaterialPageState::CMaterialPageState(CDataBlock& block, int sheetMode,
                                       std::vector<std::string> bulkNames,
                                       std::vector<std::string> activeNames,
                                       CMaterialPageHooks hooks)
    : block(block), sheetMode(sheetMode), bulkNames(std::move(bulkNames)),
      activeNames(std::move(activeNames)), hooks(std::move(hooks)) {
    if (sheetMode == 3)
        LoadFromBlock();
    else
        ApplyDefaults();
}

void CMaterialPageState::ApplyDefaults() {
    CBlockMaterial& material = block.material;
    material.bulkName = "algaas";
    // The empty braces make an array of six zeros.
    StoreValues(material.bulkValues, {});
    material.activeName = VOID_MACRO_NAME;
    StoreValues(material.activeValues, {});
    material.gradedParameter = 0;
    material.gradingDirection = "+y";
    material.gradingFrom = 0.0f;
    material.gradingTo = 0.0f;
    bulkName = material.bulkName;
    activeName = material.activeName;
    composition = 0;
    previousComposition = 0;
}

// Cuts the suffix off `name` and sets the style from whether it was there. The result tells the
// caller that the style changed and the list must be refilled.
bool CMaterialPageState::TakeStyle(std::string& name, bool& oldStyle) {
    const std::size_t suffix = name.find(OLD_STYLE_SUFFIX);
    if (suffix != std::string::npos)
        name.erase(suffix);
    const bool changed = oldStyle != (suffix != std::string::npos);
    oldStyle = suffix != std::string::npos;
    return changed;
}

void CMaterialPageState::LoadFromBlock() {
    const CBlockMaterial& material = block.material;
    // A stored old-style name is shown cut, with its list in old style, so that the list
    // can select it and the parameter buttons append the suffix once.
    bulkName = ShortVoid(material.bulkName);
    if (TakeStyle(bulkName, bulkOldStyle))
        FillBulkList();
    activeName = ShortVoid(material.activeName);
    if (TakeStyle(activeName, activeOldStyle))
        FillActiveList();
    // Searched only after a possible refill, because filling a list resets its selection to -1.
    bulkSelection = FindExact(bulkItems, bulkName);
    activeSelection = FindExact(activeItems, activeName);
    composition = material.gradedParameter;
    // Set to the same value as composition, so that choosing the stored parameter again keeps its
    // grading range.
    previousComposition = material.gradedParameter;
    if (!material.label.empty())
        comboText = material.label;
}

void CMaterialPageState::InitDialog() {
    // In mode 3 the constructor has already cut the names, so these calls find no suffix and set
    // both styles to false. LoadFromBlock below takes the style from the stored names again and
    // refills a list where needed.
    TakeStyle(bulkName, bulkOldStyle);
    TakeStyle(activeName, activeOldStyle);
    FillBulkList();
    FillActiveList();
    if (sheetMode == 3)
        LoadFromBlock();
    RefreshExistingChoice();
}

void CMaterialPageState::FillBulkList() {
    bulkItems = MacroListItems(bulkNames, bulkOldStyle);
    // The old index refers to the previous items and would point at a different name in the new
    // list.
    bulkSelection = -1;
}

void CMaterialPageState::FillActiveList() {
    activeItems = MacroListItems(activeNames, activeOldStyle);
    activeSelection = -1;
}

// The selection is cleared but bulkName keeps the last name until another item is picked.
void CMaterialPageState::SetBulkOldStyle(bool oldStyle) {
    bulkOldStyle = oldStyle;
    FillBulkList();
}

void CMaterialPageState::SetActiveOldStyle(bool oldStyle) {
    activeOldStyle = oldStyle;
    FillActiveList();
}

void CMaterialPageState::SelectBulk(int item) {
    if (item < 0 || item >= static_cast<int>(bulkItems.size()))
        return;
    bulkSelection = item;
    bulkName = bulkItems[item];
    RefreshExistingChoice();
}

void CMaterialPageState::SelectActive(int item) {
    if (item < 0 || item >= static_cast<int>(activeItems.size()))
        return;
    activeSelection = item;
    activeName = activeItems[item];
    RefreshExistingChoice();
}

std::string CMaterialPageState::StyledName(const std::string& shown, bool oldStyle) {
    // The void entry appears in both lists and never carries the suffix.
    return oldStyle && shown != VOID_MACRO_NAME ? shown + OLD_STYLE_SUFFIX : shown;
}

// Forms the material that the current selections would give and looks for an equal one among the
// existing materials. A selection of -1 leaves the stored name in place. The first match supplies
// the combo text and is written to the block; without a match the text becomes empty and the block
// stays as it was.
void CMaterialPageState::RefreshExistingChoice() {
    CBlockMaterial formed = block.material;
    if (bulkSelection >= 0)
        formed.bulkName = LongVoid(StyledName(bulkItems[bulkSelection], bulkOldStyle));
    if (activeSelection >= 0)
        formed.activeName = LongVoid(StyledName(activeItems[activeSelection], activeOldStyle));
    std::string label;
    for (const auto& [key, material] : existing)
        if (material == formed) {
            label = key;
            break;
        }
    comboText = label;
    if (!label.empty())
        block.material = formed;
}

void CMaterialPageState::ChooseExisting(const std::string& label) {
    const auto found = existing.find(label);
    if (found == existing.end())
        return;
    // Replaces the whole material, values and grading included; LoadFromBlock then brings the
    // shown names, styles and selections into line.
    block.material = found->second;
    LoadFromBlock();
}

std::vector<std::string> CMaterialPageState::ExistingItems() const {
    // The empty item sorts before every non-empty label and so stays in front.
    std::vector<std::string> items = {""};
    for (const auto& entry : existing)
        items.push_back(entry.first);
    std::stable_sort(items.begin(), items.end(), LessIgnoringCase);
    return items;
}

void CMaterialPageState::ShowLoadMacroParam() {
    CBlockMaterial& material = block.material;
    const std::string name = StyledName(bulkName, bulkOldStyle);
    std::array<double, 6> values{};
    // Stored values are offered only for the macro they belong to; for another name the dialog
    // starts from six zeros. The comparison uses the suffixed name, so the two styles of one macro
    // count as different.
    if (ShortVoid(material.bulkName) == name)
        values = ValuesOf(material.bulkValues);
    if (name == VOID_MACRO_NAME) {
        material.bulkName = LongVoid(name);
        return;
    }
    if (!hooks.showMacroDialog(true, name, values)) {
        RefreshExistingChoice();
        return;
    }
    material.bulkName = LongVoid(name);
    // The name is already stored here; a macro without variables leaves the stored values
    // untouched.
    if (hooks.variableCount(name) == 0)
        return;
    StoreValues(material.bulkValues, values);
    RefreshExistingChoice();
}

void CMaterialPageState::ShowActiveMacroParam() {
    CBlockMaterial& material = block.material;
    const std::string name = StyledName(activeName, activeOldStyle);
    std::array<double, 6> values{};
    if (ShortVoid(material.activeName) == name)
        values = ValuesOf(material.activeValues);
    // Unlike the bulk case, the count is tested before the dialog, so a macro without variables is
    // stored with a message and no dialog opens.
    if (hooks.variableCount(name) == 0) {
        material.activeName = LongVoid(name);
        platform::ShowMessage("No Parameter");
        return;
    }
    if (name == VOID_MACRO_NAME) {
        material.activeName = LongVoid(name);
        return;
    }
    if (hooks.showMacroDialog(false, name, values)) {
        material.activeName = LongVoid(name);
        StoreValues(material.activeValues, values);
    }
    RefreshExistingChoice();
}

void CMaterialPageState::ChooseComposition(int chosen) {
    CBlockMaterial& material = block.material;
    composition = chosen;
    material.gradedParameter = chosen;
    // Another parameter starts with a fresh range: going from 1 to 2 gives 0, 0 and "+y". Choosing
    // 2 again skips this, so the dialog opens with the values stored last.
    if (chosen == 0 || previousComposition != chosen) {
        material.gradingFrom = 0.0f;
        material.gradingTo = 0.0f;
        material.gradingDirection = "+y";
    }
    // Updated before the dialog, so the choice stands even if the dialog is not accepted.
    previousComposition = chosen;
    if (chosen != 0) {
        CGradingValues grading;
        grading.mode = 1;
        grading.from = material.gradingFrom;
        grading.to = material.gradingTo;
        grading.direction = GradingDirectionIndex(material.gradingDirection);
        if (hooks.showGrading(grading)) {
            material.gradingFrom = grading.from;
            material.gradingTo = grading.to;
            // A negative index means no direction was picked, and the stored text is kept.
            if (grading.direction >= 0)
                material.gradingDirection = GradingDirectionText(grading.direction);
        }
    }
    RefreshExistingChoice();
}

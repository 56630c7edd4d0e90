/*
 * Drives the state behind the material page without a window. The fixture hands the page two name
 * lists and three hooks, for the variable count, the macro dialog and the grading dialog, and
 * records what each dialog was shown. The page works directly on the caller's data block, so the
 * tests compare the block's material after each choice. The page is constructed first, then
 * existing materials are set where needed, then InitDialog fills the lists, and after that macros,
 * gradings or labels are chosen.
 */
#include "app/model/zsegment_work.h"
#include "app/zstructure/material_page.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

namespace {

// One call of the macro dialog. The start values are a copy taken when the dialog opened, because
// an accepted dialog overwrites the array it was given.
struct DialogCall {
    bool bulk;
    std::string name;
    std::array<double, 6> startValues;
};

// A page with a scripted library and scripted dialogs that records what they were shown.
struct PageFixture {
    // Variable counts by full macro name. A name that is absent here, such as "Bulk2" or "void",
    // counts as having no variables.
    std::map<std::string, int> variables = {{"algaas", 2},
                                            {"algaas_old_style", 1},
                                            {"ingaas", 3},
                                            {"qwell", 2},
                                            {"qwell_old_style", 1}};
    std::vector<DialogCall> macroDialogs;
    // False plays Cancel: the dialog reports no answer and leaves the values it was given as they
    // were.
    bool macroAnswer = true;
    std::array<double, 6> macroValues = {1, 2, 3, 4, 5, 6};
    std::vector<CGradingValues> gradings;
    bool gradingAnswer = true;
    CGradingValues gradingResult;

    // The three functions keep a pointer to this fixture, so the fixture must stay in place and
    // outlive the page. The tests declare it before the page for that reason.
    CMaterialPageHooks Hooks() {
        return {[this](const std::string& name) {
                    const auto found = variables.find(name);
                    return found == variables.end() ? 0 : found->second;
                },
                [this](bool bulk, const std::string& name, std::array<double, 6>& values) {
                    // Recorded before the answer is written, so startValues shows what the page
                    // passed in and not what the dialog returned. A cancelled dialog is recorded
                    // as well.
                    macroDialogs.push_back({bulk, name, values});
                    if (macroAnswer)
                        values = macroValues;
                    return macroAnswer;
                },
                [this](CGradingValues& values) {
                    gradings.push_back(values);
                    if (gradingAnswer)
                        values = gradingResult;
                    return gradingAnswer;
                }};
    }

    // The page edits the block passed here, so the block has to outlive it. The bulk list mixes
    // both styles on purpose: "algaas" exists in both, "ingaas" and "Bulk2" without the suffix
    // alone.
    CMaterialPageState Page(CDataBlock& block, int mode) {
        return CMaterialPageState(block, mode, {"ingaas", "algaas", "algaas_old_style", "Bulk2"},
                                  {"qwell", "qwell_old_style"}, Hooks());
    }
};

// EXPECT_EQ on two C arrays would compare their addresses. As std::array the six values are
// compared one by one.
std::array<double, 6> Values(const double (&stored)[6]) {
    std::array<double, 6> values;
    std::copy(std::begin(stored), std::end(stored), values.begin());
    return values;
}

// Gives the index that SelectBulk and SelectActive take, or -1 when the text is not in the list.
int Item(const std::vector<std::string>& items, const std::string& text) {
    const auto found = std::find(items.begin(), items.end(), text);
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

} // namespace

TEST(MaterialPageLists, StylesSplitTheNamesAndVoidComesWithBoth) {
    const std::vector<std::string> names = {"zinc", "algaas", "algaas_old_style", "Bulk2"};
    // "Bulk2" stands between "algaas" and "zinc", so upper and lower case sort together; by
    // character code it would come first. "void" stays in front, outside the sorting.
    EXPECT_EQ(MacroListItems(names, false),
              (std::vector<std::string>{"void", "algaas", "Bulk2", "zinc"}));
    // The old-style list shows its names without the suffix, which the page adds again when it
    // stores or asks for a macro.
    EXPECT_EQ(MacroListItems(names, true), (std::vector<std::string>{"void", "algaas"}));
    EXPECT_EQ(MacroListItems({}, true), std::vector<std::string>{"void"});
}

TEST(MaterialPageDefaults, NewSegmentsResetTheEditedMaterialAtConstruction) {
    // Both modes start a new segment. The block is filled with other values first, so that each
    // default seen below must have been put there by the constructor; InitDialog is not called
    // here.
    for (int mode : {1, 2}) {
        CDataBlock block;
        block.material.bulkName = "ingaas";
        std::fill(std::begin(block.material.bulkValues), std::end(block.material.bulkValues), 1.0);
        block.material.activeName = "qwell";
        block.material.gradedParameter = 3;
        block.material.gradingDirection = "-x";
        block.material.gradingFrom = 0.2f;
        block.material.label = "kept";
        PageFixture fixture;
        const CMaterialPageState page = fixture.Page(block, mode);
        const CBlockMaterial& material = block.material;
        EXPECT_EQ(material.bulkName, "algaas");
        EXPECT_EQ(Values(material.bulkValues), (std::array<double, 6>{}));
        EXPECT_EQ(material.activeName, "void");
        EXPECT_EQ(material.gradedParameter, 0);
        EXPECT_EQ(material.gradingDirection, "+y");
        EXPECT_EQ(material.gradingFrom, 0.0f);
        // The label is the one field here that the reset leaves as it was.
        EXPECT_EQ(material.label, "kept");
        EXPECT_EQ(page.bulkName, "algaas");
        EXPECT_EQ(page.activeName, "void");
        EXPECT_EQ(page.composition, 0);
    }
}

TEST(MaterialPageLoad, ModifyShowsTheStoredMacrosSelectedInTheirStyle) {
    CDataBlock block;
    block.material.bulkName = "algaas_old_style";
    block.material.activeName = "void macro";
    block.material.gradedParameter = 2;
    PageFixture fixture;
    // Mode 3 edits an existing segment: the stored material survives construction, unlike in modes
    // 1 and 2.
    CMaterialPageState page = fixture.Page(block, 3);
    page.InitDialog();
    EXPECT_TRUE(page.bulkOldStyle);
    EXPECT_EQ(page.bulkName, "algaas");
    // The selection indexes the item list in the next line, so -1 has to stop the test here.
    ASSERT_GE(page.bulkSelection, 0);
    EXPECT_EQ(page.bulkItems[page.bulkSelection], "algaas");
    EXPECT_FALSE(page.activeOldStyle);
    // The stored name is "void macro" while the list and the page say "void"; loading translates
    // the one into the other.
    EXPECT_EQ(page.activeName, "void");
    EXPECT_EQ(page.activeItems[page.activeSelection], "void");
    EXPECT_EQ(page.composition, 2);
    // The parameter button asks for the old-style macro once, starting from its values.
    block.material.bulkValues[0] = 7;
    page.ShowLoadMacroParam();
    ASSERT_EQ(fixture.macroDialogs.size(), 1u);
    EXPECT_EQ(fixture.macroDialogs[0].name, "algaas_old_style");
    // The macro asked for is the one already stored, so the dialog starts from the block's values,
    // including the 7 written after the page was set up.
    EXPECT_EQ(fixture.macroDialogs[0].startValues[0], 7);
    EXPECT_EQ(block.material.bulkName, "algaas_old_style");
    EXPECT_EQ(Values(block.material.bulkValues), fixture.macroValues);
}

TEST(MaterialPageMacros, LoadParameterFollowsStyleVoidAndCancel) {
    CDataBlock block;
    PageFixture fixture;
    CMaterialPageState page = fixture.Page(block, 1);
    page.InitDialog();

    // Old style: the dialog gets the suffixed name and zero values (another macro).
    page.SetBulkOldStyle(true);
    // Switching the style rebuilds the list. "algaas" is the one bulk name with an old-style form,
    // so it is left alone beside "void".
    EXPECT_EQ(page.bulkItems, (std::vector<std::string>{"void", "algaas"}));
    page.SelectBulk(Item(page.bulkItems, "algaas"));
    page.ShowLoadMacroParam();
    ASSERT_EQ(fixture.macroDialogs.size(), 1u);
    EXPECT_TRUE(fixture.macroDialogs[0].bulk);
    EXPECT_EQ(fixture.macroDialogs[0].name, "algaas_old_style");
    EXPECT_EQ(fixture.macroDialogs[0].startValues, (std::array<double, 6>{}));
    EXPECT_EQ(block.material.bulkName, "algaas_old_style");
    EXPECT_EQ(Values(block.material.bulkValues), fixture.macroValues);

    // "void" stores the long void name without a dialog, in either style.
    page.SelectBulk(Item(page.bulkItems, "void"));
    page.ShowLoadMacroParam();
    // The count is still the one from "algaas", so "void" opened no dialog.
    EXPECT_EQ(fixture.macroDialogs.size(), 1u);
    EXPECT_EQ(block.material.bulkName, "void macro");

    // Cancel keeps the stored macro.
    page.SetBulkOldStyle(false);
    // "ingaas" has no old-style form, so the style must be switched back before it can be found in
    // the list.
    page.SelectBulk(Item(page.bulkItems, "ingaas"));
    fixture.macroAnswer = false;
    page.ShowLoadMacroParam();
    EXPECT_EQ(fixture.macroDialogs.size(), 2u);
    // The dialog did open, as the count of 2 shows, but a cancelled dialog changes neither the
    // name nor the values. The name stays the one stored by the "void" step.
    EXPECT_EQ(block.material.bulkName, "void macro");

    // A macro without variables: its name is stored, its values stay.
    fixture.macroAnswer = true;
    page.SelectBulk(Item(page.bulkItems, "Bulk2"));
    page.ShowLoadMacroParam();
    EXPECT_EQ(block.material.bulkName, "Bulk2");
    // These are still the values accepted for "algaas_old_style" at the start: choosing "void",
    // cancelling "ingaas" and storing "Bulk2" all left them alone.
    EXPECT_EQ(Values(block.material.bulkValues), fixture.macroValues);
}

TEST(MaterialPageMacros, ActiveParameterSaysNoParameterForMacrosWithoutVariables) {
    CDataBlock block;
    PageFixture fixture;
    CMaterialPageState page = fixture.Page(block, 2);
    page.InitDialog();
    {
        platform::ScriptedMessages messages;
        page.SelectActive(Item(page.activeItems, "void"));
        page.ShowActiveMacroParam();
        // The active side answers a macro without variables with a message. It still stores the
        // chosen name, here in its long void form.
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"No Parameter"});
        EXPECT_EQ(block.material.activeName, "void macro");
        EXPECT_TRUE(fixture.macroDialogs.empty());
    }
    page.SelectActive(Item(page.activeItems, "qwell"));
    fixture.macroAnswer = false;
    page.ShowActiveMacroParam();
    EXPECT_EQ(block.material.activeName, "void macro"); // cancelled
    fixture.macroAnswer = true;
    page.ShowActiveMacroParam();
    // The cancelled call counts too, so the accepted one is at index 1.
    ASSERT_EQ(fixture.macroDialogs.size(), 2u);
    EXPECT_FALSE(fixture.macroDialogs[1].bulk);
    EXPECT_EQ(block.material.activeName, "qwell");
    EXPECT_EQ(Values(block.material.activeValues), fixture.macroValues);
}

TEST(MaterialPageGrading, SameParameterKeepsValuesAndAnotherStartsAfresh) {
    CDataBlock block;
    PageFixture fixture;
    CMaterialPageState page = fixture.Page(block, 1);
    page.InitDialog();
    // The first three members are from, to and direction. Direction 1 is unlike the 2 that stands
    // for "+y", so kept and fresh values can be told apart.
    fixture.gradingResult = {0.1f, 0.4f, 1, 0};
    page.ChooseComposition(2);
    page.ChooseComposition(2);
    fixture.gradingAnswer = false;
    // Parameter 3 replaces 2, so the grading is reset before the dialog opens. Cancel then keeps
    // parameter 3 with the reset values; it does not bring back parameter 2.
    page.ChooseComposition(3);
    ASSERT_EQ(fixture.gradings.size(), 3u);
    EXPECT_EQ(fixture.gradings[0].mode, 1);
    EXPECT_EQ(fixture.gradings[0].from, 0.0f);
    EXPECT_EQ(fixture.gradings[0].direction, 2); // "+y"
    EXPECT_EQ(fixture.gradings[1].from, 0.1f);   // the first dialog's values
    EXPECT_EQ(fixture.gradings[1].to, 0.4f);
    EXPECT_EQ(fixture.gradings[1].direction, 1);
    EXPECT_EQ(fixture.gradings[2].from, 0.0f); // another parameter starts from 0, 0, "+y"
    EXPECT_EQ(fixture.gradings[2].direction, 2);
    EXPECT_EQ(block.material.gradedParameter, 3);
    EXPECT_EQ(block.material.gradingDirection, "+y");

    // A dialog that leaves no direction chosen keeps the stored one.
    fixture.gradingAnswer = true;
    fixture.gradingResult = {0.5f, 0.6f, -1, 0};
    // Parameter 3 is already the graded one, so nothing is reset this time and the new range is
    // stored while -1 leaves "+y" in place.
    page.ChooseComposition(3);
    EXPECT_EQ(block.material.gradingFrom, 0.5f);
    EXPECT_EQ(block.material.gradingDirection, "+y");

    // "0" grades nothing and opens no dialog.
    page.ChooseComposition(0);
    EXPECT_EQ(fixture.gradings.size(), 4u);
    EXPECT_EQ(block.material.gradedParameter, 0);
    EXPECT_EQ(block.material.gradingFrom, 0.0f);
    EXPECT_EQ(block.material.gradingTo, 0.0f);
    EXPECT_EQ(page.composition, 0);
}

TEST(MaterialPageExisting, ChoosingALabelCopiesTheWholeMaterialAndSelectsItsMacros) {
    CDataBlock block;
    PageFixture fixture;
    CMaterialPageState page = fixture.Page(block, 1);
    CBlockMaterial barrier;
    barrier.bulkName = "ingaas";
    barrier.bulkValues[0] = 0.3;
    barrier.activeName = "qwell";
    barrier.gradedParameter = 1;
    barrier.gradingDirection = "-y";
    barrier.label = "barrier";
    // The list has to be there before InitDialog and the choices below, which look labels up in
    // it.
    page.existing = {{"barrier", barrier}};
    page.InitDialog();
    EXPECT_EQ(page.ExistingItems(), (std::vector<std::string>{"", "barrier"}));
    // The empty entry stands for no choice and leaves the block with the defaults of a new
    // segment.
    page.ChooseExisting("");
    EXPECT_EQ(block.material.bulkName, "algaas");
    page.ChooseExisting("barrier");
    EXPECT_TRUE(block.material == barrier);
    // The label is checked on its own beside the comparison of the whole material.
    EXPECT_EQ(block.material.label, "barrier");
    EXPECT_EQ(page.bulkItems[page.bulkSelection], "ingaas");
    EXPECT_EQ(page.activeItems[page.activeSelection], "qwell");
    EXPECT_EQ(page.composition, 1);
    EXPECT_EQ(page.comboText, "barrier");

    // Picking macros that form an existing material names it in the box.
    CDataBlock other;
    CMaterialPageState second = fixture.Page(other, 1);
    second.existing = {{"barrier", barrier}};
    second.InitDialog();
    EXPECT_EQ(second.comboText, "");
    // The whole material goes into the block, values and grading included, but without its label.
    // The name in the box can then come only from matching the block against the existing
    // materials.
    other.material = barrier;
    other.material.label.clear();
    second.SelectBulk(Item(second.bulkItems, "ingaas"));
    second.SelectActive(Item(second.activeItems, "qwell"));
    EXPECT_EQ(second.comboText, "barrier");
}

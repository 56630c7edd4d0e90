// The "Fabrion command" page without a window: the statements its template rows give,
// the list read back from the statement grid, loading and storing the list, and the
// preview of temp.in.
#include "app/editing/process_input_rules.h"
#include "app/editing/row_merge.h"
#include "app/model/step_tables.h"
#include "tests/document/document_fixture.h"
#include "tests/gui/views_fakes.h"

#include <filesystem>
#include <memory>

using namespace Zentri::Command;

namespace {

template <std::size_t Columns>
std::string TemplateText(StepTemplateKind kind, const StepTemplate<Columns>& table) {
    const std::vector<std::string> titles(table[0].begin(), table[0].end());
    std::vector<std::string> values(table[1].begin(), table[1].end());
    if (kind == StepTemplateKind::Etch)
        values[1] = "photoresist"; // the etch grid's material starts as photoresist
    std::unique_ptr<C3DInput> step(BuildTemplateStep(kind, titles, values));
    return step ? step->Format(false) : "<none>";
}

// Gives the text of each step in list order. An empty statement stays as an empty string, so gaps
// between statements can be compared too. The steps still belong to the list.
std::vector<std::string> Texts(C3DInputList& list) {
    std::vector<std::string> texts;
    for (C3DInput* step : list.steps)
        texts.push_back(step->Format(false));
    return texts;
}

TEST(ProcessInputRules, TheDefaultTemplateRowsGiveTheirStatements) {
    // The comparison is exact, blanks included. Dopant and concentration are empty here, but each
    // still leaves its separator, hence three spaces before meshlayer.
    EXPECT_EQ(TemplateText(StepTemplateKind::Deposit, DEPOSIT_DEFAULTS),
              "deposit silicon thick=0.1   meshlayer=2 ");
    EXPECT_EQ(TemplateText(StepTemplateKind::Implant, IMPLANT_DEFAULTS),
              "implant boron energy=100 dose=1e12 ");
    EXPECT_EQ(TemplateText(StepTemplateKind::Diffuse, DIFFUSE_DEFAULTS),
              "diffuse time=20 temp=800 ");
    EXPECT_EQ(TemplateText(StepTemplateKind::Etch, ETCH_ALL_DEFAULTS), "etch photoresist all ");
    EXPECT_EQ(TemplateText(StepTemplateKind::InterfaceLabel, INTERFACE_LABEL_DEFAULTS),
              "interface_label silicon /gas ref=0.  ");
}

TEST(ProcessInputRules, FilledTemplateRowsKeepTheirValuesInOrder) {
    // Values pair with titles by position. The first cell is left empty, and the statement still
    // starts with its own word.
    std::unique_ptr<C3DInput> deposit(BuildTemplateStep(
        StepTemplateKind::Deposit,
        std::vector<std::string>(DEPOSIT_DEFAULTS[0].begin(), DEPOSIT_DEFAULTS[0].end()),
        {"", "oxide", "0.02", "boron", "1e17", "3"}));
    EXPECT_EQ(deposit->Format(false),
              "deposit oxide thick=0.02 dopant=boron conc=1e17 meshlayer=3 ");
    // The shown text differs from the formatted one only by the missing "dopant="; "conc=" stays.
    EXPECT_EQ(ShownStepText(*deposit), "deposit oxide thick=0.02 boron conc=1e17 meshlayer=3 ");
}

TEST(ProcessInputRules, AWrongColumnCountAddsNothing) {
    // Titles and values agree in number here, two each, but the diffuse statement also has a
    // temperature. The result is null, not a partial statement.
    EXPECT_EQ(BuildTemplateStep(StepTemplateKind::Diffuse, {"diffuse", "time"}, {"", "20"}),
              nullptr);
    EXPECT_EQ(BuildTemplateStep(StepTemplateKind::Etch, {"etch all", "material"}, {""}), nullptr);
    EXPECT_EQ(BuildTemplateStep(StepTemplateKind::InterfaceLabel, {}, {}), nullptr);
}

TEST(ProcessInputRules, RowsReadBackAsStatements) {
    C3DInputList list;
    // This step must be gone after the read, which shows that the rows replace the list and are
    // not appended to it.
    list.steps.push_back(Create3DInput("stale"));
    ReadStepsFromRows({"deposit silicon thick=0.1", "", "  odd   spacing=1 ", "", ""}, 1, list);
    // Empty rows after the last statement are dropped; one between statements stays.
    EXPECT_EQ(Texts(list),
              (std::vector<std::string>{"deposit silicon thick=0.1", "", "  odd   spacing=1 "}));
    EXPECT_EQ(list.beforeMaskStep, 1);
    // Rows that are all empty leave no statements, not two blank ones.
    ReadStepsFromRows({"", ""}, 0, list);
    EXPECT_TRUE(list.steps.empty());
}

TEST(ProcessInputRules, NoStatementBeyondTheTwoHundredthIsLost) {
    std::vector<std::string> rows;
    // Each row carries its own index, so the last text shows that the final row arrived, not just
    // that the count is right.
    for (int index = 0; index < 450; ++index)
        rows.push_back("diffuse time=" + std::to_string(index));
    C3DInputList list;
    ReadStepsFromRows(rows, 0, list);
    ASSERT_EQ(list.steps.size(), 450u);
    EXPECT_EQ(list.steps.back()->Format(false), "diffuse time=449");
    const std::string joined = JoinedStepText(list);
    // The 18 characters are the 16 of "diffuse time=449" plus the closing CR LF, so the last
    // statement has a line end too.
    EXPECT_EQ(joined.substr(joined.size() - 18), "diffuse time=449\r\n");
}

TEST(ProcessInputRules, OnlyTheFirstDopantMarkIsDropped) {
    C3DInputOther step;
    step.Parse("implant dopant=boron dopant=arsenic");
    EXPECT_EQ(ShownStepText(step), "implant boron dopant=arsenic");
}

TEST(ProcessInputRules, MovesStayInsideTheRows) {
    std::vector<std::string> rows = {"a", "b", "c"};
    // Rows count from 0, and true moves a row up. Moving the first row up, the last one down or a
    // row past the end is refused.
    EXPECT_FALSE(MoveStepRow(rows, 0, true));
    EXPECT_FALSE(MoveStepRow(rows, 2, false));
    EXPECT_FALSE(MoveStepRow(rows, 5, true));
    EXPECT_TRUE(MoveStepRow(rows, 1, true));
    EXPECT_EQ(rows, (std::vector<std::string>{"b", "a", "c"}));
    // This starts from the order left by the move above: "a" is now at index 1 and goes down past
    // "c".
    EXPECT_TRUE(MoveStepRow(rows, 1, false));
    EXPECT_EQ(rows, (std::vector<std::string>{"b", "c", "a"}));
}

// What one window confirms is laid onto the list as another window or Undo left it: rows
// it added go in after the row they followed, rows it dropped go, the others' stay.
TEST(ProcessInputRules, AnEditIsLaidOntoTheListAsItIsThen) {
    using Rows = std::vector<std::string>;
    // The window got "loaded" and confirms "edited", while the list has become "current". A
    // changed row acts as a drop plus an addition. Equal texts are not folded together: when each
    // side adds a second "a", the result has three. Rows the window merely kept do not come back
    // once they have left the list, so after the undo only "mine" remains.
    const struct {
        const char* what;
        Rows loaded, edited, current, merged;
    } cases[] = {
        {"nothing changed meanwhile", {"a", "b"}, {"b", "x", "a"}, {"a", "b"}, {"b", "x", "a"}},
        {"both appended", {"a"}, {"a", "mine"}, {"a", "theirs"}, {"a", "theirs", "mine"}},
        {"both appended to an empty list", {}, {"mine"}, {"theirs"}, {"theirs", "mine"}},
        {"one appended, the other dropped a row",
         {"a", "b"},
         {"a", "b", "mine"},
         {"b"},
         {"b", "mine"}},
        {"one dropped, the other appended",
         {"a", "b"},
         {"b"},
         {"a", "b", "theirs"},
         {"b", "theirs"}},
        {"inserted in the middle",
         {"a", "b", "c"},
         {"a", "mine", "b", "c"},
         {"a", "b", "c", "t"},
         {"a", "mine", "b", "c", "t"}},
        {"a row changed", {"a", "b"}, {"a", "B"}, {"t", "a", "b"}, {"t", "a", "B"}},
        {"the same row twice", {"a"}, {"a", "a"}, {"a", "a"}, {"a", "a", "a"}},
        {"undone meanwhile", {"a", "b"}, {"a", "b", "mine"}, {}, {"mine"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MergeEditedRows(c.loaded, c.edited, c.current), c.merged);
    }
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the tests that need a document have a
// suite name of their own.
class ProcessInputDocumentTest : public DocumentTest {};

// The modeless window's rows go onto the layer's list as it is now; a layer that is gone
// leaves the rows as they are (the store then says why).
TEST_F(ProcessInputDocumentTest, TheWindowsRowsGoOntoTheStoredList) {
    AddLayer(*document, 4, {Rectangle(0, 0, 1, 1)});
    document->editedLayout.layers.at(4).steps.steps.push_back(Create3DInput("init"));
    // Taken before the next step is added, as the window's starting point. Taken later, it would
    // hold "diffuse time=5", and the merge would treat that row as dropped by the window.
    const std::vector<std::string> loaded =
        ShownStepTexts(document->editedLayout.layers.at(4).steps);
    document->editedLayout.layers.at(4).steps.steps.push_back(Create3DInput("diffuse time=5"));
    EXPECT_EQ(MergeWithStoredSteps(*document, 4, true, loaded, {"init", "etch oxide all", "", ""}),
              (std::vector<std::string>{"init", "diffuse time=5", "etch oxide all"}));
    EXPECT_EQ(MergeWithStoredSteps(*document, 6, true, loaded, {"init", "x", ""}),
              (std::vector<std::string>{"init", "x"}));
}

TEST_F(ProcessInputDocumentTest, TheStepsBeforeLayerOneStartWithTheDefaults) {
    C3DInputList list = LoadProcessSteps(*document, 1, false);
    const std::vector<std::string> defaults = {"mode quasi3d", "3d_mesh inf=geo",
                                               "#restart file=xxxx.str", "init"};
    EXPECT_EQ(Texts(list), defaults);
    // They become the document's at once.
    EXPECT_EQ(Texts(document->steps), defaults);
    list.steps.push_back(Create3DInput("diffuse time=5"));
    // After this the next load returns the five stored steps and does not start again from the
    // four defaults.
    EXPECT_TRUE(CommitProcessSteps(*document, 1, false, list));
    EXPECT_EQ(document->steps.steps.size(), 5u);
    EXPECT_EQ(LoadProcessSteps(*document, 1, false).steps.size(), 5u);
}

TEST_F(ProcessInputDocumentTest, ALayerTheLayoutLacksLoadsNothingAndStoresNothing) {
    AddLayer(*document, 4, {Rectangle(0, 0, 1, 1)});
    C3DInputList list = LoadProcessSteps(*document, 6, true);
    EXPECT_TRUE(list.steps.empty());
    list.steps.push_back(Create3DInput("init"));
    EXPECT_FALSE(CommitProcessSteps(*document, 6, true, list));
    // count looks the layer up without adding it, so the refused store is shown to have created no
    // layer 6.
    EXPECT_EQ(document->editedLayout.layers.count(6), 0u);
    EXPECT_TRUE(CommitProcessSteps(*document, 4, true, list));
    EXPECT_EQ(Texts(document->editedLayout.layers.at(4).steps), std::vector<std::string>{"init"});
    // With the flag true the steps went to layer 4 only; the document's own list for the steps
    // before layer one stays empty.
    EXPECT_TRUE(document->steps.steps.empty());
}

TEST_F(ProcessInputDocumentTest, ThePreviewShowsTheStartOfTempInAndCreatesNothing) {
    EXPECT_EQ(ReadInputPreview(*document), ""); // an unsaved project
    document->SetPathName(Project("chip.cut"), false);
    EXPECT_EQ(ReadInputPreview(*document), "");
    EXPECT_FALSE(std::filesystem::exists(Project("temp.in")));
    std::string big;
    // Far more text than the preview takes, to show that its length is capped.
    while (big.size() < 10 * 1024 * 1024)
        big += "deposit silicon thick=0.1\r\n";
    testsupport::WriteFile(Project("temp.in"), big);
    // The cut goes by characters, not lines: each line has 27, so 2047 gives 75 full lines and
    // ends the next one after "thick=".
    EXPECT_EQ(ReadInputPreview(*document), big.substr(0, 2047));
    // The length is passed because the constructor would otherwise stop at the embedded NUL and
    // "tail" would never reach the file. The preview ends at that NUL.
    testsupport::WriteFile(Project("temp.in"), std::string("init\r\n\0tail", 12));
    EXPECT_EQ(ReadInputPreview(*document), "init\r\n");
    std::filesystem::remove(Project("temp.in"));
    // The name now exists but is a directory, so there is no text to read and the preview is
    // empty. The file has to be removed first to free the name.
    std::filesystem::create_directory(Project("temp.in"));
    EXPECT_EQ(ReadInputPreview(*document), "");
}

} // namespace

// Steps added on the "Fabrion command" page are saved as the page gives them, and a project
// reopened and saved again without an edit writes every file as the first save did.
#include "app/editing/process_input_rules.h"
#include "app/model/step_tables.h"
#include "tests/document/document_fixture.h"
#include "tests/support/folder_entries.h"

#include <filesystem>
#include <map>

using namespace Zentri::Command;

namespace {

const std::filesystem::path DEMO =
    std::filesystem::path(testsupport::FixtureFolder()) / "../examples/demo";

template <std::size_t Columns>
C3DInput* TemplateStep(StepTemplateKind kind, const StepTemplate<Columns>& table) {
    return BuildTemplateStep(kind, std::vector<std::string>(table[0].begin(), table[0].end()),
                             std::vector<std::string>(table[1].begin(), table[1].end()));
}

class StepsSaveReopenTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        for (const auto& entry : std::filesystem::directory_iterator(DEMO))
            std::filesystem::copy_file(entry.path(), Project(entry.path().filename().string()));
        ASSERT_TRUE(document->OnOpenDocument(Project("demo.cut")));
    }

    // The page as the user works it: each step added to the list, the statement grid
    // showing the list, OK storing what the grid's rows give.
    void AddOnPage(int layer, bool perLayer, const std::vector<C3DInput*>& added) {
        C3DInputList list = LoadProcessSteps(*document, layer, perLayer);
        list.steps.insert(list.steps.end(), added.begin(), added.end());
        std::vector<std::string> rows;
        for (C3DInput* step : list.steps)
            rows.push_back(ShownStepText(*step));
        rows.resize(STATEMENT_GRID_ROWS);
        ReadStepsFromRows(rows, list.beforeMaskStep, list);
        ASSERT_TRUE(CommitProcessSteps(*document, layer, perLayer, list));
        document->SetModifiedFlag();
    }
};

} // namespace

TEST_F(StepsSaveReopenTest, ReopenAndSaveWriteWhatTheFirstSaveWrote) {
    AddOnPage(1, true,
              {TemplateStep(StepTemplateKind::Deposit, DEPOSIT_DEFAULTS),
               TemplateStep(StepTemplateKind::Implant, IMPLANT_DEFAULTS)});
    // "Other command" as typed, blanks around it included.
    auto* other = new C3DInputOther;
    other->Parse(" anneal time=5  ");
    AddOnPage(0, false,
              {TemplateStep(StepTemplateKind::InterfaceLabel, INTERFACE_LABEL_DEFAULTS), other});
    ASSERT_TRUE(document->OnFileSave());
    const auto first = testsupport::EntriesIn(projectFolder);
    ASSERT_NE(first.at("demo.cut").find("#fabrion_cmd_layer1 implant boron"), std::string::npos);
    ASSERT_NE(first.at("temp.in").find("implant boron"), std::string::npos);

    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(document->OnOpenDocument(Project("demo.cut")));
        EXPECT_EQ(document->GetLayerStepTexts().at(1).size(), 2u);
        ASSERT_TRUE(document->OnFileSave());
        for (const auto& [name, bytes] : testsupport::EntriesIn(projectFolder))
            EXPECT_EQ(bytes, first.count(name) ? first.at(name) : "<new>")
                << name << ", round " << round;
    }
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

// Every set-up of the step rows, on the layer page or in the step pane, reaches the simulator
// as it was set: the rows build the record, "Save and cut" writes the .cut and runs the real
// converter, and each segment of the mask deck (and each ring of an insert layer) carries
// every row's material, filling material, depth, dopant and concentration.
#include "app/editing/layer_page_rules.h"
#include "tests/document/document_fixture.h"
#include "tests/gui/step_form_fake.h"
#include "tests/gui/views_fakes.h"

#include <map>
#include <regex>
#include <set>
#include <sstream>

using testsupport::ReadFile;

namespace {

struct Row {
    std::string material, filling, depth, dopant, conc;
    std::string depthText, concText; // as the decks write them
};

struct StepSetUp {
    std::string name;
    int layer;     // 1 (a rectangle) or 3 (a triangle)
    int purpose;   // 1 etch, 2 change_material
    bool negative; // polarity
    bool insert;   // an insert layer with rings
    std::vector<Row> rows;
};

const Row POLY{"poly", "air", "0.2", "", "", "0.2", ""};
const Row OXIDE{"oxide", "nitride", "0.35", "boron", "1e20", "0.35", "0.100000e+21"};
const Row SILICON{"silicon", "oxide", "", "arsenic", "5e19", "1.5", "0.500000e+20"};
const Row ETCH_A{"InP", "", "0.2", "", "", "0.2", ""};
const Row ETCH_B{"GaAs", "", "", "", "", "1.5", ""};
const Row ETCH_C{"Cu", "", "0.5", "", "", "0.5", ""};

std::vector<StepSetUp> SetUps() {
    return {
        {"one etch row", 1, 1, false, false, {ETCH_A}},
        {"two etch rows", 1, 1, true, false, {ETCH_B, ETCH_C}},
        {"three etch rows", 3, 1, true, false, {ETCH_A, ETCH_B, ETCH_C}},
        {"one change row", 1, 2, true, false, {OXIDE}},
        {"two change rows", 1, 2, true, false, {POLY, OXIDE}},
        {"three change rows", 3, 2, false, false, {POLY, OXIDE, SILICON}},
        {"insert layer, one change row", 1, 2, true, true, {OXIDE}},
        {"insert layer, two change rows", 1, 2, false, true, {POLY, OXIDE}},
        {"insert layer, three change rows", 1, 2, true, true, {SILICON, POLY, OXIDE}},
    };
}

// The step statement of one row, "@" standing for the segment or ring option.
std::string StepText(const StepSetUp& setUp, const Row& row) {
    if (setUp.purpose == 1)
        return "etch @ " + row.material + " thick=" + row.depthText;
    std::string text =
        "change_material @ " + row.material + " /" + row.filling + " thick=" + row.depthText;
    if (!row.dopant.empty())
        text += " " + row.dopant + " conc=" + row.concText;
    return text;
}

// The step statements of a deck by segment ("segm=n") or ring ("insert_mesh=name"), the
// forms with and without a mask written alike ("@" for the option, "thick=" for the depth).
std::map<std::string, std::vector<std::string>> StepsByPlace(const std::string& deck) {
    static const std::regex step(
        R"(^(etch|change_material)( dry)? ((segm|insert_mesh)=\S+)(.*?)( avoidmask depth=| thick=)(.*)$)");
    std::map<std::string, std::vector<std::string>> steps;
    std::istringstream lines(deck);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::smatch match;
        if (std::regex_match(line, match, step))
            steps[match[3]].push_back(match[1].str() + " @" + match[5].str() +
                                      " thick=" + match[7].str());
    }
    return steps;
}

// A layer takes part in the cut (its line is written uncommented) when its box in the layer
// list is ticked: "Save and cut" stores the list's ticks into the document before it writes
// the .cut. So the project is made first, then the window's halves show it as they show an
// opened project, and every sheet OK refreshes the list as the sheet does.
class ProcessStepsCutTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        GetTessaryApp().SetExeDir(testsupport::BinFolder());
        MakeTwoLayerProject();
        views = std::make_unique<CTestViews>(*document, list, editor);
        document->RefreshLayerList();
        pane.SetDocument(document.get());
        pane.SetLayoutView(&editor);
        pane.SetLayerList(&list);
        pane.SetDialogs(&views->dialogs);
        pane.InitialUpdate();
    }
    void TearDown() override {
        document->SetViews(nullptr);
        DocumentTest::TearDown();
    }
    // The layer page's part of the "Layer property" sheet's OK.
    void ApplySheet(CLayerPageValues& values) {
        ApplyLayerPage(*document, values);
        document->RecordChange();
        document->RefreshLayerList();
    }

    CTestLayerList list;
    CTestEditor editor;
    std::unique_ptr<CTestViews> views;
    CFakeStepForm form;
    CStepPane pane{form};
};

} // namespace

TEST_F(ProcessStepsCutTest, EveryRowReachesEverySegmentAndRing) {
    for (const bool throughPane : {false, true}) {
        for (const StepSetUp& setUp : SetUps()) {
            const std::string name = setUp.name + (throughPane ? ", step pane" : ", layer page");
            std::vector<StepRow> rows;
            for (const Row& row : setUp.rows)
                rows.push_back(setUp.purpose == 1 ? StepRow{row.material, row.depth, ""}
                                                  : StepRow{row.material, row.filling, row.depth,
                                                            "", row.dopant, row.conc});
            // The layer page sets the polarity and the insert; the rows come from the page
            // or from the pane, which keeps both.
            CLayerPageValues values;
            LoadLayerPage(*document, setUp.layer, values);
            values.purposeText = STEP_PURPOSES[std::size_t(setUp.purpose)];
            values.polarityChoice = setUp.negative ? 1 : 0;
            values.bendedPlane = setUp.insert;
            values.rows = throughPane ? std::vector<StepRow>{} : rows;
            ASSERT_TRUE(ValidateLayerPage(values)) << name;
            ApplySheet(values);
            if (throughPane) {
                pane.LoadLayer(setUp.layer, 0);
                form.SetPurpose(setUp.purpose);
                pane.OnPurposeChange();
                for (std::size_t row = 0; row < rows.size(); ++row)
                    for (std::size_t column = 0; column < rows[row].size(); ++column)
                        form.SetStepCell(int(row) + 1, int(column), rows[row][column]);
                ASSERT_TRUE(pane.OnSaveLayerProperty()) << name;
            }
            list.SaveAndCut(0);
            ASSERT_TRUE(messages.Texts().empty()) << name << ": " << messages.Texts().front();

            const std::string deck =
                ReadProject("chip_mask" + std::to_string(setUp.layer) + ".msk");
            std::vector<std::string> expected;
            for (const Row& row : setUp.rows)
                expected.push_back(StepText(setUp, row));
            std::set<std::string> places;
            for (const auto& [place, steps] : StepsByPlace(deck)) {
                places.insert(place.substr(0, place.find('=')));
                EXPECT_EQ(steps, expected) << name << ", " << place << "\n"
                                           << deck << ReadProject("chip.cut");
            }
            EXPECT_TRUE(places.count("segm")) << name << "\n" << deck;
            // A ring is exposed on one side of the mask only, whatever the polarity.
            EXPECT_EQ(places.count("insert_mesh"), setUp.insert ? 1u : 0u) << name << "\n" << deck;

            // The layer goes back to no steps for the next set-up.
            values.rows.clear();
            values.bendedPlane = false;
            ApplySheet(values);
        }
    }
}

// A change row without its material or its filling material is refused, naming the row;
// the record keeps what it had.
TEST_F(ProcessStepsCutTest, ChangeRowsWithoutAMaterialAreRefused) {
    CLayerPageValues values;
    LoadLayerPage(*document, 1, values);
    values.purposeText = "change_material";
    for (const auto& [rows, message] : std::vector<std::pair<std::vector<StepRow>, std::string>>{
             {{{"poly", "air", "0.2", "", "", ""}, {"oxide", " ", "0.3", "", "", ""}},
              "Row 2 changes a material: it needs both the material and the filling material."},
             {{{"", "air", "", "", "", ""}},
              "Row 1 changes a material: it needs both the material and the filling material."},
             {{{}, {}, {"", "", "0.4", "", "", ""}},
              "Row 3 changes a material: it needs both the material and the filling material."},
         }) {
        values.rows = rows;
        EXPECT_FALSE(ValidateLayerPage(values));
        ASSERT_FALSE(messages.Texts().empty());
        EXPECT_EQ(messages.Texts().back(), message);
    }
    values.rows = {{}, {"poly", "air", "", "", "", ""}, {}};
    const std::size_t shown = messages.Texts().size();
    EXPECT_TRUE(ValidateLayerPage(values));
    EXPECT_EQ(messages.Texts().size(), shown);
}

// A value that Save could not keep is refused on the page and in the pane, and what was
// stored before goes through Save, reopen and the converter as given: a layer thickness of 0
// used to be saved as the global one, and a two-word material as a material and a stray word.
TEST_F(ProcessStepsCutTest, RefusedValuesLeaveTheStoredOnesThroughSaveReopenAndConverter) {
    document->cutFile.SetMaskThickness(2.5f);
    const std::size_t earlier = messages.Texts().size();
    CLayerPageValues values;
    LoadLayerPage(*document, 1, values);
    values.purposeText = "etch";
    values.rows = {{"poly", "0.2", ""}};
    values.maskThickness = 0.75f;
    ASSERT_TRUE(ValidateLayerPage(values));
    ApplySheet(values);

    values.maskThickness = 0.0f;
    EXPECT_FALSE(ValidateLayerPage(values));
    values.maskThickness = 0.75f;
    values.rows = {{"poly si", "0.2", ""}};
    EXPECT_FALSE(ValidateLayerPage(values));
    pane.LoadLayer(1, 0);
    form.SetStepCell(1, 0, "poly si");
    EXPECT_FALSE(pane.OnSaveLayerProperty());
    form.SetStepCell(1, 0, "poly");
    form.SetStepCell(1, 1, "deep");
    EXPECT_FALSE(pane.OnSaveLayerProperty());
    const std::vector<std::string> shown = messages.Texts();
    const std::vector<std::string> refusals(shown.begin() + long(earlier), shown.end());
    ASSERT_EQ(refusals.size(), 4u);
    EXPECT_TRUE(refusals[0].starts_with("Mask thickness(um) must be greater than 1e-10, not 0"));
    EXPECT_TRUE(refusals[1].starts_with("row 1 Etch mater must be one word"));
    EXPECT_EQ(refusals[2], refusals[1]);
    EXPECT_EQ(refusals[3], "Please enter a number.\nField: row 1 Depth(um)");

    list.SaveAndCut(0);
    ASSERT_EQ(messages.Texts().size(), earlier + 4) << messages.Texts().back();
    const std::string cut = ReadProject("chip.cut");
    EXPECT_NE(cut.find("mask_thick 0.75 layer=1"), std::string::npos) << cut;
    const std::string deck = ReadProject("chip_mask1.msk");
    EXPECT_NE(deck.find(" thick=0.75"), std::string::npos) << deck;
    EXPECT_EQ(StepsByPlace(deck).begin()->second, std::vector<std::string>{"etch @ poly thick=0.2"})
        << deck;

    ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
    CLayerPageValues reopened;
    LoadLayerPage(*document, 1, reopened);
    EXPECT_FLOAT_EQ(reopened.maskThickness, 0.75f);
    EXPECT_EQ(reopened.rows, (std::vector<StepRow>{{"poly", "0.2", ""}}));
}

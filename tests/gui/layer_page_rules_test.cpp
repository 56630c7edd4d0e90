// The "Layer properties" page without a window: loading a layer's record and layout
// entry, rebuilding the record from the page's values, and OK on the document.
#include "app/editing/layer_page_rules.h"
#include "app/model/command_base.h"
#include "app/model/string_utils.h"
#include "tests/document/document_fixture.h"
#include "tests/gui/views_fakes.h"

#include <string>
#include <vector>

namespace {

// Each step as "statement | control statement" (the control part empty when absent),
// the statement without its trailing blanks.
std::vector<std::string> StepTexts(const CMaskLayer& record) {
    std::vector<std::string> texts;
    for (const auto& step : record.steps)
        texts.push_back((step->statement ? TrimRight(step->statement->Format(false)) : "") + " | " +
                        (step->action ? step->action->Format(false) : ""));
    return texts;
}

class LayerPageTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        CLayoutLayer& layer = AddLayer(*document, 3, {Rectangle(0, 0, 2, 2)});
        layer.name = "gate";
        layer.stipple = 2;
        layer.SetColor(RGB(1, 2, 3));
        CMaskLayer& record = *document->cutFile.FindLayer(3);
        record.polarity = 'p';
        record.thickness = 0.0f;
        record.AddActionStep("etch", "oxide", "", "", "0.5", "", "");
        record.CreateInsertStep("in", "0.2", "1.5", "poly");
        record.mergeInsert = true;
        document->cutFile.SetMaskThickness(2.5f);
    }

    // The page as it shows layer 3 after loading.
    CLayerPageValues Loaded() {
        CLayerPageValues values;
        LoadLayerPage(*document, 3, values);
        return values;
    }
};

TEST_F(LayerPageTest, LoadingShowsTheRecordAndTheLayoutEntry) {
    const CLayerPageValues values = Loaded();
    EXPECT_EQ(values.layerNumber, 3);
    EXPECT_EQ(values.polarityChoice, 0);
    EXPECT_EQ(values.purposeText, "etch");
    // A record without thickness shows the cut file's global one.
    EXPECT_FLOAT_EQ(values.maskThickness, 2.5f);
    EXPECT_EQ(values.label, "gate");
    EXPECT_EQ(values.fillPattern, 2);
    // The control statement has a depth and no angle: the angle cell stays empty.
    EXPECT_EQ(values.rows, (std::vector<StepRow>{{"oxide", "0.5", ""}}));
    EXPECT_TRUE(values.bendedPlane);
    EXPECT_TRUE(values.inside.checked);
    EXPECT_EQ(values.inside.range, "0.2");
    EXPECT_EQ(values.inside.spacingRatio, "1.5");
    EXPECT_EQ(values.inside.polyline, "poly");
    EXPECT_FALSE(values.outside.checked);
    EXPECT_TRUE(values.mergeInsert);
}

TEST_F(LayerPageTest, ALayerWithoutRecordKeepsThePageValues) {
    CLayerPageValues values;
    values.label = "kept";
    values.rows = {{"oxide", "1", ""}};
    LoadLayerPage(*document, 9, values);
    EXPECT_TRUE(values.rows.empty());
    EXPECT_EQ(values.layerNumber, 1);
    EXPECT_EQ(values.polarityChoice, 1);
    EXPECT_FLOAT_EQ(values.maskThickness, 1.0f);
    EXPECT_EQ(values.purposeText, "general");
    EXPECT_EQ(values.label, "kept");
    EXPECT_TRUE(values.record.steps.empty());
}

TEST_F(LayerPageTest, PurposeTextsSelectTheFirstItemTheyBegin) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"general", 0}, {"etch", 1},   {" ETC ", 1},  {"change", 2},
        {"", 0},        {"etchx", -1}, {"insert", -1}};
    for (const auto& [text, purpose] : cases)
        EXPECT_EQ(FindPurpose(text), purpose) << text;
}

TEST_F(LayerPageTest, RowsBecomeStepsOfTheShownPurpose) {
    struct Case {
        std::string purpose;
        std::vector<StepRow> rows;
        std::vector<std::string> steps;
    };
    const std::vector<Case> cases = {
        // Material only: no control statement.
        {"etch", {{"oxide", "", ""}}, {"etch oxide | "}},
        {"etch",
         {{" nitride ", "0.3", "80"}, {"", "9", "9"}, {"air", "", "45"}},
         {"etch nitride | etch_control layer=3 mater=nitride depth=0.3 angle=80 ",
          "etch air | etch_control layer=3 mater=air angle=45 "}},
        {"change_material",
         {{"oxide", "silicon", "", "", "boron", "1e18"}},
         {"change_material oxide /silicon | change_material_control layer=3 mater=oxide "
          "dopant=boron conc=1e18 "}},
        // A typed prefix writes the rows as steps of the item it selects.
        {"etc",
         {{"oxide", "0.5", ""}},
         {"etch oxide | etch_control layer=3 mater=oxide depth=0.5 "}},
        // "general" keeps no etch or change_material step.
        {"general", {{"oxide", "0.5", ""}}, {}},
        // change_material shown with no rows: the etch steps are gone.
        {"change_material", {}, {}},
    };
    for (const Case& test : cases) {
        CLayerPageValues values = Loaded();
        values.bendedPlane = false;
        values.purposeText = test.purpose;
        values.rows = test.rows;
        EXPECT_EQ(StepTexts(BuildMaskLayer(values)), test.steps) << test.purpose;
    }
}

TEST_F(LayerPageTest, APurposeThatNamesNoItemKeepsTheLoadedSteps) {
    CLayerPageValues values = Loaded();
    values.purposeText = "trench";
    values.rows = {{"nitride", "1", "1"}};
    values.inside.checked = false;
    values.outside.checked = true;
    values.outside.range = "0.4";
    values.mergeInsert = false;
    const CMaskLayer built = BuildMaskLayer(values);
    // The etch step as loaded, the insert steps and mergeinsert as the boxes say.
    EXPECT_EQ(StepTexts(built),
              (std::vector<std::string>{"etch oxide | etch_control layer=3 mater=oxide depth=0.5 ",
                                        "insert | insert_control layer=3 side=out range=0.4 "}));
    EXPECT_FALSE(built.mergeInsert);
}

TEST_F(LayerPageTest, InsertStepsFollowTheirCheckBoxes) {
    struct Case {
        bool bended, inside, outside;
        std::vector<std::string> steps;
    };
    const std::vector<Case> cases = {
        {false, true, true, {}},
        {true, false, false, {"insert | "}},
        {true,
         true,
         true,
         {"insert | insert_control layer=3 side=in range=0.2 spacing_ratio=1.5 polyline=poly ",
          "insert | insert_control layer=3 side=out "}},
        {true, false, true, {"insert | insert_control layer=3 side=out "}},
    };
    for (const Case& test : cases) {
        CLayerPageValues values = Loaded();
        values.purposeText = "general";
        values.bendedPlane = test.bended;
        values.inside.checked = test.inside;
        values.outside.checked = test.outside;
        EXPECT_EQ(StepTexts(BuildMaskLayer(values)), test.steps)
            << test.bended << test.inside << test.outside;
    }
}

TEST_F(LayerPageTest, PolarityAndThicknessComeFromThePage) {
    CLayerPageValues values = Loaded();
    values.polarityChoice = 1;
    const CMaskLayer built = BuildMaskLayer(values);
    EXPECT_EQ(built.polarity, 'n');
    EXPECT_EQ(built.layerNumber, 3);
    // The global thickness shown for a record without one is stored in the record.
    EXPECT_FLOAT_EQ(built.thickness, 2.5f);
}

TEST_F(LayerPageTest, OkStoresTheRecordAndTheDisplaySettings) {
    CLayerPageValues values = Loaded();
    values.colour = RGB(9, 8, 7);
    values.label = "";
    values.fillPattern = 4;
    values.polarityChoice = 1;
    document->editedLayout.layers.at(3).visible = false;
    const std::size_t records = document->cutFile.GetLayers().size();
    const std::size_t undoSteps = document->undoHistory.Size();
    ApplyLayerPage(*document, values);
    // The sheet records the step once all its pages are applied.
    EXPECT_EQ(document->undoHistory.Size(), undoSteps);
    const CLayoutLayer& layer = document->editedLayout.layers.at(3);
    EXPECT_EQ(layer.GetColor(), RGB(9, 8, 7));
    EXPECT_EQ(layer.name, "masklayer3");
    EXPECT_EQ(layer.stipple, 4);
    EXPECT_EQ(layer.polarity, 'n');
    ASSERT_EQ(document->cutFile.GetLayers().size(), records);
    const CMaskLayer& stored = *document->cutFile.FindLayer(3);
    EXPECT_EQ(stored.polarity, 'n');
    EXPECT_FALSE(stored.used);
    EXPECT_EQ(StepTexts(stored).front(),
              "etch oxide | etch_control layer=3 mater=oxide depth=0.5 ");
}

TEST_F(LayerPageTest, OkOnALayerTheLayoutLacksAppendsTheRecordOnly) {
    CLayerPageValues values;
    values.layerNumber = 7;
    values.label = "name with %s and \"quotes\"\nand a line break";
    values.purposeText = "etch";
    values.rows = {{"oxide", "1", ""}};
    ApplyLayerPage(*document, values);
    EXPECT_EQ(document->editedLayout.layers.count(7), 0u);
    ASSERT_NE(document->cutFile.FindLayer(7), document->cutFile.GetLayers().end());
    EXPECT_EQ(document->cutFile.FindLayer(7)->steps.size(), 1u);
}

TEST_F(LayerPageTest, ALayerNumberBelowOneAppliesNothing) {
    for (int layer : {0, -4}) {
        CLayerPageValues values = Loaded();
        values.layerNumber = layer;
        values.label = "never";
        const std::size_t records = document->cutFile.GetLayers().size();
        const std::size_t undoSteps = document->undoHistory.Size();
        ApplyLayerPage(*document, values);
        EXPECT_EQ(document->cutFile.GetLayers().size(), records);
        EXPECT_EQ(document->editedLayout.layers.at(3).name, "gate");
        EXPECT_EQ(document->undoHistory.Size(), undoSteps);
    }
}

TEST_F(LayerPageTest, FollowingANewLayerTakesAPoolColourAndTheDefaultLabel) {
    document->colourPool = {RGB(50, 60, 70), RGB(80, 90, 100)};
    CLayerPageValues values = Loaded();
    FollowLayerNumber(*document, 12, values);
    EXPECT_EQ(values.layerNumber, 12);
    EXPECT_EQ(values.label, "masklayer12");
    EXPECT_EQ(values.colour, RGB(50, 60, 70));
    // The new layer has no record: none of layer 3's steps come along.
    EXPECT_TRUE(values.rows.empty());
    FollowLayerNumber(*document, 3, values);
    EXPECT_EQ(values.colour, RGB(1, 2, 3));
    EXPECT_EQ(values.label, "gate");
}

// What the cut file could not keep as given, or the converter could not read, is refused
// with a message that names the field; the rest passes without a word.
TEST_F(LayerPageTest, ValuesTheCutFileCannotKeepAreRefusedNamingTheirField) {
    const std::string number = "Please enter a number.\nField: ";
    const std::string word = " must be one word of at most 68 characters, without blanks or any "
                             "of = ( ) [ ] { } , $ &&: the converter reads it as one word.";
    const std::string thin = "Mask thickness(um) must be greater than 1e-10, not ";
    const std::string unset = ": a smaller one counts as not set, and Save would store the cut "
                              "file's global mask thickness instead.";
    const std::string rings = ": the converter puts a mesh plane at every ring interval and "
                              "plans at most 9996 planes.";
    struct Case {
        std::string purpose;
        StepRow row;
        std::string range, polyline;
        float thickness;
        std::string message; // empty: valid
    };
    const std::vector<Case> cases = {
        {"etch", {"oxide", "0.5", "80"}, "0.2", "3", 1.0f, ""},
        {"etch", {"oxide", "deep", ""}, "", "", 1.0f, number + "row 1 Depth(um)"},
        {"etch", {"oxide", "", "1e"}, "", "", 1.0f, number + "row 1 Angle(deg)"},
        {"change_material",
         {"oxide", "silicon", "", "", "boron", "lots"},
         "",
         "",
         1.0f,
         number + "row 1 Conc(1/cm3)"},
        // Depth and angle keep six significant digits of a single-precision number, as
        // the fields beside the table do: the kept value is proposed.
        {"etch",
         {"oxide", "0.12345678", ""},
         "",
         "",
         1.0f,
         "The project file would keep 0.12345678 as 0.123457 (it keeps 6 significant digits): "
         "please enter 0.123457 or another number of at most 6 significant digits.\nField: "
         "row 1 Depth(um)"},
        {"etch", {"oxide", "1e-9", "45"}, "", "", 1.0f, ""},
        {"change_material",
         {"oxide", "silicon", "1e-50", "", "", "1.23456789e20"},
         "",
         "",
         1.0f,
         "The project file would keep 1e-50 as 0 (it keeps 6 significant digits): please enter "
         "0 or another number of at most 6 significant digits.\nField: row 1 Depth(um)"},
        {"etch",
         {"oxide", "1", "1e39"},
         "",
         "",
         1.0f,
         "row 1 Angle(deg) must be from -3.40282e+38 to 3.40282e+38, not 1e+39: the project "
         "file keeps it "
         "as a single-precision number."},
        // A row without material is skipped, whatever its other cells hold.
        {"etch", {"", "deep", "x"}, "", "", 1.0f, ""},
        {"general", {"", "", ""}, "wide", "", 1.0f, number + "InSide Range"},
        // Materials and dopants are single words of the converter's lines.
        {"etch", {"poly si", "0.5", ""}, "", "", 1.0f, "row 1 Etch mater" + word},
        {"change_material",
         {"oxide", "a=b", "", "", "", ""},
         "",
         "",
         1.0f,
         "row 1 Filling_mater" + word},
        {"change_material",
         {"oxide", "air", "", "", "bo ron", ""},
         "",
         "",
         1.0f,
         "row 1 Dopant" + word},
        // A layer thickness at or below 1e-10 would be saved as the global one.
        {"etch", {}, "", "", 0.0f, thin + "0" + unset},
        {"etch", {}, "", "", -2.0f, thin + "-2" + unset},
        {"etch", {}, "", "", 1e-10f, thin + "1e-10" + unset},
        {"etch", {}, "", "", 3e-10f, ""},
        // The ring count is a whole number of digits that the converter can hold.
        {"general",
         {},
         "",
         "-3",
         1.0f,
         "InSide Add polyline must be a whole number from 0 to 9996, not -3" + rings},
        {"general",
         {},
         "",
         "1e3",
         1.0f,
         "InSide Add polyline must be a whole number from 0 to 9996, not \"1e3\"" + rings},
        {"general",
         {},
         "",
         "2.0",
         1.0f,
         "InSide Add polyline must be a whole number from 0 to 9996, not \"2.0\"" + rings},
        {"general",
         {},
         "",
         "100000000",
         1.0f,
         "InSide Add polyline must be a whole number from 0 to 9996, not 100000000" + rings},
        {"general", {}, "", " 9996 ", 1.0f, ""},
    };
    for (const Case& test : cases) {
        platform::ScriptedMessages shown;
        CLayerPageValues values = Loaded();
        values.purposeText = test.purpose;
        values.rows = {test.row};
        values.maskThickness = test.thickness;
        values.inside.range = test.range;
        values.inside.polyline = test.polyline;
        EXPECT_EQ(ValidateLayerPage(values), test.message.empty()) << test.message;
        EXPECT_EQ(shown.Texts(), test.message.empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{test.message});
    }
    // A label holding the converter's hole mark as a word would make every polygon a hole.
    for (const auto& [label, refused] : {std::pair{"-hole", true},
                                         {"via -hole", true},
                                         {"gate(-hole)", true},
                                         {"-holes", false},
                                         {"a-hole", false}}) {
        platform::ScriptedMessages shown;
        CLayerPageValues values = Loaded();
        values.inside.polyline = "2";
        values.label = label;
        EXPECT_EQ(ValidateLayerPage(values), !refused) << label;
        EXPECT_EQ(shown.Texts().size(), refused ? 1u : 0u) << label;
    }
}

} // namespace

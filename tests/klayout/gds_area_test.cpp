// The GDSII file that a save writes, read by KLayout: every layer holds the area of the
// layout, holes that touch their outlines included.
#include "app/document/import/import_merge.h"
#include "app/geometry/gds_writer.h"
#include "tests/document/document_fixture.h"
#include "tests/klayout/klayout_run.h"

#include <cmath>
#include <numbers>

using klayouttest::Comparisons;
using klayouttest::LayerComparison;

namespace {

// Compares a polygon text with a GDSII file in KLayout; rings of the text combine
// even-odd.
Comparisons CompareInKLayout(const std::string& klayout, const std::string& text,
                             const std::string& gds, const std::string& folder,
                             std::string& output) {
    output =
        klayouttest::RunKLayout(klayout, "layer_areas.py", {"text=" + text, "gds=" + gds}, folder);
    return klayouttest::ParseComparisons(output);
}

// One square micrometre in square database units.
constexpr long long UM2 = 1000000;

// Rings of each layer; a ring marked as hole takes its area out of the polygon around it.
const char* const LAYOUT =
    // Layer 5: a square; layer 1: a rectangle and a triangle stored clockwise.
    "polygon, 4, 5\n0 0\n1 0\n1 1\n0 1\n\n"
    "polygon, 4, 1\n0 0\n4 0\n4 2.5\n0 2.5\n\n"
    "polygon, 3, 1\n10 0\n11 2\n12 0\n\n"
    // Layer 2: a plate with an ordinary hole, a hole whose first vertex lies on the left
    // edge, one with every vertex but one on the bottom edge and one in the corner.
    "polygon, 4, 2\n0 0\n20 0\n20 20\n0 20\n\n"
    "polygon, 4, 2 #-1 #0 #0 #1 -hole\n2 2\n4 2\n4 4\n2 4\n\n"
    "polygon, 3, 2 #-1 #0 #0 #2 -hole\n0 10\n4 8\n4 12\n\n"
    "polygon, 3, 2 #-1 #0 #0 #3 -hole\n8 0\n14 0\n11 3\n\n"
    "polygon, 3, 2 #-1 #0 #0 #4 -hole\n20 20\n17 19\n19 17\n\n"
    // Layer 3: a notch through the left edge holding an island, whose own hole touches it.
    "polygon, 4, 3\n0 0\n10 0\n10 10\n0 10\n\n"
    "polygon, 4, 3 #-1 #0 #0 #1 -hole\n0 2\n8 2\n8 8\n0 8\n\n"
    "polygon, 4, 3\n2 4\n6 4\n6 6\n2 6\n\n"
    "polygon, 3, 3 #-1 #0 #0 #3 -hole\n2 4.5\n4 5\n2 5.5\n\n"
    // Layer 4: two holes side by side, sharing an edge, the second also the top edge.
    "polygon, 4, 4\n0 0\n10 0\n10 10\n0 10\n\n"
    "polygon, 4, 4 #-1 #0 #0 #1 -hole\n2 2\n5 2\n5 5\n2 5\n\n"
    "polygon, 4, 4 #-1 #0 #0 #2 -hole\n5 2\n8 2\n8 10\n5 10\n\n";

// What a layer holds: its area, its polygons once merged, and their holes.
struct Expected {
    long long area = 0, polygons = 0, holes = 0;
};

// The polygon text and KLayout's reading of the GDSII file agree with `expected` on every
// layer, and hold no other layer.
void ExpectLayers(const std::map<int, LayerComparison>& layers,
                  const std::map<int, Expected>& expected, const std::string& output) {
    ASSERT_EQ(layers.size(), expected.size()) << output;
    for (const auto& [layer, want] : expected) {
        SCOPED_TRACE("layer " + std::to_string(layer) + "\n" + output);
        ASSERT_EQ(layers.count(layer), 1u);
        const LayerComparison& found = layers.at(layer);
        EXPECT_EQ(found.text, want.area);
        EXPECT_EQ(found.gds, want.area);
        EXPECT_EQ(found.differ, 0);
        EXPECT_EQ(found.textPolygons, want.polygons);
        EXPECT_EQ(found.gdsPolygons, want.polygons);
        EXPECT_EQ(found.textHoles, want.holes);
        EXPECT_EQ(found.gdsHoles, want.holes);
    }
}

const std::map<int, Expected> LAYOUT_LAYERS = {
    {1, {12 * UM2, 2, 0}},
    {2, {(400 - 4 - 8 - 9 - 4) * UM2, 1, 3}}, // holes touching at one point stay holes
    {3, {(100 - 48 + 8 - 1) * UM2, 2, 0}},
    {4, {(100 - 9 - 24) * UM2, 1, 0}},
    {5, {1 * UM2, 1, 0}},
};

class KLayoutJudged : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        klayout = klayouttest::FindKLayout();
        if (klayout.empty())
            GTEST_SKIP() << "klayout is not installed";
    }
    std::string klayout;
};

// A ring of `count` points around (cx, cy), on whole nanometres, as polygon text lines.
std::string Circle(double cx, double cy, double radius, int count, bool clockwise) {
    std::string lines;
    char line[64];
    for (int i = 0; i < count; ++i) {
        const double t = 2 * std::numbers::pi * i / count * (clockwise ? -1 : 1);
        std::snprintf(line, sizeof line, "%.3f %.3f\n",
                      std::round((cx + radius * std::cos(t)) * 1000) / 1000,
                      std::round((cy + radius * std::sin(t)) * 1000) / 1000);
        lines += line;
    }
    return lines;
}

} // namespace

TEST_F(KLayoutJudged, SavedGdsiiFileHoldsTheLayoutOfEveryLayer) {
    ASSERT_TRUE(document->editedLayout.ReadGdsTextFrom(LAYOUT));
    std::set<int> numbers;
    document->editedLayout.GetLayerNumbers(numbers, true);
    document->cutFile.AddMissingLayers(numbers);
    document->SetModifiedFlag();
    ScriptedFileChoices choice({Project("chip.cut")});
    ASSERT_TRUE(document->OnFileSave());
    EXPECT_TRUE(messages.Texts().empty()); // nothing left out

    std::string output;
    const auto compared = CompareInKLayout(klayout, Project("chip_polygon.txt"),
                                           Project("chip.gds"), projectFolder, output);
    EXPECT_NE(output.find("dbu 0.001\n"), std::string::npos) << output;
    ExpectLayers(compared.at(""), LAYOUT_LAYERS, output);
}

TEST_F(KLayoutJudged, SplitOutlinesAndLayerBounds) {
    // Layer 5: a disc of 6000 points holding a round hole of 3000 points, square holes
    // and a hole that shares an edge of the rim (a notch); linked into one outline it is
    // too long for one boundary and is split. Layers 0 and 32767 are the first and last GDSII
    // layers; -1 and 32768 lie outside and are left out.
    std::string text = "polygon, 6000, 5\n" + Circle(0, 0, 100, 6000, false) + "\n";
    text += "polygon, 3000, 5 #-1 #0 #0 #1 -hole\n" + Circle(20, 10, 30, 3000, true) + "\n";
    const char* const squares[] = {"-60 -10\n-50 -10\n-50 0\n-60 0\n",
                                   "-10 -70\n10 -70\n10 -50\n-10 -50\n",
                                   "0 -40\n10 -40\n10 -30\n0 -30\n"};
    for (int i = 0; i < 3; ++i)
        text +=
            "polygon, 4, 5 #-1 #0 #0 #" + std::to_string(i + 2) + " -hole\n" + squares[i] + "\n";
    text += "polygon, 3, 5 #-1 #0 #0 #5 -hole\n-100 0\n-100 -0.105\n-80 -0.05\n\n";
    for (const int layer : {0, 32767, -1, 32768})
        text += "polygon, 4, " + std::to_string(layer) + "\n0 0\n3 0\n3 2\n0 2\n\n";
    testsupport::WriteFile(projectFolder + "split_polygon.txt", text);
    std::vector<gdsii::GdsOmission> omissions;
    testsupport::WriteFile(projectFolder + "split.gds", gdsii::BuildGdsStream(text, &omissions));
    const std::vector<gdsii::GdsOmission> leftOut = {
        {-1, gdsii::GdsOmissionCause::LayerOutOfRange, 1},
        {32768, gdsii::GdsOmissionCause::LayerOutOfRange, 1}};
    EXPECT_EQ(omissions, leftOut);

    std::string output;
    const auto compared = CompareInKLayout(klayout, projectFolder + "split_polygon.txt",
                                           projectFolder + "split.gds", projectFolder, output);
    ASSERT_EQ(compared.count(""), 1u) << output;
    const auto& layers = compared.at("");
    ASSERT_EQ(layers.size(), 5u) << output;
    for (const int layer : {0, 32767}) {
        SCOPED_TRACE(layer);
        EXPECT_EQ(layers.at(layer).gds, 6 * UM2) << output;
        EXPECT_EQ(layers.at(layer).differ, 0) << output;
        EXPECT_EQ(layers.at(layer).boundaries, 1) << output;
    }
    for (const int layer : {-1, 32768}) {
        SCOPED_TRACE(layer);
        EXPECT_EQ(layers.at(layer).text, 6 * UM2) << output;
        EXPECT_EQ(layers.at(layer).gds, 0) << output;
        EXPECT_EQ(layers.at(layer).boundaries, 0) << output;
    }
    const LayerComparison& disc = layers.at(5);
    EXPECT_GT(disc.text, 0) << output;
    // Where a cut crosses a slanted edge, its point is rounded to the grid: a sliver
    // under a unit wide along that edge, a few hundred square nanometres in all.
    EXPECT_NEAR(disc.gds, disc.text, 1000) << output;
    EXPECT_LE(disc.differ, 1000) << output;
    EXPECT_EQ(disc.textPolygons, 1) << output;
    EXPECT_EQ(disc.gdsPolygons, 1) << output;
    EXPECT_EQ(disc.textHoles, 4) << output;
    EXPECT_EQ(disc.gdsHoles, 4) << output;
    EXPECT_GT(disc.boundaries, 1) << output; // the outline was split
}

// The GDSII file of a project whose unit is not a micrometre holds the physical size:
// KLayout finds each layer's area of the layout scaled by unit_factor.
TEST_F(KLayoutJudged, SavedGdsiiFileHoldsThePhysicalSize) {
    for (const float factor : {0.5f, 2.0f}) {
        SCOPED_TRACE(factor);
        document->OnNewDocument();
        ASSERT_TRUE(document->editedLayout.ReadGdsTextFrom(LAYOUT));
        std::set<int> numbers;
        document->editedLayout.GetLayerNumbers(numbers, true);
        document->cutFile.AddMissingLayers(numbers);
        document->cutFile.SetUnitFactor(factor);
        document->SetModifiedFlag();
        const std::string name = factor < 1 ? "half" : "double";
        ScriptedFileChoices choice({Project(name + ".cut")});
        ASSERT_TRUE(document->OnFileSave());

        // The layout in micrometres, as the simulation reads it.
        CLayerMap physical;
        ASSERT_TRUE(physical.ReadGdsTextFrom(LAYOUT));
        ScaleImportedLayout(physical, factor);
        testsupport::WriteFile(Project(name + "_physical.txt"), physical.FormatGdsText());

        std::string output;
        const auto compared = CompareInKLayout(klayout, Project(name + "_physical.txt"),
                                               Project(name + ".gds"), projectFolder, output);
        std::map<int, Expected> scaled = LAYOUT_LAYERS;
        for (auto& [layer, expected] : scaled)
            expected.area = std::llround(double(expected.area) * factor * factor);
        ExpectLayers(compared.at(""), scaled, output);
    }
}

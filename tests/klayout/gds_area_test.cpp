// The GDSII file that a save writes, read by KLayout: every layer holds the area of the
// layout, holes that touch their outlines included.
#include "tests/document/document_fixture.h"

#include <cstdlib>
#include <map>
#include <sstream>

namespace {

// The klayout program on the search path; empty when it is not installed.
std::string FindKLayout() {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path program = std::filesystem::path(folder) / "klayout";
        if (!folder.empty() && std::filesystem::is_regular_file(program))
            return program.string();
    }
    return {};
}

struct LayerAreas {
    long long text = -1, gds = -1, differ = -1;
};

// Layers of a polygon text and a GDSII file as KLayout finds them.
std::map<int, LayerAreas> CompareInKLayout(const std::string& klayout, const std::string& text,
                                           const std::string& gds, const std::string& folder,
                                           std::string& output) {
    const std::string outputFile = folder + "klayout-output.txt";
    platform::ChildProgram child{klayout,
                                 {"-b", "-r",
                                  testsupport::FixtureFolder() + "klayout/layer_areas.py", "-rd",
                                  "text=" + text, "-rd", "gds=" + gds},
                                 folder,
                                 {},
                                 outputFile};
    const platform::ChildResult run = platform::RunChild(child, 300);
    output = testsupport::ReadFile(outputFile);
    EXPECT_TRUE(run.finished && run.exitCode == 0) << output;
    std::map<int, LayerAreas> layers;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        int layer = 0;
        LayerAreas areas;
        if (words >> word && word == "layer" &&
            words >> layer >> word >> areas.text >> word >> areas.gds >> word >> areas.differ)
            layers[layer] = areas;
    }
    return layers;
}

// One square micrometre in square database units.
constexpr long long UM2 = 1000000;

// Rings of each layer; a ring marked as hole takes its area out of the polygon around it.
const char* const LAYOUT =
    // Layer 0: a square; layer 1: a rectangle and a triangle stored clockwise.
    "polygon, 4, 0\n0 0\n1 0\n1 1\n0 1\n\n"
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

const std::map<int, long long> LAYOUT_AREAS = {
    {0, 1 * UM2},
    {1, 12 * UM2},
    {2, (400 - 4 - 8 - 9 - 4) * UM2},
    {3, (100 - 48 + 8 - 1) * UM2},
    {4, (100 - 9 - 24) * UM2},
};

class KLayoutJudged : public DocumentTest {};

} // namespace

TEST_F(KLayoutJudged, SavedGdsiiFileHoldsTheLayoutAreaOfEveryLayer) {
    const std::string klayout = FindKLayout();
    if (klayout.empty())
        GTEST_SKIP() << "klayout is not installed";
    ASSERT_TRUE(document->editedLayout.ReadGdsTextFrom(LAYOUT));
    std::set<int> numbers;
    document->editedLayout.GetLayerNumbers(numbers, true);
    document->cutFile.AddMissingLayers(numbers);
    document->SetModifiedFlag();
    ScriptedFileChoices choice({Project("chip.cut")});
    ASSERT_TRUE(document->OnFileSave());
    EXPECT_TRUE(messages.Texts().empty()); // nothing left out

    std::string output;
    const auto layers = CompareInKLayout(klayout, Project("chip_polygon.txt"), Project("chip.gds"),
                                         projectFolder, output);
    EXPECT_NE(output.find("dbu 0.001\n"), std::string::npos) << output;
    ASSERT_EQ(layers.size(), LAYOUT_AREAS.size()) << output;
    for (const auto& [layer, area] : LAYOUT_AREAS) {
        ASSERT_EQ(layers.count(layer), 1u) << layer << "\n" << output;
        const LayerAreas& found = layers.at(layer);
        EXPECT_EQ(found.text, area) << layer << "\n" << output;
        EXPECT_EQ(found.gds, area) << layer << "\n" << output;
        EXPECT_EQ(found.differ, 0) << layer << "\n" << output;
    }
}

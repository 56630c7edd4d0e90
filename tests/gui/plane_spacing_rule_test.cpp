// virtual_zspace against the planes the converter puts beside the mask edges along the cut
// lines: inside the simulation area and apart, judged on the demo's layout.
#include "app/document/plane_spacing_rule.h"

#include "app/document/cutfile/mask_layer.h"
#include "app/editing/cut_sheet_rules.h"
#include "app/geometry/layer_map.h"
#include "tests/gui/views_fakes.h"

#include <gtest/gtest.h>

namespace {

// The demo's layout: a wide rectangle, a bar across the whole area and two squares.
CLayerMap DemoLayout() {
    CLayerMap layout;
    layout.layers[1].polygons = {Rectangle(2, 2, 18, 8)};
    layout.layers[2].polygons = {Rectangle(9, 0, 11, 10)};
    layout.layers[3].polygons = {Rectangle(4, 4, 6, 6), Rectangle(14, 4, 16, 6)};
    // Slanted edges (more than a degree) add no pair of planes; its upright one does across y.
    CPolyline triangle;
    for (auto [x, y] : {std::pair{1.0, 1.0}, {3.0, 5.0}, {1.0, 7.0}})
        triangle.emplace_back(x, y);
    layout.layers[4].polygons = {triangle};
    return layout;
}

std::vector<CMaskLayer> Used(std::initializer_list<int> numbers) {
    std::vector<CMaskLayer> layers;
    for (int number : {1, 2, 3, 4, 5}) {
        CMaskLayer entry;
        entry.layerNumber = number;
        entry.used = std::find(numbers.begin(), numbers.end(), number) != numbers.end();
        layers.push_back(std::move(entry));
    }
    return layers;
}

} // namespace

TEST(PlaneSpacingRule, PositionsAreTheVerticesOfEdgesAlongTheCutLinesOfUsedLayers) {
    const CLayerMap layout = DemoLayout();
    EXPECT_EQ(PlanePairPositions(layout, Used({1, 2, 3, 4}), 'x', 1),
              (std::vector<double>{0, 2, 4, 6, 8, 10}));
    EXPECT_EQ(PlanePairPositions(layout, Used({1, 2, 3, 4}), 'y', 1),
              (std::vector<double>{1, 2, 4, 6, 9, 11, 14, 16, 18}));
    // Layers the project does not use are not converted; the unit factor scales.
    EXPECT_EQ(PlanePairPositions(layout, Used({3}), 'x', 0.5), (std::vector<double>{2, 3}));
}

TEST(PlaneSpacingRule, TheSpaceKeepsEveryPlaneInsideTheAreaAndApart) {
    const std::vector<double> demo = {0, 2, 4, 6, 8, 10}; // across cut_dir x, area 0 to 10
    const std::string reason = ": the converter puts a cut plane this far on each side of every "
                               "mask edge along the cut lines, and ";
    const std::string apart = "virtual_zspace must be at most 0.9995, not %s" + reason +
                              "the planes beside the edges at y=2 and y=4 must stay apart.";
    const auto with = [](std::string text, const std::string& value) {
        return text.replace(text.find("%s"), 2, value);
    };
    const struct {
        float space;
        std::vector<double> positions;
        std::string message; // empty: taken
    } cases[] = {
        {0.001f, demo, ""},
        {0.999f, demo, ""},
        // Plane pairs of neighbouring edges would fall together or cross.
        {2.0f, demo, with(apart, "2")},
        {1.0f, demo, with(apart, "1")},
        // So large that every edge counts as one: the bound named is the one below it that
        // is taken, where the edges are apart again.
        {1e10f, demo, with(apart, "1e+10")},
        {1.5f, demo, with(apart, "1.5")},
        {0.9995f, demo, ""},
        // Too small for a float, it is 0: the sheet's bound above 0 refuses that.
        {float(1e-300), demo, ""},
        // Without edges the area alone bounds it: a plane beside any edge stays inside.
        {10.0f,
         {},
         "virtual_zspace must be at most 4.995, not 10" + reason +
             "they must lie inside the simulation area, 10 wide across the cut lines."},
        {4.99f, {}, ""},
        // An edge near the area's border.
        {0.5f,
         {0.3, 5},
         "virtual_zspace must be at most 0.2997, not 0.5" + reason +
             "the planes beside the edge at y=0.3 must lie inside the simulation area."},
        // Edges closer than the merging distance count as one.
        {0.001f, {4, 4 + 1e-7}, ""},
        // Two planes written at one place.
        {1e-8f,
         {4},
         "virtual_zspace 1e-08 is too small" + reason +
             "it would write the two planes beside the edge at y=4 at one place (plane "
             "positions have eight significant digits)."},
    };
    for (const auto& c : cases) {
        const std::string message = PlaneSpacingProblem(c.space, 0, 10, c.positions, "y");
        EXPECT_EQ(message, c.message) << c.space;
        // The bound a refusal names is taken when it is entered as printed.
        if (const auto at = message.find("at most "); at != std::string::npos) {
            const std::string bound = message.substr(at + 8, message.find(',', at) - at - 8);
            EXPECT_EQ(PlaneSpacingProblem(std::stof(bound), 0, 10, c.positions, "y"), "")
                << c.space << " names " << bound;
        }
    }
}

// Close edges count as one only for a space a thousand times their distance: a space that
// lets them count as one may still be refused, and the bound named is the largest value
// below it that is taken, whatever the rounding of its six digits.
TEST(PlaneSpacingRule, TheBoundNamedIsTakenWhereverTheRangesFall) {
    const struct {
        double start, end;
        std::vector<double> positions;
        float space;
    } cases[] = {
        {0, 10, {5, 5.00001}, 0.006f}, // edges apart below 5e-6, one from 0.01
        {0, 10, {5, 5.00001}, 0.5f},   // taken: the edges count as one
        {0, 10, {5, 5.00001}, 1e10f},  // the area bounds it
        {0, 1, {0.3, 0.300007, 0.7}, 0.3f},
        {-3.3, 7.7, {-1.1, 0.1, 2.2}, 3.f},
        {0, 1.0000001, {}, 1.f},
        {0, 3, {1}, 0.9991f},
    };
    for (const auto& c : cases) {
        const std::string message = PlaneSpacingProblem(c.space, c.start, c.end, c.positions, "x");
        const auto at = message.find("at most ");
        if (at == std::string::npos) {
            EXPECT_EQ(message, c.space == 0.5f ? "" : "a bound") << c.space;
            continue;
        }
        const std::string bound = message.substr(at + 8, message.find(',', at) - at - 8);
        EXPECT_LT(std::stod(bound), c.space) << message;
        EXPECT_EQ(PlaneSpacingProblem(std::stof(bound), c.start, c.end, c.positions, "x"), "")
            << message;
    }
}

// The sheet judges the page's value with its area and direction and the document's layout.
TEST(PlaneSpacingRule, TheSheetJudgesTheOthersPageWithTheAreaAndDirection) {
    CCutSheetPages pages;
    pages.area = {0, 20, 0, 10};
    pages.others.virtualZSpace = 6;
    pages.addCut.direction = "x";
    ASSERT_TRUE(VirtualZSpaceProblem(pages, 'x', nullptr));
    EXPECT_EQ(VirtualZSpaceProblem(pages, 'x', nullptr)->field,
              SheetFieldProblem::Field::VirtualZSpace);
    // Across cut_dir y the area is 20 wide.
    pages.addCut.direction = "";
    EXPECT_FALSE(VirtualZSpaceProblem(pages, 'y', nullptr));
}

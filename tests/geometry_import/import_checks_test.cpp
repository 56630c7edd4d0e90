/*
 * Checks how imported polygons are tested for contact and how nested ones become holes.
 * CheckPolygonCrossings works on a layer map: it asks a callback about the first contact, and it
 * marks holes where no contact is found. FindCrossingPolygons reads a polygon text file and
 * reports the kind of contact, the group and the layer. The map tests record the questions through
 * Asked, and a slow pairwise scan supplies the expected results for random layouts. The file tests
 * write their text to a temporary folder first.
 */
#include "app/geometry/hole_linking.h"
#include "app/geometry/import_checks.h"
#include "layout_fixtures.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

using namespace fixtures;
using layoutcheck::CheckPolygonCrossings;

namespace {

// Stands in for the user at the warning: it records each question and gives the preset answer, Yes
// unless a test sets it to false.
struct Asked {
    std::vector<std::tuple<int, std::size_t, std::size_t>> calls;
    bool answer = true;
    // The callback holds a pointer to this object, so the Asked must outlive the check that uses
    // it.
    layoutcheck::CrossingQuestion Question() {
        return [this](int layer, std::size_t i, std::size_t j) {
            calls.emplace_back(layer, i, j);
            return answer;
        };
    }
};

TEST(CrossingWarning, TextAndCaptionAsTheUserSeesThem) {
    EXPECT_EQ(layoutcheck::CrossingWarningText(7, 0, 1),
              "Warning: polygon data contain polygons crossing each other.\n"
              "Detail: Layer number 7: polygon number 0, polygon number 1.\n"
              "Tessary will likely generate incorrect masks using such crossed polygons. "
              "Please revise the data to merge the crossing polygons.\n"
              "Press Yes continue or No to abort.");
    EXPECT_STREQ(layoutcheck::CROSSING_WARNING_CAPTION,
                 "When importing data file containing polygons that crosses each other");
}

TEST(CheckPolygonCrossings, SharedEdgeAskedOnceAndNoLeavesLayoutAlone) {
    CLayerMap layout;
    Add(layout, 3, Rect(0, 0, 10, 10));
    // Touches the first square along x = 10 from y = 2 to 8. A shared edge counts as a contact
    // although the areas do not overlap.
    Add(layout, 3, Rect(10, 2, 20, 8));
    Add(layout, 3, Rect(2, 2, 4, 4)); // would be a hole
    Asked asked;
    asked.answer = false;
    auto result = CheckPolygonCrossings(layout, asked.Question());
    EXPECT_TRUE(result.aborted);
    EXPECT_FALSE(result.holesMarked);
    ASSERT_EQ(asked.calls.size(), 1u);
    EXPECT_EQ(asked.calls[0], std::make_tuple(3, std::size_t(0), std::size_t(1)));
    // The third square lies inside the first, but answering No ends the check before it can be
    // marked.
    EXPECT_EQ(layout.layers[3].polygons[2].isHole, 0);
}

TEST(CheckPolygonCrossings, AfterYesNoSecondWarningAndLaterLayersUnmarked) {
    CLayerMap layout;
    // Layer 1 has two separate crossing pairs, (0, 1) and (2, 3). After Yes to the first, the
    // second is not asked about.
    Add(layout, 1, Rect(0, 0, 10, 10));
    Add(layout, 1, Rect(5, 5, 15, 15));
    Add(layout, 1, Rect(100, 0, 110, 10));
    Add(layout, 1, Rect(105, 5, 115, 15));
    Add(layout, 2, Rect(0, 0, 10, 10));
    // Nested as a hole would be, yet it stays unmarked because a contact was found on layer 1.
    Add(layout, 2, Rect(2, 2, 4, 4));
    Asked asked;
    auto result = CheckPolygonCrossings(layout, asked.Question());
    EXPECT_FALSE(result.aborted);
    EXPECT_EQ(asked.calls.size(), 1u);
    EXPECT_FALSE(result.holesMarked);
    EXPECT_EQ(layout.layers[2].polygons[1].isHole, 0);
}

// A polygon is a hole when an odd number of others contain it. The island lies in the outline and
// in the left hole, which makes two, so it stays an outline.
TEST(CheckPolygonCrossings, EveryHoleOfAnOutlineIsMarkedAndIslandsStayOutlines) {
    CLayerMap layout;
    Add(layout, 4, Rect(0, 0, 100, 100));
    Add(layout, 4, Rect(60, 10, 80, 30));    // right hole first
    Add(layout, 4, Rect(10, 10, 40, 40));    // left hole
    Add(layout, 4, Rect(20, 20, 30, 30));    // island inside the left hole
    Add(layout, 4, Rect(70, 70, 80, 80, 1)); // already marked
    Asked asked;
    auto result = CheckPolygonCrossings(layout, asked.Question());
    EXPECT_TRUE(result.holesMarked);
    EXPECT_TRUE(asked.calls.empty());
    const auto& polygons = layout.layers[4].polygons;
    std::vector<int> holes;
    for (const auto& polygon : polygons)
        holes.push_back(polygon.isHole);
    EXPECT_EQ(holes, (std::vector<int>{0, 1, 1, 0, 1}));
}

TEST(CheckPolygonCrossings, MarkedHolesAloneReportNothing) {
    CLayerMap layout;
    Add(layout, 1, Rect(0, 0, 10, 10));
    Add(layout, 1, Rect(2, 2, 4, 4, 1));
    Add(layout, 1, Polygon({})); // no vertices: inside nothing
    // The question can be left empty here because no outlines touch. holesMarked tells of newly
    // marked holes, so the one marked beforehand does not set it.
    auto result = CheckPolygonCrossings(layout, {});
    EXPECT_FALSE(result.holesMarked);
    EXPECT_EQ(layout.layers[1].polygons[1].isHole, 1);
}

// The pairwise scan the checks replace: the first contact and the container counts.
std::pair<std::tuple<int, std::size_t, std::size_t>, std::vector<int>>
BruteForce(const std::vector<CPolyline>& polygons, int layer) {
    // Layer 0 stands for no contact, which works because the caller passes layer 1.
    std::tuple<int, std::size_t, std::size_t> first{0, 0, 0};
    bool found = false;
    std::vector<int> holes;
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        int count = 0;
        for (std::size_t j = 0; j < polygons.size(); ++j) {
            if (i == j)
                continue;
            // Scanning i, then j, in rising order makes the first hit the lowest pair. Marked
            // holes do not start a pair.
            if (!found && !polygons[i].isHole) {
                for (std::size_t a = 0; a < polygons[i].size() && !found; ++a)
                    for (std::size_t b = 0; b < polygons[j].size() && !found; ++b) {
                        // The modulo joins the last vertex to the first, so the closing edge is
                        // tested too.
                        const auto &p1 = polygons[i][a],
                                   &p2 = polygons[i][(a + 1) % polygons[i].size()];
                        const auto &p3 = polygons[j][b],
                                   &p4 = polygons[j][(b + 1) % polygons[j].size()];
                        gdsii::Point f, s;
                        if (gdsii::IntersectSegments(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, p4.x, p4.y,
                                                     f, s, false)) {
                            found = true;
                            first = {layer, i, j};
                        }
                    }
            }
            gdsii::Ring ring;
            for (const auto& p : polygons[j])
                ring.push_back({p.x, p.y});
            // A ring needs three vertices to contain anything, and polygon i counts as inside when
            // every one of its vertices is.
            bool inside = ring.size() >= 3;
            for (const auto& p : polygons[i])
                inside = inside && gdsii::PointInPolygonCrossing(ring, p.x, p.y);
            count += inside ? 1 : 0;
        }
        // An existing hole mark is kept; otherwise an odd container count makes a hole, so 1 gives
        // a hole and 2 an island.
        holes.push_back(polygons[i].isHole || count % 2 ? 1 : 0);
    }
    return {first, holes};
}

TEST(CheckPolygonCrossings, BoxPrefilterFindsWhatThePairwiseScanFinds) {
    // The fixed seed repeats the same layouts on each run, so a failing round can be reproduced.
    std::mt19937 random(12);
    std::uniform_real_distribution<double> position(0, 150), size(0.5, 12);
    for (int round = 0; round < 20; ++round) {
        std::vector<CPolyline> polygons;
        for (int k = 0; k < 25; ++k) {
            double x = position(random), y = position(random);
            polygons.push_back(Rect(x, y, x + size(random), y + size(random)));
        }
        CLayerMap layout;
        for (const auto& polygon : polygons)
            Add(layout, 1, polygon);
        auto [first, holes] = BruteForce(polygons, 1);
        Asked asked;
        CheckPolygonCrossings(layout, asked.Question());
        // Holes can be compared only in rounds without a contact, since a contact stops the
        // marking. In the other rounds the pair asked about must be the one the scan met first.
        if (std::get<0>(first) == 0) {
            EXPECT_TRUE(asked.calls.empty());
            std::vector<int> marked;
            for (const auto& polygon : layout.layers[1].polygons)
                marked.push_back(polygon.isHole);
            EXPECT_EQ(marked, holes);
        } else {
            ASSERT_EQ(asked.calls.size(), 1u);
            EXPECT_EQ(asked.calls[0], first);
        }
    }
}

class FindCrossingPolygonsTest : public ::testing::Test {
protected:
    // Each call overwrites the same file, so a test must finish reading one text before it writes
    // the next.
    std::string Write(const std::string& text) {
        auto path = folder / "layout.txt";
        testsupport::WriteFile(path, text);
        return path.string();
    }
    testsupport::TempFolder folder;
};

// One rectangle as a text block: a header with vertex count and layer, four vertex lines and the
// blank line that ends it.
std::string Block(int layer, double x0, double y0, double x1, double y1) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "polygon, 4, %d #-1 #0 #0\n%g    %g\n%g    %g\n%g    %g\n%g    %g\n\n", layer, x0,
                  y0, x1, y0, x1, y1, x0, y1);
    return text;
}

TEST_F(FindCrossingPolygonsTest, ReportsKindAndLayerGroupOrdinal) {
    std::string crossing = Block(5, 0, 0, 10, 10) + Block(5, 5, 5, 15, 15);
    auto found = layoutcheck::FindCrossingPolygons(Write(crossing));
    EXPECT_EQ(found.kind, 1);
    // Groups are counted from 1, and a group is a run of successive blocks on one layer.
    EXPECT_EQ(found.group, 1);

    // Layers 1, 2, 1: three groups; the first and third are never compared.
    std::string groups = Block(1, 0, 0, 10, 10) + Block(2, 5, 5, 15, 15) + Block(1, 5, 5, 15, 15) +
                         Block(7, 0, 0, 10, 10) + Block(7, 10, 0, 20, 10);
    found = layoutcheck::FindCrossingPolygons(Write(testsupport::WithCrLf(groups)));
    EXPECT_EQ(found.kind, 2); // the shared edge overlaps
    // The runs are 1, 2, 1 and 7, so layer 7 is the fourth. The layer 1 squares overlap, but the
    // run of layer 2 between them keeps them in separate groups.
    EXPECT_EQ(found.group, 4);
    EXPECT_EQ(found.layer, 7);
    EXPECT_EQ(layoutcheck::OpenCrossingWarningText(found),
              "Warning! two or more polygons on the same layer touches or crosses each "
              "other.\nPlease modify the polygon data (using graphic tools) to remove the "
              "touching parts and to merge the polygons.\nPolygons crosses each other at layer "
              "7\n");
}

TEST_F(FindCrossingPolygonsTest, OtherFormsAndBadInputFindNothing) {
    EXPECT_EQ(layoutcheck::FindCrossingPolygons((folder / "missing.txt").string()).kind, 0);
    // These squares overlap as in the test above, but a header without commas is not taken as a
    // polygon block here, so nothing is reported.
    std::string convertersForm = "polygon 4 1 masklayer1\n0 0\n10 0\n10 10\n0 10\n\n"
                                 "polygon 4 1 masklayer1\n5 5\n15 5\n15 15\n5 15\n\n";
    EXPECT_EQ(layoutcheck::FindCrossingPolygons(Write(convertersForm)).kind, 0);
    // The header claims two billion vertices and a very long line follows. The reader must get
    // through this without relying on the claimed count, and then find no contact.
    std::string bad = "polygon, 2000000000, 1\n" + std::string(1000000, '7') +
                      "\nnan nan\ninf 1e308\ngarbage\npolygon, x, y\n1 2\n";
    auto found = layoutcheck::FindCrossingPolygons(Write(bad));
    EXPECT_EQ(found.kind, 0);
}

} // namespace

// Vertex lines are read as "%lf %lf" reads them, whatever form the numbers take: each
// spelling of the second square (5, 5)-(15, 15) overlaps the first one alike.
TEST_F(FindCrossingPolygonsTest, ReadsVertexNumbersInEveryForm) {
    const std::string first = Block(5, 0, 0, 10, 10);
    // Signs, leading tabs, exponents and hexadecimal floats are covered: 0x5p0 is 5 and 0xFp0 is
    // 15.
    for (const auto& [five, fifteen] :
         std::vector<std::pair<std::string, std::string>>{{"5", "15"},
                                                          {"+5", "+15"},
                                                          {"\t 5.0e0", "1.5E1 "},
                                                          {"0x5p0", "0xFp0"},
                                                          {"5", "15junk"}}) {
        const std::string second = "polygon, 4, 5 #-1 #0 #0\n" + five + " " + five + "\n" +
                                   fifteen + " " + five + "\n" + fifteen + " " + fifteen + "\n" +
                                   five + " " + fifteen + "\n\n";
        EXPECT_EQ(layoutcheck::FindCrossingPolygons(Write(first + second)).kind, 1) << five;
    }
    // A line with one number keeps the vertex before it: the square stays clear of the first.
    const std::string apart = "polygon, 4, 5 #-1 #0 #0\n20 20\n30 20\n30\n20 30\n\n";
    EXPECT_EQ(layoutcheck::FindCrossingPolygons(Write(first + apart)).kind, 0);
}

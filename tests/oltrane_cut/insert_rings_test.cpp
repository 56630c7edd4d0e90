// The routines of the insert-layer rings on small layouts in the converter's module data:
// the keep test, ring distances, shared sides, ring names, the ring steps and the lines of
// the ring data files.
#include "tests/oltrane_keywords/control_reset.h"
#include "tests/support/test_files.h"
#include "tools/common/output_file.h"
#include "tools/oltrane/insert_polygons.h"
#include "tools/oltrane/insert_rings.h"
#include "tools/oltrane/module_data.h"
#include "tools/oltrane/ring_names.h"
#include "tools/oltrane/ring_steps.h"
#include "tools/oltrane/shared_sides.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using namespace oltrane;

using Points = std::vector<std::array<double, 2>>;

// Layers of polygons in the module data, over the simulation area 0..10 by 0..6.
class InsertRings : public testing::Test {
protected:
    // ALLOC_XYCUTCM has to run before the first Add, which writes straight into those tables. The
    // ranges repeat the area that the member inserts is built with, so keep the two in step.
    void SetUp() override {
        keywordtests::ResetControlModuleData();
        ALLOC_XYCUTCM(9, 20, 0, 400);
        CUT_CONTROL::XRANGE = {0, 10};
        CUT_CONTROL::YRANGE = {0, 6};
    }
    // The module data outlives the fixture object, so a layer order or VIRTUAL_ZSPACE left behind
    // by one test would be seen by the next.
    void TearDown() override {
        DEALLOC_XYCUTCM();
        keywordtests::ResetControlModuleData();
        CUT_CONTROL::LAYER_ORDER = oltrane::Table<int>{1, 0};
        CUT_CONTROL::VIRTUAL_ZSPACE = 0;
    }

    // Appends a polygon to the layer; tags default to 1 for every point.
    void Add(int layer, const Points& points, std::vector<int> tags = {}, int hole = 0) {
        using namespace XYCUTCM;
        if (tags.empty())
            tags.assign(points.size(), 1);
        // Polygons are numbered from 1 within their layer, in the order of the Add calls. Tests
        // rely on this when they name a polygon by number.
        const int P = ++NUM_POL(layer);
        NUM_PNT(P, layer) = static_cast<int>(points.size());
        // Points of all layers share one run of numbers, and this stores the number of the
        // polygon's first point. After polygons of 3 and 4 points, the next one starts at 8.
        KPT_P_LAY(P, layer) = points_ + 1;
        JHOLE_FLAG(P, layer) = hole;
        int sides = 1;
        for (std::size_t k = 0; k < points.size(); ++k) {
            ++points_;
            XLONG(points_) = points[k][0];
            YLONG(points_) = points[k][1];
            ISLONG(points_) = tags[k];
            // The side count is the largest tag, not the number of points: tags 1, 1, 2, 2 give
            // two sides. It is 1 at least, even for a polygon without points.
            sides = std::max(sides, tags[k]);
        }
        NSS_P_LAY(P, layer) = sides;
    }
    // Lists the layer as inserted, after those listed before.
    static void Insert(int layer) {
        CUT_CONTROL::INSERT_LAY(layer) = 1;
        // The order of the Insert calls matters, not the layer numbers: the ownership tests expect
        // the layer listed first to own a shared tag.
        CUT_CONTROL::LAYER_ORDER(++CUT_CONTROL::NUM_INSERT_LAY) = layer;
    }
    static void Entry(int layer, int polygon, int side, const std::string& tag) {
        using namespace SSIDECM;
        // Equal tags are what links two entries. The polygon is not looked up here, so a wrong
        // number goes unnoticed until a routine uses the entry.
        const int n = ++NUM_SAME;
        JSAME_LAY(n) = layer;
        JSAME_POLY(n) = polygon;
        JSAME_SIDE(n) = side;
        SAME_TAG(n) = tag;
    }
    // Squares of side 1 along y = 1 on the layer, all inside the area.
    void Squares(int layer, int count) {
        // Square i covers x from i to i + 1, so polygon 4 spans 3 to 4. More than ten squares
        // would leave the area.
        for (int i = 0; i < count; ++i)
            Add(layer, {{{i + 0.0, 1}, {i + 1.0, 1}, {i + 1.0, 2}, {i + 0.0, 2}}});
    }

    // Members are built before SetUp runs, when the ranges are not yet set, so the area is given
    // in numbers here instead of through CUT_AREA().
    InsertLayers inserts{SimulationArea{0, 10, 0, 6}};

private:
    int points_ = 0;
};

// A polygon is kept when its outline meets the closed area, which is why one that encloses the
// area is dropped. Bounding boxes are not enough: in the corner case the boxes overlap from (9, 5)
// to (10, 6), but the slanted side runs along x + y = 17, while the area's corner reaches only 16.
TEST_F(InsertRings, KeepTestTakesPolygonsInOrTouchingTheClosedArea) {
    const SimulationArea area{0, 10, 0, 6};
    struct Case {
        const char* label;
        Points points;
        int kept;
    } cases[] = {
        {"one point on the border", {{-2, -2}, {0, -2}, {0, 0}}, 1},
        {"encloses the area", {{-1, -1}, {11, -1}, {11, 7}, {-1, 7}}, 0},
        {"bar across the area", {{-1, 2}, {11, 2}, {11, 3}, {-1, 3}}, 1},
        {"points on a side", {{2, -1}, {4, -1}, {4, 0}, {2, 0}}, 1},
        // Its points lie outside the closed area and the overlap along the bottom side does
        // not count, but its top edge meets the left and right sides at their ends.
        {"runs along a whole side", {{-3, 0}, {12, 0}, {12, -1}, {-3, -1}}, 1},
        {"box beside the area", {{11, 1}, {12, 1}, {12, 2}}, 0},
        {"corner region outside, box meets", {{9, 8}, {12, 5}, {12, 8}}, 0},
        {"no points", {}, 0},
    };
    for (const auto& c : cases) {
        std::vector<double> x, y;
        for (const auto& p : c.points) {
            x.push_back(p[0]);
            y.push_back(p[1]);
        }
        EXPECT_EQ(CHECK_OVERLAP(x, y, area), c.kept) << c.label;
    }
}

TEST_F(InsertRings, KeptPolygonsAreNumberedInFileOrderSkippingTheOthers) {
    Add(3, {{1, 1}, {2, 1}, {2, 2}}, {1, 2, 3});
    // This one lies at x = 20, beyond the area, and leaves the gap in the numbering that the
    // checks below look for.
    Add(3, {{20, 1}, {21, 1}, {21, 2}});
    Add(3, {{4, 1}, {5, 1}, {5, 2}, {4, 2}}, {1, 1, 2, 2});
    const MergedPolygons kept = TAKE_INSIDE_OR_TOUCH_INSERT_POLY(3, CUT_AREA());
    ASSERT_EQ(kept.NUM_MERGE(), 2);
    // STORED leads from a kept number back to the number in the layer: kept polygon 2 is polygon 3
    // of the layer.
    EXPECT_EQ(kept.STORED, (std::vector<int>{1, 3}));
    // JPT_MERGE holds running point counts with a leading 0. Kept polygons of 3 and 4 points give
    // 0, 3, 7, so the second one takes positions 3 to 6.
    EXPECT_EQ(kept.JPT_MERGE, (std::vector<int>{0, 3, 7}));
    EXPECT_EQ(std::vector<double>(kept.X(2).begin(), kept.X(2).end()),
              (std::vector<double>{4, 5, 5, 4}));
    EXPECT_EQ(std::vector<int>(kept.Tags(2).begin(), kept.Tags(2).end()),
              (std::vector<int>{1, 1, 2, 2}));
    // A layer to which nothing was added gives an empty result, not an error.
    EXPECT_EQ(TAKE_INSIDE_OR_TOUCH_INSERT_POLY(4, CUT_AREA()).NUM_MERGE(), 0);
}

TEST_F(InsertRings, RingDistancesStartAtVirtualZspaceAndStayTheSameForEveryPolygon) {
    std::vector<double> XX;
    int count = 0;
    // One step over a range of 2 from 0.5 gives two points, so the count is the steps plus one.
    // With a single step the ratio 3.0 has nothing to act on.
    MESH1D_PLUS1(0.5, 1, 2, 3.0, XX, count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(XX, (std::vector<double>{0.5, 2.5}));
    // The same vector is passed again, and its old contents must be replaced, not added to.
    MESH1D_PLUS1(0, 3, 3, 1.0, XX, count);
    EXPECT_EQ(XX, (std::vector<double>{0, 1, 2, 3}));

    CUT_CONTROL::VIRTUAL_ZSPACE = 0.001;
    CUT_CONTROL::LINE_IN(2) = 2;
    CUT_CONTROL::RANGE_IN(2) = 0.3;
    CUT_CONTROL::LINE_OUT(2) = 4;
    CUT_CONTROL::RANGE_OUT(2) = 1;
    CUT_CONTROL::RATIO_OUT(2) = -1.5;
    const std::vector<double> inner = RING_DISTANCES(2, kInnerRing);
    ASSERT_EQ(inner.size(), 3u);
    // Two lines over 0.3 make steps of 0.15, and the start is added to each: 0.001 + 0.15 = 0.151,
    // then 0.301.
    EXPECT_DOUBLE_EQ(inner[1], 0.151);
    EXPECT_DOUBLE_EQ(inner[2], 0.301);
    // Asking twice stands for two polygons of one layer. If the call changed the stored negative
    // ratio, the second polygon would get other distances than the first; the next check looks at
    // the stored value itself.
    EXPECT_EQ(RING_DISTANCES(2, kOuterRing), RING_DISTANCES(2, kOuterRing));
    EXPECT_EQ(CUT_CONTROL::RATIO_OUT(2), -1.5);
    // No outer lines were set for layer 3, yet one distance remains, at VIRTUAL_ZSPACE itself.
    EXPECT_EQ(RING_DISTANCES(3, kOuterRing), (std::vector<double>{0.001}));
}

// ORDER_CHECK writes 0 for the same way and 1 for the opposite way, and otherwise leaves the
// result alone, so a caller must set it first. The last case passes because its end distances add
// up to 0.125 + 0.125 = 0.25, below 0.5.
TEST_F(InsertRings, OrderCheckTellsTheWayOfTwoCloseSegments) {
    struct Case {
        std::array<double, 8> s;
        int before, after;
    } cases[] = {
        {{0, 0, 4, 0, 0, 0, 4, 0}, 7, 0},       // same way
        {{0, 0, 4, 0, 4, 0, 0, 0}, 7, 1},       // opposite
        {{0, 0, 0, 0, 0, 0, 0, 0}, 7, 1},       // both: opposite wins
        {{0, 0, 4, 0, 0, 1, 4, 1}, 7, 7},       // apart: unchanged
        {{0, 0, 4, 0, 0.25, 0, 4.25, 0}, 7, 7}, // sum of end distances 0.5: not below
        {{0, 0, 4, 0, 0.125, 0, 4.125, 0}, 7, 0},
    };
    for (const auto& c : cases) {
        // The starting value 7 is neither of the two answers, so a result that was not written can
        // be told apart.
        int result = c.before;
        ORDER_CHECK(c.s[0], c.s[1], c.s[2], c.s[3], c.s[4], c.s[5], c.s[6], c.s[7], 0.5, result);
        EXPECT_EQ(result, c.after) << c.s[4] << " " << c.s[6];
    }
}

TEST_F(InsertRings, CheckSamePolyFindsTheOwnerOfEachTag) {
    using namespace SSIDECM;
    Squares(3, 2);
    Squares(5, 4);
    // Layer 5 is listed before layer 3, so it must own tag t although its entry for t comes second
    // and its number is higher.
    Insert(5);
    Insert(3);
    Entry(3, 2, kWholePolygon, "t");
    Entry(5, 4, kWholePolygon, "t");
    Entry(5, 1, kWholePolygon, "u"); // u: layer 5 twice, the first listed owns
    Entry(5, 3, kWholePolygon, "u");
    CUT_CONTROL::VIRTUAL_ZSPACE = 0.25;

    CHECK_SAME_POLY(5, 4, inserts);
    ASSERT_EQ(NSS_FIND, 1);
    EXPECT_EQ(IS_MIN(1), 1);
    EXPECT_EQ(JLAY_WR(1), 5);

    // The tag alone joins these two: polygon 2 of layer 3 spans x from 1 to 2, polygon 4 of layer
    // 5 from 3 to 4. JSAME_FIND gives the entry of the polygon asked about, here entry 1, while
    // the _WR tables describe the owner.
    CHECK_SAME_POLY(3, 2, inserts);
    ASSERT_EQ(NSS_FIND, 1);
    EXPECT_EQ(JSAME_FIND(1), 1);
    EXPECT_EQ(IS_MIN(1), 0);
    EXPECT_EQ(JLAY_WR(1), 5);
    EXPECT_EQ(IP_WR(1), 4);
    EXPECT_EQ(ISIDE_WR(1), kWholePolygon);
    EXPECT_EQ(JOPPOS(1), 0);

    // Both entries of u are on layer 5, so the layer order cannot decide and the earlier entry,
    // polygon 1, wins.
    CHECK_SAME_POLY(5, 3, inserts);
    EXPECT_EQ(IS_MIN(1), 0);
    EXPECT_EQ(IP_WR(1), 1);
    // Ring distances start at VIRTUAL_ZSPACE, so the search has to leave it as it found it.
    EXPECT_EQ(CUT_CONTROL::VIRTUAL_ZSPACE, 0.25);

    // A polygon without entries: every slot reads as reset.
    CHECK_SAME_POLY(5, 2, inserts);
    EXPECT_EQ(NSS_FIND, 0);
    // IS_MIN is 1 after a reset, so a polygon that shares nothing counts as the owner of its
    // rings.
    EXPECT_EQ(IS_MIN(1), 1);
    EXPECT_EQ(JSAME_FIND(1), 0);
    EXPECT_EQ(ISIDE_FIND(2), kWholePolygon);
}

TEST_F(InsertRings, SharedSideOfTouchingRectanglesRunsTheOtherWayAndLayersNotInsertedNeverOwn) {
    using namespace SSIDECM;
    // Side 2 of polygon 2 of layer 1 is the edge x = 4; polygon 1 of layer 2 has it as its
    // side 1.
    Add(1, {{6, 0}, {7, 0}, {7, 1}});
    // The tag of a point belongs to the edge that starts there: tag 2 at (4, 0) marks the edge up
    // to (4, 2). The polygon in layer 2 runs the same edge downwards, hence JOPPOS is 1 below.
    Add(1, {{0, 0}, {4, 0}, {4, 2}, {0, 2}}, {1, 2, 3, 4});
    Add(2, {{4, 2}, {4, 0}, {8, 0}, {8, 2}}, {1, 2, 3, 4});
    Insert(1);
    Insert(2);
    Entry(1, 2, 2, "s3");
    Entry(2, 1, 1, "s3");
    // Layer 4 is not inserted: its entry with tag s3 does not own it.
    Add(4, {{1, 1}, {2, 1}, {2, 2}});
    Entry(4, 1, 1, "s3");
    CHECK_SAME_POLY(2, 1, inserts);
    ASSERT_EQ(NSS_FIND, 1);
    EXPECT_EQ(IS_MIN(1), 0);
    EXPECT_EQ(JLAY_WR(1), 1);
    EXPECT_EQ(IP_WR(1), 2);
    EXPECT_EQ(ISIDE_WR(1), 2);
    EXPECT_EQ(JOPPOS(1), 1);
    // Asked from the owner's end, the same pair gives IS_MIN 1 and no direction, as there is
    // nothing to borrow.
    CHECK_SAME_POLY(1, 2, inserts);
    EXPECT_EQ(IS_MIN(1), 1);
    EXPECT_EQ(JOPPOS(1), 0);

    // Midpoints the tolerance (0.5e-4 * (10 + 6) = 0.0008) apart are not paired.
    EXPECT_EQ(CHECK_OPPOS(2, 1, 1, 2, inserts), 1);
    // Points 1 to 7 belong to the two polygons of layer 1, so 8 and 9 are the first two points
    // added for layer 2. Another Add before that one would shift these numbers.
    XYCUTCM::XLONG(8) = 4.0008; // layer 2's edge from (4, 2) to (4, 0) moves right
    XYCUTCM::XLONG(9) = 4.0008;
    // A new object is built after the move, so the answer cannot rest on anything the first one
    // may hold from the calls above.
    InsertLayers moved(CUT_AREA());
    EXPECT_EQ(CHECK_OPPOS(2, 1, 1, 2, moved), 0);
}

TEST_F(InsertRings, MeshPlaneAndStepNames) {
    using namespace SSIDECM;
    struct Case {
        int n, L, P, side;
        const char* xz[2];
        const char* xy[2];
    } planes[] = {
        {1,
         3,
         2,
         kWholePolygon,
         {"layer3_ixz2.txt", "layer3_oxz2.txt"},
         {"layer3_ixy2.msh loop=yes", "layer3_oxy2.msh loop=yes"}},
        {2,
         3,
         2,
         4,
         {"layer3_2ixz2.txt", "layer3_2oxz2.txt"},
         {"layer3_2ixy2.msh side=4 loop=no", "layer3_2oxy2.msh side=4 loop=no"}},
        {10,
         0,
         12,
         kWholePolygon,
         {"layer0_10ixz12.txt", "layer0_10oxz12.txt"},
         {"layer0_10ixy12.msh loop=yes", "layer0_10oxy12.msh loop=yes"}},
    };
    for (const auto& c : planes) {
        // Column 0 names the inner ring, column 1 the outer. The ring number appears from ring 2
        // on: ixz for the first, 2ixz for the second. The xz name carries no side, so the sides of
        // one polygon share that file.
        IIMSH_NAME(3, c.n, c.L, c.P, c.side);
        for (std::size_t k = 0; k < 2; ++k) {
            EXPECT_EQ(CH_IIMSHNAME_XZ[k](3), c.xz[k]);
            EXPECT_EQ(CH_IIMSHNAME_XY[k](3), c.xy[k]);
        }
    }
    struct Step {
        int JOPPOS, n, L, P, side;
        const char* names[2];
    } steps[] = {
        {0, 1, 3, 2, kWholePolygon, {"layer3_ixy2.msh", "layer3_oxy2.msh"}},
        {1, 3, 2, 5, 1, {"layer2_3oxy5.msh side=1", "layer2_3ixy5.msh side=1"}},
        {2, 1, 2, 5, 1, {"layer2_ixy5.msh side=1", "layer2_oxy5.msh side=1"}},
    };
    // Only JOPPOS 1 swaps the two columns; 2 acts like 0. Across a shared side run the other way,
    // the owner's outer ring lies inside this polygon, so its name belongs in the inner column.
    for (const auto& c : steps) {
        CMDF_NAME_I(c.JOPPOS, 2, c.n, c.L, c.P, c.side);
        CMDF_NAME_O(c.JOPPOS, 2, c.n, c.L, c.P, c.side);
        EXPECT_EQ(CH_CMD_XY[0](2), c.names[0]);
        EXPECT_EQ(CH_CMD_XY[1](2), c.names[1]);
    }
}

// The name tables as texts: "xz|xy" per column of each mesh-plane entry, then the step
// entries.
std::vector<std::string> Planes() {
    using namespace SSIDECM;
    std::vector<std::string> entries;
    // The tables count from 1 and are read up to the current count, so names left over from an
    // earlier call do not show.
    for (int e = 1; e <= NUM_IIMSHNAME; ++e)
        entries.push_back(CH_IIMSHNAME_XZ[0](e) + "|" + CH_IIMSHNAME_XY[0](e) + "|" +
                          CH_IIMSHNAME_XZ[1](e) + "|" + CH_IIMSHNAME_XY[1](e));
    return entries;
}
std::vector<std::string> Steps() {
    using namespace SSIDECM;
    std::vector<std::string> entries;
    // An entry with two empty names gives "|", which differs from having no entry at all. The
    // tests on unwritten rings depend on that difference.
    for (int e = 1; e <= NUM_CMD_XY; ++e)
        entries.push_back(CH_CMD_XY[0](e) + "|" + CH_CMD_XY[1](e));
    return entries;
}

// The results of CHECK_SAME_POLY for one slot that another entry owns.
void BorrowedSlot(int k, int side, int JOPPOS, int layer, int polygon, int ownerSide) {
    using namespace SSIDECM;
    // The slot number becomes the count, so fill slots in rising order. Filling slot 1 again drops
    // slot 2 from the list.
    NSS_FIND = k;
    IS_MIN(k) = 0;
    ISIDE_FIND(k) = side;
    // The parameter hides the table of the same name, so the table needs its full name here.
    SSIDECM::JOPPOS(k) = JOPPOS;
    JLAY_WR(k) = layer;
    IP_WR(k) = polygon;
    ISIDE_WR(k) = ownerSide;
}

TEST_F(InsertRings, GenFilenameNamesOwnSidesAndBorrowsTheOthers) {
    using namespace SSIDECM;
    Squares(3, 2);
    Squares(2, 2);
    Squares(5, 5);
    Add(4, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}, {1, 2, 3, 4});
    for (int layer : {2, 3, 4, 5})
        Insert(layer);
    // Layer 5 gets a second ring inside and outside. The borrowed names for ring 2 further down
    // need it, or they would come out empty.
    CUT_CONTROL::LINE_IN(5) = CUT_CONTROL::LINE_OUT(5) = 1;

    NSS_FIND = 0;
    GEN_FILENAME(3, 2, 1, inserts);
    EXPECT_EQ(Planes(),
              (std::vector<std::string>{"layer3_ixz2.txt|layer3_ixy2.msh loop=yes|layer3_oxz2.txt|"
                                        "layer3_oxy2.msh loop=yes"}));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"layer3_ixy2.msh|layer3_oxy2.msh"}));

    // Side 3 of layer 4's polygon is side 1 of polygon 2 of layer 2, run the other way.
    BorrowedSlot(1, 3, 1, 2, 2, 1);
    // Side 3 gets no mesh plane here, as its owner writes it. The steps still need it, so it
    // follows the three own sides, with the columns swapped because JOPPOS is 1.
    GEN_FILENAME(4, 1, 1, inserts);
    std::vector<std::string> planes, steps;
    for (const char* side : {"1", "2", "4"}) {
        planes.push_back(std::string("layer4_ixz1.txt|layer4_ixy1.msh side=") + side +
                         " loop=no|layer4_oxz1.txt|layer4_oxy1.msh side=" + side + " loop=no");
        steps.push_back(std::string("layer4_ixy1.msh side=") + side +
                        "|layer4_oxy1.msh side=" + side);
    }
    steps.push_back("layer2_oxy2.msh side=1|layer2_ixy2.msh side=1");
    EXPECT_EQ(Planes(), planes);
    EXPECT_EQ(Steps(), steps);

    // A copy of polygon 5 of layer 5 on layer 3: only the owner's rings, by step.
    BorrowedSlot(1, kWholePolygon, 0, 5, 5, kWholePolygon);
    GEN_FILENAME(3, 1, 2, inserts);
    EXPECT_EQ(NUM_IIMSHNAME, 0);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"layer5_2ixy5.msh|layer5_2oxy5.msh"}));

    // A borrowed side 2, then a borrowed whole polygon further down the list.
    BorrowedSlot(1, 2, 0, 2, 1, 3);
    BorrowedSlot(2, kWholePolygon, 0, 5, 5, kWholePolygon);
    // The borrowed whole polygon stands second in the list and does not stop the own sides. Sides
    // 1, 3 and 4 come first, then the borrowed side at index 3, then the whole polygon at index 4.
    GEN_FILENAME(4, 1, 1, inserts);
    EXPECT_EQ(NUM_IIMSHNAME, 3);
    EXPECT_EQ(Steps().back(), "layer5_ixy5.msh|layer5_oxy5.msh");
    EXPECT_EQ(Steps()[3], "layer2_ixy1.msh side=3|layer2_oxy1.msh side=3");

    // An excluded side that the polygon does not have leaves it whole.
    BorrowedSlot(1, 7, 0, 2, 1, 3);
    GEN_FILENAME(4, 1, 1, inserts);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"layer4_ixy1.msh|layer4_oxy1.msh"}));
}

TEST_F(InsertRings, NamesOfRingsThatAreNotWrittenStayEmpty) {
    using namespace SSIDECM;
    Squares(3, 2);
    Squares(5, 5);
    Add(5, {{1, 1}, {3, 1}, {1, 1}}); // polygon 6: two different vertices, no rings
    Insert(3);
    Insert(5);
    CUT_CONTROL::LINE_IN(3) = 1;
    // Ring 2 of layer 3 exists inside only.
    NSS_FIND = 0;
    // LINE_OUT of layer 3 was left unset, so ring 2 has no outer half. The entry stays in the list
    // with that column empty.
    GEN_FILENAME(3, 2, 2, inserts);
    EXPECT_EQ(Planes(), (std::vector<std::string>{"layer3_2ixz2.txt|layer3_2ixy2.msh loop=yes||"}));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"layer3_2ixy2.msh|"}));
    // Layer 5 has one ring per side, and its polygon 6 none.
    BorrowedSlot(1, kWholePolygon, 0, 5, 5, kWholePolygon);
    // Ring 2 is missing on the owner, layer 5, so the step entry is kept but both names are empty.
    // The rings of the borrowing layer do not matter.
    GEN_FILENAME(3, 1, 2, inserts);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"|"}));
    BorrowedSlot(1, kWholePolygon, 0, 5, 6, kWholePolygon);
    GEN_FILENAME(3, 1, 1, inserts);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"|"}));
}

// A layer's deck data: the action words after the polarity, one slot per material.
LayerSteps Layer(std::vector<std::string> action, int change, std::vector<MaterialSlot> slots) {
    LayerSteps steps;
    steps.ACTION = std::move(action);
    steps.JCHANGE_FLAG = change;
    steps.slots = std::move(slots);
    return steps;
}

TEST_F(InsertRings, RingStepsFollowPolarityHoleAndAction) {
    using namespace SSIDECM;
    NUM_CMD_XY = 1;
    CH_CMD_XY[0](1) = "layer3_ixy2.msh";
    CH_CMD_XY[1](1) = "layer3_oxy2.msh";
    const LayerSteps plain = Layer({"void"}, 0, {});
    ThicknessTexts texts{"1.5", {}};
    // With polarity 1 and no hole the inner ring receives the resist, and the outer one gives a
    // single blank line. That blank is a returned line, unlike the empty list for polarity 0.
    EXPECT_EQ(CMDS_INSIDERING(1, 0, plain, texts),
              (std::vector<std::string>{"deposit photores insert_mesh=layer3_ixy2.msh thick=1.5"}));
    EXPECT_EQ(CMDS_OUTSIDERING(1, 0, plain, texts), (std::vector<std::string>{" "}));
    // A hole swaps the rings; a negative mask too; both together swap them back.
    EXPECT_EQ(CMDS_INSIDERING(1, 1, plain, texts), (std::vector<std::string>{" "}));
    EXPECT_EQ(CMDS_OUTSIDERING(-1, 0, plain, texts).size(), 1u);
    EXPECT_EQ(CMDS_INSIDERING(-1, 1, plain, texts).size(), 1u);
    EXPECT_TRUE(CMDS_INSIDERING(0, 0, plain, texts).empty());

    CH_CMD_XY[0](1) = "layer4_ixy1.msh";
    const LayerSteps etch = Layer({"etch", "InP", "any"}, 0, {MaterialSlot{}, MaterialSlot{}});
    texts.CH_TTA = {"0.75", "0.5"};
    // Each slot takes one word after etch: InP with 0.75, then any with 0.5. The word any is left
    // out of the line, and a blank line closes the list.
    EXPECT_EQ(CMDS_INSIDERING(-1, 0, etch, texts),
              (std::vector<std::string>{"etch dry insert_mesh=layer4_ixy1.msh InP thick=0.75",
                                        "etch dry insert_mesh=layer4_ixy1.msh thick=0.5", " "}));
    // On the covered side an etch layer gives no line at all, not even the resist deposit that a
    // void layer gets.
    EXPECT_TRUE(CMDS_OUTSIDERING(-1, 0, etch, texts).empty());

    CH_CMD_XY[1](1) = "layer1_oxy1.msh";
    MaterialSlot boron;
    boron.ETCH_DOPANT = "boron";
    boron.ETCH_CONC = 1e21;
    boron.concentrationGiven = true;
    texts.CH_TTA = {"0.22"};
    // A material change uses two words per slot, the old and the new material. The concentration
    // is printed with a leading zero, so 1e21 becomes 0.100000e+22.
    EXPECT_EQ(
        CMDS_OUTSIDERING(1, 0, Layer({"change_material", "silicon", "/air"}, 1, {boron}), texts),
        (std::vector<std::string>{"change_material dry insert_mesh=layer1_oxy1.msh silicon "
                                  "/air thick=0.22 boron conc=0.100000e+22",
                                  " "}));
    // Unlike in an etch line, any leaves its place empty here, which makes the two spaces before
    // /air.
    EXPECT_EQ(CMDS_OUTSIDERING(1, 0, Layer({"change_material", "any", "/air"}, 1, {MaterialSlot{}}),
                               texts)
                  .front(),
              "change_material dry insert_mesh=layer1_oxy1.msh  /air thick=0.22");
    // An entry without a name (a ring the run does not write) gives no line.
    CH_CMD_XY[1](1).clear();
    EXPECT_TRUE(CMDS_OUTSIDERING(1, 0, plain, texts).empty());
}

TEST_F(InsertRings, MeshPlaneLinesPairEachWrittenRing) {
    using namespace SSIDECM;
    NUM_IIMSHNAME = 2;
    IIMSH_NAME(1, 1, 3, 2, kWholePolygon);
    IIMSH_NAME(2, 2, 3, 2, 4);
    // Blanking the outer names of entry 2 leaves three planes from two entries: both rings of the
    // first and the inner ring of the second.
    CH_IIMSHNAME_XZ[1](2).clear();
    CH_IIMSHNAME_XY[1](2).clear();
    // The folder is declared before the file object, so it is destroyed after it and is still
    // there when the file object goes.
    testsupport::TempFolder folder;
    CrLfFile zmesh((folder / "zmesh.zst").string());
    INSERT_MESH_PLANE_PRINT_BOTH(zmesh);
    // With a count of 0 the second call must add nothing, although the names are still in the
    // tables.
    NUM_IIMSHNAME = 0;
    INSERT_MESH_PLANE_PRINT_BOTH(zmesh);
    zmesh.Close();
    KEEP_OUTPUT_FILES();
    EXPECT_EQ(testsupport::ReadFile(folder / "zmesh.zst"),
              testsupport::WithCrLf("insert_mesh_plane xz_data=layer3_ixz2.txt  &&\n"
                                    "  xy_mesh=layer3_ixy2.msh loop=yes\n"
                                    "insert_mesh_plane xz_data=layer3_oxz2.txt  &&\n"
                                    "  xy_mesh=layer3_oxy2.msh loop=yes\n"
                                    "insert_mesh_plane xz_data=layer3_2ixz2.txt  &&\n"
                                    "  xy_mesh=layer3_2ixy2.msh side=4 loop=no\n"));
}

// Direction 1 writes the coordinates as given and direction 2 swaps them. Direction 3 goes by the
// angle: 5 keeps the order and 10 swaps it. NaN compares false with any limit and is expected to
// swap too.
TEST_F(InsertRings, RingPointLinesFollowTheCutDirection) {
    struct Case {
        int CUTDIR;
        double angle;
        const char* line;
    } cases[] = {
        {1, 0, "   12.50000000      -3.250000000           2"},
        {2, 0, "  -3.250000000       12.50000000           2"},
        {3, 5, "   12.50000000      -3.250000000           2"},
        {3, 10, "  -3.250000000       12.50000000           2"},
        {3, std::nan(""), "  -3.250000000       12.50000000           2"},
    };
    for (const auto& c : cases) {
        CUT_CONTROL::JCUT_DIR = c.CUTDIR;
        CUT_CONTROL::INIT_CUT_ANGLE = c.angle;
        EXPECT_EQ(RING_POINT_LINE(12.5, -3.25, 2), c.line) << c.CUTDIR << " " << c.angle;
    }
    // The last case left direction 3 with a NaN angle, which would swap the coordinates here.
    CUT_CONTROL::JCUT_DIR = 1;
    // Values carry ten significant digits. Below 0.1 the form changes to an exponent, as for 0.05,
    // but zero stays in the plain form.
    EXPECT_EQ(RING_POINT_LINE(0.05, 0, -7), "  0.5000000000E-01   0.000000000          -7");
}

} // namespace

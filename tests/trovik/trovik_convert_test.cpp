// trovik on small streams: polygon text, placements, arrays, paths, sorting.
#include "tests/support/folder_entries.h"
#include "trovik_run.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace gdstest {
namespace {

using Points = std::vector<std::pair<double, double>>;

TEST_F(TrovikTest, RectangleGivesTheSixLineFile) {
    Writer gds;
    gds.BeginLibrary().BeginStructure("TOP");
    gds.Boundary(3, {{0, 0}, {10000, 0}, {10000, 5000}, {0, 5000}});
    gds.EndStructure().EndLibrary();
    Write("in.gds", gds.Bytes());
    auto run = Run({"in.gds"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(Read("in.gds.txt"), "polygon 4 3 masklayer3\r\n0 0\r\n10 0\r\n10 5\r\n0 5\r\n\r\n");
    EXPECT_FALSE(Exists("in.gds.txt.part"));
}

TEST_F(TrovikTest, PolygonsAreSortedByLayerKeepingStreamOrder) {
    Writer gds;
    gds.BeginLibrary().BeginStructure("TOP");
    gds.Boundary(7, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    gds.Boundary(2, {{0, 0}, {2000, 0}, {2000, 2000}, {0, 2000}});
    gds.Box(7, {{0, 0}, {3000, 0}, {3000, 3000}, {0, 3000}});
    gds.Text(2, {5, 5}, "label");
    gds.EndStructure().EndLibrary();
    auto polygons = Convert(gds);
    ASSERT_EQ(polygons.size(), 3u);
    EXPECT_EQ(polygons[0].layer, 2);
    ExpectPoints(polygons[1], {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    ExpectPoints(polygons[2], {{0, 0}, {3, 0}, {3, 3}, {0, 3}}); // the BOX, 4 points
}

// Within a layer, the polygons come in the order of the depth-first walk: a structure's
// own polygons and what its placements make, in element order, whether the structure
// holds one layer or several and whatever order its layers come in.
TEST_F(TrovikTest, PlacementsAndPolygonsKeepTheirElementOrderWithinEachLayer) {
    Writer gds;
    gds.BeginLibrary();
    // A square on `layer` at x um, so that the x of its first point tells it apart.
    auto square = [&](int layer, int x) {
        gds.Boundary(layer,
                     {{x * 1000, 0}, {x * 1000 + 500, 0}, {x * 1000 + 500, 500}, {x * 1000, 500}});
    };
    gds.BeginStructure("LEAF");
    square(2, 0);
    square(1, 1);
    gds.EndStructure().BeginStructure("ONE"); // one layer, placing LEAF between squares
    square(1, 2);
    gds.Sref("LEAF", {100000, 0});
    square(1, 3);
    gds.EndStructure().BeginStructure("TOP");
    square(1, 10);
    square(2, 11);
    gds.Sref("ONE", {1000000, 0});
    square(1, 12);
    gds.Aref("LEAF", 2, 1, {2000000, 0}, {2200000, 0}, {2000000, 1000});
    gds.Text(1, {0, 0}, "label");
    square(2, 13);
    square(1, 14);
    gds.EndStructure().EndLibrary();
    const std::vector<std::pair<int, double>> expected = {
        {1, 10}, {1, 1002}, {1, 1101}, {1, 1003}, {1, 12},   {1, 2001}, {1, 2101},
        {1, 14}, {2, 11},   {2, 1100}, {2, 2000}, {2, 2100}, {2, 13}};
    std::vector<std::pair<int, double>> made;
    for (const Polygon& polygon : Convert(gds))
        made.emplace_back(polygon.layer, polygon.points.at(0).first);
    EXPECT_EQ(made, expected);
}

// An array that flattens to about 40 MB of text on three layers, named out of order in
// the cell. Each layer must come out whole, in walk order: exactly the text that
// converting that layer alone gives, and nothing but the outputs may be left beside it.
TEST_F(TrovikTest, ManyLayersOfLargeOutputComeOutAsEachLayerAlone) {
    Writer gds;
    gds.BeginLibrary().BeginStructure("CELL");
    gds.Boundary(3, {{0, 0}, {50, 0}, {50, 70}, {0, 70}});
    gds.Boundary(1, {{100, 0}, {150, 0}, {150, 70}, {100, 70}});
    gds.Path(2, 20, 0, {{0, 100}, {300, 100}});
    gds.EndStructure();
    gds.BeginStructure("TOP").Aref("CELL", 400, 400, {0, 0}, {400000, 0}, {0, 400000});
    gds.EndStructure().EndLibrary();
    Write("in.gds", gds.Bytes());
    ASSERT_EQ(Run({"in.gds", "-o", "all.txt"}).exitCode, 0);
    std::string layerByLayer;
    for (const char* layer : {"1", "2", "3"}) {
        ASSERT_EQ(Run({"in.gds", "-l", layer}).exitCode, 0);
        layerByLayer += Read("in.gds.txt");
    }
    EXPECT_GT(layerByLayer.size(), 32u << 20);
    EXPECT_TRUE(Read("all.txt") == layerByLayer);
    const std::set<std::string> outputs{"in.gds", "all.txt", "in.gds.txt", "config"};
    for (const std::string& name : testsupport::NamesIn(folder_.Path()))
        EXPECT_TRUE(outputs.count(name) != 0) << "file left: " << name;
}

TEST_F(TrovikTest, LayerNumbersAboveThe1023OfOldToolsAreKept) {
    Writer gds;
    gds.BeginLibrary().BeginStructure("TOP");
    gds.Boundary(65535, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    gds.Boundary(2000, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    gds.EndStructure().EndLibrary();
    auto polygons = Convert(gds);
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(polygons[0].layer, 2000);
    EXPECT_EQ(polygons[1].layer, 65535);
}

// A cell with the triangle (0,0), (2,0), (0,1) um placed by one SREF at (1, 2) um.
struct PlacementCase {
    double angle;
    double magnification;
    bool mirror;
    Points expected;
};

void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << "angle " << c.angle << " mag " << c.magnification << " mirror " << c.mirror;
}

class SrefPlacement : public TrovikTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(SrefPlacement, PlacesTheCellPoints) {
    const PlacementCase& c = GetParam();
    Writer gds;
    gds.BeginLibrary();
    gds.BeginStructure("CELL").Boundary(1, {{0, 0}, {2000, 0}, {0, 1000}}).EndStructure();
    gds.BeginStructure("TOP").Sref("CELL", {1000, 2000}, c.angle, c.magnification, c.mirror);
    gds.EndStructure().EndLibrary();
    auto polygons = Convert(gds);
    ASSERT_EQ(polygons.size(), 1u);
    ExpectPoints(polygons[0], c.expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Rotations, SrefPlacement,
    ::testing::Values(PlacementCase{0, 1, false, {{1, 2}, {3, 2}, {1, 3}}},
                      PlacementCase{90, 1, false, {{1, 2}, {1, 4}, {0, 2}}},
                      PlacementCase{180, 1, false, {{1, 2}, {-1, 2}, {1, 1}}},
                      PlacementCase{270, 1, false, {{1, 2}, {1, 0}, {2, 2}}},
                      PlacementCase{-90, 1, false, {{1, 2}, {1, 0}, {2, 2}}},
                      PlacementCase{0, 1, true, {{1, 2}, {3, 2}, {1, 1}}},
                      PlacementCase{90, 1, true, {{1, 2}, {1, 4}, {2, 2}}},
                      PlacementCase{180, 1, true, {{1, 2}, {-1, 2}, {1, 3}}},
                      PlacementCase{0, 2, false, {{1, 2}, {5, 2}, {1, 4}}},
                      PlacementCase{270, 0.5, true, {{1, 2}, {1, 1}, {0.5, 2}}},
                      PlacementCase{45,
                                    1,
                                    false,
                                    {{1, 2},
                                     {1 + 1.4142135623730951, 2 + 1.4142135623730951},
                                     {1 - 0.7071067811865476, 2 + 0.7071067811865476}}}));

TEST_F(TrovikTest, NestedPlacementsCompose) {
    // TOP places MID at (10, 0) um mirrored and turned by 90; MID places CELL at
    // (1, 0) um turned by 90 and magnified 2. Worked by hand: (0,0) -> (10,1),
    // (2,0) -> (14,1), (0,1) -> (10,-1).
    Writer gds;
    gds.BeginLibrary();
    gds.BeginStructure("CELL").Boundary(1, {{0, 0}, {2000, 0}, {0, 1000}}).EndStructure();
    gds.BeginStructure("MID").Sref("CELL", {1000, 0}, 90, 2).EndStructure();
    gds.BeginStructure("TOP").Sref("MID", {10000, 0}, 90, 1, true).EndStructure();
    gds.EndLibrary();
    auto polygons = Convert(gds);
    ASSERT_EQ(polygons.size(), 1u);
    ExpectPoints(polygons[0], {{10, 1}, {14, 1}, {10, -1}}, 0);
}

Points Square(double x, double y) {
    return {{x, y}, {x + 0.5, y}, {x + 0.5, y + 0.5}, {x, y + 0.5}};
}

Writer& SquareCell(Writer& gds) {
    return gds.BeginStructure("SQ")
        .Boundary(1, {{0, 0}, {500, 0}, {500, 500}, {0, 500}})
        .EndStructure();
}

TEST_F(TrovikTest, ArrayInTheTopStructureVisitsRowsThenColumns) {
    Writer gds;
    SquareCell(gds.BeginLibrary());
    gds.BeginStructure("TOP").Aref("SQ", 3, 2, {0, 0}, {3000, 0}, {0, 2000}).EndStructure();
    gds.EndLibrary();
    auto polygons = Convert(gds);
    ASSERT_EQ(polygons.size(), 6u);
    const Points origins = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    for (std::size_t i = 0; i < origins.size(); ++i)
        ExpectPoints(polygons[i], Square(origins[i].first, origins[i].second));
}

TEST_F(TrovikTest, ArraysAreExpandedAtEveryDepth) {
    // TOP places MID twice along x (pitch 10 um); MID places ROW turned by 90 at
    // (0, 0); ROW holds an array of two squares along x (pitch 1 um), which the turn
    // stands along y.
    Writer gds;
    SquareCell(gds.BeginLibrary());
    gds.BeginStructure("ROW").Aref("SQ", 2, 1, {0, 0}, {2000, 0}, {0, 1000}).EndStructure();
    gds.BeginStructure("MID").Sref("ROW", {0, 0}, 90).EndStructure();
    gds.BeginStructure("TOP").Aref("MID", 2, 1, {0, 0}, {20000, 0}, {0, 5000}).EndStructure();
    gds.EndLibrary();
    auto polygons = Convert(gds);
    ASSERT_EQ(polygons.size(), 4u);
    const Points expected[] = {{{0, 0}, {0, 0.5}, {-0.5, 0.5}, {-0.5, 0}},
                               {{0, 1}, {0, 1.5}, {-0.5, 1.5}, {-0.5, 1}},
                               {{10, 0}, {10, 0.5}, {9.5, 0.5}, {9.5, 0}},
                               {{10, 1}, {10, 1.5}, {9.5, 1.5}, {9.5, 1}}};
    for (std::size_t i = 0; i < 4; ++i)
        ExpectPoints(polygons[i], expected[i]);
}

TEST_F(TrovikTest, RotatedArrayUsesItsTurnedLattice) {
    // An array turned by 90: its 3 columns run along y, its 2 rows along -x.
    Writer gds;
    SquareCell(gds.BeginLibrary());
    gds.BeginStructure("TOP").Aref("SQ", 3, 2, {0, 0}, {0, 3000}, {-4000, 0}, 90).EndStructure();
    gds.EndLibrary();
    auto polygons = Convert(gds);
    ASSERT_EQ(polygons.size(), 6u);
    const Points origins = {{0, 0}, {-2, 0}, {0, 1}, {-2, 1}, {0, 2}, {-2, 2}};
    for (std::size_t i = 0; i < origins.size(); ++i) {
        const auto [x, y] = origins[i];
        ExpectPoints(polygons[i], {{x, y}, {x, y + 0.5}, {x - 0.5, y + 0.5}, {x - 0.5, y}});
    }
}

TEST_F(TrovikTest, OneByOneArrayIsOnePlacementAtItsPoint) {
    // MACRO holds the square as arrays of one row and one column whose three points are
    // equal, as process kits write their macros: at (3, 4) um plainly and at (1, 0) um
    // mirrored and turned by 90. TOP places MACRO at (10, 0) um turned by 90.
    Writer gds;
    SquareCell(gds.BeginLibrary());
    gds.BeginStructure("MACRO").Aref("SQ", 1, 1, {3000, 4000}, {3000, 4000}, {3000, 4000});
    gds.Aref("SQ", 1, 1, {1000, 0}, {1000, 0}, {1000, 0}, 90, 1, true).EndStructure();
    gds.BeginStructure("TOP").Sref("MACRO", {10000, 0}, 90).EndStructure().EndLibrary();
    auto polygons = Convert(gds);
    ASSERT_EQ(polygons.size(), 2u);
    ExpectPoints(polygons[0], {{6, 3}, {6, 3.5}, {5.5, 3.5}, {5.5, 3}});
    // In MACRO the mirrored, turned square runs (1,0), (1,0.5), (1.5,0.5), (1.5,0).
    ExpectPoints(polygons[1], {{10, 1}, {9.5, 1}, {9.5, 1.5}, {10, 1.5}});
}

TEST_F(TrovikTest, ATwoPointPathIsAnOutlineOfItsWidth) {
    Writer gds;
    gds.BeginLibrary().BeginStructure("TOP").Path(5, 2000, 0, {{0, 0}, {10000, 0}});
    gds.EndStructure().EndLibrary();
    Write("in.gds", gds.Bytes());
    EXPECT_EQ(Run({"in.gds"}).exitCode, 0);
    EXPECT_EQ(Read("in.gds.txt"), "polygon 4 5 masklayer5\r\n0 1\r\n10 1\r\n10 -1\r\n0 -1\r\n\r\n");
}

// An L-shaped path (0,0) -> (10,0) -> (10,10) um of width 2 um: mitred corner,
// ends as the path type says.
struct PathCase {
    int pathType;
    int beginExtension;
    int endExtension;
    Points expected;
};

void PrintTo(const PathCase& c, std::ostream* out) {
    *out << "path type " << c.pathType;
}

class PathTypes : public TrovikTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PathTypes, OutlineEndsAsThePathTypeSays) {
    const PathCase& c = GetParam();
    Writer gds;
    gds.BeginLibrary().BeginStructure("TOP");
    gds.Path(4, 2000, c.pathType, {{0, 0}, {10000, 0}, {10000, 10000}}, c.beginExtension,
             c.endExtension);
    gds.EndStructure().EndLibrary();
    auto polygons = Convert(gds);
    ASSERT_EQ(polygons.size(), 1u);
    ExpectPoints(polygons[0], c.expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    AllTypes, PathTypes,
    ::testing::Values(
        PathCase{0, 0, 0, {{0, 1}, {9, 1}, {9, 10}, {11, 10}, {11, -1}, {0, -1}}},
        PathCase{1, 0, 0, {{0, 1}, {9, 1}, {9, 10}, {11, 10}, {11, -1}, {0, -1}}},
        PathCase{2, 0, 0, {{-1, 1}, {9, 1}, {9, 11}, {11, 11}, {11, -1}, {-1, -1}}},
        PathCase{4, 500, 3000, {{-0.5, 1}, {9, 1}, {9, 13}, {11, 13}, {11, -1}, {-0.5, -1}}}));

TEST_F(TrovikTest, CornersOfARightAngleOrLessKeepTheirMitre) {
    // Turns of 26.6, 63.4 and 90 degrees to the left and 68.2 to the right.
    Writer gds;
    gds.BeginLibrary().BeginStructure("TOP");
    gds.Path(4, 1000, 0,
             {{0, 0}, {10000, 0}, {20000, 5000}, {20000, 15000}, {5000, 15000}, {3000, 20000}});
    gds.EndStructure().EndLibrary();
    Write("in.gds", gds.Bytes());
    EXPECT_EQ(Run({"in.gds"}).exitCode, 0);
    EXPECT_EQ(Read("in.gds.txt"), "polygon 12 4 masklayer4\r\n"
                                  "0 0.5\r\n"
                                  "9.881966011250107 0.5\r\n"
                                  "19.5 5.309016994374948\r\n"
                                  "19.5 14.5\r\n"
                                  "4.661483519286549 14.5\r\n"
                                  "2.53576165455737 19.81430466182295\r\n"
                                  "3.46423834544263 20.18569533817705\r\n"
                                  "5.338516480713451 15.5\r\n"
                                  "20.5 15.5\r\n"
                                  "20.5 4.690983005625052\r\n"
                                  "10.118033988749893 -0.5\r\n"
                                  "0 -0.5\r\n"
                                  "\r\n");
}

TEST_F(TrovikTest, SharpCornerIsCutOutsideAndRunsThroughTheVertexInside) {
    // 100 um out and nearly straight back, 2 um wide: the sides would meet 6,500 um away.
    // Outside (right) the corner is cut a half width past the vertex on both segments;
    // inside (left) the outline goes through the vertex.
    Writer gds;
    gds.BeginLibrary().BeginStructure("TOP").Path(1, 2000, 0, {{0, 0}, {100000, 0}, {0, 30}});
    gds.EndStructure().EndLibrary();
    auto polygons = Convert(gds);
    ASSERT_EQ(polygons.size(), 1u);
    const double s = 0.03 / std::hypot(100, 0.03), c = 100 / std::hypot(100, 0.03);
    // Back along (-c, s); its left normal is (-s, -c).
    ExpectPoints(polygons[0], {{0, 1},
                               {100, 1},
                               {100, 0},
                               {100 - s, -c},
                               {-s, 0.03 - c},
                               {s, 0.03 + c},
                               {100 + c + s, c - s},
                               {101, -1},
                               {0, -1}});
}

// Distance from p to the segment a-b.
double SegmentDistance(std::pair<double, double> p, std::pair<double, double> a,
                       std::pair<double, double> b) {
    const double dx = b.first - a.first, dy = b.second - a.second;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.first - a.first) * dx + (p.second - a.second) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.first - a.first - t * dx, p.second - a.second - t * dy);
}

TEST_F(TrovikTest, SharpCornersStayWithinThePathsReach) {
    // Paths of width 2 um that turn by more than a right angle, with long and short
    // legs, both ways, back on themselves, and in zigzags.
    const std::vector<std::vector<Point>> paths = {
        {{0, 0}, {100000, 0}, {0, 30}},
        {{0, 0}, {100000, 0}, {0, -30}},
        {{0, 0}, {100000, 0}, {0, 0}},
        {{0, 0}, {100000, 0}, {100000, 0}, {0, 30}},
        {{0, 0}, {1000, 0}, {-50000, 2000}},
        {{0, 0}, {50000, 0}, {49000, 100}},
        {{0, 0}, {100000, 0}, {50000, 100}, {100000, 200}, {0, 300}},
        {{0, 0}, {10000, 0}, {-7000, 10000}, {3000, 10000}, {3000, 0}},
        {{0, 0}, {3000, 1000}, {0, 1500}, {3000, 2000}, {0, 2500}},
    };
    Writer gds;
    gds.BeginLibrary().BeginStructure("TOP");
    for (std::size_t i = 0; i < paths.size(); ++i)
        gds.Path(int(i) + 1, 2000, 0, paths[i]);
    gds.EndStructure().EndLibrary();
    auto polygons = Convert(gds);
    ASSERT_EQ(polygons.size(), paths.size());
    for (const auto& polygon : polygons) {
        SCOPED_TRACE("layer " + std::to_string(polygon.layer));
        const auto& centre = paths[polygon.layer - 1];
        for (const auto& p : polygon.points) {
            double nearest = INFINITY;
            for (std::size_t j = 0; j + 1 < centre.size(); ++j)
                nearest = std::min(
                    nearest,
                    SegmentDistance(p, {centre[j].first / 1000.0, centre[j].second / 1000.0},
                                    {centre[j + 1].first / 1000.0, centre[j + 1].second / 1000.0}));
            EXPECT_LE(nearest, std::sqrt(2.0) + 1e-9) << p.first << ' ' << p.second;
        }
    }
}

TEST_F(TrovikTest, PathWidthFollowsTheMagnification) {
    Writer gds;
    gds.BeginLibrary();
    gds.BeginStructure("WIRE").Path(1, 200, 2, {{0, 0}, {1000, 0}}).EndStructure();
    gds.BeginStructure("TOP").Sref("WIRE", {0, 0}, 0, 2).EndStructure().EndLibrary();
    auto polygons = Convert(gds);
    ASSERT_EQ(polygons.size(), 1u);
    ExpectPoints(polygons[0], {{-0.2, 0.2}, {2.2, 0.2}, {2.2, -0.2}, {-0.2, -0.2}}, 1e-12);
}

TEST_F(TrovikTest, CoordinatesKeepTheirDatabaseUnitValue) {
    // 7 nm and 123456789 nm need more digits than "%g" gives.
    Writer gds;
    gds.BeginLibrary().BeginStructure("TOP");
    gds.Boundary(1, {{7, 0}, {123456789, 0}, {123456789, 3}, {7, 3}});
    gds.EndStructure().EndLibrary();
    Write("in.gds", gds.Bytes());
    EXPECT_EQ(Run({"in.gds"}).exitCode, 0);
    EXPECT_EQ(Read("in.gds.txt"), "polygon 4 1 masklayer1\r\n0.007 0\r\n123456.789 0\r\n"
                                  "123456.789 0.003\r\n0.007 0.003\r\n\r\n");
}

TEST_F(TrovikTest, ElementsLongerThanOneXyRecordKeepAllPoints) {
    std::vector<Point> points;
    for (int i = 0; i < 10000; ++i)
        points.emplace_back(i * 10, i % 2 ? 1000 : 0);
    Writer gds;
    gds.BeginLibrary().BeginStructure("TOP");
    gds.Record(8, 0).Int16(13, {1});
    gds.Xy(std::vector<Point>(points.begin(), points.begin() + 6000));
    gds.Xy(std::vector<Point>(points.begin() + 6000, points.end()));
    gds.EndElement().EndStructure().EndLibrary();
    auto polygons = Convert(gds);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].points.size(), 10000u);
    EXPECT_EQ(polygons[0].points.back(), (std::pair<double, double>{99.99, 1}));
}

} // namespace
} // namespace gdstest

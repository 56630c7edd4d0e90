/*
 * Checks how two polygon outlines are intersected and how the crossings are then worked into an
 * outline. HANDLE_INSIDE fills one crossing table per polygon, indexed by edge, and settles the
 * cases without crossings itself: nested or apart. EXTEND_LINE takes such a table and returns the
 * outline with the crossings inserted between the vertices, stopping the program when the result
 * is too long. Outputs are preset to odd values so that the tests can tell what a call left
 * untouched.
 */
#include "tools/oltrane/polygon_crossings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace oltrane;

namespace {

using Coords = std::vector<double>;

// Runs HANDLE_INSIDE on construction and keeps all it returns. The coordinates are held as own
// copies, and np1 and np2 are passed as variables because the call may lower them, as for a
// repeated closing point.
struct Pair {
    Coords x1, y1, x2, y2;
    // Must stay declared after the coordinate vectors: members are initialised in declaration
    // order, and the counts are taken from the vectors already moved in.
    int np1, np2;
    double scale = 1;
    int KOLAP = -5, NOLAP = -5, NBMA = 0, NAMB = 0;
    double AREA_OLAP = -5;
    CrossingTable CRSI, CRSJ;
    Coords OLAPX, OLAPY;
    std::vector<int> JPT_OLAP;

    Pair(Coords ax, Coords ay, Coords bx, Coords by, double s = 1)
        : x1(std::move(ax)), y1(std::move(ay)), x2(std::move(bx)), y2(std::move(by)),
          np1(static_cast<int>(x1.size())), np2(static_cast<int>(x2.size())), scale(s) {
        HANDLE_INSIDE(0, 0, x1, y1, np1, x2, y2, np2, scale, scale, KOLAP, AREA_OLAP, CRSI, CRSJ,
                      OLAPX, OLAPY, JPT_OLAP, NOLAP, NBMA, NAMB);
    }
};

const Coords kSqX = {0, 2, 2, 0}, kSqY = {0, 0, 2, 2};

TEST(PolygonCrossingsTest, CrossingsAreRecordedOnTheEdgesTheyCut) {
    // The squares cross at (2,1) and (1,2). Edge i runs from vertex i to the next one, the last
    // back to vertex 0, so (2,1) lies on edge 1 of the first square and edge 0 of the second.
    const Pair corner(kSqX, kSqY, {1, 3, 3, 1}, {1, 1, 3, 3});
    EXPECT_EQ(corner.CRSI.N, (std::vector<int>{0, 1, 1, 0}));
    EXPECT_EQ(corner.CRSJ.N, (std::vector<int>{1, 0, 0, 1}));
    EXPECT_EQ(corner.CRSI.X[1], Coords{2});
    EXPECT_EQ(corner.CRSI.Y[1], Coords{1});
    EXPECT_EQ(corner.CRSJ.X[3], Coords{1});
    EXPECT_EQ(corner.CRSJ.Y[3], Coords{2});
    // With real crossings the overlap is left undecided here, so the preset -5 survives.
    EXPECT_EQ(corner.KOLAP, -5);
    EXPECT_EQ(corner.AREA_OLAP, -5);

    // Touching at one vertex, or along a shared stretch: contact, nothing recorded.
    for (const Pair& touch : {Pair(kSqX, kSqY, {2, 4, 4, 2}, {2, 2, 4, 4}),
                              Pair(kSqX, kSqY, {2, 4, 4, 2}, {0, 0, 2, 2})}) {
        EXPECT_EQ(touch.CRSI.N, (std::vector<int>{0, 0, 0, 0}));
        EXPECT_EQ(touch.CRSJ.N, (std::vector<int>{0, 0, 0, 0}));
        EXPECT_EQ(touch.KOLAP, -5);
    }

    // A corner of the triangle inside the square's right edge: recorded from both of its
    // edges; the extended outline holds it once.
    Pair tip(kSqX, kSqY, {2, 3, 3}, {1, -1, 3});
    EXPECT_EQ(tip.CRSI.N, (std::vector<int>{0, 2, 0, 0}));
    int nq = -1;
    Coords qx, qy;
    EXTEND_LINE(tip.np1, tip.x1, tip.y1, tip.CRSI, nq, qx, qy, 0, 1);
    EXPECT_EQ(nq, 5);
    EXPECT_EQ(qx, (Coords{0, 2, 2, 2, 0}));
    EXPECT_EQ(qy, (Coords{0, 0, 1, 2, 2}));
    // EXTEND_LINE also corrects the table it is given, here from two entries to one, which is why
    // tip is not const.
    EXPECT_EQ(tip.CRSI.N[1], 1);
}

TEST(PolygonCrossingsTest, NestedPolygonComesBackInTheCallersUnits) {
    // Both squares scaled by 2; the inner one is (1,1)-(2,2) in the caller's units.
    const Coords inX = {2, 4, 4, 2}, inY = {2, 2, 4, 4}, outX = {0, 6, 6, 0}, outY = {0, 0, 6, 6};
    const Pair first(inX, inY, outX, outY, 2);
    EXPECT_EQ(first.KOLAP, 1);
    // The -1 marks which polygon lies inside: NBMA for the first, NAMB for the second.
    EXPECT_EQ(first.NBMA, -1);
    EXPECT_EQ(first.NAMB, 0);
    EXPECT_EQ(first.NOLAP, 1);
    EXPECT_EQ(first.OLAPX, (Coords{1, 2, 2, 1}));
    EXPECT_EQ(first.OLAPY, (Coords{1, 1, 2, 2}));
    // Start positions counted from 1, with one more past the end: four points give 1 and 5.
    EXPECT_EQ(first.JPT_OLAP, (std::vector<int>{1, 5}));
    EXPECT_DOUBLE_EQ(first.AREA_OLAP, 1);

    // The inner square second and clockwise, with its first point repeated at the end.
    const Pair second(outX, outY, {2, 2, 4, 4, 2}, {2, 4, 4, 2, 2}, 2);
    // The closing point equal to the first is dropped, 5 to 4. The area below keeps the sign of
    // the clockwise order.
    EXPECT_EQ(second.np2, 4);
    EXPECT_EQ(second.NAMB, -1);
    EXPECT_EQ(second.NBMA, 0);
    EXPECT_DOUBLE_EQ(second.AREA_OLAP, -1);
    EXPECT_EQ(second.CRSI.N, (std::vector<int>{0, 0, 0, 0}));

    const Pair apart(kSqX, kSqY, {5, 6, 6}, {5, 5, 6});
    EXPECT_EQ(apart.KOLAP, 0);
    EXPECT_EQ(apart.AREA_OLAP, 0);
    EXPECT_EQ(apart.NOLAP, -5);
}

TEST(PolygonCrossingsTest, ExtendedOutlineSortsEachEdgesPointsNearestFirst) {
    CrossingTable t;
    // Filled by hand and out of order. The edge starts at (0,0), so nearest first means 0.5, 1.0,
    // 1.5.
    t.X = {{1.5, 0.5, 1.0}, {}, {}};
    t.Y = {{0, 0, 0}, {}, {}};
    t.N = {3, 0, 0};
    int nq = -1;
    Coords qx, qy;
    EXTEND_LINE(3, {0, 2, 0}, {0, 0, 2}, t, nq, qx, qy, 0, 1);
    EXPECT_EQ(qx, (Coords{0, 0.5, 1.0, 1.5, 2, 0}));
    EXPECT_EQ(qy, (Coords{0, 0, 0, 0, 0, 2}));
}

// A polygon of n vertices on a circle with one crossing on its first edge.
void ExtendCircle(int n) {
    Coords x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[i] = std::cos(i * 6.283185307179586 / n);
        y[i] = std::sin(i * 6.283185307179586 / n);
    }
    CrossingTable t;
    t.X.assign(n, {});
    t.Y.assign(n, {});
    t.N.assign(n, 0);
    // The midpoint of the first edge, distinct from both its ends, so it adds exactly one point.
    t.X[0] = {(x[0] + x[1]) / 2};
    t.Y[0] = {(y[0] + y[1]) / 2};
    t.N[0] = 1;
    int nq = -1;
    Coords qx, qy;
    EXTEND_LINE(n, x, y, t, nq, qx, qy, 7, 2);
    EXPECT_EQ(nq, n + 1);
}

TEST(PolygonCrossingsTest, ExtendedOutlineOverItsLimitStops) {
    // One vertex below the limit plus one crossing reaches the limit exactly and must still pass.
    ExtendCircle(kMaxExtendedOutline - 1);
    const auto dir = std::filesystem::temp_directory_path() / "extend_line_stop";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The block runs in a child process, so the changed folder, the redirected output and the exit
    // do not touch the test program.
    EXPECT_EXIT(
        {
            std::filesystem::current_path(dir);
            std::freopen("console.txt", "w", stdout);
            ExtendCircle(kMaxExtendedOutline);
        },
        testing::ExitedWithCode(1), "");
    std::ifstream dump(dir / "fort.183");
    int lines = 0;
    for (std::string line; std::getline(dump, line);)
        ++lines;
    // One line for each point of the refused outline: the vertices and the crossing.
    EXPECT_EQ(lines, kMaxExtendedOutline + 1);
    std::ifstream console(dir / "console.txt");
    const std::string said((std::istreambuf_iterator<char>(console)), {});
    EXPECT_EQ(said, " Sorry, internal dim size error 8126\n np1= 15900\n node iq12= 7 2\n");
    std::filesystem::remove_all(dir);
}

} // namespace

#include "tools/oltrane/hole_separation.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace oltrane;

namespace {

using Points = std::vector<std::pair<double, double>>;

struct Separated {
    int num = -1;
    std::vector<Points> curves;
};

Separated Separate(const Points& outline) {
    std::vector<double> x, y;
    for (const auto& [px, py] : outline) {
        x.push_back(px);
        y.push_back(py);
    }
    Separated out;
    out.num = static_cast<int>(x.size());
    std::vector<double> xq, yq;
    std::vector<int> jpt;
    int numq = -1;
    SEPHOLE(x, y, out.num, xq, yq, jpt, numq, 0.01);
    EXPECT_EQ(jpt.size(), static_cast<std::size_t>(numq) + 1);
    EXPECT_EQ(jpt.front(), 1);
    for (int k = 0; k < numq; ++k) {
        Points c;
        for (int i = jpt[k] - 1; i < jpt[k + 1] - 1; ++i)
            c.emplace_back(xq[i], yq[i]);
        out.curves.push_back(c);
    }
    return out;
}

TEST(HoleSeparationTest, DuplicateFilterComparesWithTheInputPredecessor) {
    const struct {
        std::string name;
        std::vector<double> x, y;
        std::vector<double> keptX;
    } cases[] = {
        {"drifting run collapses to its first point",
         {0, 0.6, 1.2, 1.8, 5},
         {0, 0, 0, 0, 0},
         {0, 5}},
        {"difference equal to TOL is removed", {0, 1, 3}, {0, 0, 0}, {0, 3}},
        {"closing repeat within TOL is dropped", {0, 2, 2, 0.9}, {0, 0, 2, 0}, {0, 2, 2}},
        {"closing test is strict", {0, 2, 2, 1}, {0, 0, 2, 0}, {0, 2, 2, 1}},
        {"one point", {3}, {4}, {}},
        {"none", {}, {}, {}},
    };
    for (const auto& c : cases) {
        auto x = c.x, y = c.y;
        int n = static_cast<int>(x.size());
        REMOVE_DUPPT(x, y, n, 1.0);
        x.resize(n);
        EXPECT_EQ(x, c.keptX) << c.name;
    }
}

// Outer square 10 x 10 (counter-clockwise) and a hole square 4..6 (clockwise), joined by
// the split line (10,5)-(6,5); `returnPoints` lie on the way back from the hole.
Points Keyhole(const Points& returnPoints = {}) {
    Points p = {{0, 0}, {10, 0}, {10, 5}, {6, 5}, {6, 4}, {4, 4}, {4, 6}, {6, 6}, {6, 5}};
    p.insert(p.end(), returnPoints.begin(), returnPoints.end());
    p.insert(p.end(), {{10, 5}, {10, 10}, {0, 10}});
    return p;
}

const Points kOuter = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const Points kHole = {{6, 5}, {6, 4}, {4, 4}, {4, 6}, {6, 6}};

TEST(HoleSeparationTest, SplitLinesAreRemovedAndEachHoleBecomesACurve) {
    const struct {
        std::string name;
        Points outline;
        int num;
        std::vector<Points> curves;
    } cases[] = {
        {"square repeating its first point",
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
         4,
         {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}},
        {"square with near repeats",
         {{0, 0}, {1, 0}, {1, 0.00005}, {1, 1}, {0, 1}},
         4,
         {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}},
        {"one point", {{3, 3}}, 0, {{}}},
        {"keyhole with coinciding split edges", Keyhole(), 12, {kOuter, kHole}},
        {"return edge broken by an extra point", Keyhole({{8, 5}}), 13, {kOuter, kHole}},
        {"two holes",
         [] {
             Points p = Keyhole();
             p.insert(p.end(), {{0, 5}, {1, 5}, {1, 6}, {3, 6}, {3, 4}, {1, 4}, {1, 5}, {0, 5}});
             return p;
         }(),
         20,
         // The last point of a loop always stays, though it lies on a straight side.
         {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}},
          kHole,
          {{1, 5}, {1, 6}, {3, 6}, {3, 4}, {1, 4}}}},
    };
    for (const auto& c : cases) {
        const Separated s = Separate(c.outline);
        EXPECT_EQ(s.num, c.num) << c.name;
        EXPECT_EQ(s.curves, c.curves) << c.name;
    }
}

TEST(HoleSeparationTest, ShorterReturnEdgeSplitsTheOutgoingOne) {
    // The way back ends at (8,5), inside the outgoing edge (10,5)-(6,5): the part
    // (10,5)-(8,5) remains as an edge of the outer curve, which now runs in to (8,5).
    const Points outline = {{0, 0}, {10, 0}, {10, 5}, {6, 5}, {6, 4},  {4, 4},
                            {4, 6}, {6, 6},  {6, 5},  {8, 5}, {8, 10}, {0, 10}};
    const Separated s = Separate(outline);
    ASSERT_EQ(s.curves.size(), 2u);
    EXPECT_EQ(s.curves[0], (Points{{0, 0}, {10, 0}, {10, 5}, {8, 5}, {8, 10}, {0, 10}}));
    EXPECT_EQ(s.curves[1], kHole);
}

TEST(HoleSeparationTest, SplitEdgesMustMatchWithinTheTolerance) {
    for (const double gap : {0.99e-4, 1.01e-4}) {
        Points outline = Keyhole();
        outline[8].second += gap; // the hole end of the way back
        outline[9].second += gap; // its outer end
        const Separated s = Separate(outline);
        EXPECT_EQ(s.curves.size(), gap < 1e-4 ? 2u : 1u) << gap;
    }
}

TEST(HoleSeparationTest, NeighbouringEdgesAreNeverPairedButTheWrapPairIs) {
    // Edges e2 and e3 run back along e1, one and two places after it: never tested.
    const Points folded = {{0, 0}, {10, 0}, {8, 0}, {2, 0}, {2, 3}};
    EXPECT_EQ(Separate(folded).curves, std::vector<Points>{folded});
    // The last edge (8,5)-(10,5) splits the first, (10,5)-(6,5), and then cancels its first
    // part; only the hole remains.
    const Points wrapped = {{10, 5}, {6, 5}, {6, 4}, {4, 4}, {4, 6}, {6, 6}, {6, 5}, {8, 5}};
    EXPECT_EQ(Separate(wrapped).curves, std::vector<Points>{kHole});
}

} // namespace

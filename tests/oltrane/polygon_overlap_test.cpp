/*
 * Checks the quick overlap screen for two polygons and the joining of a hole to the outline around
 * it. Point lists are split into the separate x and y vectors the routines take, and the results
 * come back through reference arguments. The joined outline is compared point by point, so its
 * starting vertex and direction are part of what is fixed here.
 */
#include "tools/oltrane/polygon_overlap.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace oltrane;

namespace {

using Points = std::vector<std::pair<double, double>>;

struct Xy {
    std::vector<double> x, y;
    explicit Xy(const Points& p) {
        for (const auto& [px, py] : p) {
            x.push_back(px);
            y.push_back(py);
        }
    }
    int n() const { return static_cast<int>(x.size()); }
};

int Overlap(const Points& a, const Points& b) {
    const Xy p(a), q(b);
    // Neither 0 nor 1, so a call that leaves k unset cannot match an expected value.
    int k = -1;
    OVERLAP_TEST(p.x, p.y, p.n(), q.x, q.y, q.n(), k, 0, 0);
    return k;
}

const Points kSquare2 = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};

// A 1 means that the pair needs a closer look, not that it shares area: the U case gives 1 without
// any overlap. The thin bars cross although neither has a vertex inside the other, so testing
// vertices alone would miss them.
TEST(PolygonOverlapTest, ScreensPairsThatCanOverlap) {
    const struct {
        const char* name;
        Points a, b;
        int overlap;
    } cases[] = {
        {"identical squares", kSquare2, kSquare2, 1},
        {"triangle corner inside the square's edge", kSquare2, {{2, 1}, {3, -1}, {3, 3}}, 1},
        {"same, the other way round", {{2, 1}, {3, -1}, {3, 3}}, kSquare2, 1},
        {"shared corner only", kSquare2, {{2, 2}, {4, 2}, {4, 4}, {2, 4}}, 0},
        {"shared edge stretch", kSquare2, {{2, 0}, {4, 0}, {4, 2}, {2, 2}}, 0},
        {"apart", kSquare2, {{5, 5}, {6, 5}, {6, 6}}, 0},
        // A U around the square's lower side: no overlap, but its vertex mean (1, 0) lies on
        // the square's edge.
        {"vertex mean on the other's edge",
         {{-1, 0.75},
          {-1, -1},
          {3, -1},
          {3, 0.75},
          {2.5, 0.75},
          {2.5, -0.5},
          {-0.5, -0.5},
          {-0.5, 0.75}},
         kSquare2,
         1},
        {"crossing thin bars",
         {{-1, 0.4}, {3, 0.4}, {3, 0.6}, {-1, 0.6}},
         {{0.4, -1}, {0.6, -1}, {0.6, 3}, {0.4, 3}},
         1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Overlap(c.a, c.b), c.overlap) << c.name;
}

TEST(PolygonOverlapTest, KeyholeJoinsTheNearestVerticesAndReversesTheHole) {
    const Xy inner({{1, 1}, {2, 1}, {2, 2}, {1, 2}});
    const Xy outer({{0, 0}, {3, 0}, {3, 3}, {0, 3}});
    std::vector<double> bx, by;
    int nb = -1;
    P1_INSIDE_P2(inner.x, inner.y, inner.n(), outer.x, outer.y, outer.n(), bx, by, nb);
    // 4 + 4 vertices plus one repeat of each starting vertex, which closes both circuits. All four
    // matching corners are equally near, at a squared distance of 2, and the first pair is taken.
    EXPECT_EQ(nb, 10);
    const Xy expected(
        {{0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 0}, {1, 1}, {1, 2}, {2, 2}, {2, 1}, {1, 1}});
    EXPECT_EQ(bx, expected.x);
    EXPECT_EQ(by, expected.y);

    // The nearest pair is vertex 3 of each; both circuits start there.
    const Xy shifted({{2, 2}, {2.5, 2}, {2.5, 2.5}, {2, 2.5}});
    const Xy big({{0, 0}, {3, 0}, {3, 3}, {0, 3}});
    // bx and by still hold the first result, so the comparisons below also show that the call
    // replaces old content.
    P1_INSIDE_P2(shifted.x, shifted.y, 4, big.x, big.y, 4, bx, by, nb);
    const Xy around({{3, 3},
                     {0, 3},
                     {0, 0},
                     {3, 0},
                     {3, 3},
                     {2.5, 2.5},
                     {2.5, 2},
                     {2, 2},
                     {2, 2.5},
                     {2.5, 2.5}});
    EXPECT_EQ(nb, 10);
    EXPECT_EQ(bx, around.x);
    EXPECT_EQ(by, around.y);
}

} // namespace

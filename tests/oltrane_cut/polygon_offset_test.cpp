// Polygon offset: the corner-bisector move and the bounding-box scaling, with the
// polygons that leave a vertex without a direction.
#include "tools/oltrane/polygon_offset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace oltrane;

struct Outline {
    std::vector<double> x, y;
};

using Shift = void (*)(std::span<const double>, std::span<const double>, double, int,
                       std::span<double>, std::span<double>);

Outline Moved(Shift shift, const Outline& p, double d, int inout) {
    Outline q{std::vector<double>(p.x.size()), std::vector<double>(p.y.size())};
    shift(p.x, p.y, d, inout, q.x, q.y);
    return q;
}

const Outline kUnitSquare{{0, 1, 1, 0}, {0, 0, 1, 1}};
const double kDiagonal = 0.1 / std::sqrt(2.0);

TEST(PolygonOffset, UnitSquareCornersMoveAlongTheBisectorOrWithTheBox) {
    struct Case {
        Shift shift;
        int inout;
        double x, y; // where (0, 0) goes
    } cases[] = {
        {SHIFT_IN_OUT, 1, kDiagonal, kDiagonal},   {SHIFT_IN_OUT, 0, -kDiagonal, -kDiagonal},
        {SHIFT_IN_OUT, 2, -kDiagonal, -kDiagonal}, {SHIFT_IN_OUT_SIMPLE, 1, 0.1, 0.1},
        {SHIFT_IN_OUT_SIMPLE, 0, -0.1, -0.1},      {SHIFT_IN_OUT_SIMPLE, 2, -0.1, -0.1}};
    for (const auto& c : cases) {
        const Outline q = Moved(c.shift, kUnitSquare, 0.1, c.inout);
        EXPECT_NEAR(q.x[0], c.x, 1e-12) << c.inout;
        EXPECT_NEAR(q.y[0], c.y, 1e-12) << c.inout;
        // The opposite corner moves the mirrored way.
        EXPECT_NEAR(q.x[2], 1 - c.x, 1e-12) << c.inout;
        EXPECT_NEAR(q.y[2], 1 - c.y, 1e-12) << c.inout;
    }
}

TEST(PolygonOffset, StraightVertexMovesExactlyTheDistanceAndZeroMovesNothing) {
    const Outline p{{0, 0.5, 1, 1, 0}, {0, 0, 0, 1, 1}};
    const Outline q = Moved(SHIFT_IN_OUT, p, 0.1, 1);
    EXPECT_NEAR(q.x[1], 0.5, 1e-15);
    EXPECT_NEAR(q.y[1], 0.1, 1e-15);
    for (Shift shift : {SHIFT_IN_OUT, SHIFT_IN_OUT_SIMPLE}) {
        const Outline same = Moved(shift, p, 0, 1);
        for (std::size_t i = 0; i < p.x.size(); ++i) {
            EXPECT_NEAR(same.x[i], p.x[i], 1e-15);
            EXPECT_NEAR(same.y[i], p.y[i], 1e-15);
        }
    }
}

TEST(PolygonOffset, OrientationAndSignOfTheDistance) {
    const Outline clockwise{{0, 0, 1, 1}, {0, 1, 1, 0}};
    // Inward for a clockwise polygon is outward; the box scaling does not look at it.
    EXPECT_NEAR(Moved(SHIFT_IN_OUT, clockwise, 0.1, 1).x[0], -kDiagonal, 1e-12);
    EXPECT_NEAR(Moved(SHIFT_IN_OUT_SIMPLE, clockwise, 0.1, 1).x[0], 0.1, 1e-12);
    for (Shift shift : {SHIFT_IN_OUT, SHIFT_IN_OUT_SIMPLE}) {
        const Outline a = Moved(shift, kUnitSquare, -0.1, 1);
        const Outline b = Moved(shift, kUnitSquare, 0.1, 0);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(a.x[i], b.x[i], 1e-15);
            EXPECT_NEAR(a.y[i], b.y[i], 1e-15);
        }
    }
}

TEST(PolygonOffset, RepeatedVerticesSpikesAndFlatBoxesGiveFiniteMoves) {
    // (1, 0) twice and a closing vertex that repeats (0, 0): the copies move like the
    // corner they repeat.
    const Outline repeated{{0, 1, 1, 1, 0, 0}, {0, 0, 0, 1, 1, 0}};
    Outline q = Moved(SHIFT_IN_OUT, repeated, 0.1, 1);
    for (std::size_t i : {1u, 2u}) {
        EXPECT_NEAR(q.x[i], 1 - kDiagonal, 1e-12) << i;
        EXPECT_NEAR(q.y[i], kDiagonal, 1e-12) << i;
    }
    EXPECT_NEAR(q.x[5], kDiagonal, 1e-12);
    EXPECT_NEAR(q.y[5], kDiagonal, 1e-12);

    // The edge from (4, 0) to (6, 0) runs straight back to (4, 0): the tip moves along the
    // normal of its incoming edge.
    const Outline spike{{0, 4, 6, 4, 4, 0}, {0, 0, 0, 0, 2, 2}};
    q = Moved(SHIFT_IN_OUT, spike, 0.1, 1);
    EXPECT_NEAR(q.x[2], 6, 1e-15);
    EXPECT_NEAR(q.y[2], 0.1, 1e-15);
    for (std::size_t i = 0; i < spike.x.size(); ++i)
        EXPECT_TRUE(std::isfinite(q.x[i]) && std::isfinite(q.y[i])) << i;

    // All vertices on one point: nothing to move along.
    q = Moved(SHIFT_IN_OUT, Outline{{2, 2, 2}, {3, 3, 3}}, 0.1, 1);
    EXPECT_EQ(q.x, (std::vector<double>{2, 2, 2}));
    EXPECT_EQ(q.y, (std::vector<double>{3, 3, 3}));

    // A box without height keeps y and scales x.
    q = Moved(SHIFT_IN_OUT_SIMPLE, Outline{{0, 1, 2}, {5, 5, 5}}, 0.1, 1);
    EXPECT_NEAR(q.x[0], 0.1, 1e-15);
    EXPECT_EQ(q.y, (std::vector<double>{5, 5, 5}));
}

TEST(PolygonOffset, DistinctVertexCount) {
    EXPECT_EQ(DISTINCT_VERTEX_COUNT(kUnitSquare.x, kUnitSquare.y), 4);
    const Outline twice{{0, 1, 0, 1}, {0, 0, 0, 0}};
    EXPECT_EQ(DISTINCT_VERTEX_COUNT(twice.x, twice.y), 2);
    EXPECT_EQ(DISTINCT_VERTEX_COUNT({}, {}), 0);
}

} // namespace

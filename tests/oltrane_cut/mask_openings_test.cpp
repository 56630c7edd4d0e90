/*
 * Runs GEN_MASKLINE_ALL on small hand-made layers and compares the open stretches of a cut line
 * with expected lists, exactly and without a tolerance. Layer holds the coordinates and gives a
 * CutLayer pointers to them, AlongX builds the cut, and Openings runs the two together and returns
 * from/to positions clipped to the cut's range. Polarity 1 opens the line inside polygons,
 * polarity -1 outside them. Random shapes then go through both the full scan and a PlaneSweep,
 * with CHECK_PT1_WITHIN as an independent judge of the result.
 */
#include "tools/oltrane/mask_openings.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

namespace oltrane {
namespace {

struct Shape {
    std::vector<double> x, y;
    int hole = 0;
};

// A layer over shapes that the fixture keeps alive.
class Layer {
public:
    Layer(int polarity, std::vector<Shape> shapes) : shapes_(shapes.begin(), shapes.end()) {
        layer_.polarity = polarity;
        // The pointers must come from shapes_, not from the parameter, whose vectors are gone once
        // the constructor call ends. For the same reason shapes_ must not change after this loop.
        for (const auto& s : shapes_)
            layer_.AddPolygon(s.x.data(), s.y.data(), static_cast<int>(s.x.size()), s.hole);
    }
    const CutLayer& get() const { return layer_; }

private:
    std::deque<Shape> shapes_;
    CutLayer layer_;
};

// The ring starts at (x0, y0), runs along the bottom side first and does not repeat its first
// corner. The order of the crossings in CrossingListKeepsPolygonOrder depends on this.
Shape Rect(double x0, double y0, double x1, double y1, int hole = 0) {
    return {{x0, x1, x1, x0}, {y0, y0, y1, y1}, hole};
}

// A cut along x at height y over the range [d1, d2], extended beyond it like the planner's.
CutLine AlongX(double y, double d1, double d2, double reach = 10) {
    CutLine cut;
    cut.CUTDIR = 1;
    // The line overshoots the range on both sides, so sides of polygons outside the range can
    // still cross it: the range 0 .. 20 with reach 10 gives a line from -10 to 30.
    cut.PA[0] = d1 - reach;
    cut.PB[0] = d2 + reach;
    cut.PA[1] = cut.PB[1] = y;
    cut.D1 = d1;
    cut.D2 = d2;
    return cut;
}

std::vector<double> Openings(const Layer& layer, const CutLine& cut) {
    MaskOpenings result;
    GEN_MASKLINE_ALL(layer.get(), cut, result);
    // Two positions per opening, from and to; a zero-length opening still takes both.
    EXPECT_EQ(result.XXMASK.size(), 2u * result.NPAIR);
    return result.XXMASK;
}

using V = std::vector<double>;

TEST(MaskOpenings, ConvexPolygonOnPositiveAndNegativeLayers) {
    const auto cut = AlongX(5, 0, 20);
    EXPECT_EQ(Openings(Layer(1, {Rect(4, 0, 9, 10)}), cut), (V{4, 9}));
    EXPECT_EQ(Openings(Layer(-1, {Rect(4, 0, 9, 10)}), cut), (V{0, 4, 9, 20}));
}

TEST(MaskOpenings, CrossingsAtOrBeyondTheRangeEndsAreDropped) {
    const auto cut = AlongX(5, 0, 20);
    EXPECT_EQ(Openings(Layer(1, {Rect(-3, 0, 9, 10)}), cut), (V{0, 9}));
    // The side at 5e-8 lies inside the range, but so close to its start that it counts as being on
    // it. The exact comparison needs a plain 0 here, not 5e-8.
    EXPECT_EQ(Openings(Layer(1, {Rect(0.5e-7, 0, 9, 10)}), cut), (V{0, 9}));
    EXPECT_EQ(Openings(Layer(1, {Rect(4, 0, 25, 10)}), cut), (V{4, 20}));
}

TEST(MaskOpenings, AbuttingAndOverlappingPolygonsGiveTheirUnion) {
    const auto cut = AlongX(5, 0, 20);
    // The shared side at 6 is crossed by both rectangles, yet it must neither split the opening
    // nor leave a zero-length gap.
    EXPECT_EQ(Openings(Layer(1, {Rect(2, 0, 6, 10), Rect(6, 0, 11, 10)}), cut), (V{2, 11}));
    EXPECT_EQ(Openings(Layer(1, {Rect(2, 0, 8, 10), Rect(6, 0, 11, 10)}), cut), (V{2, 11}));
    EXPECT_EQ(Openings(Layer(-1, {Rect(2, 0, 8, 10), Rect(6, 0, 11, 10)}), cut), (V{0, 2, 11, 20}));
}

TEST(MaskOpenings, HoleSplitsTheOpening) {
    const auto cut = AlongX(5, 0, 20);
    EXPECT_EQ(Openings(Layer(1, {Rect(2, 0, 12, 10), Rect(5, 3, 8, 7, 1)}), cut), (V{2, 5, 8, 12}));
}

TEST(MaskOpenings, VerticesOnTheCut) {
    const Shape diamond{{5, 8, 5, 2}, {0, 5, 10, 5}};
    // Through the two side vertices: each pair of coincident crossings reduces to one.
    EXPECT_EQ(Openings(Layer(1, {diamond}), AlongX(5, 0, 20)), (V{2, 8}));
    // Touching the top corner from outside: a zero-length opening, or a split.
    EXPECT_EQ(Openings(Layer(1, {diamond}), AlongX(10, 0, 20)), (V{5, 5}));
    // The touch at 5 closes a stretch of no length, so the range comes back as 0 .. 5 and 5 .. 20
    // instead of one opening.
    EXPECT_EQ(Openings(Layer(-1, {diamond}), AlongX(10, 0, 20)), (V{0, 5, 5, 20}));
    // Along the top edge of a rectangle: the edge lies on the boundary, hence within.
    EXPECT_EQ(Openings(Layer(1, {Rect(4, 0, 9, 10)}), AlongX(10, 0, 20)), (V{4, 9}));
}

TEST(MaskOpenings, NoCrossingInsideTheRangeIsDecidedInsideTheRange) {
    // With reach 100 the sides at -5 and 30 cross the line but lie outside the range, so no
    // crossing is left and a point within 0 .. 20 has to decide between all open and all closed.
    const auto cut = AlongX(5, 0, 20, 100);
    EXPECT_EQ(Openings(Layer(1, {Rect(-5, 0, 30, 10)}), cut), (V{0, 20}));
    EXPECT_EQ(Openings(Layer(-1, {Rect(-5, 0, 30, 10)}), cut), V{});
    EXPECT_EQ(Openings(Layer(-1, {}), cut), (V{0, 20}));
    EXPECT_EQ(Openings(Layer(1, {}), cut), V{});
    // A polygon beyond the range must not open it, even when it holds the middle of the
    // extended cut line (here -20 .. 80, middle 30).
    CutLine shifted = cut;
    shifted.PA[0] = -20;
    shifted.PB[0] = 80;
    EXPECT_EQ(Openings(Layer(1, {Rect(25, 0, 40, 10)}), shifted), V{});
    EXPECT_EQ(Openings(Layer(-1, {Rect(25, 0, 40, 10)}), shifted), (V{0, 20}));
}

TEST(MaskOpenings, CutAlongYUsesTheYCoordinate) {
    CutLine cut;
    cut.CUTDIR = 2;
    cut.PA[0] = cut.PB[0] = 5;
    cut.PA[1] = -10;
    cut.PB[1] = 30;
    cut.D1 = 0;
    cut.D2 = 20;
    EXPECT_EQ(Openings(Layer(1, {Rect(0, 3, 10, 7)}), cut), (V{3, 7}));
    EXPECT_EQ(Openings(Layer(-1, {Rect(0, 3, 10, 7)}), cut), (V{0, 3, 7, 20}));
}

TEST(MaskOpenings, PlaneSweepGivesTheSameOpeningsAsAFullScan) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(0, 100), size(0.5, 12);
    std::vector<Shape> shapes;
    for (int i = 0; i < 300; ++i) {
        const double x = coordinate(random), y = coordinate(random);
        // Every third shape is a right-angled triangle, whose slanted side gives crossings that
        // are not corner coordinates. Of the rectangles, those with an index divisible by 7 are
        // holes.
        if (i % 3 == 0)
            shapes.push_back({{x, x + size(random), x}, {y, y, y + size(random)}});
        else
            shapes.push_back(Rect(x, y, x + size(random), y + size(random), i % 7 == 0));
    }
    // Mixed-coordinate cuts (3) run slanted; their sweep is inside GEN_MASKLINE_ALL, so only
    // the point test judges them.
    for (int cutdir : {1, 2, 3}) {
        for (int polarity : {1, -1}) {
            Layer layer(polarity, shapes);
            PlaneSweep sweep(layer.get(), cutdir);
            // Shapes start below 100 and are at most 12 wide, so -1 .. 112 passes over all of them
            // and begins before the first.
            for (double z = -1; z <= 112; z += 0.37) {
                CutLine cut;
                cut.CUTDIR = cutdir;
                const int along = cutdir == 1 ? 0 : 1;
                cut.PA[along] = -20;
                cut.PB[along] = 130;
                cut.PA[1 - along] = cut.PB[1 - along] = z;
                cut.D1 = 0;
                cut.D2 = 110;
                if (cutdir == 3) {
                    // All four coordinates set above are replaced. The slanted line is sqrt(110^2
                    // + 50^2), about 120.8, long, so a range up to 120 stays just short of its
                    // end.
                    cut.PA[0] = -20;
                    cut.PA[1] = z - 40;
                    cut.PB[0] = 90;
                    cut.PB[1] = z + 10;
                    cut.D2 = 120;
                }
                MaskOpenings full, indexed;
                GEN_MASKLINE_ALL(layer.get(), cut, full);
                if (cutdir != 3) {
                    GEN_MASKLINE_ALL(layer.get(), cut, indexed, &sweep.Near(z));
                    ASSERT_EQ(full.XXMASK, indexed.XXMASK) << cutdir << " " << z;
                    ASSERT_EQ(full.crossings.size(), indexed.crossings.size());
                }
                // Openings and the gaps between them agree with the point test.
                std::vector<double> ends{cut.D1};
                // Neighbours in this list bound alternating gaps and openings: openings {3, 7} in
                // 0 .. 20 give 0, 3, 7, 20, tested at 1.5, 5 and 13.5.
                ends.insert(ends.end(), full.XXMASK.begin(), full.XXMASK.end());
                ends.push_back(cut.D2);
                for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
                    // Empty stretches arise when an opening starts or ends at the range's end; in
                    // very short ones rounding would decide the point test.
                    if (ends[k + 1] - ends[k] < 1e-6)
                        continue;
                    double x = 0, y = 0;
                    cut.Point((ends[k] + ends[k + 1]) / 2, x, y);
                    const int within = CHECK_PT1_WITHIN(layer.get(), x, y);
                    // Within means open on a positive layer and closed on a negative one.
                    const bool open = (polarity == 1) == (within == 1);
                    bool inOpening = false;
                    for (int p = 0; p < full.NPAIR; ++p)
                        inOpening |=
                            full.XXMASK[2 * p] <= ends[k] && ends[k + 1] <= full.XXMASK[2 * p + 1];
                    ASSERT_EQ(open, inOpening) << cutdir << " " << z << " " << ends[k];
                }
            }
        }
    }
}

TEST(MaskOpenings, PointWithinLayerCountsHolesAgainstPolygons) {
    // On the boundary of a hole inside a polygon: not within.
    Layer one(1, {Rect(0, 0, 10, 10), Rect(3, 3, 6, 6, 1)});
    EXPECT_EQ(CHECK_PT1_WITHIN(one.get(), 3, 4), 0);
    EXPECT_EQ(CHECK_PT1_WITHIN(one.get(), 1, 1), 1);
    // Inside a polygon that lies inside a hole of another polygon: within.
    Layer two(1, {Rect(0, 0, 10, 10), Rect(2, 2, 8, 8, 1), Rect(4, 4, 6, 6)});
    // Polygons add one and holes take one away: 1 - 1 + 1 = 1 at (5, 5), but 1 - 1 = 0 at (3, 3).
    EXPECT_EQ(CHECK_PT1_WITHIN(two.get(), 5, 5), 1);
    EXPECT_EQ(CHECK_PT1_WITHIN(two.get(), 3, 3), 0);
}

TEST(MaskOpenings, CrossingListKeepsPolygonOrder) {
    MaskOpenings result;
    Layer layer(1, {Rect(10, 0, 12, 10), Rect(2, 0, 4, 10)});
    GEN_MASKLINE_ALL(layer.get(), AlongX(5, 0, 20), result);
    ASSERT_EQ(result.crossings.size(), 4u);
    EXPECT_EQ(result.crossings[0].IP, 1);
    // The right side at 12 comes before the left one at 10 because Rect lists it first; only
    // XXMASK is sorted along the cut.
    EXPECT_EQ(result.crossings[0].U, 12);
    EXPECT_EQ(result.crossings[3].IP, 2);
    EXPECT_EQ(result.XXMASK, (V{2, 4, 10, 12}));
}

} // namespace
} // namespace oltrane

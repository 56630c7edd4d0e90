#include "tools/oltrane/tapers.h"

#include "tests/oltrane_cut/test_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <random>
#include <vector>

namespace oltrane {
namespace {

using cuttests::Comb;
using cuttests::Shape;
using cuttests::Spiral;

// A layer over shapes that the fixture keeps alive.
class Layer {
public:
    Layer(std::vector<Shape> shapes, bool inserted = false)
        : shapes_(shapes.begin(), shapes.end()) {
        layer_.inserted = inserted;
        for (const auto& s : shapes_)
            layer_.AddPolygon(s.x.data(), s.y.data(), static_cast<int>(s.x.size()), 0);
    }
    const CutLayer& get() const { return layer_; }

private:
    std::deque<Shape> shapes_;
    CutLayer layer_;
};

CutLine AlongX(double y, double d1, double d2) {
    CutLine cut;
    cut.CUTDIR = 1;
    cut.PA[0] = d1 - 5;
    cut.PB[0] = d2 + 5;
    cut.PA[1] = cut.PB[1] = y;
    cut.D1 = d1;
    cut.D2 = d2;
    return cut;
}

// The tapers that the cuts in order give, each cut after the first against the one before.
TaperList Tapers(const Layer& layer, const std::vector<CutLine>& cuts) {
    TaperList tapers;
    std::vector<LayerCrossing> saved;
    MaskOpenings openings;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        GEN_MASKLINE_ALL(layer.get(), cuts[i], openings);
        if (i > 0)
            CONNECT_TAPERS(layer.get(), static_cast<int>(i + 1), cuts[i - 1], cuts[i], saved,
                           openings.crossings, tapers);
        saved = openings.crossings;
    }
    return tapers;
}

using V = std::vector<double>;

const Shape kTrapezoid{{0, 10, 6, 0}, {0, 0, 10, 10}};

TEST(Tapers, SlantedAndSquareEdgesBetweenTwoCuts) {
    const Layer layer({kTrapezoid});
    auto tapers = Tapers(layer, {AlongX(2, 0, 10), AlongX(4, 0, 10)});
    EXPECT_EQ(tapers.XTAP_FROM, (V{9.2, 0}));
    EXPECT_EQ(tapers.XTAP_TO, (V{8.4, 0}));
    EXPECT_EQ(tapers.ICL_TAP2, (std::vector<int>{2, 2}));
    // The previous point must lie in the range along the cut.
    tapers = Tapers(layer, {AlongX(2, 1, 10), AlongX(4, 1, 10)});
    EXPECT_EQ(tapers.XTAP_FROM, (V{9.2}));
    EXPECT_EQ(tapers.XTAP_TO, (V{8.4}));
}

TEST(Tapers, NoneAtTheFirstCutOnInsertedLayersOrWhereThePreviousCutMissed) {
    const Layer inserted({kTrapezoid}, true);
    EXPECT_EQ(Tapers(inserted, {AlongX(2, 0, 10), AlongX(4, 0, 10)}).NTAPER(), 0);
    // A previous cut beside the polygon.
    const Layer layer({kTrapezoid});
    EXPECT_EQ(Tapers(layer, {AlongX(-1, 0, 10), AlongX(4, 0, 10)}).NTAPER(), 0);
    // The first cut of a layer, whatever the saved list holds.
    MaskOpenings openings;
    GEN_MASKLINE_ALL(layer.get(), AlongX(4, 0, 10), openings);
    TaperList tapers;
    CONNECT_TAPERS(layer.get(), 1, AlongX(2, 0, 10), AlongX(4, 0, 10), openings.crossings,
                   openings.crossings, tapers);
    EXPECT_EQ(tapers.NTAPER(), 0);
}

TEST(Tapers, CrossingsOfOtherPolygonsAreNeverPaired) {
    // Two squares sharing the edge x = 5: at that edge each polygon pairs only its own
    // crossings, so the shared edge gives one taper per polygon.
    const Layer layer({{{0, 5, 5, 0}, {0, 0, 10, 10}}, {{5, 9, 9, 5}, {0, 0, 10, 10}}});
    const auto tapers = Tapers(layer, {AlongX(3, 0, 10), AlongX(6, 0, 10)});
    EXPECT_EQ(tapers.XTAP_FROM, (V{5, 0, 9, 5}));
    EXPECT_EQ(tapers.XTAP_TO, (V{5, 0, 9, 5}));
}

TEST(Tapers, CutsAlongYPairInTheTransposedFrame) {
    // The trapezoid with x and y exchanged (counter-clockwise again), cut along y at x = 2
    // and x = 4.
    const Layer layer({{{10, 10, 0, 0}, {0, 6, 10, 0}}});
    CutLine first, second;
    first.CUTDIR = second.CUTDIR = 2;
    first.PA[0] = first.PB[0] = 2;
    second.PA[0] = second.PB[0] = 4;
    first.PA[1] = second.PA[1] = -5;
    first.PB[1] = second.PB[1] = 15;
    first.D1 = second.D1 = 0;
    first.D2 = second.D2 = 10;
    const auto tapers = Tapers(layer, {first, second});
    EXPECT_EQ(tapers.XTAP_FROM, (V{9.2, 0}));
    EXPECT_EQ(tapers.XTAP_TO, (V{8.4, 0}));
}

TEST(Tapers, MixedCoordinateCutsGiveLayoutX) {
    // Cuts from (-1, y) to (11, y): the along-cut position is x + 1, the taper points keep x.
    auto mixed = [](double y) {
        CutLine cut;
        cut.CUTDIR = 3;
        cut.PA[0] = -1;
        cut.PB[0] = 11;
        cut.PA[1] = cut.PB[1] = y;
        cut.D2 = 12;
        return cut;
    };
    const Layer layer({kTrapezoid});
    const auto tapers = Tapers(layer, {mixed(2), mixed(4)});
    EXPECT_EQ(tapers.XTAP_FROM, (V{9.2, 0}));
    EXPECT_EQ(tapers.XTAP_TO, (V{8.4, 0}));
}

// The tapers of one cut as the Part forms them, every saved crossing offered to every
// outline: what CONNECT_TAPERS must give with its search of the saved crossings.
TaperList TapersWithEverySavedCrossing(const CutLayer& layer, int ICL, const CutLine& previous,
                                       const CutLine& cut, const std::vector<LayerCrossing>& saved,
                                       const std::vector<LayerCrossing>& crossings) {
    TaperList tapers;
    const double scale = TaperCoordinateScale(previous, cut);
    std::vector<FramePoint> all;
    for (const auto& c : saved)
        all.push_back(TAPER_POINT(previous, c.U, c.V));
    std::vector<double> XTP, YTP;
    for (std::size_t first = 0; first < crossings.size();) {
        std::size_t last = first;
        while (last < crossings.size() && crossings[last].IP == crossings[first].IP)
            ++last;
        const std::vector<LayerCrossing> current(crossings.begin() + first,
                                                 crossings.begin() + last);
        first = last;
        const auto& p = layer.polygons[static_cast<std::size_t>(current[0].IP - 1)];
        NEWTAPERPOLY(current, cut, all, p.x, p.y, p.count, XTP, YTP, scale);
        for (const auto& c : current) {
            const FramePoint to = TAPER_POINT(cut, c.U, c.V);
            for (std::size_t k = 0; k < saved.size(); ++k) {
                if (saved[k].IP != c.IP ||
                    CHECK_POLY_PARALLEL(all[k].x, all[k].y, to.x, to.y, XTP.data(), YTP.data(),
                                        static_cast<int>(XTP.size()), scale) != 1)
                    continue;
                if (cut.CUTDIR != 3 && !(previous.D1 <= all[k].x && all[k].x <= previous.D2))
                    continue;
                tapers.XTAP_FROM.push_back(all[k].x);
                tapers.XTAP_TO.push_back(to.x);
                tapers.ICL_TAP2.push_back(ICL);
            }
        }
    }
    return tapers;
}

TEST(Tapers, OnlySavedCrossingsThatCannotTouchAPolygonArePassedOver) {
    // Abutting and overlapping slanted quadrilaterals of all sizes, so that saved crossings
    // of one polygon lie on, near and far from the edges of others.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> where(0, 40), size(0.01, 12), skew(-3, 3);
    std::vector<Shape> shapes;
    for (int i = 0; i < 60; ++i) {
        const double x = where(random), y = where(random), w = size(random), h = size(random);
        const double s = skew(random);
        shapes.push_back({{x, x + w, x + w + s, x + s}, {y, y, y + h, y + h}});
        shapes.push_back({{x + w, x + 2 * w, x + 2 * w + s, x + w + s}, {y, y, y + h, y + h}});
    }
    const Layer layer(shapes);
    auto mixed = [](double t) {
        CutLine cut;
        cut.CUTDIR = 3;
        cut.PA[0] = -5 + t;
        cut.PA[1] = -5;
        cut.PB[0] = 10 + t;
        cut.PB[1] = 50;
        cut.D2 = std::hypot(15.0, 55.0);
        return cut;
    };
    int compared = 0;
    for (int direction : {1, 3}) {
        std::vector<LayerCrossing> saved;
        MaskOpenings openings;
        CutLine previous;
        for (int i = 1; i <= 80; ++i) {
            const CutLine cut = direction == 1 ? AlongX(i * 0.5, 0, 50) : mixed(i * 0.5);
            GEN_MASKLINE_ALL(layer.get(), cut, openings);
            TaperList tapers;
            CONNECT_TAPERS(layer.get(), i, previous, cut, saved, openings.crossings, tapers);
            if (i > 1) {
                const TaperList expected = TapersWithEverySavedCrossing(
                    layer.get(), i, previous, cut, saved, openings.crossings);
                EXPECT_EQ(tapers.XTAP_FROM, expected.XTAP_FROM) << direction << " " << i;
                EXPECT_EQ(tapers.XTAP_TO, expected.XTAP_TO) << direction << " " << i;
                compared += expected.NTAPER();
            }
            saved = openings.crossings;
            previous = cut;
        }
    }
    EXPECT_GT(compared, 100);
}

// A polygon of `points` vertices at random radii around (x, y), in angle order.
Shape Star(std::mt19937& random, double x, double y, int points) {
    std::uniform_real_distribution<double> angle(0, 2 * std::acos(-1.0)), radius(1, 12);
    std::vector<double> angles(static_cast<std::size_t>(points));
    for (double& a : angles)
        a = angle(random);
    std::sort(angles.begin(), angles.end());
    Shape star;
    for (double a : angles) {
        const double r = radius(random);
        star.x.push_back(x + r * std::cos(a));
        star.y.push_back(y + r * std::sin(a));
    }
    return star;
}

// The cut at plane z of direction 1 (along x), 2 (along y) or 3 (a slanted line).
CutLine CutAt(int direction, double z) {
    CutLine cut;
    cut.CUTDIR = direction;
    if (direction == 1) {
        cut = AlongX(z, -20, 80);
    } else if (direction == 2) {
        cut.PA[0] = cut.PB[0] = z;
        cut.PA[1] = -30;
        cut.PB[1] = 90;
        cut.D1 = -20;
        cut.D2 = 80;
    } else {
        cut.PA[0] = -30;
        cut.PA[1] = z - 10;
        cut.PB[0] = 90;
        cut.PB[1] = z + 15;
        cut.D2 = std::hypot(120.0, 25.0);
    }
    return cut;
}

TEST(Tapers, IndexedSearchGivesTheFullSearchsPairsInItsOrder) {
    std::mt19937 random(11);
    std::vector<Shape> stars;
    std::uniform_real_distribution<double> where(0, 50);
    for (int i = 0; i < 12; ++i)
        stars.push_back(Star(random, where(random), where(random), 5 + i * 4));
    struct Case {
        const char* name;
        std::vector<Shape> shapes;
        double first, step; // planes
    };
    const Case cases[] = {
        {"comb", {Comb(20)}, -0.5, 0.37},
        // Planes near the spine, where long edges take in crossings far from them, and
        // planes so close that far crossings pair across the comb.
        {"comb near its spine", {Comb(20)}, 0.9, 0.11},
        {"comb with close planes", {Comb(20)}, 4, 0.0002},
        {"spiral", {Spiral(4)}, -17, 0.7},
        {"random polygons", stars, -5, 1.3},
    };
    int compared = 0;
    for (const Case& c : cases) {
        const Layer layer(c.shapes);
        for (int direction : {1, 2, 3}) {
            std::vector<LayerCrossing> saved;
            MaskOpenings openings;
            TaperList indexed, full;
            CutLine previous;
            for (int i = 1; i <= 40; ++i) {
                const CutLine cut = CutAt(direction, c.first + c.step * i);
                GEN_MASKLINE_ALL(layer.get(), cut, openings);
                CONNECT_TAPERS(layer.get(), i, previous, cut, saved, openings.crossings, indexed);
                CONNECT_TAPERS(layer.get(), i, previous, cut, saved, openings.crossings, full,
                               TaperSearch::Full);
                saved = openings.crossings;
                previous = cut;
            }
            EXPECT_EQ(indexed.XTAP_FROM, full.XTAP_FROM) << c.name << " " << direction;
            EXPECT_EQ(indexed.XTAP_TO, full.XTAP_TO) << c.name << " " << direction;
            EXPECT_EQ(indexed.ICL_TAP2, full.ICL_TAP2) << c.name << " " << direction;
            compared += full.NTAPER();
        }
    }
    EXPECT_GT(compared, 1000);
}

// Coordinates near 1e-6 and near 1e6, planes 1e-3 of a finger's width apart: every
// taper runs up one finger edge, one per edge and pair of neighbouring planes.
TEST(Tapers, TinyAndFarCoordinatesJoinOnlyCrossingsOfOneEdge) {
    for (const auto [scale, offset] : {std::pair{1e-6, 0.0}, std::pair{1.0, 1e6}}) {
        Shape comb = Comb(50);
        for (double& v : comb.x)
            v = v * scale + offset;
        for (double& v : comb.y)
            v = v * scale + offset;
        const Layer layer({comb});
        std::vector<CutLine> cuts;
        for (int i = 0; i < 20; ++i)
            cuts.push_back(
                AlongX((5 + 1e-3 * i) * scale + offset, offset - scale, offset + 100 * scale));
        const TaperList tapers = Tapers(layer, cuts);
        EXPECT_EQ(tapers.NTAPER(), 19 * 100) << scale;
        EXPECT_EQ(tapers.XTAP_FROM, tapers.XTAP_TO) << scale;
    }
}

TEST(TaperOutline, CrossingsOfBothCutsInBoundaryOrder) {
    const double x[] = {0, 10, 10, 0}, y[] = {0, 0, 10, 10};
    const CutLine cut = AlongX(0, 0, 10); // direction 1: a crossing is its own point
    std::vector<double> XTP, YTP;
    const std::vector<LayerCrossing> current{{7, 0, 1}, {7, 10, 1}};
    NEWTAPERPOLY(current, cut, std::vector<FramePoint>{{3, 0}, {3, 10}}, x, y, 4, XTP, YTP);
    EXPECT_EQ(XTP, (V{3, 7, 7, 3}));
    EXPECT_EQ(YTP, (V{0, 0, 10, 10}));

    // A crossing at a vertex marks it; one on the closing edge follows the last vertex.
    NEWTAPERPOLY(std::vector<LayerCrossing>{{10, 0, 1}, {0, 4, 1}}, cut,
                 std::vector<FramePoint>{{10, 1e-12}, {0, 6}}, x, y, 4, XTP, YTP);
    EXPECT_EQ(XTP, (V{10, 0, 0}));
    EXPECT_EQ(YTP, (V{0, 6, 4}));

    // A vertex crossing after a crossing inside the same edge still marks the vertex.
    NEWTAPERPOLY(current, cut, std::vector<FramePoint>{{3, 0}, {0, 0}}, x, y, 4, XTP, YTP);
    EXPECT_EQ(XTP, (V{0, 3, 7, 7}));

    // A point off the middle of a long edge does not lie on it, however long the edge.
    const double wx[] = {0, 2000, 2000, 0}, wy[] = {0, 0, 11, 11};
    NEWTAPERPOLY(std::vector<LayerCrossing>{{0, 1.04, 1}, {2000, 1.04, 1}}, cut,
                 std::vector<FramePoint>{{1000, 1}, {0, 0.91}}, wx, wy, 4, XTP, YTP);
    EXPECT_EQ(XTP, (V{2000, 0, 0}));
    EXPECT_EQ(YTP, (V{1.04, 1.04, 0.91}));

    // No current crossing, or all at one point: nothing touches.
    NEWTAPERPOLY({}, cut, std::vector<FramePoint>{{3, 0}}, x, y, 4, XTP, YTP);
    EXPECT_TRUE(XTP.empty());
    NEWTAPERPOLY(std::vector<LayerCrossing>{{7, 0, 1}, {7, 0, 1}}, cut,
                 std::vector<FramePoint>{{3, 0}}, x, y, 4, XTP, YTP);
    EXPECT_TRUE(XTP.empty());
}

TEST(TaperOutline, SegmentsAlongAnEdge) {
    const double x[] = {3, 7, 7, 3}, y[] = {0, 0, 10, 10};
    EXPECT_EQ(CHECK_POLY_PARALLEL(3, 0, 7, 0, x, y, 4), 1);
    EXPECT_EQ(CHECK_POLY_PARALLEL(7, 0, 7, 10, x, y, 4), 1);
    // End to end on the same line counts; crossing an edge does not.
    EXPECT_EQ(CHECK_POLY_PARALLEL(7, 10, 7, 12, x, y, 4), 1);
    EXPECT_EQ(CHECK_POLY_PARALLEL(3, 0, 7, 10, x, y, 4), 0);
    EXPECT_EQ(CHECK_POLY_PARALLEL(0, 5, 10, 5, x, y, 4), 0);
    EXPECT_EQ(CHECK_POLY_PARALLEL(3, 0, 7, 0, x, y, 0), 0);
    // A long segment from an edge's end that only nearly runs along it.
    EXPECT_EQ(CHECK_POLY_PARALLEL(7, 10, 20007, 10.001, x, y, 4), 0);
    EXPECT_EQ(NEXT_POLY_POINT(4, 4), 1);
    EXPECT_EQ(NEXT_POLY_POINT(2, 4), 3);
    EXPECT_EQ(PREV_POLY_POINT(1, 4), 4);
    EXPECT_EQ(PREV_POLY_POINT(3, 4), 2);
}

} // namespace
} // namespace oltrane

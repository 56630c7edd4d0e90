/*
 * Turns polygon text into a GDSII stream with BuildGdsStream and reads it back with the separate
 * gdstest reader, so that a mistake in the writer is not repeated in the check. The text is in
 * micrometres and the stream in nanometres, so one square micrometre becomes 1000000 units of
 * area, and TwiceArea doubles that. A hole is joined to its outline by a link walked there and
 * back, which adds no area. The tests therefore compare areas and probe single points instead of
 * fixing each vertex. Smaller helpers such as LinkHoles, RingInside and IntersectSegments are also
 * called directly.
 */
#include "app/geometry/gds_records.h"
#include "app/geometry/gds_writer.h"
#include "app/geometry/hole_linking.h"
#include "app/geometry/layer_map.h"
#include "gds_record_reader.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

using gdsii::GdsOmission;
using gdsii::GdsOmissionCause;
using gdstest::Boundary;
using gdstest::ReadBoundaries;
using Points = std::vector<std::pair<long long, long long>>;

namespace {

// The loop variable is unsigned because a plain char of 0x80 or more may be negative, and the
// shifted value would then index before the digits.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string Real8(double value) {
    std::string out;
    gdsii::WriteGdsReal8(out, value);
    return Hex(out);
}

// The reader throws on broken framing or an open outline, so each call also checks that the stream
// is well formed.
std::vector<Boundary> Boundaries(const std::string& text,
                                 std::vector<GdsOmission>* omissions = nullptr) {
    return ReadBoundaries(gdsii::BuildGdsStream(text, omissions));
}

} // namespace

TEST(GdsWriter, EmptyLayoutIsTheMinimalLibrary) {
    // Each record starts with two bytes for its whole length and two for its type. 001C is 28
    // bytes: 4 of header and 24 zero bytes, which are the 48 zero digits. The lengths 6, 28, 8,
    // 20, 28, 10, 4 and 4 add up to the 108 bytes checked below. The zero bytes stand where GDSII
    // keeps times, so equal input gives equal streams.
    const std::string expected = "000600020001"
                                 "001C0102" +
                                 std::string(48, '0') +
                                 "00080206"
                                 "61626364"
                                 "00140305"
                                 "3E4189374BC6A7F0"
                                 "3944B82FA09B5A54"
                                 "001C0502" +
                                 std::string(48, '0') +
                                 "000A0606"
                                 "63656C6C3100"
                                 "00040700"
                                 "00040400";
    std::string stream = gdsii::BuildGdsStream("");
    EXPECT_EQ(stream.size(), 108u);
    EXPECT_EQ(Hex(stream), expected);
    // Lines that belong to no polygon header are passed over and still give the empty library.
    EXPECT_EQ(Hex(gdsii::BuildGdsStream("no header here\n1 2\n")), expected);
}

TEST(GdsWriter, RealsAndRecords) {
    EXPECT_EQ(Real8(0.001), "3E4189374BC6A7F0");
    EXPECT_EQ(Real8(1e-9), "3944B82FA09B5A54");
    EXPECT_EQ(Real8(1.0), "4110000000000000");
    // The first byte holds the sign and a power of 16 offset by 64, the rest a fraction. C1 is the
    // sign bit plus 41, so the power is 1; 28 is 40/256 = 0.15625, and 0.15625 * 16 = 2.5.
    EXPECT_EQ(Real8(-2.5), "C128000000000000");
    // A value this small is written as plain zero, although the format could still hold it.
    EXPECT_EQ(Real8(1e-19), "0000000000000000");
    std::string out;
    // With its 4 header bytes this record would take 65536 bytes, one more than the 16-bit length
    // can tell. Odd data is refused as well, and a refused record must leave nothing in the
    // output, or the reader would lose its place.
    EXPECT_FALSE(gdsii::WriteGdsRecord(out, gdsii::XY, std::string(65532, 'x')));
    EXPECT_FALSE(gdsii::WriteGdsRecord(out, gdsii::XY, "odd"));
    EXPECT_TRUE(out.empty());
    // Three letters get one zero byte, because record lengths must be even.
    gdsii::WriteGdsText(out, "abc");
    EXPECT_EQ(Hex(out), "61626300");
}

TEST(GdsWriter, RectangleCounterClockwiseRoundedToNanometres) {
    auto ccw = Boundaries("polygon, 4, 3 #-1 #0 #0\n0    0\n1    0\n1    1\n0    1\n\n");
    ASSERT_EQ(ccw.size(), 1u);
    EXPECT_EQ(ccw[0].layer, 3);
    EXPECT_EQ(ccw[0].datatype, 0);
    EXPECT_EQ(ccw[0].points, (Points{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}}));
    // A clockwise ring is written backwards, so it starts at its last vertex, (1, 0), and runs
    // counterclockwise.
    auto cw = Boundaries("polygon, 4, 3\n0 0\n0 1\n1 1\n1 0\n\n");
    EXPECT_EQ(cw.at(0).points, (Points{{1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}, {1000, 0}}));
    // 1.0004 micrometres are 1000.4 nm and round to 1000.
    auto rounded = Boundaries("polygon, 4, 1\n0.7 -0.7\n1.0004 -0.7\n1.0004 0.3\n0.7 0.3\n\n");
    EXPECT_EQ(rounded.at(0).points.at(0), (std::pair<long long, long long>{700, -700}));
    EXPECT_EQ(rounded.at(0).points.at(2), (std::pair<long long, long long>{1000, 300}));
}

TEST(GdsWriter, HoleIsLinkedIntoItsOuterPolygon) {
    const std::string text = "polygon, 4, 1 #-1 #0 #0\n0 0\n10 0\n10 10\n0 10\n\n"
                             "polygon, 4, 1 #-1 #0 #0 #1 -hole\n4 4\n6 4\n6 6\n4 6\n\n";
    auto boundaries = Boundaries(text);
    ASSERT_EQ(boundaries.size(), 1u);
    // The path leaves the left edge at (0, 6000), goes to the hole's corner (4000, 6000), runs
    // clockwise round the hole and returns the same way. That makes 4 outline corners, the closing
    // point, the edge point twice, and 5 points for the hole: 12 in all.
    EXPECT_EQ(boundaries[0].points, (Points{{0, 0},
                                            {10000, 0},
                                            {10000, 10000},
                                            {0, 10000},
                                            {0, 6000},
                                            {4000, 6000},
                                            {6000, 6000},
                                            {6000, 4000},
                                            {4000, 4000},
                                            {4000, 6000},
                                            {0, 6000},
                                            {0, 0}}));
    // The hole runs against the outline, so its 4 square micrometres are taken off the 100.
    EXPECT_EQ(gdstest::TwiceArea(boundaries[0]), 2 * (100000000LL - 4000000LL));
    EXPECT_FALSE(gdstest::Inside(boundaries[0], 5000, 5000));
    EXPECT_TRUE(gdstest::Inside(boundaries[0], 2000, 2000));

    std::vector<gdsii::Ring> rings = {{{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                                      {{4, 4}, {6, 4}, {6, 6}, {4, 6}}};
    std::vector<std::size_t> unlinked;
    auto links = gdsii::LinkHoles(rings, 0, unlinked);
    // The number worked out from the links must agree with the points that are really written.
    EXPECT_EQ(gdsii::CountBoundaryPoints(rings, 0, links), 12u);
    EXPECT_EQ(gdsii::WriteBoundaryPoints(rings, 0, links).size(), 12u);
}

TEST(GdsWriter, HoleTouchingItsOuterPolygonIsLinkedLikeAnyOther) {
    // A 10 x 10 square with one hole that touches its outline in a different way each time.
    struct Case {
        const char* name;
        std::string hole;
        long long holeArea;                                // square micrometres
        std::pair<long long, long long> inHole, inOutline; // nanometres
    };
    const std::vector<Case> cases = {
        {"first vertex on the left edge", "0 5\n4 3\n4 7\n", 8, {3000, 5000}, {9000, 9000}},
        {"first vertex on the top edge", "5 10\n3 6\n7 6\n", 8, {5000, 7000}, {9000, 1000}},
        {"first vertex on a corner", "0 0\n3 1\n1 3\n", 4, {1300, 1300}, {9000, 9000}},
        {"all vertices but one on the left edge",
         "0 2\n0 8\n5 5\n",
         15,
         {2000, 5000},
         {9000, 9000}},
        {"a notch in the bottom edge, stored clockwise",
         "2 0\n2 3\n6 3\n6 0\n",
         12,
         {4000, 1500},
         {9000, 9000}},
        {"every vertex on the outline", "0 0\n10 0\n10 10\n", 50, {8000, 2000}, {1000, 9000}},
    };
    for (const Case& c : cases) {
        // Each vertex line of the hole text ends in a line feed, so counting those gives the
        // vertex number for the header.
        const long long count = std::count(c.hole.begin(), c.hole.end(), '\n');
        const std::string text = "polygon, 4, 1\n0 0\n10 0\n10 10\n0 10\n\n"
                                 "polygon, " +
                                 std::to_string(count) + ", 1 #-1 #0 #0 #1 -hole\n" + c.hole + "\n";
        std::vector<GdsOmission> omissions;
        auto boundaries = Boundaries(text, &omissions);
        EXPECT_TRUE(omissions.empty()) << c.name;
        ASSERT_EQ(boundaries.size(), 1u) << c.name;
        // The sign counts here: a boundary written clockwise would give a negative area and fail.
        // The first case expects 2 * (100 - 8) * 1000000 = 184000000.
        EXPECT_EQ(gdstest::TwiceArea(boundaries[0]), 2 * (100 - c.holeArea) * 1000000LL) << c.name;
        // Area alone cannot tell which part was cut away. In the last case the hole is half of the
        // square, so both halves measure 50 and only the two probe points tell them apart.
        EXPECT_FALSE(gdstest::Inside(boundaries[0], c.inHole.first, c.inHole.second)) << c.name;
        EXPECT_TRUE(gdstest::Inside(boundaries[0], c.inOutline.first, c.inOutline.second))
            << c.name;
    }

    // A ring touching the outline decides by a vertex off it; an island in a hole does not
    // take the hole, though the hole's area holds it.
    gdsii::Ring square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The vertex (0, 5) lies on the edge and decides nothing; (4, 3) is off it and inside. In the
    // next line (-4, 3) makes the answer false.
    EXPECT_TRUE(gdsii::RingInside({{0, 5}, {4, 3}, {4, 7}}, square));
    EXPECT_FALSE(gdsii::RingInside({{0, 5}, {-4, 3}, {-4, 7}}, square));
    EXPECT_FALSE(gdsii::RingInside({{10, 0}, {20, 0}, {20, 10}, {10, 10}}, square));
    // When each vertex is on the outline, none can decide, and the ring counts as inside.
    EXPECT_TRUE(gdsii::RingInside(square, square));
    EXPECT_FALSE(gdsii::RingInside({{2, 2}, {8, 2}, {8, 8}, {2, 8}}, {{4, 4}, {6, 4}, {6, 6}}));
    auto nested = Boundaries("polygon, 4, 3\n0 0\n10 0\n10 10\n0 10\n\n"
                             "polygon, 4, 3 #-1 #0 #0 #1 -hole\n0 2\n8 2\n8 8\n0 8\n\n"
                             "polygon, 4, 3\n0 4\n6 4\n6 6\n0 6\n\n");
    ASSERT_EQ(nested.size(), 2u);
    // The hole measures 8 * 6 = 48 and is taken from the square, not from the 6 * 2 island within
    // it, which keeps its full 12.
    EXPECT_EQ(gdstest::TwiceArea(nested[0]), 2 * (100 - 48) * 1000000LL);
    EXPECT_EQ(gdstest::TwiceArea(nested[1]), 2 * 12 * 1000000LL);
}

TEST(GdsWriter, NestedOuterPolygonsAndHoleChains) {
    // A ring of layer 2 with an island in its hole; a name containing "hole" marks nothing.
    const std::string text = "polygon, 4, 2, holey #-1 #0 #0\n0 0\n20 0\n20 20\n0 20\n\n"
                             "polygon, 4, 2, holey #-1 #0 #0 #1 -hole\n5 5\n15 5\n15 15\n5 15\n\n"
                             "polygon, 4, 2, holey #-1 #0 #0\n8 8\n12 8\n12 12\n8 12\n\n"
                             "polygon, 4, 5 #-1 #0 #0\n0 0\n30 0\n30 10\n0 10\n\n"
                             "polygon, 4, 5 #-1 #0 #0 #1 -hole\n2 2\n4 2\n4 4\n2 4\n\n"
                             "polygon, 4, 5 #-1 #0 #0 #2 -hole\n5 2\n7 2\n7 4\n5 4\n\n";
    auto boundaries = Boundaries(text);
    ASSERT_EQ(boundaries.size(), 3u);
    EXPECT_EQ(boundaries[0].layer, 2);
    // Holes are matched within their own layer: the openings of layer 5 also lie over this polygon
    // but take nothing from it.
    EXPECT_EQ(gdstest::TwiceArea(boundaries[0]), 2 * (400 - 100) * 1000000LL);
    EXPECT_EQ(boundaries[1].points.size(), 5u); // the island
    EXPECT_EQ(boundaries[2].layer, 5);
    EXPECT_EQ(gdstest::TwiceArea(boundaries[2]), 2 * (300 - 8) * 1000000LL);
    // These are the centres of the two openings of layer 5, at x = 3 and x = 6.
    for (double x : {3000.0, 6000.0})
        EXPECT_FALSE(gdstest::Inside(boundaries[2], x, 3000));
    EXPECT_TRUE(gdstest::Inside(boundaries[2], 20000, 5000));

    // Rings inside rings: each hole goes to the innermost outer polygon around it.
    auto square = [](int layer, double lo, double hi, const char* mark) {
        std::string l = std::to_string(lo), h = std::to_string(hi);
        return "polygon, 4, " + std::to_string(layer) + " #-1 #0 #0" + mark + "\n" + l + " " + l +
               "\n" + h + " " + l + "\n" + h + " " + h + "\n" + l + " " + h + "\n\n";
    };
    // The innermost hole comes first in the text, ahead of both outer polygons, so a hole need not
    // follow the polygon it belongs to.
    auto nested = Boundaries(square(1, 30, 70, " #0 -hole") + square(1, 0, 100, "") +
                             square(1, 10, 90, " #2 -hole") + square(1, 20, 80, ""));
    ASSERT_EQ(nested.size(), 2u);
    // The hole from 10 to 90 leaves 100 * 100 - 80 * 80, and the one from 30 to 70 leaves 60 * 60
    // - 40 * 40.
    EXPECT_EQ(gdstest::TwiceArea(nested[0]), 2 * (10000 - 6400) * 1000000LL);
    EXPECT_EQ(gdstest::TwiceArea(nested[1]), 2 * (3600 - 1600) * 1000000LL);

    // The second hole is nearer the first hole than the outer polygon: it links to the hole.
    std::vector<gdsii::Ring> rings = {{{0, 0}, {30, 0}, {30, 10}, {0, 10}},
                                      {{2, 2}, {4, 2}, {4, 4}, {2, 4}},
                                      {{5, 2}, {7, 2}, {7, 4}, {5, 4}}};
    std::vector<std::size_t> unlinked;
    auto links = gdsii::LinkHoles(rings, 0, unlinked);
    // There is one link for each hole, and parent and child are indices into rings. Hole 2 is 1
    // away from hole 1, from x = 4 to x = 5, but 2 away from the bottom edge.
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[1].parent, 1u);
    EXPECT_EQ(links[1].child, 2u);
}

TEST(GdsWriter, ManyHolesBecomeOneOutlineWithEveryHoleOpen) {
    // A plate with a 12 x 12 array of square openings, stored clockwise, on 1 nm steps.
    CLayerMap map;
    CLayoutLayer& layer = map.layers[6];
    layer.layerNumber = 6;
    CPolyline plate;
    // The plate runs clockwise and the openings below counterclockwise, so the writer has to turn
    // both kinds of ring.
    for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, 50.0}, {50.0, 50.0}, {50.0, 0.0}})
        plate.emplace_back(x, y);
    layer.AddPolygon(plate);
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) {
            CPolyline hole;
            double x = 2 + 4 * i, y = 2 + 4 * j;
            for (auto [dx, dy] : {std::pair{0.0, 0.0}, {1.5, 0.0}, {1.5, 1.5}, {0.0, 1.5}})
                hole.emplace_back(x + dx, y + dy);
            hole.isHole = 1;
            layer.AddPolygon(hole);
        }
    std::vector<GdsOmission> omissions;
    auto boundaries = Boundaries(map.FormatGdsText(), &omissions);
    EXPECT_TRUE(omissions.empty());
    ASSERT_EQ(boundaries.size(), 1u);
    // In nanometres the plate is 50000 * 50000 and each of the 144 openings 1500 * 1500.
    EXPECT_EQ(gdstest::TwiceArea(boundaries[0]), 2 * (2500000000LL - 144 * 2250000LL));
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) {
            // The first opening spans 2000 to 3500, so 2750 is its centre, and 3900 lies in the
            // solid part before the next opening at 6000.
            EXPECT_FALSE(gdstest::Inside(boundaries[0], 2750 + 4000 * i, 2750 + 4000 * j));
            EXPECT_TRUE(gdstest::Inside(boundaries[0], 3900 + 4000 * i, 3900 + 4000 * j));
        }
}

TEST(GdsWriter, LongChainOfHolesIsWalkedWhole) {
    // 400 openings in a row: each links to its neighbour, a tree 400 levels deep.
    CLayerMap map;
    CLayoutLayer& layer = map.layers[2];
    layer.layerNumber = 2;
    CPolyline strip;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {801.0, 0.0}, {801.0, 3.0}, {0.0, 3.0}})
        strip.emplace_back(x, y);
    layer.AddPolygon(strip);
    for (int i = 0; i < 400; ++i) {
        CPolyline hole;
        for (auto [dx, dy] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}})
            hole.emplace_back(1 + 2 * i + dx, 1 + dy);
        hole.isHole = 1;
        layer.AddPolygon(hole);
    }
    std::vector<GdsOmission> omissions;
    auto boundaries = Boundaries(map.FormatGdsText(), &omissions);
    EXPECT_TRUE(omissions.empty());
    long long twiceArea = 0;
    for (const Boundary& b : boundaries)
        twiceArea += gdstest::TwiceArea(b);
    // The strip is 801 * 3 = 2403 and each opening takes 1. A hole lost on the way down the tree
    // would leave its area in the sum. The number of boundaries is left open, as the outline may
    // be split.
    EXPECT_EQ(twiceArea, 2 * (2403 - 400) * 1000000LL);
    EXPECT_GE(boundaries.size(), 1u);
}

TEST(GdsWriter, HugePolygonIsSplitIntoValidBoundaries) {
    CLayerMap map;
    CPolyline circle;
    circle.MakeCircle(0, 0, 100, 20000);
    map.layers[4].layerNumber = 4;
    map.layers[4].AddPolygon(circle);
    CPolyline hole;
    hole.MakeCircle(0, 0, 50, 100);
    hole.isHole = 1;
    map.layers[4].AddPolygon(hole);
    std::vector<GdsOmission> omissions;
    auto boundaries = Boundaries(map.FormatGdsText(), &omissions);
    EXPECT_TRUE(omissions.empty());
    ASSERT_GE(boundaries.size(), 2u);
    long long twiceArea = 0;
    for (const Boundary& b : boundaries) {
        // A point takes 8 bytes, so 8191 points and the header make 65532 bytes; one more point
        // would overflow the 16-bit record length.
        EXPECT_LE(b.points.size(), 8191u);
        EXPECT_EQ(b.layer, 4);
        // Pieces are counted by size whichever way they run. Overlapping pieces would make the sum
        // too large, and gaps too small.
        twiceArea += std::llabs(gdstest::TwiceArea(b));
    }
    // The radii are 100000 and 50000 nm, so their squares are 1e10 and 0.25e10. Polygons only come
    // near to circles, hence the comparison to one part in a thousand.
    double expected = 3.141592653589793 * (1e10 - 0.25e10) * 2;
    EXPECT_NEAR(double(twiceArea) / expected, 1.0, 1e-3);

    // 8190 vertices and the closing point still fit one boundary.
    CLayerMap fits;
    CPolyline polygon;
    // The vertices swing from side to side while y rises, so no two are equal and no three
    // neighbours are in line, which leaves nothing to merge.
    for (int i = 0; i < 8190; ++i)
        polygon.emplace_back(i % 2 ? i : -i, i);
    fits.layers[1].AddPolygon(polygon);
    auto whole = Boundaries(fits.FormatGdsText());
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].points.size(), 8191u);
}

TEST(GdsWriter, BadPolygonsAreReportedAndTheStreamStaysValid) {
    const std::string text = "polygon, 4, 1\n0 0\n1e10 0\n1e10 1\n0 1\n\n"
                             "polygon, 4, 70000\n0 0\n1 0\n1 1\n0 1\n\n"
                             "polygon, 4, 2\n0 0\n1 0\n1 1\n0 1\n\n"
                             "polygon, 3, 2 #-1 #0 #0 #1 -hole\n0.5 0.5\n0.5 0.5\n0.5 0.5\n\n"
                             "polygon, 4, 2 #-1 #0 #0 #2 -hole\n5 5\n6 5\n6 6\n5 6\n\n"
                             "polygon, 2, 2\n0 0\n1 1\n\n";
    std::vector<GdsOmission> omissions;
    auto boundaries = Boundaries(text, &omissions);
    // Only the sound square of layer 2 is left: a bad polygon or hole is dropped alone and does
    // not take its layer or the stream with it.
    ASSERT_EQ(boundaries.size(), 1u);
    EXPECT_EQ(boundaries[0].layer, 2);
    // Counted by layer, then cause.
    EXPECT_EQ(omissions, (std::vector<GdsOmission>{
                             {1, GdsOmissionCause::CoordinatesOutOfRange, 1},
                             {2, GdsOmissionCause::TooFewPoints, 1},
                             {2, GdsOmissionCause::HoleInNoPolygon, 1},
                             {2, GdsOmissionCause::HoleWithoutEdge, 1},
                             {70000, GdsOmissionCause::LayerOutOfRange, 1},
                         }));
}

TEST(GdsWriter, StreamsTheProjectsPolygonText) {
    CLayerMap map;
    // This header has no commas; the map reads it and FormatGdsText writes the text that the
    // stream is built from.
    map.ReadGdsTextFrom("polygon 4 7 masklayer7\n0 0\n2.5 0\n2.5 1.25\n0 1.25\n\n");
    std::vector<GdsOmission> omissions;
    auto boundaries = ReadBoundaries(gdsii::BuildGdsStream(map.FormatGdsText(), &omissions));
    EXPECT_TRUE(omissions.empty());
    ASSERT_EQ(boundaries.size(), 1u);
    EXPECT_EQ(boundaries[0].layer, 7);
    EXPECT_EQ(boundaries[0].points.at(2), (std::pair<long long, long long>{2500, 1250}));
    // Without a polygon text: the empty library.
    EXPECT_EQ(gdsii::BuildGdsStream("").size(), 108u);
}

TEST(HoleGeometry, SegmentsOrientationAndCrossingTest) {
    gdsii::Point a, b;
    // The result is the number of points found. Overlapping segments on one line give 2, the ends
    // of the common part: y from 2 to 5 and y from 1 to 3 share 2 to 3. Swapping the segments must
    // not change that.
    EXPECT_EQ(gdsii::IntersectSegments(1, 2, 1, 5, 1, 1, 1, 3, a, b, false), 2);
    EXPECT_EQ(a.y, 2);
    EXPECT_EQ(b.y, 3);
    EXPECT_EQ(gdsii::IntersectSegments(1, 1, 1, 3, 1, 2, 1, 5, a, b, false), 2);
    EXPECT_EQ(a.y, 2);
    EXPECT_EQ(b.y, 3);
    EXPECT_EQ(gdsii::IntersectSegments(0, 0, 1, 1, 0, 1, 1, 0, a, b, false), 1);
    EXPECT_DOUBLE_EQ(a.x, 0.5);
    EXPECT_DOUBLE_EQ(a.y, 0.5);
    EXPECT_EQ(gdsii::IntersectSegments(0, 0, 1, 1, 1, 1, 2, 0, a, b, false), 1);
    // Parallel segments side by side have no common point.
    EXPECT_EQ(gdsii::IntersectSegments(0, 0, 1, 1, 0, 1, 1, 2, a, b, false), 0);
    EXPECT_EQ(gdsii::IntersectSegments(0, 0, 2, 0, 1, -1, 1, 1, a, b, false), 1);
    EXPECT_DOUBLE_EQ(a.x, 1);

    gdsii::Ring square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Counterclockwise is -1 here, the opposite sign to TwiceArea, which is positive for such a
    // ring.
    EXPECT_EQ(gdsii::PolygonOrientation(square), -1);
    EXPECT_EQ(gdsii::PolygonOrientation({{0, 1}, {1, 1}, {1, 0}, {0, 0}}), 1);
    // The bottom edge counts as outside and the top edge as inside, so two squares stacked on a
    // common edge do not both claim a point on it.
    EXPECT_FALSE(gdsii::PointInPolygonCrossing(square, 0.5, 0));
    EXPECT_TRUE(gdsii::PointInPolygonCrossing(square, 0.5, 1));
    EXPECT_TRUE(gdsii::PointInPolygonCrossing(square, 0.5, 0.5));
    // Two vertices enclose nothing, even for a point on the line between them.
    EXPECT_FALSE(gdsii::PointInPolygonCrossing({{0, 0}, {1, 1}}, 0.5, 0.5));
}

// Polygon text whose headers promise more than the text holds: every reader (the layer
// map, and the GDSII export that reads the saved text back) makes no more vertices than
// the blocks carry, and a circle comment rebuilds its circle only from a matching block.
#include "app/geometry/gds_writer.h"
#include "app/geometry/layer_map.h"
#include "gds_record_reader.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

namespace {

// The block of the report: a circle of 2^20 vertices asked for by 52 bytes.
const std::string CIRCLE_BOMB = "polygon, 1048576, 1, #The Cricle Parameter 5, 0, 0\n\n";

std::size_t VertexCount(const CLayerMap& map) {
    std::size_t count = 0;
    for (const auto& [number, layer] : map.layers)
        for (const CPolyline& polygon : layer.polygons)
            count += polygon.size();
    return count;
}

std::size_t ExportedPointCount(const std::string& stream) {
    std::size_t count = 0;
    for (const gdstest::Boundary& boundary : gdstest::ReadBoundaries(stream))
        count += boundary.points.size();
    return count;
}

} // namespace

TEST(HostilePolygonText, HeadersNeverMakeMoreVerticesThanTheBlockHolds) {
    struct Case {
        std::string text;
        std::size_t vertices;
        int isCircle;
    };
    const Case cases[] = {
        // Huge counts with no vertex line.
        {CIRCLE_BOMB, 0, 0},
        {"polygon, 2147483647, 1 #-1 #0 #0\n\n", 0, 0},
        {"polygon, 36, 1, #The Cricle Parameter 2, 1, 1 #-1 #0 #0\n\n", 0, 0},
        // Counts larger or smaller than the vertex lines present: the lines as they stand.
        {"polygon, 1048576, 1, #The Cricle Parameter 5, 0, 0\n0 0\n4 0\n0 4\n\n", 3, 0},
        {"polygon, 36, 1, poly, #The Cricle Parameter 2, 1, 1 #-1 #0 #0\n0 0\n4 0\n0 4\n\n", 3, 0},
        {"polygon, 3, 1, #The Cricle Parameter 2, 1, 1\n0 0\n4 0\n4 4\n0 4\n\n", 4, 0},
        {"polygon 2147483647 1 masklayer1\n0 0\n4 0\n4 4\n\n", 3, 0},
        // A count that matches its lines: the comment rebuilds the circle of that count.
        {"polygon, 4, 1, #The Cricle Parameter 2, 1, 1 #-1 #0 #0\n0 0\n4 0\n4 4\n0 4\n\n", 4, 1},
    };
    for (const Case& c : cases) {
        for (const std::string& text : {c.text, testsupport::WithCrLf(c.text)}) {
            CLayerMap map;
            map.ReadGdsTextFrom(text);
            const CPolyline& polygon = map.layers.at(1).polygons.at(0);
            EXPECT_EQ(polygon.size(), c.vertices) << text;
            EXPECT_EQ(polygon.isCircle, c.isCircle) << text;
            // The export reads the same blocks: one closed outline per polygon of 3 or more.
            EXPECT_EQ(ExportedPointCount(gdsii::BuildGdsStream(text)),
                      c.vertices >= 3 ? c.vertices + 1 : 0)
                << text;
        }
    }
    // The rebuilt circle lies on the comment's circle: radius 2 around (1, 1).
    CLayerMap rebuilt;
    rebuilt.ReadGdsTextFrom(cases[7].text);
    EXPECT_DOUBLE_EQ(rebuilt.layers.at(1).polygons.at(0)[0].x, 3);
    EXPECT_DOUBLE_EQ(rebuilt.layers.at(1).polygons.at(0)[0].y, 1);
}

TEST(HostilePolygonText, ARealCircleStillRoundTripsByteForByte) {
    CLayerMap map;
    CLayoutLayer& layer = map.layers[3];
    layer.layerNumber = 3;
    CPolyline circle;
    circle.MakeCircle(20.5, -30, 5, 360);
    circle.isCircle = 1;
    layer.AddPolygon(circle);
    const std::string saved = map.FormatGdsText();
    ASSERT_EQ(saved.rfind("polygon, 360, 3, #The Cricle Parameter 5, 20.5, -30 #-1 #0 #0\n", 0),
              0u);
    for (const std::string& text : {saved, testsupport::WithCrLf(saved)}) {
        CLayerMap back;
        back.ReadGdsTextFrom(text);
        const CPolyline& read = back.layers.at(3).polygons.at(0);
        EXPECT_EQ(read.isCircle, 1);
        EXPECT_EQ(static_cast<const std::vector<Zentri::Drawing::CPlanePoint>&>(read),
                  static_cast<const std::vector<Zentri::Drawing::CPlanePoint>&>(circle));
        EXPECT_EQ(back.FormatGdsText(), saved);
    }
}

TEST(HostilePolygonText, AKilobyteOfCircleCommentsOpensAndExportsInProportion) {
    // Blocks of the report, and the same header over a triangle, to about 1 KB.
    const std::string triangle =
        "polygon, 1048576, 2, #The Cricle Parameter 5, 0, 0\n0 0\n1 0\n0 1\n\n";
    std::string text;
    std::size_t triangles = 0;
    while (text.size() < 1024) {
        text += CIRCLE_BOMB;
        text += triangle;
        ++triangles;
    }
    testsupport::TempFolder folder;
    const std::string base = (folder / "chip").string();
    testsupport::WriteFile(base + "_polygon.txt", text);

    CLayerMap map;
    ASSERT_TRUE(map.ReadGdsText(base + "_polygon.txt"));
    EXPECT_EQ(map.layers.at(1).polygons.size(), triangles);
    EXPECT_EQ(VertexCount(map), 3 * triangles);

    EXPECT_EQ(ExportedPointCount(gdsii::BuildGdsStream(text)), 4 * triangles);
}

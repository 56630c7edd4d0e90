// A project's layout from a polygon text fixture through the two files every save writes:
// the polygon text and the GDSII stream read back by the test's own record reader.
#include "app/geometry/gds_writer.h"
#include "app/geometry/layer_map.h"
#include "gds_record_reader.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <map>

namespace {

const std::string FIXTURE = testsupport::FixtureFolder() + "geometry/fixtures/mixed_polygon.txt";

} // namespace

// Two saves in a row must agree: the fixture is read and written, that file is read and written
// again, and the two results are compared byte for byte.
TEST(ProjectSave, FixtureReadsSavesAndReopensToTheSameBytes) {
    testsupport::TempFolder folder;
    CLayerMap opened;
    ASSERT_TRUE(opened.ReadGdsText(FIXTURE));
    ASSERT_EQ(opened.layers.size(), 4u);
    EXPECT_EQ(opened.layers.at(2).name, "metal 1");
    EXPECT_EQ(opened.layers.at(2).colour, 16711680u);
    EXPECT_EQ(opened.layers.at(7).name, "masklayer7");
    EXPECT_EQ(opened.layers.at(1).polygons.at(1).isHole, 1);
    const CPolyline& circle = opened.layers.at(3).polygons.at(0);
    EXPECT_EQ(circle.isCircle, 1);
    EXPECT_EQ(circle.size(), 36u);
    EXPECT_TRUE(circle.IsCircle());

    std::string first = (folder / "first_polygon.txt").string();
    testsupport::WriteFile(first, opened.FormatGdsText());
    CLayerMap reopened;
    ASSERT_TRUE(reopened.ReadGdsText(first));
    std::string second = (folder / "second_polygon.txt").string();
    testsupport::WriteFile(second, reopened.FormatGdsText());
    EXPECT_EQ(testsupport::ReadFile(second), testsupport::ReadFile(first));
    // Ordinary coordinates keep the short form of the fixture.
    EXPECT_NE(testsupport::ReadFile(first).find("polygon, 3, 2, \"metal 1\" #2 #16711680 #0\n"
                                                "12.5    0\n20    0\n12.5    7.25\n\n"),
              std::string::npos);
    // Equal bytes alone would miss precision lost in the first write, so the vertices are also
    // compared with those read from the fixture.
    for (const auto& [number, layer] : opened.layers) {
        const CLayoutLayer& again = reopened.layers.at(number);
        ASSERT_EQ(layer.polygons.size(), again.polygons.size());
        for (std::size_t i = 0; i < layer.polygons.size(); ++i)
            EXPECT_EQ(
                static_cast<const std::vector<Zentri::Drawing::CPlanePoint>&>(layer.polygons[i]),
                static_cast<const std::vector<Zentri::Drawing::CPlanePoint>&>(again.polygons[i]));
    }
    // Line ends must make no difference: the same fixture with CR LF gives the text of the first
    // save.
    CLayerMap crlf;
    crlf.ReadGdsTextFrom(testsupport::WithCrLf(testsupport::ReadFile(FIXTURE)));
    EXPECT_EQ(crlf.FormatGdsText(), testsupport::ReadFile(first));
}

TEST(ProjectSave, GdsiiFileHoldsTheSameMasks) {
    testsupport::TempFolder folder;
    CLayerMap layout;
    ASSERT_TRUE(layout.ReadGdsText(FIXTURE));
    std::vector<gdsii::GdsOmission> omissions;
    // The stream is built from the formatted text, not from the layers, so it holds what a save
    // puts into the polygon file.
    const std::string stream = gdsii::BuildGdsStream(layout.FormatGdsText(), &omissions);
    EXPECT_TRUE(omissions.empty());

    std::vector<gdstest::Boundary> boundaries = gdstest::ReadBoundaries(stream);
    std::map<int, std::vector<gdstest::Boundary>> byLayer;
    for (const auto& b : boundaries) {
        EXPECT_EQ(b.datatype, 0);
        EXPECT_GT(gdstest::TwiceArea(b), 0); // every outline counter-clockwise
        byLayer[b.layer].push_back(b);
    }
    // Checked before the lookups below, where operator[] would add an empty list for an absent
    // layer and [0] would read past its end.
    ASSERT_EQ(byLayer.size(), 4u);
    ASSERT_EQ(byLayer[1].size(), 1u); // the hole is part of its outer polygon
    // The outer polygon has area 100 and its hole 4. One layout unit is 1000 stream units, hence
    // 1000000 per unit of area, and the factor 2 matches TwiceArea.
    EXPECT_EQ(gdstest::TwiceArea(byLayer[1][0]), 2 * (100 - 4) * 1000000LL);
    EXPECT_FALSE(gdstest::Inside(byLayer[1][0], 5000, 5000));
    // 12.5 becomes 12500 and 7.25 becomes 7250, and the first point is repeated at the end to
    // close the boundary.
    EXPECT_EQ(byLayer[2][0].points, (std::vector<std::pair<long long, long long>>{
                                        {12500, 0}, {20000, 0}, {12500, 7250}, {12500, 0}}));
    // The 36 circle vertices plus the repeated first one.
    EXPECT_EQ(byLayer[3][0].points.size(), 37u);
    EXPECT_EQ(byLayer[3][0].points.front(), (std::pair<long long, long long>{25000, 30000}));
    EXPECT_EQ(byLayer[7][0].points.front(), (std::pair<long long, long long>{-3500, -2000}));
}

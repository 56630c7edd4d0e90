// The polygon text reader: sizing, side tags, orientation, holes, plot files, and the
// odd inputs it must read without corrupting its counts.
#include "converter_files.h"

#include "tools/oltrane/module_data.h"
#include "tools/oltrane/polygon_reader.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// The four bounds come from the sizing pass and dimension the storage; icg is set by the reading
// pass. They can differ: an empty file with layer 1 listed gives maxLayer 1 but icg 0.
struct Sizes {
    int maxLayer = 0, maxPol = 0, maxPntPol = 0, maxPnt = 0;
    int icg = 0;
};

// Reads `text` as the polygon file with the listed layers, as a run does it.
Sizes ReadPolygons(const std::string& text, const std::vector<int>& listed,
                   double unitFactor = 1.0) {
    WriteFile("poly.txt", text);
    // The settings are globals that outlive a call, and some tests read several files in a row, so
    // each one used here is set again before reading.
    CUT_CONTROL::NUM_LAY_READ = 0;
    for (int layer : listed)
        CUT_CONTROL::LAY_READ(++CUT_CONTROL::NUM_LAY_READ) = layer;
    // Cleared so that the side tags of an earlier file do not decide how this one is read.
    CUT_CONTROL::JSIDE_INFO = 0;
    CUT_CONTROL::UNIT_FACTOR = unitFactor;
    CUT_CONTROL::NLAY_LAST = 0;
    // Stem of the mask file names: layer 2 becomes dev2.msk.
    CUT_CONTROL::MASK_OUTFILE = "dev";
    Sizes sizes;
    PolygonFile polygons("poly.txt");
    // The order matters: the bounds must be known before the storage is allocated, and the storage
    // must exist before READ_GDS_TXT fills it.
    READ_GDS_TXT_SIZE(polygons, sizes.maxLayer, sizes.maxPol, sizes.maxPntPol, sizes.maxPnt);
    CHECK_INFO_SIDE(polygons);
    ALLOC_XYCUTCM(sizes.maxLayer, sizes.maxPol, sizes.maxPntPol, sizes.maxPnt);
    std::optional<OutputFile> gnu;
    READ_GDS_TXT(polygons, 1, gnu, sizes.icg, sizes.maxLayer, sizes.maxPol);
    KEEP_OUTPUT_FILES();
    return sizes;
}

std::string Block(int layer, const std::vector<std::pair<double, double>>& points,
                  const std::string& extra = "") {
    std::string text =
        "polygon " + std::to_string(points.size()) + " " + std::to_string(layer) + extra + "\n";
    for (const auto& [x, y] : points)
        text += std::to_string(x) + " " + std::to_string(y) + "\n";
    return text + "\n";
}

// Counter-clockwise, so its points are stored in the order given.
const std::vector<std::pair<double, double>> TRIANGLE = {{0, 0}, {1, 0}, {1, 1}};

// Points of polygon i of layer L as stored.
std::vector<std::pair<double, double>> Stored(int i, int layer) {
    std::vector<std::pair<double, double>> points;
    // Positions in XLONG and YLONG count from 1 and run on across polygons: after a first polygon
    // of four points, the second starts at 5.
    const int first = XYCUTCM::KPT_P_LAY(i, layer);
    for (int k = 0; k < XYCUTCM::NUM_PNT(i, layer); ++k)
        points.emplace_back(XYCUTCM::XLONG(first + k), XYCUTCM::YLONG(first + k));
    return points;
}

class PolygonReaderTest : public ::testing::Test {
protected:
    // Files are opened by bare name, such as poly.txt and layer1.dat. GoogleTest builds a new
    // fixture for each test, so this member is set up anew as well.
    InScratchFolder scratch;
};

TEST_F(PolygonReaderTest, SizesComeFromTheListedLayers) {
    std::string text;
    int points = 0;
    for (int i = 0; i < 10; ++i) {
        std::vector<std::pair<double, double>> outline;
        const int count = i < 7 ? 4 : 3; // 7 * 4 + 3 * 3 = 37 points
        // Walks (0, 0), (1, 0), (1, 1), (0, 1); with a count of three the last corner is left out.
        for (int k = 0; k < count; ++k)
            outline.emplace_back(k == 1 || k == 2 ? 1 : 0, k >= 2 ? 1 : 0);
        points += count;
        text += Block(1, outline);
    }
    ASSERT_EQ(points, 37);
    auto sizes = ReadPolygons(text, {1});
    EXPECT_EQ(sizes.maxLayer, 1);
    // The bounds leave headroom of half the count plus 100, in integer arithmetic: 10 * 3 / 2 +
    // 100 = 115 polygons and 37 * 3 / 2 + 100 = 155 points. The largest polygon, with 4 points,
    // gets no headroom.
    EXPECT_EQ(sizes.maxPol, 115);
    EXPECT_EQ(sizes.maxPnt, 155);
    EXPECT_EQ(sizes.maxPntPol, 4);
    EXPECT_EQ(XYCUTCM::NUM_POL(1), 10);

    // The results of the first read must be checked before this call, since both reads go to the
    // same global storage. Without any data the bounds stay positive, so there is still something
    // to allocate.
    auto empty = ReadPolygons("", {1});
    EXPECT_EQ(empty.maxLayer, 1);
    EXPECT_EQ(empty.maxPol, 101);
    EXPECT_EQ(empty.maxPntPol, 3);
    EXPECT_EQ(empty.maxPnt, 100);
    EXPECT_EQ(empty.icg, 0);
}

// Layers 1 and 3 are listed out of five. Layer 2 lies below the highest listed one, so it gets its
// names and an empty plot file but no polygons; layers 4 and 5 lie above it and are left out of
// the count.
TEST_F(PolygonReaderTest, UnlistedLayersGetPlotFilesUpToTheHighestListedLayer) {
    std::string text;
    for (int layer = 1; layer <= 5; ++layer)
        text += Block(layer, TRIANGLE);
    auto sizes = ReadPolygons(text, {1, 3});
    EXPECT_EQ(sizes.maxLayer, 3);
    EXPECT_EQ(sizes.icg, 3);
    EXPECT_EQ(XYCUTCM::GNUFILE(1), "layer1.dat");
    EXPECT_EQ(XYCUTCM::GNUFILE(2), "layer2.dat");
    EXPECT_EQ(XYCUTCM::GNUFILE(3), "layer3.dat");
    EXPECT_EQ(XYCUTCM::FLAY_ST(2), "dev2.msk");
    EXPECT_EQ(XYCUTCM::FLAY_ST(3), "dev3.msk");
    EXPECT_EQ(XYCUTCM::NUM_POL(2), 0);
    EXPECT_EQ(XYCUTCM::NUM_POL(3), 1);
    EXPECT_EQ(ReadFile("layer2.dat"), "");
    EXPECT_FALSE(std::filesystem::exists("layer4.dat"));
    EXPECT_EQ(CUT_CONTROL::NLAY_LAST, 3);
}

TEST_F(PolygonReaderTest, ClockwisePolygonsAreStoredCounterClockwise) {
    // The factor 0.001 turns 1000 into 1 before the points are stored and plotted.
    ReadPolygons("polygon 4 1\n0 0\n0 1000\n1000 1000\n1000 0\n\n", {1}, 0.001);
    EXPECT_EQ(Stored(1, 1),
              (std::vector<std::pair<double, double>>{{1, 0}, {1, 1}, {0, 1}, {0, 0}}));
    // The plot file keeps the file order and closes the outline with the first point.
    EXPECT_EQ(ReadFile("layer1.dat"), "0 0\r\n0 1\r\n1 1\r\n1 0\r\n0 0\r\n\r\n");
    // Without side tags the whole outline counts as one side, and its points carry tag 1.
    EXPECT_EQ(XYCUTCM::NSS_P_LAY(1, 1), 1);
    EXPECT_EQ(XYCUTCM::ISLONG(1), 1);
}

// The first polygon is clockwise, so its tags must be reversed with its points, or each side would
// end up on the wrong edge. The second is already counter-clockwise; its five points carry three
// different tags, which gives three sides.
TEST_F(PolygonReaderTest, SideTagsTravelWithTheirPoints) {
    ReadPolygons("polygon 4 1\n0 0 1\n0 1 2\n1 1 3\n1 0 4\n\n"
                 "polygon 5 1\n0 0 1\n2 0 1\n2 1 2\n1 2 2\n0 1 3\n\n",
                 {1});
    EXPECT_EQ(CUT_CONTROL::JSIDE_INFO, 1);
    std::vector<int> tags;
    for (int k = 1; k <= 4; ++k)
        tags.push_back(XYCUTCM::ISLONG(k));
    EXPECT_EQ(tags, (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(XYCUTCM::NSS_P_LAY(1, 1), 4);
    EXPECT_EQ(XYCUTCM::NSS_P_LAY(2, 1), 3);
    EXPECT_EQ(XYCUTCM::KPT_P_LAY(2, 1), 5);
}

TEST_F(PolygonReaderTest, TheFirstPointLineAloneDecidesTheSideTagMode) {
    ReadPolygons("polygon 3 1\n0 0\n1 0 7\n1 1 8\n\n", {1});
    EXPECT_EQ(CUT_CONTROL::JSIDE_INFO, 0);
    // The 7 in the file is ignored, because the first point line had no third value.
    EXPECT_EQ(XYCUTCM::ISLONG(2), 1);
    EXPECT_EQ(XYCUTCM::NSS_P_LAY(1, 1), 1);
}

// The word must be exactly -hole, in lower case: -Hole and -holes leave the flag at 0. It is found
// with or without commas, after a field that starts with #, and at the end of a field that holds
// other words.
TEST_F(PolygonReaderTest, HoleWordAndHeaderForms) {
    ReadPolygons("polygon 3 1 masklayer1 -hole\n0 0\n1 0\n1 1\n\n"
                 "polygon, 3, 1, name, #flags, -hole\n0 0\n1 0\n1 1\n\n"
                 "polygon, 3, 1, -Hole\n0 0\n1 0\n1 1\n\n"
                 "polygon 3 1 -holes\n0 0\n1 0\n1 1\n\n"
                 "polygon, 3, 1, a&&b $c -hole, #The Cricle Parameter(1,2)\n0 0\n1 0\n1 1\n\n",
                 {1});
    EXPECT_EQ(XYCUTCM::NUM_POL(1), 5);
    std::vector<int> holes;
    for (int i = 1; i <= 5; ++i)
        holes.push_back(XYCUTCM::JHOLE_FLAG(i, 1));
    EXPECT_EQ(holes, (std::vector<int>{1, 1, 0, 0, 1}));
}

// The second block of layer 1 comes after one of layer 2. It must still become polygon 2 of layer
// 1, and its outline must go to the same plot file behind the first.
TEST_F(PolygonReaderTest, BlocksOfALayerThatAreNotGroupedKeepTheirNumbering) {
    auto sizes = ReadPolygons(
        Block(1, TRIANGLE) + Block(2, TRIANGLE) + Block(1, {{5, 5}, {6, 5}, {6, 6}}), {1, 2});
    EXPECT_EQ(XYCUTCM::NUM_POL(1), 2);
    EXPECT_EQ(XYCUTCM::NUM_POL(2), 1);
    EXPECT_EQ(Stored(2, 1).front(), (std::pair<double, double>{5, 5}));
    EXPECT_EQ(sizes.icg, 2);
    EXPECT_EQ(ReadFile("layer1.dat"),
              "0 0\r\n1 0\r\n1 1\r\n0 0\r\n\r\n5 5\r\n6 5\r\n6 6\r\n5 5\r\n\r\n");
    EXPECT_EQ(CUT_CONTROL::NLAY_LAST, 2);
}

// Neither the block on layer -2 nor the one with a count of 0 may use up a polygon number, so the
// triangle is polygon 1.
TEST_F(PolygonReaderTest, NegativeLayersAndEmptyBlocksArePassedOver) {
    auto sizes = ReadPolygons("polygon 3 -2\n0 0\n1 0\n1 1\n\n"
                              "polygon 0 1\n\n" +
                                  Block(1, TRIANGLE),
                              {1});
    EXPECT_EQ(sizes.icg, 1);
    EXPECT_EQ(XYCUTCM::NUM_POL(1), 1);
    EXPECT_EQ(XYCUTCM::NUM_PNT(1, 1), 3);
}

TEST_F(PolygonReaderTest, EndOfDataAndBlankPointLines) {
    // Two empty lines end the data; blank lines among point lines are skipped; the last
    // block may end without a separator or a final line end.
    ReadPolygons(Block(1, TRIANGLE) + "\n" + Block(1, TRIANGLE), {1});
    // Block already ends with an empty line, so the extra line end makes the second one and hides
    // the triangle behind it.
    EXPECT_EQ(XYCUTCM::NUM_POL(1), 1);

    ReadPolygons("polygon 3 1\n0 0\n\n   \n1 0\n1 1\n\npolygon 3 1\n0 0\n1 0\n1 1", {1});
    EXPECT_EQ(XYCUTCM::NUM_POL(1), 2);
    EXPECT_EQ(XYCUTCM::NUM_PNT(1, 1), 3);

    // A block cut short by the end of the file is dropped.
    ReadPolygons(Block(1, TRIANGLE) + "polygon 3 1\n0 0\n", {1});
    EXPECT_EQ(XYCUTCM::NUM_POL(1), 1);
}

TEST_F(PolygonReaderTest, AHugeCountWithFewPointLinesSizesNothing) {
    // The count runs past the end of the file: the block is dropped, and the sizes come
    // from the point lines present, not from the count.
    for (const std::string& text :
         {Block(1, TRIANGLE) + "polygon 2147483647 1\n0 0\n1 0\n1 1\n",
          testsupport::WithCrLf(Block(1, TRIANGLE) + "polygon, 1048576, 1, #The Cricle "
                                                     "Parameter 5, 0, 0\n0 0\n1 0\n1 1\n\n")}) {
        auto sizes = ReadPolygons(text, {1});
        EXPECT_EQ(sizes.maxPntPol, 3);
        // The 6 points are the three of the good triangle and the three lines found under the huge
        // count.
        EXPECT_EQ(sizes.maxPnt, 6 * 3 / 2 + 100);
        EXPECT_EQ(XYCUTCM::NUM_POL(1), 1);
        EXPECT_EQ(XYCUTCM::NUM_PNT(1, 1), 3);
    }
}

TEST_F(PolygonReaderTest, CrLfFilesAndScaling) {
    ReadPolygons(testsupport::WithCrLf("polygon 3 1\n2500 1000\n3500 1000\n3500 2000\n\n"), {1},
                 0.001);
    EXPECT_EQ(Stored(1, 1).front(), (std::pair<double, double>{2.5, 1.0}));
    // The carriage return at the end of the first point line must not pass for a third value,
    // which would switch the side tags on.
    EXPECT_EQ(CUT_CONTROL::JSIDE_INFO, 0);
}

} // namespace

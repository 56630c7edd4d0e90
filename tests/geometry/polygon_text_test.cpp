/*
 * Checks the polygon text format in both directions: layouts built in code or parsed from literal
 * text are saved with FormatGdsText, read back and compared. Read turns a string into a new map,
 * Polygon supplies vertex lists, and ExpectSameLayout compares two maps by exact value, while
 * ReferenceFormat is a second implementation that FormatCoordinate has to agree with. Other tests
 * feed headerless, malformed and cut-off text, and one covers the layer map's extents, visibility
 * and copies. The last two read a file in pieces and expect the same layout as parsing the whole
 * text or its blocks in order.
 */
#include "app/geometry/layer_map.h"
#include "app/geometry/polygon_text.h"
#include "platform/message_box.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

using polygontext::FormatCoordinate;

namespace {

CPolyline Polygon(std::initializer_list<std::pair<double, double>> points) {
    CPolyline polygon;
    for (auto [x, y] : points)
        polygon.emplace_back(x, y);
    return polygon;
}

// Drops the result of ReadGdsTextFrom, which is false for text without a header, so tests that
// care about it call the reader directly.
CLayerMap Read(const std::string& text) {
    CLayerMap map;
    map.ReadGdsTextFrom(text);
    return map;
}

// The reference rule: "%g" when it reads back as the value, else the fewest digits that do.
std::string ReferenceFormat(double value) {
    // The longest result, 17 digits with sign, point and a three-digit exponent, takes 24
    // characters, well inside the buffer.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    // Starts at 7 because "%g" already tried 6 digits, and stops at 17, which is enough for any
    // finite double to read back exactly. For 0.1 + 0.2, "%g" gives "0.3", which reads back as
    // another value, and only 17 digits give 0.30000000000000004.
    for (int digits = 7; std::strtod(buffer, nullptr) != value && digits <= 17; ++digits)
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return buffer;
}

// Coordinates are compared with ==, so 0 and -0 pass as equal; tests that need the exact text
// compare the saved strings as well. A failed ASSERT leaves only this helper, and the calling test
// goes on.
void ExpectSameLayout(const CLayerMap& a, const CLayerMap& b) {
    ASSERT_EQ(a.layers.size(), b.layers.size());
    for (const auto& [number, layer] : a.layers) {
        // With equal layer counts, finding every number of a in b proves that both maps hold the
        // same numbers. A missing number makes at() throw, which fails the test.
        const CLayoutLayer& other = b.layers.at(number);
        EXPECT_EQ(layer.name, other.name) << number;
        EXPECT_EQ(layer.colour, other.colour) << number;
        EXPECT_EQ(layer.stipple, other.stipple) << number;
        EXPECT_EQ(layer.fillMode, other.fillMode) << number;
        ASSERT_EQ(layer.polygons.size(), other.polygons.size()) << number;
        for (std::size_t i = 0; i < layer.polygons.size(); ++i) {
            const CPolyline& p = layer.polygons[i];
            const CPolyline& q = other.polygons[i];
            EXPECT_EQ(p.isHole, q.isHole) << number << "/" << i;
            EXPECT_EQ(p.isCircle, q.isCircle) << number << "/" << i;
            // Has to be an ASSERT: the loop below indexes q by the size of p.
            ASSERT_EQ(p.size(), q.size()) << number << "/" << i;
            for (std::size_t k = 0; k < p.size(); ++k) {
                EXPECT_EQ(p[k].x, q[k].x);
                EXPECT_EQ(p[k].y, q[k].y);
            }
        }
    }
}

} // namespace

TEST(PolygonText, UnitSquareIsWrittenExactlyAndReadBack) {
    CLayerMap map;
    CLayoutLayer& layer = map.layers[1];
    layer.colour = 255;
    layer.AddPolygon(Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    // After the vertex count and layer number come stipple, colour and fill mode, each behind a #.
    // A layer without a name gets no name field, four spaces part x from y, and an empty line ends
    // the block.
    const std::string expected = "polygon, 4, 1 #-1 #255 #0\n"
                                 "0    0\n1    0\n1    1\n0    1\n\n";
    EXPECT_EQ(map.FormatGdsText(), expected);

    CLayerMap back = Read(expected);
    ExpectSameLayout(map, back);
    EXPECT_TRUE(back.layers.at(1).visible);
    double x0, x1, y0, y1;
    // The order is both x limits and then both y limits, not corner by corner.
    back.layers.at(1).GetExtents(x0, x1, y0, y1);
    EXPECT_EQ(x1, 1);
}

TEST(PolygonText, CoordinatesKeepTheirValue) {
    // Ordinary values stay in the "%g" form; others get the digits they need.
    const std::pair<double, const char*> cases[] = {
        {0.5, "0.5"},           {12.3457, "12.3457"},
        {1e-05, "1e-05"},       {1.23457e+06, "1.23457e+06"},
        {-0.7, "-0.7"},         {100, "100"},
        {123456.7, "123456.7"}, {0.1 + 0.2, "0.30000000000000004"},
        {-0.0, "-0"},           {1e21, "1e+21"},
        {123456, "123456"},     {1234567, "1234567"},
        {0.0001, "0.0001"},     {1.5e-300, "1.5e-300"},
    };
    for (auto [value, text] : cases)
        EXPECT_EQ(FormatCoordinate(value), text);
    // The fixed seed makes the generator repeat its sequence, so a failure can be reproduced.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> uniform(-1e4, 1e4);
    for (int i = 0; i < 20000; ++i) {
        // Odd rounds take a raw double, which mostly needs many digits; even rounds take one
        // rounded to three decimals, where the short forms matter.
        double value = i % 2 ? uniform(random) : std::round(uniform(random) * 1000) / 1000;
        // Every seventh value is scaled by a power of ten from -20 to 19. The subtraction is
        // unsigned and wraps for remainders below 20, and the conversion to int brings the
        // negative number back: remainder 0 becomes -20.
        if (i % 7 == 0)
            value *= std::pow(10.0, double(int(random() % 40) - 20));
        // ASSERT ends the test at the first mismatch instead of reporting thousands.
        ASSERT_EQ(FormatCoordinate(value), ReferenceFormat(value)) << value;
    }
}

TEST(PolygonText, FullLayoutRoundTripsByteForByte) {
    // Mixes what the reader has to accept: an outline and a hole on one layer, a header without
    // commas whose last word becomes the layer name, and an unnamed layer with coordinates that
    // need an exponent or 17 digits.
    const std::string fixture =
        "polygon, 4, 1, poly #-1 #255 #1\n0 0\n10 0\n10 10\n0 10\n\n"
        "polygon, 4, 1, poly #-1 #255 #1 #1 -hole\n2 2\n4 2\n4 4\n2 4\n\n"
        "polygon 3 7 masklayer7\n0.1 0.2\n5.25 0.2\n3 4.125\n\n"
        "polygon, 3, 2 #3 #16711680 #0\n-1.5 2\n1e-05 3\n123456.7 0.30000000000000004\n\n";
    CLayerMap first = Read(fixture);
    CPolyline circle;
    // Arguments are centre x, centre y, radius and vertex count, but the saved comment puts the
    // radius first: 5, 20, 30.
    circle.MakeCircle(20, 30, 5, 36);
    circle.isCircle = 1;
    first.layers[9].layerNumber = 9;
    // The comma and quotes in this name would break up the header fields if written bare, so the
    // saved form is quoted with the inner quotes escaped.
    first.layers[9].name = "metal 1 (top), \"thick\"";
    first.layers[9].AddPolygon(circle);
    first.layers[4].layerNumber = 4;
    first.layers[4].name = "12";
    first.layers[4].AddPolygon(Polygon({{0, 0}, {1, 0}, {0, 1}}));
    first.layers[5].layerNumber = 5;
    // A bare name starting with # would look like a style field, so it too is saved in quotes.
    first.layers[5].name = "#hash";
    // A polygon without vertices has to survive as well; it is saved as a header with count 0 and
    // no vertex lines.
    first.layers[5].AddPolygon(CPolyline());
    // Names holding line breaks, backslashes, quotes or just a dash. A raw line feed would end the
    // header line early, so these come back only if the writer escapes what the reader unescapes.
    const char* oddNames[] = {"two\nlines\r", "back\\slash \"", "\"quoted\"", "-", "x\"y"};
    for (int k = 0; k < 5; ++k) {
        CLayoutLayer& layer = first.layers[20 + k];
        layer.layerNumber = 20 + k;
        layer.name = oddNames[k];
        layer.AddPolygon(Polygon({{0, 0}, {1, 0}, {0, 1}}));
    }

    std::string saved = first.FormatGdsText();
    CLayerMap second = Read(saved);
    ExpectSameLayout(first, second);
    // Compared with the first save, not with the fixture, whose single spaces and comma-less
    // header the writer does not reproduce.
    EXPECT_EQ(second.FormatGdsText(), saved);
    EXPECT_EQ(second.layers.at(7).name, "masklayer7");
    EXPECT_EQ(second.layers.at(1).fillMode, 1);
    EXPECT_EQ(second.layers.at(1).polygons[1].isHole, 1);
    EXPECT_EQ(second.layers.at(9).polygons[0].isCircle, 1);
    EXPECT_NE(saved.find("polygon, 36, 9, \"metal 1 (top), \\\"thick\\\"\", #The Cricle Parameter "
                         "5, 20, 30 #-1 #0 #0\n"),
              std::string::npos);
    EXPECT_NE(saved.find("polygon, 4, 1, poly #-1 #255 #1 #1 -hole\n"), std::string::npos);
    EXPECT_NE(saved.find("polygon, 0, 5, \"#hash\" #-1 #0 #0\n\n"), std::string::npos);
    // Carriage returns before the line feeds change nothing.
    ExpectSameLayout(first, Read(testsupport::WithCrLf(saved)));
}

TEST(PolygonText, WritesAndReadsFiles) {
    testsupport::TempFolder folder;
    CLayerMap map = Read("polygon 3 2 masklayer2\n0 0\n1 0\n0 1\n\n");
    std::string path = (folder / "a_polygon.txt").string();
    testsupport::WriteFile(path, map.FormatGdsText());
    CLayerMap back;
    EXPECT_TRUE(back.ReadGdsText(path));
    EXPECT_EQ(back.fileName, path);
    EXPECT_EQ(back.GetBaseName(), "a_polygon");
    ExpectSameLayout(map, back);

    // Has to exist before the failing read below, because its list is expected to hold that read's
    // message and nothing else.
    platform::ScriptedMessages messages;
    // A file that can't be opened must leave the layers already in the map as they were.
    CLayerMap untouched = map;
    EXPECT_FALSE(untouched.ReadGdsText((folder / "nothing.txt").string()));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Can't open the gds txt file!"});
    ExpectSameLayout(map, untouched);
}

TEST(PolygonText, HeaderLinesAndSkippedBlocks) {
    CLayerMap map = Read("  polygon,3,1\n0 0\n1 0\n0 1\n\n"
                         "Polygon, 3, 2\n0 0\n1 0\n0 1\n\n"
                         "polygons, 3, 3\n0 0\n1 0\n0 1\n\n"
                         "\tpolygon, 3, 4\n0 0\n1 0\n0 1\n\n"
                         "polygon, 0, 5\n\n"
                         "polygon, 0, 6 #-1 #0 #0\n\n");
    // Only layers 1 and 6 exist. The header starting with a tab and the bare "polygon, 0, 5" make
    // no layer, while the zero count with style fields keeps an empty polygon.
    ASSERT_EQ(map.layers.size(), 2u);
    // Lines that are no header belong to the block before them: their words pair up with
    // the coordinates, and pairs holding a word are dropped.
    EXPECT_EQ(map.layers.at(1).polygons.at(0).size(), 10u);
    // The 10 vertices above are 3 of the block's own, then (2,0), (0,1), (0,0) after "Polygon 3"
    // is dropped, then (3,3), (0,0), (1,0), (0,1) after "1 polygons" is dropped. The tabbed block
    // adds none.
    EXPECT_TRUE(map.layers.at(6).polygons.at(0).empty());
}

TEST(PolygonText, ReaderTakesEveryStyleFieldAndTheHoleMark) {
    CLayerMap map = Read("polygon, 3, 2, poly #4 #65280 #1 #0 -hole\n0 0\n1 0\n0.5 1\n\n");
    const CLayoutLayer& layer = map.layers.at(2);
    EXPECT_EQ(layer.name, "poly");
    EXPECT_EQ(layer.stipple, 4);
    EXPECT_EQ(layer.colour, 65280u);
    EXPECT_EQ(layer.fillMode, 1);
    ASSERT_EQ(layer.polygons.size(), 1u);
    // The field before the mark is #0 here, so the flag comes from -hole and not from that number.
    EXPECT_EQ(layer.polygons[0].isHole, 1);
    EXPECT_EQ(layer.polygons[0].size(), 3u);
    EXPECT_EQ(layer.polygons[0][0].x, 0);
}

TEST(PolygonText, CircleComments) {
    // A comment whose count matches its vertex lines rebuilds the circle in their place.
    std::string block = "polygon, 36, 3, #The Cricle Parameter 2, 1, 1 #-1 #0 #0\n";
    // All vertices are written as 0 0, so any other coordinate read back must come from the
    // comment.
    for (int i = 0; i < 36; ++i)
        block += "0 0\n";
    CLayerMap rebuilt = Read(block + "\n");
    const CPolyline& circle = rebuilt.layers.at(3).polygons.at(0);
    EXPECT_EQ(circle.isCircle, 1);
    ASSERT_EQ(circle.size(), 36u);
    // The first vertex lies at centre x plus radius: 1 + 2 = 3.
    EXPECT_DOUBLE_EQ(circle[0].x, 3);
    // Unusable comments leave the vertices to be read; nothing reads past the tokens.
    const char* broken[] = {
        "polygon, 3, 1, #The Cricle Parameter 5 #-1 #0 #0\n0 0\n1 0\n0 1\n\n",
        "polygon, 3, 1, #The Cricle\n0 0\n1 0\n0 1\n\n",
        "polygon, 3, 1, name, #The Cricle Parameter x, y, z\n0 0\n1 0\n0 1",
        "polygon, 1000000000, 1, #The Cricle Parameter 1, 0, 0\n0 0\n1 0\n0 1\n",
    };
    // In turn: too few numbers, a comment cut short, words in place of numbers, and a count that
    // does not match the three vertex lines. Each has to fall back to those lines and leave the
    // circle flag at 0.
    for (const char* text : broken) {
        CLayerMap map = Read(text);
        const CPolyline& polygon = map.layers.at(1).polygons.at(0);
        EXPECT_EQ(polygon.isCircle, 0) << text;
        EXPECT_EQ(polygon.size(), 3u) << text;
    }
    // Text ending inside the header still yields the layer and its name; the promised 3 vertices
    // are not made up.
    CLayerMap cut = Read("polygon, 3, 1, name");
    EXPECT_EQ(cut.layers.at(1).name, "name");
    EXPECT_TRUE(cut.layers.at(1).polygons.at(0).empty());
}

TEST(PolygonText, HeaderlessTextMakesOneLayerPerPolygon) {
    const std::string text = "0 0\n1 0\n0 1\n\n5,5\n6 5\t7\n5 6\n";
    CLayerMap map;
    // False tells the caller that no header was found, yet the polygons are read and their layers
    // numbered from 1 in text order.
    EXPECT_FALSE(map.ReadGdsTextFrom(text));
    ASSERT_EQ(map.layers.size(), 2u);
    EXPECT_EQ(map.layers.at(1).polygons.at(0).size(), 3u);
    // Vertices at the end of the text without an empty line are kept.
    EXPECT_EQ(map.layers.at(2).polygons.at(0).size(), 3u);
    EXPECT_EQ(map.layers.at(2).polygons.at(0)[0].x, 5);
    CLayerMap crlf;
    // The added line feed closes the last polygon with an empty line, so this also checks that
    // both endings give the same layout.
    crlf.ReadGdsTextFrom(testsupport::WithCrLf(text + "\n"));
    ExpectSameLayout(map, crlf);
}

TEST(PolygonText, BadInputReadsWhatItCan) {
    // The first block overflows a double, names nan and inf and ends in a lone number; the second
    // has a negative count, unreadable style fields and vertices parted by commas and brackets;
    // the third stops after half a pair.
    std::string text = "garbage line\n\x01\xff\n"
                       "polygon, 4, 7, x\n1e999 2\nnan inf\n3 4\n-inf 1\n5\n\n"
                       "polygon, -5, 8 #abc #-7 #zz\n1,2\n3 4 (5 6)\n\n"
                       "polygon, 3, 9\n1 2\n3";
    CLayerMap map = Read(text);
    // (A layer number that cannot be read refuses the whole text: see its own test.)
    ASSERT_EQ(map.layers.count(7), 1u);
    const CPolyline& kept = map.layers.at(7).polygons.at(0);
    ASSERT_EQ(kept.size(), 1u); // only the readable pair (3, 4)
    EXPECT_EQ(kept[0].x, 3);
    EXPECT_EQ(map.layers.at(8).polygons.at(0).size(), 3u);
    EXPECT_EQ(map.layers.at(9).polygons.at(0).size(), 1u); // cut off mid-block
    EXPECT_EQ(Read("polygon,\t3,\t+4\n0 0\n").layers.count(4), 1u);
    // Has no expectation: the read only has to return although the quote never closes.
    Read(std::string("polygon, 1, 1, \"unterminated\n1 2\n\n"));

    std::string big = "polygon, 1000000, 1\n";
    for (int i = 0; i < 1000000; ++i)
        big += std::to_string(i % 1000) + "    " + std::to_string(i / 1000) + "\n";
    EXPECT_EQ(Read(big).layers.at(1).polygons.at(0).size(), 1000000u);
}

TEST(LayerMap, ExtentsVisibilityAndCopies) {
    CLayerMap map;
    double x0 = 1, x1 = 1, y0 = 1, y1 = 1;
    // An empty map returns false but still overwrites the limits: x1 goes from 1 to the default
    // 10.
    EXPECT_FALSE(map.GetExtents(x0, x1, y0, y1, true));
    EXPECT_EQ(x1, 10);
    map = Read("polygon, 3, 1\n0 0\n1 0\n0 1\n\npolygon, 3, 2\n5 5\n9 5\n5 8\n\n");
    map.SetVisibleLayers({2});
    EXPECT_TRUE(map.GetExtents(x0, x1, y0, y1, false));
    EXPECT_EQ(x0, 5);
    // The last argument asks for hidden layers too, so the minimum drops from layer 2's 5 to layer
    // 1's 0.
    EXPECT_TRUE(map.GetExtents(x0, x1, y0, y1, true));
    EXPECT_EQ(x0, 0);
    // Hiding a layer reaches the flag of its polygons as well.
    EXPECT_EQ(map.layers.at(1).polygons[0].visible, 0);
    std::set<int> numbers;
    map.GetLayerNumbers(numbers, false);
    EXPECT_EQ(numbers, std::set<int>{2});
    map.GetLayerNumbers(numbers, true);
    EXPECT_EQ(numbers, (std::set<int>{1, 2}));
    CLayoutLayer copy;
    EXPECT_TRUE(map.CopyLayer(2, copy));
    EXPECT_EQ(copy.polygons.size(), 1u);
    EXPECT_FALSE(map.CopyLayer(3, copy));
    // An empty set hides every layer, which leaves no extents to report.
    map.SetVisibleLayers({});
    EXPECT_FALSE(map.GetExtents(x0, x1, y0, y1, false));
}

// A file read in small pieces: blocks (and header lines, and a block longer than a piece)
// that go on past the end of a piece come out as a read of the whole text gives them, with the text
// before the first header passed over, and a file without any header is read as plain vertex lines.
TEST(PolygonText, ReadsTheFileInPiecesAsTheWholeText) {
    testsupport::TempFolder folder;
    std::string text = "a line before the first header\n";
    for (int k = 0; k < 2000; ++k) {
        // Block 1000 has 300 lines of 17 bytes, 5100 bytes in all, so it spans several of the
        // 1000-byte pieces.
        const int vertices = k == 1000 ? 300 : 4;
        // Colour and fill mode change from block to block within a layer, so blocks applied out of
        // order would show in the saved text.
        text += "polygon, " + std::to_string(vertices) + ", " + std::to_string(1 + k % 3) +
                ", layer #-1 #" + std::to_string(k % 7) + " #" + std::to_string(k % 2) + "\n";
        for (int v = 0; v < vertices; ++v)
            text += std::to_string(k * 10 + v % 2) + ".25    " + std::to_string(v / 2 + k) + "\n";
        text += k % 5 == 0 ? "\r\n" : "\n";
    }
    text += "polygon, 3, 9\n0 0\n1 0\n0 1"; // the last block without a final line end
    const std::string path = (folder / "large.txt").string();
    testsupport::WriteFile(path, text);
    CLayerMap fromFile, fromText;
    EXPECT_TRUE(fromFile.ReadGdsText(path, {}, 1000));
    EXPECT_TRUE(fromText.ReadGdsTextFrom(text));
    EXPECT_EQ(fromFile.FormatGdsText(), fromText.FormatGdsText());
    EXPECT_EQ(fromFile.layers.at(9).polygons.size(), 1u);

    std::string plain;
    // Every thousandth line is empty, which makes 20 polygons of 999 vertices, many times longer
    // than a piece.
    for (int k = 0; k < 20000; ++k)
        plain += k % 1000 == 999 ? "\n" : std::to_string(k) + " 1\n";
    testsupport::WriteFile(path, plain);
    CLayerMap plainFromFile, plainFromText;
    EXPECT_FALSE(plainFromFile.ReadGdsText(path, {}, 1000));
    EXPECT_FALSE(plainFromText.ReadGdsTextFrom(plain));
    EXPECT_EQ(plainFromFile.FormatGdsText(), plainFromText.FormatGdsText());
}

// A file of many blocks read in pieces large enough to be parsed on several threads gives
// the layout, and the colour requests in their order, of adding its blocks one by one:
// layer settings come from the last block that sets them, quoted names, circle comments,
// holes, CRLF lines, a block that is no polygon block and a header cut by the first piece
// boundary included.
TEST(PolygonText, ReadsPiecesOnSeveralThreadsAsBlockByBlock) {
    std::string text;
    std::size_t cutHeaderAt = 0;
    for (int k = 0; k < 6000; ++k) {
        // Evaluates as 1 + ((k * 7) % 5), so neighbouring blocks go to different layers: 1, 3, 5,
        // 2, 4, and round again.
        const int layer = 1 + k * 7 % 5;
        const std::string end = k % 3 == 0 ? "\r\n" : "\n";
        if (k == 400)
            cutHeaderAt = text.size();
        // Every fourth block has 8 vertices and gets a circle comment below; the count has to
        // match the lines written, or the circle would not be rebuilt.
        std::string header =
            "polygon, " + std::to_string(k % 4 == 0 ? 8 : 4) + ", " + std::to_string(layer);
        if (k % 11 == 0)
            header += ", \"metal, " + std::to_string(k) + " \\\"x\\\"\"";
        else if (k % 2 == 0)
            header += ", name" + std::to_string(k % 13);
        if (k % 4 == 0)
            header += ", #The Cricle Parameter 2, " + std::to_string(k) + ", 5";
        // Multiples of five are exactly the blocks of layer 1, so no header of that layer carries
        // these three fields.
        if (k % 5 != 0)
            header += " #" + std::to_string(k % 9) + " #" + std::to_string(k * 37 % 4096) + " #" +
                      std::to_string(k % 2);
        if (k % 6 == 5)
            header += " #" + std::to_string(k) + " -hole";
        text += header + end;
        // The y values use an exponent: k = 3, v = 2 writes -2e-1, which is -0.2.
        for (int v = 0; v < (k % 4 == 0 ? 8 : 4); ++v)
            text += std::to_string(k + v % 2) + ".125 " + std::to_string(v / 2 - k) + "e-1" + end;
        text += k == 3000 ? "polygon\t4, 1\n0 0\n" : end;
    }
    testsupport::TempFolder folder;
    const std::string path = (folder / "many.txt").string();
    testsupport::WriteFile(path, text);

    std::vector<int> sequentialCalls, threadedCalls;
    CLayerMap sequential, threaded;
    // The reference result: one block after another on this thread, with the colour requests noted
    // in order.
    for (std::string_view block : polygontext::SplitBlocks(text))
        sequential.ParsePolygonBlock(block, [&](int number) {
            sequentialCalls.push_back(number);
            return COLORREF(number * 1000);
        });
    // The piece size ends the first piece five bytes into block 400, after "polyg", so the header
    // has to be joined across the boundary. The callback appends to a plain vector without a lock,
    // so the reader must make its colour requests one at a time.
    ASSERT_TRUE(threaded.ReadGdsText(
        path,
        [&](int number) {
            threadedCalls.push_back(number);
            return COLORREF(number * 1000);
        },
        cutHeaderAt + 5));
    ExpectSameLayout(sequential, threaded);
    EXPECT_EQ(sequential.FormatGdsText(), threaded.FormatGdsText());
    EXPECT_EQ(sequentialCalls, threadedCalls);
    // Block 5995 is the last one of layer 1 and, as a multiple of 11, has a quoted name; its comma
    // and inner quotes come back unescaped.
    EXPECT_EQ(threaded.layers.at(1).name, "metal, 5995 \"x\"");
}

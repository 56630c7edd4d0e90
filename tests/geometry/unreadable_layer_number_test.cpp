// A polygon block whose header gives no readable layer number never becomes a layer: the
// reader refuses the whole text, names the line, and leaves the map as it was. Fields
// that read as the number they show read as before.
#include "app/geometry/layer_map.h"
#include "platform/message_box.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

namespace {

const std::string GOOD_BLOCK = "polygon, 4, 2\n0 0\n1 0\n1 1\n0 1\n\n";

// A map that already holds layer 9, as a layout read before would.
CLayerMap HeldMap() {
    CLayerMap map;
    map.ReadGdsTextFrom("polygon, 3, 9, kept #-1 #255 #0\n0 0\n1 0\n0 1\n\n");
    return map;
}

} // namespace

TEST(UnreadableLayerNumber, RefusesTheTextNamingTheLineAndKeepsTheMap) {
    const struct {
        std::string header;
        std::string field;
        bool belowOne = false;
    } cases[] = {
        {"polygon 3 nan masklayer", "nan"},
        {"polygon 3 abc masklayer", "abc"},
        {"polygon 3 1e99 masklayer1", "1e99"},
        {"polygon, 3, 99999999999", "99999999999"},
        {"polygon, 3, -2147483649", "-2147483649"},
        {"polygon, 3, inf", "inf"},
        {"polygon, 3, 3.5", "3.5"},
        // An empty field: the name or the first vertex comes third.
        {"polygon 3  masklayer", "masklayer"},
        {"polygon, 3, , masklayer3", "masklayer3"},
        {"polygon 3", ""},
        // Numbers, yet no layer number: layers begin at 1.
        {"polygon, 3, 0, zero", "0", true},
        {"polygon 3 -0 masklayer0", "0", true},
        {"polygon, 3, 0x5", "0", true},
        {"polygon, 3, -3", "-3", true},
        {"polygon, 3, -2147483648", "-2147483648", true},
    };
    const std::string before = HeldMap().FormatGdsText();
    for (const auto& c : cases) {
        // The refused block follows a good one, so the line counts, at the end and inside.
        const std::string block = c.header + "\n0 0\n4 0\n0 4\n\n";
        for (const std::string& text : {GOOD_BLOCK + block, GOOD_BLOCK + block + GOOD_BLOCK,
                                        testsupport::WithCrLf(GOOD_BLOCK + block)}) {
            CLayerMap map = HeldMap();
            UnreadableLayer where;
            EXPECT_FALSE(map.ReadGdsTextFrom(text, {}, &where)) << c.header;
            EXPECT_EQ(where.line, 7u) << c.header;
            EXPECT_EQ(where.field, c.field) << c.header;
            EXPECT_EQ(where.belowOne, c.belowOne) << c.header;
            EXPECT_EQ(map.FormatGdsText(), before) << c.header;
            EXPECT_FALSE(map.ParsePolygonBlock(block)) << c.header;
            EXPECT_EQ(map.layers.count(-1), 0u) << c.header;
        }
    }
}

TEST(UnreadableLayerNumber, FieldsThatReadAsTheirNumberStillDo) {
    const struct {
        std::string field;
        int layer;
    } cases[] = {{"7", 7},   {"+7", 7},  {"\t+4", 4}, {"007", 7},
                 {"3.0", 3}, {"7e0", 7}, {"3abc", 3}, {"2147483647", 2147483647}};
    for (const auto& c : cases) {
        for (const std::string& text : {"polygon, 3, " + c.field + "\n0 0\n1 0\n0 1\n\n",
                                        "polygon 3 " + c.field + " masklayer\n0 0\n1 0\n0 1\n"}) {
            CLayerMap map;
            EXPECT_TRUE(map.ReadGdsTextFrom(text)) << text;
            ASSERT_EQ(map.layers.size(), 1u) << text;
            EXPECT_EQ(map.layers.begin()->first, c.layer) << text;
            EXPECT_EQ(map.layers.begin()->second.polygons.at(0).size(), 3u) << text;
        }
    }
}

TEST(UnreadableLayerNumber, AFileIsRefusedWithAMessageAlsoInALaterPiece) {
    testsupport::TempFolder folder;
    const std::string path = (folder / "chip_polygon.txt").string();
    std::string text;
    for (int k = 0; k < 200; ++k)
        text += GOOD_BLOCK;
    text += "polygon 4 nan masklayer\n0 0\n1 0\n1 1\n0 1\n\n" + GOOD_BLOCK;
    testsupport::WriteFile(path, text);
    const std::string expected = "Line 1201 of " + path +
                                 ": \"nan\" cannot be read as a layer number; nothing of this "
                                 "file is read!";
    // Read whole, and in pieces of 100 bytes so that earlier blocks were added already.
    for (std::size_t piece : {CLayerMap::READ_PIECE_SIZE, std::size_t(100)}) {
        platform::ScriptedMessages messages;
        CLayerMap map = HeldMap();
        map.fileName = "earlier.txt";
        EXPECT_EQ(map.ReadGdsTextFile(path, {}, piece), GdsTextRead::Refused);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{expected});
        EXPECT_EQ(map.FormatGdsText(), HeldMap().FormatGdsText());
        EXPECT_EQ(map.fileName, "earlier.txt");
        EXPECT_FALSE(map.ReadGdsText(path, {}, piece));
    }
    // Layer 0 is named with the reason it cannot be kept.
    testsupport::WriteFile(path, GOOD_BLOCK + "polygon, 4, 0, zero #-1 #255 #0\n0 0\n1 0\n0 1\n");
    {
        platform::ScriptedMessages messages;
        CLayerMap map;
        EXPECT_EQ(map.ReadGdsTextFile(path), GdsTextRead::Refused);
        EXPECT_EQ(messages.Texts().at(0),
                  "Line 7 of " + path +
                      ": layer 0 is refused: a layer number must be more than 0; nothing of "
                      "this file is read!");
        EXPECT_TRUE(map.layers.empty());
    }
    // A field without separators is named by its start.
    testsupport::WriteFile(path, "polygon 4 " + std::string(100000, 'x') + "\n0 0\n1 0\n0 1\n");
    platform::ScriptedMessages messages;
    CLayerMap map;
    EXPECT_EQ(map.ReadGdsTextFile(path), GdsTextRead::Refused);
    EXPECT_EQ(messages.Texts().at(0), "Line 1 of " + path + ": \"" + std::string(40, 'x') +
                                          "...\" cannot be read as a layer number; nothing "
                                          "of this file is read!");
}

// The texts of a block of planes as the window takes them: what it refuses, with the
// reason, and what it takes going through Save, reopen and the real varnel2d as typed.
#include "app/document/korvex_app.h"
#include "app/editing/mesh_block_check.h"
#include "app/editing/mesh_dialog_rules.h"
#include "tests/document/document_fixture.h"

#include <filesystem>

namespace {

using Slot = CMeshBlock::Slot;

// Slots not listed keep what a default CMeshBlock holds, so a test names only the texts it is
// about. The slot number indexes texts directly and must be a valid slot; a slot listed twice
// keeps its last text.
CMeshBlock BlockWith(std::initializer_list<std::pair<int, std::string>> texts) {
    CMeshBlock block;
    for (const auto& [slot, text] : texts)
        block.texts[slot] = text;
    return block;
}

// Joins count copies of word with single blanks and none at either end; a count of 0 gives an
// empty text. The lengths matter to the cases below: 300 times "1" is 599 characters, within the
// 888 of a line, so only the number of positions is at fault, while 150 times "1.00000" is 1199
// characters and overruns the line.
std::string Repeated(const std::string& word, int count) {
    std::string text;
    for (int k = 0; k < count; ++k)
        text += (k ? " " : "") + word;
    return text;
}

// Runs the real program on a block, so that its deck, and not only the check's verdict, shows how
// a text was read.
class MeshBlockVarnelTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // Without copy options this throws when the source is missing or the target already
        // exists, so a set-up problem shows here and not later as an empty deck. The names are
        // joined without a separator, so both folder texts must end with one.
        std::filesystem::copy_file(testsupport::BinFolder() + "varnel2d",
                                   programFolder + "varnel2d");
        MakeTwoLayerProject();
    }
    // The geoX.in the real varnel2d writes for the block; empty when it refused the answers.
    std::string Deck(const CMeshBlock& block) {
        // The deck is returned as text, so one from an earlier call can still be compared after a
        // later run under the same name "temp".
        return GetTessaryApp().RunVarnel2d(block, projectFolder, "temp", nullptr, nullptr);
    }
};

} // namespace

TEST(MeshBlockCheck, RefusesWhatVarnel2dWouldRefuseOrReadOtherwise) {
    // Shared by three cases: a list longer than the line, a "$" and a "&&" after a blank. "1 2&&"
    // has its own message, because there the "&&" follows no blank, and so has a single position
    // of 900 digits.
    const std::string SHORTENED =
        "x-locations to densify mesh holds text that the program would not read: it ends a "
        "line at \"$\" and at \" &&\", and reads 888 characters of a line and 68 of a position.";
    const struct {
        CMeshBlock block;
        int slot;
        // Compared in full, including how the refused value is shown. A text read as a number
        // appears unquoted and in normal form, so "2e98" becomes 2e+98 and "1d3" becomes 1000; a
        // text not accepted as the kind of number needed appears in quotes as typed, as "5 6" or
        // "10.0" do.
        std::string message;
    } cases[] = {
        {BlockWith({{Slot::THICKNESS, "0"}}), Slot::THICKNESS,
         "Thickness of substrate must be greater than 0, not 0: the program builds the mesh over "
         "it."},
        {BlockWith({{Slot::SIZE_X, "nan"}}), Slot::SIZE_X,
         "X-size of substrate must be greater than 0, not \"nan\": the program builds the mesh "
         "over it."},
        // Beyond the exponents of the decks' number form ("0.100000-100").
        {BlockWith({{Slot::THICKNESS, "1e-100"}}), Slot::THICKNESS,
         "Thickness of substrate must be from 1e-99 to 1e+98, not 1e-100: the decks write it "
         "with at most two exponent digits."},
        {BlockWith({{Slot::SIZE_X, "2e98"}}), Slot::SIZE_X,
         "X-size of substrate must be from 1e-99 to 1e+98, not 2e+98: the decks write it with "
         "at most two exponent digits."},
        // varnel2d would take the first number only.
        {BlockWith({{Slot::SIZE_X, "5 6"}}), Slot::SIZE_X,
         "X-size of substrate must be greater than 0, not \"5 6\": the program builds the mesh "
         "over it."},
        {BlockWith({{Slot::MESH_POINT_X, "-3"}}), Slot::MESH_POINT_X,
         "Mesh points in x-direction must be a whole number from 1 to 2147483647, not -3: the "
         "converter needs at least one mesh interval."},
        // A count written as a real is no whole number to varnel2d.
        {BlockWith({{Slot::MESH_POINT_Y, "10.0"}}), Slot::MESH_POINT_Y,
         "Mesh points in y-direction must be a whole number from 1 to 2147483647, not \"10.0\": "
         "the converter needs at least one mesh interval."},
        {BlockWith({{Slot::MESH_POINT_Y, "1e9"}}), Slot::MESH_POINT_Y,
         "Mesh points in y-direction must be a whole number from 1 to 2147483647, not \"1e9\": "
         "the converter needs at least one mesh interval."},
        {BlockWith({{Slot::MESH_POINT_X, "10000000000"}}), Slot::MESH_POINT_X,
         "Mesh points in x-direction must be a whole number from 1 to 2147483647, not "
         "10000000000: the converter needs at least one mesh interval."},
        {BlockWith({{Slot::MESH_RATIO_Y, "0"}}), Slot::MESH_RATIO_Y,
         "y-direction mesh spacing ratio must be at least 1e-300, not 0: the converter divides "
         "the mesh spacing by it."},
        // Positions beyond the size (5 when it is left empty) are dropped by varnel2d.
        {BlockWith({{Slot::DENSIFY_X, "1 6"}}), Slot::DENSIFY_X,
         "x-locations to densify mesh must be from 0 to 5, not 6: the program uses only "
         "positions from 0 to the x-size and drops the others."},
        {BlockWith({{Slot::THICKNESS, "2"}, {Slot::DENSIFY_Y, "-0.5"}}), Slot::DENSIFY_Y,
         "y-locations to densify mesh must be from 0 to 2, not -0.5: the program uses only "
         "positions from 0 to the thickness and drops the others."},
        // The list as varnel2d reads it: blanks, commas, "=" and brackets separate, and
        // "1d3" is a number (1000, beyond the x-size).
        {BlockWith({{Slot::DENSIFY_X, "[1, 1d3]"}}), Slot::DENSIFY_X,
         "x-locations to densify mesh must be from 0 to 5, not 1000: the program uses only "
         "positions from 0 to the x-size and drops the others."},
        {BlockWith({{Slot::DENSIFY_X, "1;2"}}), Slot::DENSIFY_X,
         "x-locations to densify mesh is no list of positions that the program reads: \"1;2\" "
         "is not a number (blanks, commas, \"=\" and brackets separate the positions)."},
        {BlockWith({{Slot::DENSIFY_X, Repeated("1", 300)}}), Slot::DENSIFY_X,
         "x-locations to densify mesh is no list of positions that the program reads: it holds "
         "more than 299 positions."},
        {BlockWith({{Slot::DENSIFY_X, std::string(900, '1')}}), Slot::DENSIFY_X,
         "x-locations to densify mesh is no list of positions that the program reads: a "
         "position runs past character 888, where its line ends."},
        {BlockWith({{Slot::DENSIFY_X, "1 2&&"}}), Slot::DENSIFY_X,
         "x-locations to densify mesh is no list of positions that the program reads: \"&&\" "
         "must follow a blank."},
        {BlockWith({{Slot::DENSIFY_X, Repeated("1.00000", 150)}}), Slot::DENSIFY_X, SHORTENED},
        {BlockWith({{Slot::DENSIFY_X, "1 $ 2"}}), Slot::DENSIFY_X, SHORTENED},
        {BlockWith({{Slot::DENSIFY_X, "1 && 2"}}), Slot::DENSIFY_X, SHORTENED},
        {BlockWith({{Slot::MATERIAL, "poly silicon"}}), Slot::MATERIAL,
         "Substrate material must be one word of at most 68 characters, without blanks or any "
         "of = ( ) [ ] { } , $ &&: the geometry deck and the mesh list keep the material as one "
         "word."},
        {BlockWith({{Slot::ELIMINATE_TIMES, "2.5"}}), Slot::ELIMINATE_TIMES,
         "Number of times to eliminate must be a whole number from -2147483648 to 2147483647, "
         "not \"2.5\": the program reads a 32-bit count."},
        {BlockWith({{Slot::ELIMINATE_DEPTH, "deep"}}), Slot::ELIMINATE_DEPTH,
         "Depth below which to eliminate excessive mesh must be a number, not \"deep\"."},
    };
    for (const auto& c : cases) {
        const auto problem = CheckMeshBlock(c.block, false);
        // A case that is wrongly taken ends the test here, since the next lines read through
        // problem. The expected message tells which case it was.
        ASSERT_TRUE(problem) << c.message;
        EXPECT_EQ(problem->slot, c.slot) << c.message;
        EXPECT_EQ(problem->message, c.message);
    }
}

// The second argument of CheckMeshBlock decides whether the z texts are looked at: the same block
// with 1000 planes passes with false and is refused with true.
TEST(MeshBlockCheck, TheZMeshOfVarnel3dIsCheckedOnlyWithItsTexts) {
    const CMeshBlock block = BlockWith({{Slot::MESH_PLANES_Z, "1000"}});
    EXPECT_FALSE(CheckMeshBlock(block, false));
    const auto problem = CheckMeshBlock(block, true);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->message, "Mesh planes in z-direction must be a whole number from 2 to 999, "
                                "not 1000: a block needs two planes, and zmesh.zst holds at most "
                                "999.");
    for (const char* ratio : {"0", "x"})
        EXPECT_TRUE(CheckMeshBlock(BlockWith({{Slot::MESH_RATIO_Z, ratio}}), true)) << ratio;
    // A negative ratio is taken in z, so the refusal of "0" above is not a demand for a positive
    // number.
    EXPECT_FALSE(CheckMeshBlock(BlockWith({{Slot::MESH_RATIO_Z, "-1.3"}}), true));
}

// The from and to texts are passed beside the block, not in it, so a fault in them is reported
// under FROM_FIELD instead of a slot of the block. The panel also calls the DENSIFY_Y positions
// z-locations, where CheckMeshBlock calls them y-locations.
TEST(MeshBlockCheck, TheDensifiedPanelNamesItsOwnFields) {
    CMeshBlock block;
    auto problem = CheckDensifiedMeshPanel("1x", "2", block);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->slot, FROM_FIELD);
    EXPECT_EQ(problem->message, "from must be a number, not \"1x\".");
    block.texts[Slot::DENSIFY_Y] = "0.5 7";
    // From is now a valid number, so the position 7 in the block is what gets refused.
    problem = CheckDensifiedMeshPanel("0", "2", block);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->slot, Slot::DENSIFY_Y);
    EXPECT_EQ(problem->field, "z-locations to densify mesh");
    block.texts[Slot::DENSIFY_Y] = "0.5 5";
    // With no thickness entered, 5 is still taken where 7 was refused.
    EXPECT_FALSE(CheckDensifiedMeshPanel("0", "2", block));
}

// Every text the window takes reaches varnel2d, and comes back from Save and reopen, as
// the value typed: the reopened block gives the very deck of the block entered.
TEST_F(MeshBlockVarnelTest, WhatTheWindowTakesSurvivesSaveReopenAndVarnel2d) {
    // The defaults, then unusual spellings and edge values, then the largest count and the longest
    // list. In the second block the position 4 equals the x-size "4." and 2.5 equals the thickness
    // "2.5e0", so both ends of the range count as inside.
    const CMeshBlock taken[] = {
        BlockWith({}),
        BlockWith({{Slot::MATERIAL, "oxide"},
                   {Slot::SIZE_X, "4."},
                   {Slot::THICKNESS, "2.5e0"},
                   {Slot::MESH_POINT_X, "+1000000000"},
                   {Slot::MESH_RATIO_X, "1e-3"},
                   {Slot::DENSIFY_X, "0, 1.5d0 [4]"},
                   {Slot::MESH_POINT_Y, "1"},
                   {Slot::MESH_RATIO_Y, "2"},
                   {Slot::DENSIFY_Y, "2.5"},
                   {Slot::ELIMINATE_DEPTH, "-0.5"},
                   {Slot::ELIMINATE_TIMES, "-1"}}),
        BlockWith({{Slot::MESH_POINT_Y, "2147483647"},
                   {Slot::DENSIFY_Y, Repeated("1", 299)},
                   {Slot::ELIMINATE_TIMES, "3"}}),
    };
    int index = 0;
    for (const CMeshBlock& entered : taken) {
        const auto problem = CheckMeshBlock(entered, false);
        // The message is read only when the assertion fails, which is when there is a problem to
        // read.
        ASSERT_FALSE(problem) << problem->message;
        const std::string deck = Deck(entered);
        // Two refused runs would both give an empty deck and compare equal at the end of the loop,
        // so an empty one must stop the test here.
        ASSERT_FALSE(deck.empty()) << index;

        CMeshSegment segment;
        StoreEditedSegment(segment, entered, "region oxide\n");
        std::vector<CMeshSegment> segments{segment};
        NameMeshSegments(segments, {{"0", std::to_string(index + 1), "m"}}, projectFolder);
        // Replaces the segment of the previous turn, so each saved project holds exactly one.
        document->meshSegments = segments;
        // The list was assigned directly to the member, so the change is marked by hand before
        // saving.
        document->SetModifiedFlag();
        ASSERT_TRUE(document->OnFileSave());
        CKORVEXDoc reopened{GetTessaryApp()};
        GetTessaryApp().SetDocument(&reopened);
        ASSERT_TRUE(reopened.OnOpenDocument(projectFolder + "chip.cut"));
        // The original document is made current again before the second deck is built, so both
        // decks come from runs under the same document. It also keeps the application from holding
        // on to reopened, which is destroyed at the end of this turn.
        GetTessaryApp().SetDocument(document.get());
        ASSERT_EQ(reopened.meshSegments.size(), 1u);
        EXPECT_EQ(Deck(reopened.meshSegments[0].block), deck) << index;
        ++index;
    }
}

// "1, 2" is a list of two positions to varnel2d, as "1 2" is: the window takes it and hands
// it over as typed.
TEST_F(MeshBlockVarnelTest, ADensifyListWithCommasReachesVarnel2dAsItsPositions) {
    const CMeshBlock commas = BlockWith({{Slot::DENSIFY_X, "1, 2"}});
    EXPECT_FALSE(CheckMeshBlock(commas, false));
    const std::string deck = Deck(commas);
    ASSERT_FALSE(deck.empty());
    EXPECT_EQ(deck, Deck(BlockWith({{Slot::DENSIFY_X, "1 2"}})));
    // The equality above would also hold if the program stopped after the first position or
    // ignored the list in both spellings. These two comparisons rule that out: the deck must
    // differ from that of "1" alone and from that of no list.
    EXPECT_NE(deck, Deck(BlockWith({{Slot::DENSIFY_X, "1"}})));
    EXPECT_NE(deck, Deck(BlockWith({})));
}

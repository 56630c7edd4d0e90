/*
 * Checks the three ways data passes through the geometry page: a block loaded into page values,
 * page values stored back into a block, and the texts of the number fields read into page values.
 * A ScriptedMessages object is made before the call under test and collects the messages shown,
 * which are then compared word for word. The store tests put a recognisable value in a field that
 * is not at fault, so that a refused store which had already written part of the page would show.
 * Doping rows are the exception: a bad row is dropped and the rest of the page is still stored.
 */
#include "app/model/zsegment_work.h"
#include "app/zstructure/geometry_page.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

namespace {

// Fields are set by name, so the order of the parameters here does not depend on the order of the
// members in the struct.
CUniformDopingRegion Region(double xlo, double xhi, double ylo, double yhi, const char* dopant,
                            double conc) {
    CUniformDopingRegion region;
    region.xlo = xlo;
    region.xhi = xhi;
    region.ylo = ylo;
    region.yhi = yhi;
    region.dopant = dopant;
    region.conc = conc;
    return region;
}

// A page as loaded from a default block, ready to be stored.
CGeometryPageValues DefaultPage() {
    // Starting from loaded defaults lets a test change one value and know that nothing else on the
    // page causes a refusal.
    return LoadGeometryPage(CDataBlock());
}

} // namespace

// Loading joins the list numbers with one space, so {0.5, 2} becomes "0.5 2" and an empty list
// becomes an empty text.
TEST(GeometryPageLoad, ListsAndRegionsBecomeShortTexts) {
    CDataBlock block;
    block.geometry.xDensify = {0.5, 2};
    block.geometry.yDensify = {};
    block.geometry.dopant = "n_doping";
    block.geometry.uniformDoping = {Region(0.25, 1, 0, 0.5, "p_doping", 1e17)};
    block.gap = 0.75f;
    platform::ScriptedMessages messages;
    const CGeometryPageValues page = LoadGeometryPage(block);
    EXPECT_EQ(page.xDensify, "0.5 2");
    EXPECT_EQ(page.yDensify, "");
    EXPECT_EQ(page.dopant, "n_doping");
    EXPECT_EQ(page.gap, 0.75f);
    // A row's concentration is written "1.e+17", while the page's own concentration field shows
    // "1e+14". The row test further down feeds this very text back and gets 1e17 again.
    EXPECT_EQ(page.dopingRows[0], (CDopingRowTexts{"0.25", "1", "0", "0.5", "p_doping", "1.e+17"}));
    // Rows after the last region have six empty texts, which the store passes over without a
    // message.
    EXPECT_EQ(page.dopingRows[1], CDopingRowTexts{});
    EXPECT_TRUE(messages.Texts().empty());
    // A dopant the page does not offer shows its first name.
    block.geometry.dopant = "arsenic";
    EXPECT_EQ(LoadGeometryPage(block).dopant, "no_doping");
}

// The page has 20 rows, index 0 to 19. Region k starts at xlo = k, so the first text of a row
// tells which region it shows.
TEST(GeometryPageLoad, TwentyRegionsFitAndATwentyFirstIsReported) {
    CDataBlock block;
    for (int k = 0; k < 20; ++k)
        block.geometry.uniformDoping.push_back(Region(k, k + 1, 0, 1, "n_doping", 1e15));
    {
        // The inner scope ends this collector before the next one is made, so the message about
        // the 21st region cannot mix with the result for 20.
        platform::ScriptedMessages messages;
        EXPECT_EQ(LoadGeometryPage(block).dopingRows[19][0], "19");
        EXPECT_TRUE(messages.Texts().empty());
    }
    block.geometry.uniformDoping.push_back(Region(20, 21, 0, 1, "n_doping", 1e15));
    platform::ScriptedMessages messages;
    const CGeometryPageValues page = LoadGeometryPage(block);
    // With 21 regions the last row still shows region 19; the surplus one is left out and
    // reported, and does not push an earlier one off the page.
    EXPECT_EQ(page.dopingRows[19][0], "19");
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"uniform doping is more than 20"});
}

// A densify text passes several checks: its characters, then whether each word is a whole number,
// then the range. "0.5 -1.5" fails the first on its minus, "0.5 e" passes it because e may belong
// to an exponent but fails the second, and "0 2 2.5" fails the last.
TEST(GeometryPageStore, DensifyTextsBecomeListsOrRefuseTheStore) {
    const struct {
        const char* text;
        std::vector<double> stored;
        const char* message; // empty: stored without a message
    } cases[] = {
        {"  0.5 1.5  ", {0.5, 1.5}, ""},
        {"0.5  1.5", {0.5, 1.5}, ""},
        {"", {}, ""},
        {"0.5 -1.5", {7}, "char:- is not a digit in string:0.5 -1.5"},
        {"1_5", {7}, "char:_ is not a digit in string:1_5"},
        // Texts the number test lets through, that would be stored or passed as another
        // value: the leading number of a word, a position the setup program drops.
        {"1.2.3",
         {7},
         "Mesh design for x-direction: x-locations to densify mesh must be a number, not "
         "\"1.2.3\".\nField: Mesh design for x-direction: x-locations to densify mesh"},
        {"0.5 e",
         {7},
         "Mesh design for x-direction: x-locations to densify mesh must be a number, not "
         "\"e\".\nField: Mesh design for x-direction: x-locations to densify mesh"},
        {"0 2 2.5",
         {7},
         "Mesh design for x-direction: x-locations to densify mesh must be from 0 to 2, not "
         "2.5: the program uses only positions from 0 to the x-size and drops the "
         "others.\nField: Mesh design for x-direction: x-locations to densify mesh"},
    };
    for (const auto& c : cases) {
        CDataBlock block;
        // The list {7} and the thickness 3 mark the block before the store. A refusal must leave
        // both, while an accepted text replaces the list and brings the page's thickness 2.
        block.geometry.xDensify = {7};
        block.geometry.thickness = 3;
        CGeometryPageValues page = DefaultPage();
        page.xDensify = c.text;
        // The x-size is the upper limit for the positions: with 2, the positions 0 and 2 are
        // inside and 2.5 is refused.
        page.xSize = 2;
        page.thickness = 2;
        platform::ScriptedMessages messages;
        const bool stored = StoreGeometryPage(page, block);
        // The expected result follows from the case: an empty message stands for an accepted text.
        EXPECT_EQ(stored, std::string(c.message).empty()) << c.text;
        EXPECT_EQ(block.geometry.xDensify, c.stored) << c.text;
        // A refused text stores nothing of the page.
        EXPECT_EQ(block.geometry.thickness, stored ? 2 : 3) << c.text;
        if (!stored) {
            EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.message});
        }
    }
}

TEST(GeometryPageStore, EveryFieldReachesTheBlockAndTheDopantMustBeOffered) {
    CGeometryPageValues page = DefaultPage();
    // Neighbouring fields get different values, such as 4, 5, 6 and 7, so that a value stored in
    // the wrong member fails a comparison.
    page.xSize = 4;
    page.ySize = 5;
    page.thickness = 6;
    page.xMeshPoints = 30;
    page.xRatio = 0.2;
    page.yMeshPoints = 40;
    page.yRatio = 0.3;
    page.yDensify = "1 2";
    page.dopant = "no_doping";
    page.concentration = 5e15f; // kept although "no_doping" disables its field
    page.planeNumber = 7;
    page.meshRatio = 1.5;
    page.gap = 0.25f;
    CDataBlock block;
    ASSERT_TRUE(StoreGeometryPage(page, block));
    // A reference into the block, not a copy, so the check after the second store sees what that
    // store did.
    const CBlockGeometry& geometry = block.geometry;
    EXPECT_EQ(geometry.xSize, 4);
    EXPECT_EQ(geometry.ySize, 5);
    EXPECT_EQ(geometry.thickness, 6);
    EXPECT_EQ(geometry.xMeshPoints, 30);
    EXPECT_EQ(geometry.xSpacingRatio, 0.2);
    EXPECT_EQ(geometry.yMeshPoints, 40);
    EXPECT_EQ(geometry.ySpacingRatio, 0.3);
    EXPECT_EQ(geometry.yDensify, (std::vector<double>{1, 2}));
    EXPECT_EQ(geometry.dopant, "no_doping");
    EXPECT_EQ(geometry.concentration, 5e15f);
    EXPECT_EQ(geometry.planeNumber, 7);
    EXPECT_EQ(geometry.meshRatio, 1.5);
    EXPECT_EQ(block.gap, 0.25f);

    // A typed dopant outside the list is refused and nothing is stored.
    page.dopant = "arsenic";
    // The plane number changes together with the bad dopant. If the store wrote fields before
    // checking the dopant, the block would hold 9 and not the 7 of the first store.
    page.planeNumber = 9;
    platform::ScriptedMessages messages;
    EXPECT_FALSE(StoreGeometryPage(page, block));
    EXPECT_EQ(geometry.planeNumber, 7);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{
                                    "dopant:arsenic is not one of no_doping, n_doping, p_doping"});
}

// What the number fields take but the setup answers of the segment could not carry as
// given is refused, and nothing of the page is stored.
TEST(GeometryPageStore, ValuesTheSetupAnswersCannotCarryAreRefused) {
    const struct {
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*set)(CGeometryPageValues&);
        std::string message;
    } cases[] = {
        {[](CGeometryPageValues& page) { page.xSize = 0; },
         "X-size(um) must be greater than 0, not 0: the program builds the mesh over it.\nField: "
         "X-size(um)"},
        {[](CGeometryPageValues& page) { page.ySize = -1e-7; },
         "Y-size(um) must be greater than 0, not -1e-07: the program builds the mesh over "
         "it.\nField: Y-size(um)"},
        {[](CGeometryPageValues& page) { page.yMeshPoints = 0; },
         "Mesh design for y-direction: Mesh points in y-direction must be a whole number from 1 "
         "to 2147483647, not 0: the converter needs at least one mesh interval.\nField: Mesh "
         "design for y-direction: Mesh points in y-direction"},
        {[](CGeometryPageValues& page) { page.xRatio = -0.1; },
         "Mesh design for x-direction: Mininum_over_maximum mesh spacing ratio must be at least "
         "1e-300, not -0.1: the converter divides the mesh spacing by it.\nField: Mesh design for "
         "x-direction: Mininum_over_maximum mesh spacing ratio"},
    };
    for (const auto& c : cases) {
        CDataBlock block;
        CGeometryPageValues page = DefaultPage();
        // The mark for this test: 9 differs from the default plane number 2, so a page stored in
        // part would show in the comparison with a fresh block.
        page.planeNumber = 9;
        c.set(page);
        platform::ScriptedMessages messages;
        EXPECT_FALSE(StoreGeometryPage(page, block)) << c.message;
        EXPECT_EQ(block.geometry.planeNumber, CDataBlock().geometry.planeNumber);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.message});
    }
}

// The store replaces the block's regions and does not add to them: the region of nines is gone and
// the size is 2, from rows 0 and 19.
TEST(GeometryPageStore, FilledRowsBecomeRegionsAndRefusedRowsAreDropped) {
    CDataBlock block;
    block.geometry.uniformDoping = {Region(9, 9, 9, 9, "n_doping", 9)};
    CGeometryPageValues page = DefaultPage();
    // A plus sign in the exponent passes the character test and a minus does not, which is why
    // "1.e+17" is stored here and "1e-3" two rows below is refused.
    page.dopingRows[0] = {"0.25", "1", "0", "0.5", "p_doping", "1.e+17"};
    page.dopingRows[1] = {"0", "1", "", "1", "n_doping", "1e15"};    // empty cell: silent
    page.dopingRows[2] = {"0", "1", "0", "1", "n_doping", "1e-3"};   // minus: message
    page.dopingRows[3] = {"0", "1_5", "0", "1", "n_doping", "1e15"}; // underscore: message
    page.dopingRows[4] = {"0", "1", "0", "1", "boron", "1e15"};      // dopant: message
    // The last row of the page. The rows between are dropped or empty, so this one becomes region
    // 1: regions keep the order of the rows but not their numbers.
    page.dopingRows[19] = {"1", "2", "3", "4", "n_doping", "2.5e+16"};
    platform::ScriptedMessages messages;
    // The store succeeds in spite of three bad rows, unlike a bad densify text, which refuses the
    // whole page.
    ASSERT_TRUE(StoreGeometryPage(page, block));
    ASSERT_EQ(block.geometry.uniformDoping.size(), 2u);
    const CUniformDopingRegion& first = block.geometry.uniformDoping[0];
    EXPECT_EQ(first.xlo, 0.25);
    EXPECT_EQ(first.xhi, 1);
    EXPECT_EQ(first.ylo, 0);
    EXPECT_EQ(first.yhi, 0.5);
    EXPECT_EQ(first.dopant, "p_doping");
    EXPECT_EQ(first.conc, 1e17);
    EXPECT_EQ(block.geometry.uniformDoping[1].yhi, 4);
    EXPECT_EQ(block.geometry.uniformDoping[1].conc, 2.5e16);
    // The messages come in row order, for rows 2, 3 and 4. The row with an empty cell and the
    // untouched rows add none.
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{
                  "char:- is not a digit in string:1e-3", "char:_ is not a digit in string:1_5",
                  "dopant:boron is not one of no_doping, n_doping, p_doping"}));
}

// The texts are indexed by GeometryField, so a case needs just a field and a text. The limits
// belong to the range: plane number 100 and size 10000 are accepted, 101 and 10000.5 are refused.
TEST(GeometryPageFields, DataExchangeChecksNumbersAndRangesInOrder) {
    const CGeometryPageValues start = DefaultPage();
    // The texts of a default page are valid as they stand, so in the cases below the one replaced
    // text decides the result.
    const CGeometryFieldTexts shown = GeometryFieldTexts(start);
    EXPECT_EQ(shown[static_cast<int>(GeometryField::XSize)], "1");
    EXPECT_EQ(shown[static_cast<int>(GeometryField::XRatio)], "0.1");
    EXPECT_EQ(shown[static_cast<int>(GeometryField::Concentration)], "1e+14");
    EXPECT_EQ(shown[static_cast<int>(GeometryField::PlaneNumber)], "2");

    const struct {
        GeometryField field;
        const char* text;
        const char* message; // empty: accepted
    } cases[] = {
        // Each refusal names its field as the main window's dialogs do.
        {GeometryField::PlaneNumber, "0",
         "Please enter an integer between 1 and 100.\nField: Z-segment: plane number"},
        {GeometryField::PlaneNumber, "101",
         "Please enter an integer between 1 and 100.\nField: Z-segment: plane number"},
        {GeometryField::PlaneNumber, "100", ""},
        {GeometryField::XSize, "10000", ""},
        {GeometryField::XSize, "10000.5",
         "Please enter a number between 0 and 10000.\nField: X-size(um)"},
        {GeometryField::Thickness, "-1",
         "Please enter a number between 0 and 10000.\nField: Z-segment: Thickness(um)"},
        {GeometryField::Gap, "10001",
         "Please enter a number between 0 and 10000.\nField: Z-segment: Gap with next z-segment"},
        {GeometryField::XMeshPoints, "ten",
         "Please enter an integer.\nField: Mesh design for x-direction: Mesh points in "
         "x-direction"},
        {GeometryField::YRatio, "0,3",
         "Please enter a number.\nField: Mesh design for y-direction: Mininum_over_maximum mesh "
         "spacing ratio"},
        {GeometryField::MeshRatio, "1.5.", "Please enter a number.\nField: Z-segment: mesh_ratio"},
        {GeometryField::Concentration, "",
         "Please enter a number.\nField: Dopant and conc(1/cm^3)"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that a bad text from one case does not reach the next.
        CGeometryFieldTexts texts = shown;
        texts[static_cast<int>(c.field)] = c.text;
        CGeometryPageValues page = start;
        // A mark on a member that is not among the number fields; it must survive a refusal.
        page.xDensify = "kept";
        // Count is not the field of any case, so the comparison below holds only if the read
        // itself reports which field failed.
        GeometryField failed = GeometryField::Count;
        platform::ScriptedMessages messages;
        const bool read = ReadGeometryFields(texts, page, failed);
        const bool accepted = std::string(c.message).empty();
        EXPECT_EQ(read, accepted) << c.text;
        if (accepted) {
            EXPECT_TRUE(messages.Texts().empty()) << c.text;
            // For an accepted text there is no failed field to compare.
            continue;
        }
        EXPECT_EQ(failed, c.field) << c.text;
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.message}) << c.text;
        EXPECT_EQ(page.xDensify, "kept") << c.text; // nothing taken
    }
}

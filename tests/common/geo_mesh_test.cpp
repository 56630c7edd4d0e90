/*
 * Checks the mesh deck text, the spacing worked out for it and the files it is written to. Most
 * tests fill a Deck, whose Text() calls GEO_MESH_TEXT and splits the result, and compare whole
 * lines, blanks included. The mean spacing is length over intervals, and n refined positions with
 * ratio r turn it into DX = mean / ((n / r + n + 1) / (2n + 1)), with DX / r at the refined
 * places. The last tests run GEO_MESH in a scratch folder and expect the process to stop on bad
 * values or names that cannot be written.
 */
#include "tools/common/geo_mesh.h"

#include "tests/oltrane/converter_files.h"
#include "tests/support/test_files.h"
#include "tools/common/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::ReadFile;

// The deck's lines without their CR LF; every line must end in CR LF.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "a line without CR LF";
        // The check above does not end the function, and npos + 2 would wrap to 1 and send the
        // loop back to the start of the text.
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The defaults give mean spacings of 10 / 30 = 0.333333 across and 10 / 20 = 0.5 in depth, from
// which the expected numbers below follow.
struct Deck {
    double XLEN = 10, THICK = 10, X00 = 0, YELIM = 0.5, RATX = 3, RATY = 3;
    int NXMESH = 30, NYMESH = 20, IELIM = 0;
    std::vector<double> XDENS, YDENS;
    int NXDENS = -1, NYDENS = -1; // -1: the list's size
    std::string CHSUB = "silicon";

    // Not const, because GEO_MESH_TEXT may take positions out of the lists and lower their counts.
    // The counts are filled in only while negative, so a second call goes on with what the first
    // one left.
    std::vector<std::string> Text() {
        if (NXDENS < 0)
            NXDENS = static_cast<int>(XDENS.size());
        if (NYDENS < 0)
            NYDENS = static_cast<int>(YDENS.size());
        return Lines(GEO_MESH_TEXT(XLEN, THICK, NXMESH, NYMESH, XDENS, NXDENS, YDENS, NYDENS, YELIM,
                                   IELIM, CHSUB, RATX, RATY, X00));
    }
};

// These lines close each deck and refer to the tags lft, rht, top and bot that the edge lines set.
const std::string kRegionAndBounds[] = {"region silicon xlo=lft xhi=rht ylo=top yhi=bot",
                                        "bound exposed xlo=lft xhi=rht ylo=top yhi=top",
                                        "bound backside xlo=lft xhi=rht ylo=bot yhi=bot"};

std::vector<std::string> WithRegion(std::vector<std::string> lines) {
    lines.insert(lines.end(), std::begin(kRegionAndBounds), std::end(kRegionAndBounds));
    return lines;
}

TEST(GeoMesh, FixedNumberTexts) {
    // Each text is 14 characters with six significant digits, and the form is chosen after
    // rounding: 0.09999999 becomes 0.100000 and stays fixed, while 999999.5 becomes 0.100000e+07.
    // A fixed number ends in four blanks where the exponent would stand. The exponent of 1e99,
    // written as 0.1 times 10 to the 100, needs three digits and takes the place of the "e".
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "   0.00000    "},          {0.5, "  0.500000    "},      {10, "   10.0000    "},
        {-1.5, "  -1.50000    "},       {0.05, "  0.500000e-01"},     {1e6, "  0.100000e+07"},
        {1e99, "  0.100000+100"},       {123456, "   123456.    "},   {999999.5, "  0.100000e+07"},
        {0.09999999, "  0.100000    "}, {-0.00125, " -0.125000e-02"}, {1.0 / 3, "  0.333333    "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FIXE(c.value), c.text) << c.value;
        EXPECT_EQ(FIXE(c.value).size(), 14u);
    }
}

TEST(GeoMesh, PlainDeckHasNineLinesOfFixedLength) {
    Deck deck;
    const auto lines = deck.Text();
    EXPECT_EQ(lines, WithRegion({"line x loc=   0.00000     spacing=  0.333333     tag=lft",
                                 "line x loc=   10.0000     spacing=  0.333333     tag=rht", "",
                                 "line y loc=   0.00000     spacing=  0.500000     tag=top",
                                 "line y loc=   10.0000     spacing=  0.500000     tag=bot", ""}));
    // 11 characters of "line x loc=", 14 of number, 9 of " spacing=", 14 of number and 8 of "
    // tag=lft" make 56.
    EXPECT_EQ(lines[0].size(), 56u);
}

TEST(GeoMesh, RefinementPositionsAndTheirMidpoints) {
    Deck one;
    one.XDENS = {5.0};
    auto lines = one.Text();
    ASSERT_GE(lines.size(), 3u);
    // With n = 1 and ratio 3, DX = 0.333333 / ((1 / 3 + 2) / 3) = 0.428571 at the edges, and a
    // third of it, 0.142857, at the refined position.
    EXPECT_EQ(lines[0], "line x loc=   0.00000     spacing=  0.428571     tag=lft");
    EXPECT_EQ(lines[1], "line x loc=   5.00000     spacing=  0.142857    ");
    // An inner line has no tag, so it is 8 shorter than 56; the number's trailing blanks stay.
    EXPECT_EQ(lines[1].size(), 48u);
    EXPECT_EQ(lines[2], "line x loc=   10.0000     spacing=  0.428571     tag=rht");

    Deck two;
    // Two positions get a coarse line halfway between them, here at 5. DX = 0.333333 / ((2 / 3 +
    // 3) / 5) = 0.454545, and the refined lines have 0.151515.
    two.XDENS = {4, 6};
    lines = two.Text();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[1], "line x loc=   4.00000     spacing=  0.151515    ");
    EXPECT_EQ(lines[2], "line x loc=   5.00000     spacing=  0.454545    ");
    EXPECT_EQ(lines[3], "line x loc=   6.00000     spacing=  0.151515    ");
    EXPECT_EQ(lines[4], "line x loc=   10.0000     spacing=  0.454545     tag=rht");

    // Depths stand in the order given, midpoints between neighbours in that order.
    Deck depths;
    // The midpoint of 6 and 2 is 4, and the lines are not sorted by depth. With the mean of 0.5,
    // DX is 0.681818 and a third of it 0.227273.
    depths.YDENS = {6, 2};
    lines = depths.Text();
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[3], "line y loc=   0.00000     spacing=  0.681818     tag=top");
    EXPECT_EQ(lines[4], "line y loc=   6.00000     spacing=  0.227273    ");
    EXPECT_EQ(lines[5], "line y loc=   4.00000     spacing=  0.681818    ");
    EXPECT_EQ(lines[6], "line y loc=   2.00000     spacing=  0.227273    ");
}

TEST(GeoMesh, PositionsAtTheEdgesRefineTheEdges) {
    Deck deck;
    deck.X00 = 100;
    // The first position lies 5e-7 from the left edge at 100 and the last one on the right edge at
    // 110, so both refine an edge line instead of adding lines of their own. Only 104 remains, and
    // no midpoint is written.
    deck.XDENS = {100.0000005, 104, 110};
    deck.YDENS = {0, 10};
    auto lines = deck.Text();
    // DX = (10 / 30) / ((3 / 3 + 4) / 7) with the three positions of the entry, DX / 3 at
    // the refined edges.
    EXPECT_EQ(lines[0], "line x loc=   100.000     spacing=  0.155556     tag=lft");
    EXPECT_EQ(lines[1], "line x loc=   104.000     spacing=  0.155556    ");
    EXPECT_EQ(lines[2], "line x loc=   110.000     spacing=  0.155556     tag=rht");
    // Both depths are edges, yet n is still 2 for the spacing: 0.681818 / 3 = 0.227273.
    EXPECT_EQ(lines[4], "line y loc=   0.00000     spacing=  0.227273     tag=top");
    EXPECT_EQ(lines[5], "line y loc=   10.0000     spacing=  0.227273     tag=bot");
    // The caller's count and list are changed too: the inner position moves to the front, and the
    // count drops to what is left.
    EXPECT_EQ(deck.NXDENS, 1);
    EXPECT_EQ(deck.XDENS[0], 104);
    EXPECT_EQ(deck.NYDENS, 0);

    // A second call with the lists as the first left them no longer sees the edge positions.
    lines = deck.Text();
    // Only 104 is left, so n is 1 and the edge has the full DX of 0.428571 again.
    EXPECT_EQ(lines[0], "line x loc=   100.000     spacing=  0.428571     tag=lft");

    // A single position near both edges of a very narrow structure refines the left one only.
    Deck narrow;
    // The position is 2e-7 from the left edge and 3e-7 from the right. The mean is 5e-7 / 30, so
    // DX is 0.214286e-07 at the right edge and a third of it at the left.
    narrow.XLEN = 5e-7;
    narrow.XDENS = {2e-7};
    lines = narrow.Text();
    EXPECT_EQ(narrow.NXDENS, 0);
    EXPECT_EQ(lines[0], "line x loc=   0.00000     spacing=  0.714286e-08 tag=lft");
    EXPECT_EQ(lines[1], "line x loc=  0.500000e-06 spacing=  0.214286e-07 tag=rht");
}

TEST(GeoMesh, CoarseningStatementAndMaterial) {
    Deck deck;
    deck.IELIM = 1;
    deck.YELIM = 2.5;
    deck.X00 = -2;
    deck.XLEN = 0.05;
    deck.CHSUB = "InP";
    const auto lines = deck.Text();
    // Six mesh lines, the elimin line with a blank line after it, and the three closing lines.
    ASSERT_EQ(lines.size(), 11u);
    // The range runs across the whole width, from -2 to -2 + 0.05, and in depth from YELIM down to
    // THICK.
    EXPECT_EQ(lines[6], "elimin y.dir xlo=  -2.00000     xhi=  -1.95000     ylo=   2.50000     "
                        "yhi=   10.0000     ntimes=2");
    EXPECT_EQ(lines[6].size(), 97u);
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[8], "region InP xlo=lft xhi=rht ylo=top yhi=bot");
    EXPECT_EQ(lines[0], "line x loc=  -2.00000     spacing=  0.166667e-02 tag=lft");
}

TEST(GeoMesh, WritesTheDeckAndOneCopyPerSegment) {
    InScratchFolder here;
    std::vector<double> xdens, ydens;
    int nx = 0, ny = 0;
    // The last two arguments before X00 are the first and last segment, both included. Each call
    // writes geoX.in anew with the same values, so one deck serves to compare all copies.
    for (const auto& [first, last] : {std::pair{7, 7}, std::pair{42, 42}, std::pair{998, 1001}})
        GEO_MESH(10, 10, 30, 20, xdens, nx, ydens, ny, 0.5, 0, "silicon", 3, 3, first, last, 0);
    KEEP_OUTPUT_FILES();
    const auto deck = ReadFile("geoX.in");
    EXPECT_TRUE(deck.starts_with("line x loc=   0.00000     spacing=  0.333333     tag=lft\r\n"));
    // The number stands in the name without padding, from geo7.in to geo1001.in.
    for (int i : {7, 42, 998, 999, 1000, 1001})
        EXPECT_EQ(ReadFile("geo" + std::to_string(i) + ".in"), deck) << i;
    EXPECT_FALSE(std::filesystem::exists("geo1.in"));
}

using GeoMeshDeathTest = ::testing::Test;

// The stops print on standard output; in the death-test child it goes where the test
// looks, to standard error.
#define EXPECT_STOP(statement, message)                                                            \
    EXPECT_EXIT(                                                                                   \
        {                                                                                          \
            dup2(STDERR_FILENO, STDOUT_FILENO);                                                    \
            statement;                                                                             \
        },                                                                                         \
        ::testing::ExitedWithCode(1), message)

TEST_F(GeoMeshDeathTest, RefusesCountsAndRatiosBelowOneOrZeroAndNumbersThatAreNotFinite) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each case spoils one value and leaves the others good, so the message shows which check
    // stopped the run. A NaN ratio must be refused as not greater than 0, although it is not less
    // than 0 either.
    const struct {
        int nxmesh, nymesh;
        double ratx, raty, xlen, thick;
        const char* message;
    } cases[] = {
        {0, 20, 3, 3, 10, 10, "at least 1 mesh interval"},
        {30, -1, 3, 3, 10, 10, "at least 1 mesh interval"},
        {30, 20, 0, 3, 10, 10, "mesh ratios greater than 0"},
        {30, 20, 3, -2, 10, 10, "mesh ratios greater than 0"},
        {30, 20, nan, 3, 10, 10, "mesh ratios greater than 0"},
        {30, 20, 3, 3, inf, 10, "not finite"},
        {30, 20, 3, 3, 10, nan, "not finite"},
    };
    for (const auto& c : cases) {
        // Made anew for each case, with one refined position, so the checks are met with a list in
        // use.
        std::vector<double> xdens{1}, ydens;
        int nx = 1, ny = 0;
        EXPECT_STOP(GEO_MESH_TEXT(c.xlen, c.thick, c.nxmesh, c.nymesh, xdens, nx, ydens, ny, 0.5, 1,
                                  "silicon", c.ratx, c.raty, 0),
                    c.message);
    }
}

TEST_F(GeoMeshDeathTest, AFileThatCannotBeWrittenStopsTheRun) {
    InScratchFolder here;
    std::vector<double> xdens, ydens;
    int nx = 0, ny = 0;
    // A folder under the deck's name keeps a file from being put there, whatever the user's
    // rights.
    std::filesystem::create_directory("geoX.in");
    EXPECT_STOP(GEO_MESH(10, 10, 30, 20, xdens, nx, ydens, ny, 0.5, 0, "silicon", 3, 3, 1, 1, 0),
                "cannot write the file \"geoX.in\"");
    // The deck's name must be free again, or the second run would stop there before it came to a
    // segment. The blocked segment 3 then lies in the middle of 2 to 4.
    std::filesystem::remove("geoX.in");
    std::filesystem::create_directory("geo3.in");
    EXPECT_STOP(GEO_MESH(10, 10, 30, 20, xdens, nx, ydens, ny, 0.5, 0, "silicon", 3, 3, 2, 4, 0),
                "cannot write the file \"geo3.in\"");
}

} // namespace

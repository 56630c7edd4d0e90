// varnel3d: blocks of z planes, one geometry deck per plane, zmesh.zst and the quasi-3D
// setup file; the plane placement with its end gaps, and the stops, which now come before
// any file is written.
#include "tests/setup/setup_run.h"

#include <gtest/gtest.h>

namespace {

using namespace setuptest;
using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::TempFolder;
using testsupport::WithCrLf;

// Questions 12 to 14 of a block. The output is compared byte for byte, so the blanks at line ends
// count.
const std::string Z_SIZE_PROMPT = " =====> Mesh design for z-direction <=====\n"
                                  " If you wish to define more than one blocks of planes, \n"
                                  " you will need to go through the x/y mesh design again.\n"
                                  " \n"
                                  " ==> z-size of this block ? (1., 5., 10., ...<um>)\n";
const std::string Z_PLANES_PROMPT = " ==> Mesh planes in z-direction ? (3, 10, 20, ...)\n";
const std::string Z_RATIO_PROMPT = " ----> Info:  Ways to control z-mesh uniformity.\n"
                                   " Mesh ratio=next_mesh_spacing/this_mesh_spacing.\n"
                                   " Negative ratio means using ratio for first part until midway\n"
                                   " and (1-ratio) for the remaining part.\n"
                                   " \n"
                                   " ==> Mesh ratio for z-mesh ? (1., 0.7, 1.3, -1.3 ...)\n";
const std::string MORE_PROMPT = " \n ==> More blocks of planes? (y/n)\n";
// One block asks 15 questions: the eleven shared with varnel2d, z-size, plane count, z ratio, and
// whether another block follows. With base name and confirmation, a run of one block takes 17
// answers and one of two blocks 32.
const std::string BLOCK_3D =
    BlockPrompts() + Z_SIZE_PROMPT + Z_PLANES_PROMPT + Z_RATIO_PROMPT + MORE_PROMPT;

// The whole dialogue of a run with `blocks` blocks.
std::string Dialogue3D(int blocks) {
    return Banner("Varnel3d", "3D") + Repeat(BLOCK_3D, blocks) + BASE_NAME_PROMPT +
           ConfirmPrompt("(.in, geoX.in, zmesh.zst)");
}

// `planeField` is the plane total over all blocks in three characters, right-aligned: "  2" or
// "999". A total of 1000 would not fit. inf=geo is the front part of the deck names geo1.in,
// geo2.in and so on.
std::string SetupDeck3D(const std::string& planeField) {
    return "#mater_define material_label=NiSi macro_name=nisi\n"
           "#define @Lgate 0.1\n"
           "#define @Ndose 1.e14\n"
           "mode quasi3d\n"
           "#mode three.dim\n"
           "3d_mesh nsegm=" +
           planeField +
           " inf=geo\n"
           "#restart file=12_etch_si.str\n"
           "init boron conc=1.0e15\n"
           "structure outf=00_sub.str\n"
           "# process command starts from here\n"
           "  \n"
           "quit\n";
}

// zmesh.zst (LF lines) for planes at the given E14.6 fields.
std::string Zmesh(const std::vector<std::string>& fields) {
    std::string text = "begin_zst\n3d_solution_method  3d_flow=yes\n \n";
    // Room for the three characters and the closing NUL; snprintf would cut a longer number
    // instead of writing past the end.
    char number[8];
    // Each plane is a segment of its own: from and to carry the same position. Numbers start at 1,
    // the index into `fields` at 0.
    for (std::size_t k = 1; k <= fields.size(); ++k) {
        std::snprintf(number, sizeof number, "%3zu", k);
        text += "z_structure uniform_zseg_from=" + fields[k - 1] +
                " uniform_zseg_to=" + fields[k - 1] + " &&\n  zplanes=1 zseg_num=" + number + "\n";
    }
    text += " \n";
    for (std::size_t k = 1; k <= fields.size(); ++k) {
        std::snprintf(number, sizeof number, "%3zu", k);
        // The number is padded with blanks to three characters behind zseg_num= but stands bare in
        // the file name: "f1.msh zseg_num=  1".
        text += "load_mesh mesh_inf=f" + std::to_string(k) + ".msh zseg_num=" + number + "\n";
    }
    return text + " \n$Please do not modify these settings\noutput  sol_outf=tmp.out\n"
                  "export_3dgeo   file=h_cvd.3dgeo\nend_zst\n";
}

TEST(Varnel3d, SeventeenEmptyLinesGiveOneBlockOfTwoPlanes) {
    TempFolder folder;
    // Fifteen empty answers for the block, the last of them declining another one, then base name
    // and confirmation.
    const auto run = RunProgram("varnel3d", {}, folder.Path(), Repeat("\n", 17));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, Dialogue3D(1));
    EXPECT_EQ(testsupport::NamesIn(folder.Path()),
              (std::set<std::string>{"geoX.in", "geo1.in", "geo2.in", "zmesh.zst", "untitled.in"}));
    for (const char* name : {"geoX.in", "geo1.in", "geo2.in"})
        EXPECT_EQ(ReadFile(folder / name), WithCrLf(DEFAULT_DECK)) << name;
    EXPECT_EQ(ReadFile(folder / "untitled.in"), WithCrLf(SetupDeck3D("  2")));
    // Spelled out instead of built with Zmesh, so a mistake in that helper shows here. The default
    // 5 um with two planes puts them at 0 and 5.
    EXPECT_EQ(ReadFile(folder / "zmesh.zst"),
              WithCrLf("begin_zst\n"
                       "3d_solution_method  3d_flow=yes\n"
                       " \n"
                       "z_structure uniform_zseg_from=  0.000000E+00 uniform_zseg_to=  "
                       "0.000000E+00 &&\n"
                       "  zplanes=1 zseg_num=  1\n"
                       "z_structure uniform_zseg_from=  0.500000E+01 uniform_zseg_to=  "
                       "0.500000E+01 &&\n"
                       "  zplanes=1 zseg_num=  2\n"
                       " \n"
                       "load_mesh mesh_inf=f1.msh zseg_num=  1\n"
                       "load_mesh mesh_inf=f2.msh zseg_num=  2\n"
                       " \n"
                       "$Please do not modify these settings\n"
                       "output  sol_outf=tmp.out\n"
                       "export_3dgeo   file=h_cvd.3dgeo\n"
                       "end_zst\n"));
}

// Block 1: silicon, 5 um in z with 3 planes; block 2: gaas, 2 um with 2 planes.
const std::string TWO_BLOCKS =
    Repeat("\n", 11) + "5\n3\n1\ny\n" + "gaas\n" + Repeat("\n", 10) + "2\n2\n1\nn\n" + "nmos\n\n";
// The decks of block 2 differ from those of block 1 in the material alone, which tells them apart.
const std::string GAAS_DECK = Deck(DEFAULT_X, DEFAULT_Y, "", "gaas");

TEST(Varnel3d, TwoBlocksLeaveAGapBeforeTheSecond) {
    for (const std::string& answers : {TWO_BLOCKS, WithCrLf(TWO_BLOCKS)}) {
        TempFolder folder;
        const auto run = RunProgram("varnel3d", {}, folder.Path(), answers);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, Dialogue3D(2));
        EXPECT_EQ(testsupport::NamesIn(folder.Path()),
                  (std::set<std::string>{"geoX.in", "geo1.in", "geo2.in", "geo3.in", "geo4.in",
                                         "geo5.in", "zmesh.zst", "nmos.in"}));
        // Deck numbers run on over the blocks: 1 to 3 for the first, 4 and 5 for the second.
        // geoX.in holds the deck of the last block.
        for (const char* name : {"geo1.in", "geo2.in", "geo3.in"})
            EXPECT_EQ(ReadFile(folder / name), WithCrLf(DEFAULT_DECK)) << name;
        for (const char* name : {"geo4.in", "geo5.in", "geoX.in"})
            EXPECT_EQ(ReadFile(folder / name), WithCrLf(GAAS_DECK)) << name;
        EXPECT_EQ(ReadFile(folder / "nmos.in"), WithCrLf(SetupDeck3D("  5")));
        // Block 1 ends 0.0002 um short of its 5 um because another block follows: its three planes
        // span 4.9998 and stand at 0, 2.4999 and 4.9998. Block 2 starts at exactly 5 and, as the
        // last one, uses its full 2 um up to 7. Without the gap, planes 3 and 4 would share the
        // position 5.
        EXPECT_EQ(ReadFile(folder / "zmesh.zst"),
                  WithCrLf(Zmesh({"  0.000000E+00", "  0.249990E+01", "  0.499980E+01",
                                  "  0.500000E+01", "  0.700000E+01"})));
    }
}

// skellan extracts every plane of varnel3d's project with that plane's own deck.
TEST(Varnel3d, SkellanFindsEveryPlane) {
    TempFolder folder;
    // A fatal check, since the loop below works on the files of this run.
    ASSERT_EQ(RunProgram("varnel3d", {}, folder.Path(), TWO_BLOCKS).exitCode, 0);
    for (int plane = 1; plane <= 5; ++plane) {
        const std::string out = "plane" + std::to_string(plane) + ".in";
        // skellan is given the 3D deck, the segment number, which is the plane number, and the
        // name of the extracted deck. The five extractions share one folder, so each plane gets
        // its own output name.
        const auto run = RunProgram("skellan", {}, folder.Path(),
                                    "nmos.in\n" + std::to_string(plane) + "\n" + out + "\n\n");
        EXPECT_EQ(run.exitCode, 0) << plane << run.output;
        // Planes 4 and 5 belong to the second block; a deck chosen one plane off shows in the
        // material of the region line.
        const std::string material = plane <= 3 ? "silicon" : "gaas";
        EXPECT_NE(ReadFile(folder / out)
                      .find("#Insert: 2D substrate definition\r\nline x loc=   0.00000     "
                            "spacing=  0.500000     tag=lft\r\n"),
                  std::string::npos)
            << plane;
        EXPECT_NE(ReadFile(folder / out).find("\r\nregion " + material + " xlo="),
                  std::string::npos)
            << plane;
    }
}

// Only a lowercase y alone in the first column (blanks after it allowed) asks for another
// block; the answers after it are a second block, or else the base name.
TEST(Varnel3d, OnlyYAloneAsksForAnotherBlock) {
    const struct {
        std::string answer;
        bool more;
    } cases[] = {{"y", true},   {"y   ", true}, {"Y", false}, {"yes", false},
                 {" y", false}, {"", false},    {"n", false}};
    for (const auto& c : cases) {
        // One input serves both outcomes. If a second block is asked for, "nmos" is its material,
        // the empty line after it and the 13 further ones are its answers 2 to 15, and "two" is
        // the base name. If not, "nmos" is the base name, the empty line confirms, and the rest
        // stays unread.
        const std::string answers =
            Repeat("\n", 14) + c.answer + "\n" + "nmos\n\n" + Repeat("\n", 13) + "two\n\n";
        for (const std::string& text : {answers, WithCrLf(answers)}) {
            TempFolder folder;
            const auto run = RunProgram("varnel3d", {}, folder.Path(), text);
            EXPECT_EQ(run.exitCode, 0) << c.answer;
            EXPECT_EQ(run.output, Dialogue3D(c.more ? 2 : 1)) << c.answer;
            EXPECT_TRUE(std::filesystem::exists(folder / (c.more ? "two.in" : "nmos.in")))
                << c.answer;
            // Each block has the default two planes, so geo4.in exists only with a second block.
            EXPECT_EQ(std::filesystem::exists(folder / "geo4.in"), c.more) << c.answer;
        }
    }
}

struct PlaneCase {
    std::string name;
    // Three LF lines, answers 12 to 14 of the block; the test adds the eleven before them and the
    // three after.
    std::string zAnswers; // z-size, planes, ratio
    // Expected positions in um, 14 characters wide with their leading blanks, one for each plane.
    std::vector<std::string> fields;
};

void PrintTo(const PlaneCase& c, std::ostream* os) {
    *os << c.name;
}

class Varnel3dPlanes : public testing::TestWithParam<PlaneCase> {};

TEST_P(Varnel3dPlanes, PlacesThePlanesOfOneBlock) {
    const PlaneCase& c = GetParam();
    TempFolder folder;
    const auto run =
        RunProgram("varnel3d", {}, folder.Path(), Repeat("\n", 11) + c.zAnswers + "\n\n\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadFile(folder / "zmesh.zst"), WithCrLf(Zmesh(c.fields)));
}

// A ratio of 2 doubles each spacing: 7 um with 4 planes gives 1, 2 and 4, so planes at 0, 1, 3 and
// 7. A negative ratio applies its absolute value up to the middle and mirrors the spacings after
// it: 4 um with 5 planes and -1.3 gives 2 / (1 + 1.3) = 0.869565 and 1.130435 in the first half,
// then 1.130435 and 0.869565, so planes at 0, 0.869565, 2, 3.130435 and 4. With an even plane
// count, as in the last case, no plane stands on the middle.
INSTANTIATE_TEST_SUITE_P(
    Ratios, Varnel3dPlanes,
    testing::Values(
        PlaneCase{"Even", "5\n3\n1\n", {"  0.000000E+00", "  0.250000E+01", "  0.500000E+01"}},
        PlaneCase{"Geometric",
                  "7\n4\n2\n",
                  {"  0.000000E+00", "  0.100000E+01", "  0.300000E+01", "  0.700000E+01"}},
        PlaneCase{"SymmetricAboutTheMiddle",
                  "4\n5\n-1.3\n",
                  {"  0.000000E+00", "  0.869565E+00", "  0.200000E+01", "  0.313043E+01",
                   "  0.400000E+01"}},
        PlaneCase{"MinusOneSpacesEvenly",
                  "4\n5\n-1\n",
                  {"  0.000000E+00", "  0.100000E+01", "  0.200000E+01", "  0.300000E+01",
                   "  0.400000E+01"}},
        PlaneCase{"MinusOneWithAnEvenCount",
                  "3\n4\n-1\n",
                  {"  0.000000E+00", "  0.100000E+01", "  0.200000E+01", "  0.300000E+01"}}),
    [](const testing::TestParamInfo<PlaneCase>& info) { return info.param.name; });

TEST(Varnel3d, NineHundredNinetyNinePlanesFitTheFields) {
    TempFolder folder;
    // 999 is the largest plane count accepted. The last plane lies at the full 998 um, as no other
    // block follows.
    const auto run =
        RunProgram("varnel3d", {}, folder.Path(), Repeat("\n", 11) + "998\n999\n\n\nbig\n\n");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadFile(folder / "big.in"), WithCrLf(SetupDeck3D("999")));
    const std::string zmesh = ReadFile(folder / "zmesh.zst");
    // The samples cover numbers of one, two and three digits, where the padding behind zseg_num=
    // shrinks from two blanks to none.
    for (const char* line :
         {"load_mesh mesh_inf=f9.msh zseg_num=  9\r\n",
          "load_mesh mesh_inf=f10.msh zseg_num= 10\r\n",
          "load_mesh mesh_inf=f999.msh zseg_num=999\r\n",
          "z_structure uniform_zseg_from=  0.998000E+03 uniform_zseg_to=  0.998000E+03 &&\r\n"
          "  zplanes=1 zseg_num=999\r\n"})
        EXPECT_NE(zmesh.find(line), std::string::npos) << line;
    EXPECT_EQ(ReadFile(folder / "geo999.in"), WithCrLf(DEFAULT_DECK));
    // The 999 plane decks, and beside them geoX.in, zmesh.zst and big.in.
    EXPECT_EQ(testsupport::NamesIn(folder.Path()).size(), 999u + 3u);
}

// A base name may not name one of the run's own geometry decks.
TEST(Varnel3d, SetupFileBesideTheDecks) {
    TempFolder folder;
    // Two planes give geo1.in and geo2.in only, so geo3 is free as a base name; the same run with
    // geo2 is stopped, see BaseNameOfAPlaneDeck.
    const auto run = RunProgram("varnel3d", {}, folder.Path(), Repeat("\n", 15) + "geo3\n\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadFile(folder / "geo3.in"), WithCrLf(SetupDeck3D("  2")));
}

TEST(Varnel3d, EndOfInputAtEveryQuestionWritesNothing) {
    // With 16 answers the run still stops at the confirmation; a 17th would complete it.
    for (int given = 0; given < 17; ++given) {
        TempFolder folder;
        const auto run = RunProgram("varnel3d", {}, folder.Path(), Repeat("\r\n", given));
        EXPECT_EQ(run.exitCode, 1) << given;
        // Only the end is compared here; EmptyInput and EndOfInputAtMoreBlocks below compare the
        // whole output for two of these stops.
        EXPECT_TRUE(
            run.output.ends_with(" Error: the input ended before all answers were given.\n"))
            << given;
        EXPECT_TRUE(testsupport::NamesIn(folder.Path()).empty()) << given;
    }
}

struct StopCase {
    std::string name;
    std::string answers;
    // The whole console output, since the number of questions before a stop depends on the number
    // of blocks.
    std::string output;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class Varnel3dStop : public testing::TestWithParam<StopCase> {};

TEST_P(Varnel3dStop, EndsWithStatusOneAndWritesNothing) {
    const StopCase& c = GetParam();
    TempFolder folder;
    const auto run = RunProgram("varnel3d", {}, folder.Path(), c.answers);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, c.output);
    EXPECT_TRUE(testsupport::NamesIn(folder.Path()).empty());
}

const std::string ALLOCATION = " Mesh allocation error:\n"
                               " Extra points larger than segment length.\n";
// Everything printed up to the z-size question, the first one that varnel2d does not have.
const std::string UP_TO_Z_SIZE = Banner("Varnel3d", "3D") + BlockPrompts() + Z_SIZE_PROMPT;
// A block of the default answers that asks for one more.
const std::string DEFAULT_BLOCK_MORE = Repeat("\n", 14) + "y\n";

// An answer that is no number stops at its own question; the plane checks wait for the end of the
// dialogue, hence Dialogue3D in their output. A block followed by another fails at 0.0002 um, the
// length of its end gap, the last block only at 0. With z-size -1 and 0 planes the length is
// reported, not the count. Two default planes and 998 more make 1000, one too many. Two blocks of
// 1e308 are finite alone, but their sum 2e308 is beyond a double, as are the powers of a ratio of
// 1e300.
INSTANTIATE_TEST_SUITE_P(
    Answers, Varnel3dStop,
    testing::Values(
        StopCase{"EmptyInput", "",
                 Banner("Varnel3d", "3D") + BLOCK_PROMPTS[0] +
                     " Error: the input ended before all answers were given.\n"},
        StopCase{"EndOfInputAtMoreBlocks", Repeat("\n", 14),
                 Banner("Varnel3d", "3D") + BLOCK_3D +
                     " Error: the input ended before all answers were given.\n"},
        StopCase{"ZSizeIsAWord", Repeat("\n", 11) + "abc\n",
                 UP_TO_Z_SIZE + " Error: \"abc\" is not a number.\n"},
        StopCase{"PlaneCountWithADecimalPoint", Repeat("\n", 12) + "3.\n",
                 UP_TO_Z_SIZE + Z_PLANES_PROMPT + " Error: \"3.\" is not a whole number.\n"},
        StopCase{"ZRatioNan", Repeat("\n", 13) + "nan\n",
                 UP_TO_Z_SIZE + Z_PLANES_PROMPT + Z_RATIO_PROMPT +
                     " Error: \"nan\" is not a number.\n"},
        StopCase{"OnePlane", Repeat("\n", 12) + "1\n\n\n\n\n",
                 Dialogue3D(1) + " Error: too few mesh in segment\n Min=2\n"},
        // The second block is the faulty one: the first one's decks are not written either.
        StopCase{"OnePlaneInTheSecondBlock", DEFAULT_BLOCK_MORE + Repeat("\n", 12) + "1\n\n\n\n\n",
                 Dialogue3D(2) + " Error: too few mesh in segment\n Min=2\n"},
        StopCase{"BlockNoLongerThanItsEndGap",
                 Repeat("\n", 11) + "0.0002\n\n\ny\n" + Repeat("\n", 17),
                 Dialogue3D(2) + ALLOCATION},
        StopCase{"LastBlockOfNoLength", DEFAULT_BLOCK_MORE + Repeat("\n", 11) + "0\n\n\n\n\n\n",
                 Dialogue3D(2) + ALLOCATION},
        StopCase{"GapTestBeforeThePlaneCount", Repeat("\n", 11) + "-1\n0\n\n\n\n\n",
                 Dialogue3D(1) + ALLOCATION},
        StopCase{"ThousandPlanes", DEFAULT_BLOCK_MORE + Repeat("\n", 12) + "998\n\n\n\n\n",
                 Dialogue3D(2) + " Error: more than 999 planes in all; zmesh.zst and the setup "
                                 "file hold at most 999.\n"},
        StopCase{"PlanesBeyondTheLargestNumber", Repeat("\n", 12) + "2147483647\n\n\n\n\n",
                 Dialogue3D(1) + " Error: more than 999 planes in all; zmesh.zst and the setup "
                                 "file hold at most 999.\n"},
        StopCase{"ZBeyondTheLargestNumber",
                 Repeat("\n", 11) + "1e308\n\n\ny\n" + Repeat("\n", 11) + "1e308\n\n\n\n\n\n",
                 Dialogue3D(2) + " Error: the z positions of block 2 are not finite numbers.\n"},
        StopCase{"ZRatioTooLarge", Repeat("\n", 12) + "5\n1e300\n\n\n\n",
                 Dialogue3D(1) + " Error: the z positions of block 1 are not finite numbers.\n"},
        StopCase{"BaseNameOfAPlaneDeck", Repeat("\n", 15) + "geo2\n\n",
                 Dialogue3D(1) + " Error: the file base name \"geo2\" would give the setup file "
                                 "the name of a geometry deck.\n"},
        StopCase{"BaseNameWithSlash", Repeat("\n", 15) + "a/b\n\n",
                 Banner("Varnel3d", "3D") + BLOCK_3D + BASE_NAME_PROMPT +
                     " Error: the file base name may not hold \"/\" or a NUL character.\n"}),
    [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

} // namespace

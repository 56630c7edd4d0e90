// End-to-end runs of oltrane on mixed-coordinate paths: planes, fort.818, cut lines, mask
// decks and geometry decks, and the input it refuses.
#include "tests/support/folder_entries.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace {

using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WithCrLf;
using testsupport::WriteFile;

// The first answer names the control file, so it must stay the name under which RunOltrane writes
// it.
const char* kAnswers = "t.cut\nn\n\n\n\n\n\n";

testsupport::ProgramRun RunOltrane(const TempFolder& folder, const std::string& control,
                                   const std::string& polygons) {
    // Both files must exist before the program starts. The polygon file's name is the one that
    // Header() gives after gdstxt_file, so the two have to change together.
    WriteFile(folder / "t.cut", control);
    WriteFile(folder / "poly.txt", polygons);
    return testsupport::RunProgram("oltrane", {}, folder.Path(), kAnswers);
}

// The common start of the control files; the tests append the path block and any further keywords.
// The outfile name dev and layer number 1 make up the name dev1.msk that the tests read back.
std::string Header() {
    return "gdstxt_file poly.txt\nmask_outfile dev\nunit_factor 1\nbegin_layer\n1 p\nend_layer\n";
}

// No file of the folder holds a number that is not finite.
void ExpectOnlyFiniteNumbers(const TempFolder& folder) {
    // The word boundaries matter: zmesh.zst holds "mesh_inf=", and since an underscore is a word
    // character, \binf\b passes over it. A plain "inf" would fail on every normal run. A sign or
    // bracket next to the word does not hide it, as in "-nan".
    const std::regex notFinite(R"(\bnan\b|\binf\b|infinity)", std::regex::icase);
    for (const auto& [name, bytes] : testsupport::EntriesIn(folder.Path()))
        EXPECT_FALSE(std::regex_search(bytes, notFinite)) << name;
}

// Lines first .. first + count - 1 (1-based) of a CR LF text, without their line ends.
std::string LinesOf(const std::string& text, int first, int count) {
    // The returned text keeps the CR LF of each line, the last one included, so callers compare it
    // with WithCrLf of a text that ends in a newline. The text must hold at least first + count -
    // 1 line ends: a failed find gives npos, and adding 2 wraps round to 1, near the front.
    std::size_t at = 0;
    for (int i = 1; i < first; ++i)
        at = text.find("\r\n", at) + 2;
    std::size_t end = at;
    for (int i = 0; i < count; ++i)
        end = text.find("\r\n", end) + 2;
    return text.substr(at, end - at);
}

int LineCount(const std::string& text) {
    int count = 0;
    // Counts line ends, so empty lines count and a last line without CR LF does not. Thirteen cuts
    // of two point lines and an empty line give 39.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", at + 1))
        ++count;
    return count;
}

// The help's own mixcoord example, taken from `oltrane -?`, with one polygon, unit_factor 1
// and a substrate, answered with "n" as the main program does.
TEST(MixcoordRun, TheHelpExampleAsANewUserTriesIt) {
    TempFolder folder;
    const auto help = testsupport::RunProgram("oltrane", {"-?"}, folder.Path());
    ASSERT_EQ(help.exitCode, 0);
    const auto from = help.output.find("topview_mixcoord start_left_xy");
    const auto to = help.output.find("end_topview_mixcoord\n");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // 21 is the length of "end_topview_mixcoord" plus its newline, so the block is cut out with
    // its closing line and the next keyword can follow directly.
    const std::string block = help.output.substr(from, to + 21 - from);

    const auto run = RunOltrane(
        folder, Header() + block + "substrate\nhori_mesh_design dense_loc=0.5 dense_loc=2\n",
        "polygon 4 1 masklayer1\n-2.2 5\n-1 5\n-1 8\n-2.2 8\n\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ExpectOnlyFiniteNumbers(folder);

    // The planes are the 13 cuts in block order; the first nine lie on the arcs, whose
    // centres are shifted by -0.5 and by the given origin's offset -0.5 - 4.5 cos 45.
    const auto zmesh = ReadFile(folder / "zmesh.zst");
    // Neighbouring sections share the cut where they meet: the first arc gives 0 to 45 with five
    // cuts, the second adds four up to 90, the straight section four more. Degrees and distances
    // run on in one coordinate, so distance 0.3 after 90 degrees becomes 90.3.
    const char* positions[] = {"0.",  "15.", "25.",  "35.",  "45.",  "60.", "70.",
                               "80.", "90.", "90.3", "91.8", "93.5", "94."};
    std::string planes;
    for (int i = 1; i <= 13; ++i) {
        const std::string z = positions[i - 1];
        planes += "z_structure uniform_zseg_from=" + z + " uniform_zseg_to=" + z + " &&\n";
        if (i <= 9)
            planes += "zplanes=1 zseg_num=" + std::to_string(i) +
                      " &&\ncylindrical=yes cylindrical_origin=" +
                      (i <= 5 ? " -0.50000000    " : "  -3.6819805    ") + "\n \n";
        else
            planes += "zplanes=1 zseg_num=" + std::to_string(i) + "\n \n";
    }
    // Everything before the first load_mesh line is compared as a whole, so an additional or
    // missing plane fails here too.
    EXPECT_EQ(zmesh.substr(0, zmesh.find("load_mesh")),
              WithCrLf("begin_zst\n3d_solution_method 3d_flow=yes\n"
                       "include file=fabrion_taper_label.txt\n" +
                       planes));
    EXPECT_EQ(zmesh.find("insert_mesh_range"), std::string::npos);
    EXPECT_NE(zmesh.find("load_mesh mesh_inf=f13.msh zseg_num=13\r\n"), std::string::npos);

    // fort.818 and cut_zsegment.txt: two point lines and an empty line per cut. The last
    // cut runs from (2.25 - 3.68..., 3.25) towards -x.
    const auto dump = ReadFile(folder / "fort.818");
    EXPECT_EQ(LineCount(dump), 39);
    // The second x is 1.5 times cos 90 degrees in double precision, about 9.2e-17 instead of 0,
    // and the file shows it. Computing the direction in another way could change this line.
    EXPECT_EQ(LinesOf(dump, 1, 3),
              WithCrLf("  0.000000E+00  0.100000E+02  0.000000E+00       1\n"
                       "  0.918485E-16  0.115000E+02  0.000000E+00       1\n\n"));
    EXPECT_EQ(LinesOf(dump, 37, 3),
              WithCrLf(" -0.143198E+01  0.325000E+01  0.940000E+02       0\n"
                       " -0.293198E+01  0.325000E+01  0.940000E+02       0\n\n"));
    const auto cutLines = ReadFile(folder / "cut_zsegment.txt");
    EXPECT_EQ(LineCount(cutLines), 39);
    // The same points as in fort.818, but with twelve decimals, a three-digit exponent and 0 in
    // place of the path coordinate and the section flag.
    EXPECT_EQ(LinesOf(cutLines, 37, 3),
              WithCrLf(" -0.143198051534E+001  0.325000000000E+001  0.000000000000E+000\n"
                       " -0.293198051534E+001  0.325000000000E+001  0.000000000000E+000\n\n"));

    // Openings from each cut's left end: the polygon's left side x = -2.2 lies 0.768 from
    // the ends at x = -1.432; cut 8 leaves it through its top.
    std::string deck;
    for (int i = 1; i <= 13; ++i) {
        // Cut 8 points at 90 + 80 = 170 degrees and starts at about (-1.376, 7.889), inside the
        // polygon. It rises by sin 170 = 0.1736 per unit, so it reaches the top y = 8 after 0.1106
        // / 0.1736 = 0.637.
        if (i == 8)
            deck += "mask segm=8 thick=0.5 x1.from=0. x1.to=0.63709735\n";
        // These cuts lie at y = 7.25, 6.95 and 5.45, between the polygon's 5 and 8. Cuts 12 and 13
        // at 3.75 and 3.25 are below it and open nothing.
        if (i >= 9 && i <= 11)
            deck += "mask segm=" + std::to_string(i) + " thick=0.5 x1.from=0. x1.to=0.76801948\n";
        // Every cut ends with a line of one blank, also when it has no opening.
        deck += " \n";
    }
    EXPECT_EQ(ReadFile(folder / "dev1.msk"), WithCrLf(deck));

    // A deck per cut from its left end over its width: cuts of width 1.5 refine at 0.5
    // only, the wider end of the first arc also at 2.
    const auto narrow = ReadFile(folder / "geo1.in");
    EXPECT_TRUE(narrow.starts_with(
        WithCrLf("line x loc=   0.00000     spacing=  0.642857e-01 tag=lft\n"
                 "line x loc=  0.500000     spacing=  0.214286e-01\n"
                 "line x loc=   1.50000     spacing=  0.642857e-01 tag=rht\n\n")))
        << narrow;
    // These cuts are 1.5 wide like the first one, and the decks count from the cut's own left end,
    // so neither place nor direction shows in them.
    for (int i : {9, 10, 11, 12, 13})
        EXPECT_EQ(ReadFile(folder / ("geo" + std::to_string(i) + ".in")), narrow) << i;
    EXPECT_EQ(ReadFile(folder / "geoX.in"), narrow);
    // Cut 5 ends the first arc, where the right side has moved out to 3.8, so the dense location 2
    // now falls inside the width.
    const auto wide = ReadFile(folder / "geo5.in");
    EXPECT_NE(wide.find("line x loc=   2.00000     spacing="), std::string::npos) << wide;
    EXPECT_NE(wide.find("line x loc=   3.80000     spacing="), std::string::npos) << wide;
}

// A straight path along +y from (4, 0) whose cuts run along +x over 10: the files byte for
// byte.
TEST(MixcoordRun, StraightPathByteForByte) {
    TempFolder folder;
    const auto run =
        RunOltrane(folder,
                   Header() + "topview_mixcoord start_left_xy=(4 0) init_cut_angle=0\n"
                              "straight_cut total_distance=5\n left_side from=0 to=0\n"
                              " right_side from=10 to=10\n cut distance=2\n cut distance=3.5\n"
                              "end_topview_mixcoord\nsubstrate\n",
                   "polygon 4 1 masklayer1\n6 1\n12 1\n12 4\n6 4\n\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string planes, loads, cuts, dump;
    const char* z[] = {"0.", "2.", "3.5", "5."};
    // The same four positions in the two number formats: fields of 21 characters for
    // cut_zsegment.txt and of 14 for fort.818.
    const char* y21[] = {"  0.000000000000E+000", "  0.200000000000E+001", "  0.350000000000E+001",
                         "  0.500000000000E+001"};
    const char* y14[] = {"  0.000000E+00", "  0.200000E+01", "  0.350000E+01", "  0.500000E+01"};
    for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        planes += std::string("z_structure uniform_zseg_from=") + z[i - 1] +
                  " uniform_zseg_to=" + z[i - 1] + " &&\nzplanes=1 zseg_num=" + n + "\n \n";
        loads += "load_mesh mesh_inf=f" + n + ".msh zseg_num=" + n + "\n";
        cuts += std::string("  0.400000000000E+001") + y21[i - 1] + "  0.000000000000E+000\n" +
                "  0.140000000000E+002" + y21[i - 1] + "  0.000000000000E+000\n\n";
        // The path starts at y = 0 and runs straight up, so y and the path coordinate are equal
        // and the same field stands twice in a row. The final 0 marks a straight section.
        dump += std::string("  0.400000E+01") + y14[i - 1] + y14[i - 1] + "       0\n" +
                "  0.140000E+02" + y14[i - 1] + y14[i - 1] + "       0\n\n";
    }
    EXPECT_EQ(ReadFile(folder / "zmesh.zst"),
              WithCrLf("begin_zst\n3d_solution_method 3d_flow=yes\n"
                       "include file=fabrion_taper_label.txt\n" +
                       planes + loads +
                       "$\n$Please do not modify these settings\n"
                       "$-----------------------------------\noutput sol_outf=tmp.out\n"
                       "export_3dgeo   file=h_cvd.3dgeo\nend_zst\n"));
    EXPECT_EQ(ReadFile(folder / "cut_zsegment.txt"), WithCrLf(cuts));
    EXPECT_EQ(ReadFile(folder / "fort.818"), WithCrLf(dump));
    // Positions count from the cut's left end at x = 4, so the polygon's 6 .. 12 becomes 2 .. 8.
    // It spans y = 1 .. 4, which the cuts at 2 and 3.5 meet and those at 0 and 5 miss; these two
    // leave just their blank line.
    EXPECT_EQ(ReadFile(folder / "dev1.msk"),
              WithCrLf(" \nmask segm=2 thick=0.5 x1.from=2. x1.to=8.\n \n"
                       "mask segm=3 thick=0.5 x1.from=2. x1.to=8.\n \n \n"));
    const std::string deck = WithCrLf("line x loc=   0.00000     spacing=  0.333333     tag=lft\n"
                                      "line x loc=   10.0000     spacing=  0.333333     tag=rht\n\n"
                                      "line y loc=   0.00000     spacing=  0.500000     tag=top\n"
                                      "line y loc=   10.0000     spacing=  0.500000     tag=bot\n\n"
                                      "region silicon xlo=lft xhi=rht ylo=top yhi=bot\n"
                                      "bound exposed xlo=lft xhi=rht ylo=top yhi=top\n"
                                      "bound backside xlo=lft xhi=rht ylo=bot yhi=bot\n");
    for (const char* name : {"geoX.in", "geo1.in", "geo2.in", "geo3.in", "geo4.in"})
        EXPECT_EQ(ReadFile(folder / name), deck) << name;
    // Two given cuts plus the section's start and end make four; a fifth deck would mean a cut too
    // many.
    EXPECT_FALSE(std::filesystem::exists(folder / "geo5.in"));
}

TEST(MixcoordRun, RefusedPathsLeaveNoZmesh) {
    std::string manyCuts = "topview_mixcoord\nstraight_cut total_distance=10000\n";
    // 9995 given cuts plus the section's start and end make 9997, one more than the limit of 9996
    // in the message.
    for (int d = 1; d <= 9995; ++d)
        manyCuts += " cut distance=" + std::to_string(d) + "\n";
    manyCuts += "end_topview_mixcoord\n";
    // The two cases with 1e308 use numbers that are finite on their own. In the first, start and
    // offset add up to 2e308, beyond the largest double of about 1.8e308; in the second, the span
    // between the two sides does.
    const struct {
        std::string block;
        const char* message;
    } cases[] = {
        {"topview_mixcoord\nstraight_cut\n cut distance=1\nend_topview_mixcoord\n",
         "Sorry, section 1 of topview_mixcoord has no total_distance other than 0"},
        {"topview_mixcoord\nstraight_cut total_distance=3\n"
         "cylindrical_cut total_angle=0 shift_origin=-1\nstraight_cut total_distance=3\n"
         "end_topview_mixcoord\n",
         "Sorry, section 2 of topview_mixcoord has no total_angle other than 0"},
        {"topview_mixcoord start_left_xy=(0 10)\nend_topview_mixcoord\n",
         "Sorry, the topview_mixcoord block ends without a straight_cut or cylindrical_cut "
         "section"},
        {"topview_mixcoord start_left_xy=(1e308 0)\nstraight_cut total_distance=1\n"
         " right_side from=1e308 to=1e308\nend_topview_mixcoord\n",
         "Sorry, mixed-coordinate cut 1 of section 1 has no finite end points"},
        {"topview_mixcoord\nstraight_cut total_distance=1\n left_side from=-1e308 to=-1e308\n"
         " right_side from=1e308 to=1e308\nend_topview_mixcoord\n",
         "Sorry, mixed-coordinate cut 1 of section 1 has no finite end points"},
        {manyCuts, "Sorry, at most 9996 mixed-coordinate cuts can become planes"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        // Placed before the run, so that a refusal that came only after zmesh.zst had been opened
        // for writing would show as changed content.
        WriteFile(folder / "zmesh.zst", "an earlier run\n");
        const auto run = RunOltrane(folder, Header() + c.block, "polygon 3 1\n0 0\n1 0\n0 1\n\n");
        EXPECT_EQ(run.exitCode, 1) << c.message;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(ReadFile(folder / "zmesh.zst"), "an earlier run\n") << c.message;
        // Three entries mean that the refused run left nothing else behind, neither fort.818 nor a
        // mask or geometry deck. The count holds because each case has a folder of its own.
        EXPECT_EQ(testsupport::EntriesIn(folder.Path()).size(), 3u)
            << c.message; // t.cut, the polygon text and zmesh.zst
    }
}

// Odd but valid paths and polygons that meet the cuts at a vertex or along an edge: the run
// ends normally and writes only finite numbers.
TEST(MixcoordRun, OddPathsRunThrough) {
    // 3000 given cuts plus start and end make 3002 planes, a large number that is still below the
    // limit.
    std::string thousands = "topview_mixcoord\nstraight_cut total_distance=3001\n";
    for (int d = 1; d <= 3000; ++d)
        thousands += " cut distance=" + std::to_string(d) + "\n";
    thousands += "end_topview_mixcoord\n";
    const std::string arcs = "topview_mixcoord start_left_xy=(0 10) init_cut_angle=90\n";
    // In order: two full turns, where the cuts at 0, 360 and 720 degrees fall on one line; an arc
    // of 1e12 degrees followed by one of 1e-9, which is lost when added to it because doubles
    // there lie about 1e-4 apart; a negative angle and a negative distance; repeated cuts and one
    // without a distance; and thousands of cuts.
    const std::string cases[] = {
        arcs + "cylindrical_cut total_angle=720 shift_origin=-0.5\n cut angle=360\n"
               " cut angle=400\nend_topview_mixcoord\n",
        arcs + "cylindrical_cut total_angle=1e12 shift_origin=-2\n cut angle=1e9\n"
               "cylindrical_cut total_angle=1e-9 shift_origin=-2\n"
               " right_side from=1.5 to=2 straight=yes\nend_topview_mixcoord\n",
        arcs + "cylindrical_cut total_angle=-90 shift_origin=1\n cut angle=-30\n"
               "straight_cut total_distance=-3\nend_topview_mixcoord\n",
        arcs + "straight_cut total_distance=4\n cut distance=2\n cut distance=2\n cut\n"
               " cut distance=2\nend_topview_mixcoord\n",
        thousands,
    };
    // A triangle whose base lies along the cut at distance 4 of the paths from (0, 0) and
    // whose apex touches the cut at distance 5; a square near the arcs.
    const std::string polygons =
        "polygon 3 1\n0.25 4\n1.25 4\n0.75 5\n\npolygon 4 1\n-3 8\n-1 8\n-1 12\n-3 12\n\n";
    for (const auto& block : cases) {
        TempFolder folder;
        const auto run =
            RunOltrane(folder, Header() + block + "taper_connect\nsubstrate\n", polygons);
        // The block is shortened in the message because the one with thousands of cuts would bury
        // the program's output.
        EXPECT_EQ(run.exitCode, 0) << block.substr(0, 200) << run.output;
        EXPECT_TRUE(std::filesystem::exists(folder / "zmesh.zst"));
        ExpectOnlyFiniteNumbers(folder);
    }
}

} // namespace

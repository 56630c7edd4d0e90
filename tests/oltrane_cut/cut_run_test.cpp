// End-to-end runs of oltrane: control file and polygon text in, planes and decks out.
#include "tests/oltrane_cut/oltrane_run.h"
#include "tests/support/folder_entries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WithCrLf;
using testsupport::WriteFile;

const char* kAnswers = "t.cut\nn\n\n\n\n\n\n";
using cuttests::RunOltrane;

// A control file over poly.txt with the given top view and layer block.
std::string ControlFile(const std::string& topview, const std::string& layers,
                        const std::string& extra = "") {
    // The marker lines are appended directly, so topview and layers must end with a line break.
    // Text in extra lands behind end_layer, outside both blocks.
    return "gdstxt_file poly.txt\nmask_outfile dev\nunit_factor 1.0\nvirtual_zspace 0.1\n"
           "begin_topview\n" +
           topview + "end_topview\nbegin_layer\n" + layers + "end_layer\n" + extra;
}

// Four corners on layer 1, spanning x 2 to 8 and y 3 to 7. The tests derive their planes and mask
// openings from these numbers.
const char* kRectangle = "polygon 4 1 masklayer1\n2 3\n8 3\n8 7\n2 7\n\n";

TEST(CutRun, RectangleGivesPlanesBesideItsEdgesAndItsMaskDeck) {
    TempFolder folder;
    const auto run =
        RunOltrane(folder,
                   ControlFile("cut_dir  x\nxrange  0  16.\nyrange  0  10.\n", "1  p  etch InP\n",
                               "taper_connect outer_boundary_left=no\n"),
                   kRectangle);
    // Stops the test here when the run failed, with the program's output as the explanation,
    // before its files are read.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string planes;
    // The ends of yrange, and 0.1 on either side of the edges at y 3 and 7.
    const char* positions[] = {"0.", "2.9", "3.1", "6.9", "7.1", "10."};
    // Each plane is a segment without thickness, so from and to are the same position; segments
    // are numbered from 1.
    for (int i = 0; i < 6; ++i)
        planes += std::string("z_structure uniform_zseg_from=") + positions[i] +
                  " uniform_zseg_to=" + positions[i] +
                  " &&\nzplanes=1 zseg_num=" + std::to_string(i + 1) + "\n \n";
    std::string boundary, loads;
    // Six planes have five gaps, and each entry names the segment before its gap. The left side
    // says no because of the taper_connect line in the control file, while the right side stays at
    // yes.
    for (int i = 2; i <= 6; ++i)
        boundary += "taper_outer_boundary from_segment=" + std::to_string(i - 1) +
                    " &&\nleft_taper=no right_taper=yes\n";
    for (int i = 1; i <= 6; ++i)
        loads += "load_mesh mesh_inf=f" + std::to_string(i) + ".msh zseg_num=" + std::to_string(i) +
                 "\n";
    // Planes 3 and 4 both cross the rectangle's sides x = 8 and x = 2 (in the order of its
    // edges): two tapers between segments 3 and 4.
    std::string tapers;
    // The side x = 8 comes first because it is the second edge of the rectangle and x = 2 the
    // fourth.
    for (const char* x : {"8.", "2."})
        tapers += std::string("taper_between_segments from_segment=   3 &&\n"
                              " y1_from_label=bottomsurf_include1_segm3 &&\n"
                              " y2_from_label=topsurf_include1_segm3 &&\n"
                              " y1_to_label=bottomsurf_include1_segm4 &&\n"
                              " y2_to_label=topsurf_include1_segm4 &&\n xpoint_from=") +
                  x + " &&\n xpoint_to=" + x + "\n";
    // The whole file is compared, so the order of its blocks, the padding and the CRLF line ends
    // are fixed as well.
    EXPECT_EQ(ReadFile(folder / "zmesh.zst"),
              WithCrLf("begin_zst\n3d_solution_method 3d_flow=yes\n"
                       "include file=fabrion_taper_label.txt\n" +
                       planes + boundary + tapers + loads +
                       "$\n$Please do not modify these settings\n"
                       "$-----------------------------------\noutput sol_outf=tmp.out\n"
                       "export_3dgeo   file=h_cvd.3dgeo\nend_zst\n"));
    std::string deck;
    for (int i = 1; i <= 6; ++i) {
        const std::string n = std::to_string(i);
        // Planes 3 and 4, at 3.1 and 6.9, cut the rectangle: the mask covers x 2 to 8, the etch
        // works beside it and the resist is then removed. The other four planes miss it and are
        // etched over their full width without a mask.
        if (i >= 3 && i <= 4)
            deck += "mask segm=" + n + " thick=0.5 x1.from=2. x1.to=8.\netch segm=" + n +
                    " InP avoidmask depth=1.5\netch segm=" + n + " photoresist all\n \n";
        else
            deck += "etch dry segm=" + n + " InP thick=1.5\n \n";
    }
    EXPECT_EQ(ReadFile(folder / "dev1.msk"), WithCrLf(deck));
    // Each plane is listed by its two end points, here the ends of xrange at the height of the
    // plane, followed by a blank line.
    EXPECT_TRUE(ReadFile(folder / "cut_zsegment.txt")
                    .starts_with(WithCrLf(" 0 0\n 16 0\n\n 0 2.9\n 16 2.9\n\n")));
    EXPECT_EQ(ReadFile(folder / "fabrion_taper_label.txt"),
              WithCrLf("$ this file will be used by Fabrion.exe to export\n"
                       "$ position labels automatically.\n"
                       "$ For this system to work, please make sure\n"
                       "$ all mask files are numbered with mask-layer index.\n"
                       "$ For example, for mask-layer 3, the mask file should be XXXX3.msk\n"));
    // No unfinished output may stay behind after a successful run.
    EXPECT_FALSE(std::filesystem::exists(folder / "zmesh.zst.part"));
}

TEST(CutRun, CutsAlongYWorkThroughEveryStage) {
    TempFolder folder;
    const auto run = RunOltrane(
        folder, ControlFile("cut_dir  y\nxrange  0  16.\nyrange  0  10.\n", "1  n  etch InP\n"),
        kRectangle);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto zmesh = ReadFile(folder / "zmesh.zst");
    // The equals sign and the trailing space pin down the whole number, so that 0. cannot be found
    // inside 10. or a longer value.
    for (const char* plane : {"=0. ", "=1.9 ", "=2.1 ", "=7.9 ", "=8.1 ", "=16. "})
        EXPECT_NE(zmesh.find(std::string("uniform_zseg_from") + plane), std::string::npos) << plane;
    // For cuts along y the x value is fixed and the two end points span yrange.
    EXPECT_TRUE(ReadFile(folder / "cut_zsegment.txt")
                    .starts_with(WithCrLf(" 0 0\n 0 10\n\n 1.9 0\n 1.9 10\n\n")));
    const auto deck = ReadFile(folder / "dev1.msk");
    // Plane 3 (x = 2.1) crosses the rectangle from y 3 to 7: a negative mask opens beside it.
    EXPECT_NE(deck.find("mask segm=3 thick=0.5 x1.from=0. x1.to=3. x2.from=7. x2.to=10.\r\n"),
              std::string::npos)
        << deck;
    // Plane 1 at x = 0 misses the rectangle, so the negative mask has no opening and covers the
    // full 0 to 10.
    EXPECT_NE(deck.find("mask segm=1 thick=0.5 x1.from=0. x1.to=10.\r\n"), std::string::npos);
}

// Puts an outer square with a hole on layer 1, an inserted square on layer 2 and a triangle on
// layer 3, so that one run shows how the planes of several layers combine and how each kind of
// layer writes its deck.
TEST(CutRun, HolesAnglesDopantsAndInsertedLayers) {
    TempFolder folder;
    const auto run =
        RunOltrane(folder,
                   ControlFile("cut_dir  x\nxrange  0  16.\nyrange  0  10.\n",
                               "1  p  etch oxide\ninsert 2 p\n3 p change_material silicon /air\n",
                               "etch_control layer=1 mater=oxide angle=30 depth=0.05\n"
                               "change_material_control layer=3 mater=silicon dopant=boron\n"),
                   "polygon 4 1 masklayer1\n0 0\n10 0\n10 10\n0 10\n\n"
                   "polygon 4 1 masklayer1 -hole\n4 4\n6 4\n6 6\n4 6\n\n"
                   "polygon 4 2 masklayer2\n1 1\n3 1\n3 3\n1 3\n\n"
                   "polygon 3 3 masklayer3\n12 1\n15 1\n12 4\n\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Planes: 0, 0.9, 1.1, 3.9, 4, 4.1, 5.9, 6.1, 10; the inserted layer adds none.
    const auto zmesh = ReadFile(folder / "zmesh.zst");
    // The hole gives planes beside y 4 and 6, the triangle gives them beside its base at y 1 and
    // one through its apex at y 4. The edges of the inserted square at y 3 would have added 2.9
    // and 3.1, and the count would then reach 10.
    EXPECT_NE(zmesh.find("zseg_num=9\r\n"), std::string::npos);
    EXPECT_EQ(zmesh.find("zseg_num=10"), std::string::npos);
    // The settings of the inserted layer have to stand directly before the first load_mesh line.
    EXPECT_NE(zmesh.find("insert_mesh_order layer_index=           2\r\n"
                         "insert_mesh_range xrange=[   0.00000000E+00  0.16000000E+02 ]\r\n"
                         "load_mesh mesh_inf=f1.msh zseg_num=1\r\n"),
              std::string::npos);
    const auto deck1 = ReadFile(folder / "dev1.msk");
    // Plane 6 lies at y 4.1 and passes through the hole, so the mask splits into x 0 to 4 and 6 to
    // 10. The angle and the depth of 0.05 come from the etch_control line, which applies to layer
    // 1 alone.
    EXPECT_NE(deck1.find("mask segm=6 thick=0.5 x1.from=0. x1.to=4. x1.left.theta=30. "
                         "x1.right.theta=30. x2.from=6. x2.to=10. x2.left.theta=30. "
                         "x2.right.theta=30.\r\netch segm=6 oxide avoidmask "
                         "depth=0.50000000e-01\r\netch segm=6 photoresist all\r\n \r\n"),
              std::string::npos)
        << deck1;
    // The inserted layer's deck starts with the steps of the polygon's two rings at
    // virtual_zspace: photoresist on the inner ring, a blank line for the outer one.
    EXPECT_EQ(ReadFile(folder / "dev2.msk"),
              WithCrLf("deposit photores insert_mesh=layer2_ixy1.msh thick=0.5\n \n"
                       " \n \nmask segm=3 thick=0.5 x1.from=1. x1.to=3.\n \n \n \n \n \n \n \n"));
    const auto deck3 = ReadFile(folder / "dev3.msk");
    // Plane 1 at y 0 runs below the triangle, so the material changes over the full width. The
    // dopant from change_material_control ends the line.
    EXPECT_TRUE(
        deck3.starts_with(WithCrLf("change_material dry segm=1 silicon /air thick=1.5 boron\n \n")))
        << deck3;
    // The slanted side runs from (15, 1) to (12, 4), where x + y is 16; at y 1.1 this gives 14.9.
    EXPECT_NE(deck3.find("mask segm=3 thick=0.5 x1.from=12. x1.to=14.9\r\n"
                         "change_material segm=3 silicon /air avoidmask depth=1.5 boron\r\n"),
              std::string::npos);
}

TEST(CutRun, NoAutocutKeepsOnlyTheRangeEndsAndTheAddedCuts) {
    TempFolder folder;
    const auto run = RunOltrane(
        folder,
        ControlFile("cut_dir  x\nxrange  0  16.\nyrange  0  10.\nadd_cut 12\nadd_cut 5\n", "1  p\n",
                    "no_autocut\n"),
        kRectangle);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto zmesh = ReadFile(folder / "zmesh.zst");
    std::string planes;
    // Collects the start position of each plane in file order. The search text is 18 characters
    // long, so the number begins 18 behind the match and runs to the next space.
    for (std::size_t at = zmesh.find("uniform_zseg_from="); at != std::string::npos;
         at = zmesh.find("uniform_zseg_from=", at + 1))
        planes += zmesh.substr(at + 18, zmesh.find(' ', at) - at - 18) + " ";
    // The cuts are given as 12 and then 5 but come out sorted, and 12 stays although yrange ends
    // at 10.
    EXPECT_EQ(planes, "0. 5. 10. 12. ");
    // Without an etch step a plane leaves its mask line, if it has one, and a line with one space.
    // Only plane 2 at y 5 crosses the rectangle.
    EXPECT_EQ(ReadFile(folder / "dev1.msk"),
              WithCrLf(" \nmask segm=2 thick=0.5 x1.from=2. x1.to=8.\n \n \n \n"));
}

TEST(CutRun, SlantedTriangleOnPositiveAndNegativeLayersWithACutThroughItsApex) {
    // The same triangle counter-clockwise on layer 1 and clockwise on layer 2; the cuts lie
    // on its base (y 0), halfway up (y 2, where it spans x 2 to 6) and through its apex (y 4).
    TempFolder folder;
    const auto run = RunOltrane(folder,
                                ControlFile("cut_dir  x\nxrange  0  8\nyrange  0  4\nadd_cut 2\n",
                                            "1  p\n2  n\n", "no_autocut\n"),
                                "polygon 3 1\n0 0\n8 0\n4 4\n\npolygon 3 2\n0 0\n4 4\n8 0\n\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto zmesh = ReadFile(folder / "zmesh.zst");
    for (const char* plane : {"0.", "2.", "4."})
        EXPECT_NE(zmesh.find(std::string("uniform_zseg_from=") + plane +
                             " uniform_zseg_to=" + plane + " &&\r\n"),
                  std::string::npos)
            << plane;
    EXPECT_EQ(zmesh.find("zseg_num=4"), std::string::npos);
    // On the base the mask takes the full side. At y 2 the sides are crossed at x = 2 and x = 8 -
    // 2 = 6, and at the apex the span shrinks to zero width but is still written.
    EXPECT_EQ(ReadFile(folder / "dev1.msk"),
              WithCrLf("mask segm=1 thick=0.5 x1.from=0. x1.to=8.\n \n"
                       "mask segm=2 thick=0.5 x1.from=2. x1.to=6.\n \n"
                       "mask segm=3 thick=0.5 x1.from=4. x1.to=4.\n \n"));
    // The negative layer masks what the triangle leaves free: nothing on the base, 0 to 2 and 6 to
    // 8 halfway up, and two parts that meet at x 4 at the apex.
    EXPECT_EQ(ReadFile(folder / "dev2.msk"),
              WithCrLf(" \n"
                       "mask segm=2 thick=0.5 x1.from=0. x1.to=2. x2.from=6. x2.to=8.\n \n"
                       "mask segm=3 thick=0.5 x1.from=0. x1.to=4. x2.from=4. x2.to=8.\n \n"));
    EXPECT_EQ(ReadFile(folder / "cut_zsegment.txt"),
              WithCrLf(" 0 0\n 8 0\n\n 0 2\n 8 2\n\n 0 4\n 8 4\n\n"));
}

// The polygon of layer 2 stands before that of layer 1 here, while the control file lists them in
// ascending order.
TEST(CutRun, LayersGetDecksWhateverTheirOrderInThePolygonText) {
    TempFolder folder;
    const auto run = RunOltrane(
        folder, ControlFile("cut_dir  x\nxrange  0  16.\nyrange  0  10.\n", "1  p\n2  p\n"),
        "polygon 4 2 masklayer2\n1 1\n3 1\n3 2\n1 2\n\n" + std::string(kRectangle));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(folder / "dev1.msk"));
    EXPECT_TRUE(std::filesystem::exists(folder / "dev2.msk"));
}

TEST(CutRun, AnExistingTaperLabelFileIsKept) {
    TempFolder folder;
    // The text and its plain line end differ from what a run writes itself, so any rewriting would
    // show.
    WriteFile(folder / "fabrion_taper_label.txt", "labels of the simulator\n");
    const auto run = RunOltrane(
        folder, ControlFile("cut_dir  x\nxrange  0  16.\nyrange  0  10.\n", "1  p\n"), kRectangle);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadFile(folder / "fabrion_taper_label.txt"), "labels of the simulator\n");
}

TEST(CutRun, FailedRunsLeaveNoZmesh) {
    // Each row breaks one rule of the control file. In the last one, cut 1 runs from 0 to 1.5 and
    // is valid, but cut 2 starts at 2 and would end at 1.5, so the message has to name cut 2.
    struct Case {
        const char* topview;
        const char* message;
        const char* extra = "";
    } cases[] = {
        {"cut_dir  z\nxrange  0  16.\nyrange  0  10.\n", "Sorry, the cut direction is not defined"},
        {"cut_dir  x\nxrange  5  5\nyrange  0  10.\n",
         "Sorry, the xrange of the cut lines is empty"},
        {"cut_dir  y\nxrange  0  16\nyrange  10  0\n",
         "Sorry, the yrange of the cut lines is empty"},
        {"cut_dir  x\nxrange  0  16\nyrange  0  10\n",
         "Sorry, the right end of mixed-coordinate cut 1 does not lie beyond its left end",
         "topview_mixcoord start_left_xy 0 0\nstraight_cut total_distance=10\n"
         "left_side from=1 to=1\nright_side from=1 to=1\nend_topview_mixcoord\n"},
        {"cut_dir  x\nxrange  0  16\nyrange  0  10\n",
         "Sorry, the right end of mixed-coordinate cut 2 does not lie beyond its left end",
         "topview_mixcoord start_left_xy 0 0\nstraight_cut total_distance=10\n"
         "left_side from=0 to=2\nright_side from=1.5 to=1.5\ncut distance=9\n"
         "end_topview_mixcoord\n"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        // An earlier result is in place beforehand, so the test can tell whether a failed run
        // replaced or removed it.
        WriteFile(folder / "zmesh.zst", "an earlier run\n");
        const auto run = RunOltrane(folder, ControlFile(c.topview, "1  p\n", c.extra), kRectangle);
        EXPECT_EQ(run.exitCode, 1) << c.topview;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(ReadFile(folder / "zmesh.zst"), "an earlier run\n") << c.topview;
        EXPECT_EQ(testsupport::EntriesIn(folder.Path()).size(), 3u)
            << c.topview; // t.cut, the polygon text and zmesh.zst
    }
}

TEST(CutRun, MaskDecksStayInTheWorkingFolder) {
    TempFolder folder;
    // The run works one level down, so a deck written to ../dev1.msk would land in the temporary
    // folder, where the test can look for it.
    std::filesystem::create_directory(folder / "work");
    const auto control = ControlFile("cut_dir  x\nxrange  0  16.\nyrange  0  10.\n", "1  p\n");
    // ControlFile already names dev as the output; this later line takes its place, as the file
    // name in the message shows.
    const std::string escaping = "mask_outfile ../dev\n";
    WriteFile(folder / "work" / "t.cut", WithCrLf(control + escaping));
    WriteFile(folder / "work" / "poly.txt", kRectangle);
    // Started directly because the working folder is the subfolder; the answers begin with the
    // name of the control file.
    const auto run = testsupport::RunProgram("oltrane", {}, folder / "work", kAnswers);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("Sorry, the mask deck ../dev1.msk lies outside the working folder"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(std::filesystem::exists(folder / "dev1.msk"));
    EXPECT_FALSE(std::filesystem::exists(folder / "work" / "zmesh.zst"));
}

TEST(CutRun, TooManyPlanesStopsWithTheClassificationMessage) {
    TempFolder folder;
    std::string topview = "cut_dir  x\nxrange  0  16.\nyrange  0  10.\n";
    // The cuts run from 0.001 to 10 in steps of 0.001. Together with the range start at 0 that
    // makes 10001 separate positions, and the planes beside the rectangle's edges fall on cuts
    // that are already there.
    for (int i = 1; i <= 10000; ++i)
        topview += "add_cut " + std::to_string(i * 0.001) + "\n";
    const auto run = RunOltrane(folder, ControlFile(topview, "1  p\n"), kRectangle);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("Internal classification error 1988"), std::string::npos);
    // The run stops while it sorts the planes, before zmesh.zst comes into being.
    EXPECT_FALSE(std::filesystem::exists(folder / "zmesh.zst"));
}

} // namespace

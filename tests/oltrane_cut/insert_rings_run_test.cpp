// End-to-end runs of oltrane on inserted layers: the ring files of their polygons, the
// insert_mesh_plane lines of zmesh.zst and the ring steps at the head of the mask deck.
#include "tests/oltrane_cut/oltrane_run.h"
#include "tests/support/folder_entries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

using cuttests::RunOltrane;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WithCrLf;

// A control file over poly.txt: the area 0..16 by 0..10, cut along `cutDir`.
std::string Control(const std::string& layers, const std::string& extra = "",
                    const std::string& cutDir = "x", const std::string& zspace = "0.1") {
    // The text in `layers` lands between begin_layer and end_layer and must end its own lines;
    // `extra` follows end_layer, which is where the insert settings go.
    return "gdstxt_file poly.txt\nmask_outfile dev\nunit_factor 1.0\nvirtual_zspace " + zspace +
           "\nbegin_topview\ncut_dir  " + cutDir +
           "\nxrange  0  16.\nyrange  0  10.\nend_topview\nbegin_layer\n" + layers + "end_layer\n" +
           extra;
}

// A 6 by 4 box given counter-clockwise, at least 2 away from every border of the area, so its
// rings at 0.1 stay inside.
const char* kRectangle = "polygon 4 1 masklayer1\n2 3\n8 3\n8 7\n2 7\n\n";

// zmesh.zst from its first insert_mesh_plane line on.
std::string RingLinesAndTail(const TempFolder& folder) {
    const std::string zmesh = ReadFile(folder / "zmesh.zst");
    const auto at = zmesh.find("insert_mesh_plane");
    // A deck without ring lines gives an empty result instead of an exception from substr, and the
    // tests use that to check that a polygon got no rings.
    return at == std::string::npos ? std::string() : zmesh.substr(at);
}

// The ring files of the folder, sorted by name.
std::vector<std::string> RingFiles(const TempFolder& folder) {
    std::vector<std::string> names;
    // The digits after the underscore are the ring number, which the first ring leaves out, and
    // the last ones are the polygon: layer1_2ixz1.txt is inner ring 2 of polygon 1. The whole name
    // has to match, so the decks in the same folder are passed over.
    const std::regex ring("layer[0-9]+_[0-9]*[io]x[yz][0-9]+\\.(txt|msh)");
    for (const std::string& name : testsupport::NamesIn(folder.Path()))
        if (std::regex_match(name, ring))
            names.push_back(name);
    return names;
}

// The first number of line `line` (0-based) of a ring data file.
double FirstField(const TempFolder& folder, const std::string& name, int line = 0) {
    std::ifstream in(folder / name);
    std::string text;
    for (int i = 0; i <= line; ++i)
        std::getline(in, text);
    // Conversion stops behind the first number, so the rest of the line does not matter. A missing
    // file or line leaves no text to convert, and stod throws, which fails the test.
    return std::stod(text);
}

// Ring mesh files are compared with this one text whatever the polygon. It has its CR LF ends
// already, while the tail below still has plain ends and must go through WithCrLf once, together
// with the lines in front of it.
const std::string kMeshFile = WithCrLf("begin_header\ny_mesh_num=0\nend_header\n0\n");

const std::string kZmeshTail =
    "insert_mesh_order layer_index=           1\n"
    "insert_mesh_range xrange=[   0.00000000E+00  0.16000000E+02 ]\n"
    "load_mesh mesh_inf=f1.msh zseg_num=1\nload_mesh mesh_inf=f2.msh zseg_num=2\n"
    "$\n$Please do not modify these settings\n$-----------------------------------\n"
    "output sol_outf=tmp.out\nexport_3dgeo   file=h_cvd.3dgeo\nend_zst\n";

TEST(InsertRingsRun, OnePolygonGivesItsRingFilesPlaneLinesAndStepsAlsoWhenGivenClockwise) {
    // Each ring lies 0.1 (virtual_zspace) from the outline: the corners move 0.1 along
    // their bisectors. The reader turns the clockwise polygon round, so its rings start
    // at (8, 3).
    const std::vector<std::string> inner = {"   2.070710678       3.070710678           1\n",
                                            "   7.929289322       3.070710678           1\n",
                                            "   7.929289322       6.929289322           1\n",
                                            "   2.070710678       6.929289322           1\n"};
    // The outer ring mirrors the inner one: a shift of 0.1 along the diagonal is 0.1 / sqrt(2) =
    // 0.0707 on each axis, so 2 becomes 1.9293 outside and 2.0707 inside.
    const std::vector<std::string> outer = {"   1.929289322       2.929289322           1\n",
                                            "   8.070710678       2.929289322           1\n",
                                            "   8.070710678       7.070710678           1\n",
                                            "   1.929289322       7.070710678           1\n"};
    struct Case {
        const char* polygon;
        int first; // the line of the counter-clockwise rings that comes first
    } cases[] = {{kRectangle, 0}, {"polygon 4 1 masklayer1\n2 3\n2 7\n8 7\n8 3\n\n", 1}};
    for (const auto& c : cases) {
        // Each case gets its own folder, so that files of the previous run cannot satisfy the
        // checks of this one.
        TempFolder folder;
        const auto run = RunOltrane(folder, Control("insert 1 p\n"), c.polygon);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::string innerFile, outerFile;
        for (int i = 0; i < 4; ++i) {
            innerFile += inner[static_cast<std::size_t>((c.first + i) % 4)];
            outerFile += outer[static_cast<std::size_t>((c.first + i) % 4)];
        }
        EXPECT_EQ(ReadFile(folder / "layer1_ixz1.txt"), WithCrLf(innerFile)) << c.polygon;
        EXPECT_EQ(ReadFile(folder / "layer1_oxz1.txt"), WithCrLf(outerFile)) << c.polygon;
        EXPECT_EQ(ReadFile(folder / "layer1_ixy1.msh"), kMeshFile);
        EXPECT_EQ(ReadFile(folder / "layer1_oxy1.msh"), kMeshFile);
        // Comparing the full list also catches a ring file that should not have been written.
        EXPECT_EQ(RingFiles(folder),
                  (std::vector<std::string>{"layer1_ixy1.msh", "layer1_ixz1.txt", "layer1_oxy1.msh",
                                            "layer1_oxz1.txt"}));
        // The comparison runs to the end of zmesh.zst, so it fixes the order of the ring lines,
        // the absence of further ones and the unchanged tail behind them.
        EXPECT_EQ(RingLinesAndTail(folder),
                  WithCrLf("insert_mesh_plane xz_data=layer1_ixz1.txt  &&\n"
                           "  xy_mesh=layer1_ixy1.msh loop=yes\n"
                           "insert_mesh_plane xz_data=layer1_oxz1.txt  &&\n"
                           "  xy_mesh=layer1_oxy1.msh loop=yes\n" +
                           kZmeshTail));
        // A positive layer without materials: photoresist on the inner ring, a blank line
        // for the outer one, then the two segments.
        EXPECT_EQ(ReadFile(folder / "dev1.msk"),
                  WithCrLf("deposit photores insert_mesh=layer1_ixy1.msh thick=0.5\n \n \n \n"));
    }
}

TEST(InsertRingsRun, SidesWithDifferentRingCountsDeclareEveryFileTheyWriteAndNoOther) {
    // Three inner rings over 0.3 from 0.001, evenly spaced (ratio 1, and -1 grades
    // symmetrically with equal gaps), one outer ring.
    for (const char* ratio : {"1", "-1"}) {
        TempFolder folder;
        const auto run =
            RunOltrane(folder,
                       Control("insert 1 p etch InP\n",
                               std::string("insert_control layer=1 side=in polyline=2 range=0.3 "
                                           "spacing_ratio=") +
                                   ratio + "\n",
                               "x", "0.001"),
                       kRectangle);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // With polyline=2 the inner side gets three rings, the first one at the virtual_zspace
        // distance and two more over the range. In the sorted names the numbered rings come first,
        // because digits sort before letters.
        EXPECT_EQ(RingFiles(folder), (std::vector<std::string>{
                                         "layer1_2ixy1.msh", "layer1_2ixz1.txt", "layer1_3ixy1.msh",
                                         "layer1_3ixz1.txt", "layer1_ixy1.msh", "layer1_ixz1.txt",
                                         "layer1_oxy1.msh", "layer1_oxz1.txt"}))
            << ratio;
        // The first ring lies 0.001 from the outline and the gaps are 0.3 / 2 = 0.15, so ring 2
        // lies at 0.151 and its corner moves 0.151 / sqrt(2) = 0.106773; ring 3 lies at 0.301,
        // which gives 0.212839. The 44 characters are one full line without its line end.
        EXPECT_EQ(ReadFile(folder / "layer1_2ixz1.txt").substr(0, 44),
                  "   2.106773124       3.106773124           1");
        EXPECT_EQ(ReadFile(folder / "layer1_3ixz1.txt").substr(0, 44),
                  "   2.212839141       3.212839141           1");
        // Lines go ring by ring with the inner side first. As the outer side ends after ring 1,
        // rings 2 and 3 add an inner line alone, and insert_mesh_order has to follow directly, so
        // a line for a file that was never written would fail here.
        EXPECT_TRUE(RingLinesAndTail(folder).starts_with(
            WithCrLf("insert_mesh_plane xz_data=layer1_ixz1.txt  &&\n"
                     "  xy_mesh=layer1_ixy1.msh loop=yes\n"
                     "insert_mesh_plane xz_data=layer1_oxz1.txt  &&\n"
                     "  xy_mesh=layer1_oxy1.msh loop=yes\n"
                     "insert_mesh_plane xz_data=layer1_2ixz1.txt  &&\n"
                     "  xy_mesh=layer1_2ixy1.msh loop=yes\n"
                     "insert_mesh_plane xz_data=layer1_3ixz1.txt  &&\n"
                     "  xy_mesh=layer1_3ixy1.msh loop=yes\n"
                     "insert_mesh_order")))
            << RingLinesAndTail(folder);
        // The outer ring (exposed by the positive mask) is etched; the inner rings are
        // protected and, the layer having a material, get no step.
        EXPECT_TRUE(ReadFile(folder / "dev1.msk")
                        .starts_with(WithCrLf("etch dry insert_mesh=layer1_oxy1.msh InP thick=1.5\n"
                                              " \netch dry segm=1 InP thick=1.5\n")))
            << ReadFile(folder / "dev1.msk");
    }
}

TEST(InsertRingsRun, ANegativeRatioGradesEveryPolygonOfTheLayerAlike) {
    // Two equal squares 8 apart: each of their rings lies at the same distance.
    TempFolder folder;
    // With polyline=4 the outer side has five rings, from 0.1 to 0.1 + 1 = 1.1.
    const auto run = RunOltrane(
        folder,
        Control("insert 1 p\n",
                "insert_control layer=1 side=out polyline=4 range=1 spacing_ratio=-1.5\n"),
        "polygon 4 1\n1 1\n5 1\n5 5\n1 5\n\npolygon 4 1\n9 1\n13 1\n13 5\n9 5\n\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<double> distances;
    for (const char* ring : {"", "2", "3", "4", "5"}) {
        const std::string suffix = std::string("_") + ring + "oxz";
        const double first = FirstField(folder, "layer1" + suffix + "1.txt");
        // The squares start at x = 1 and x = 9, so equal ring distances leave their first corners
        // exactly 8 apart. A grading that carried on from one polygon to the next would break
        // this.
        EXPECT_NEAR(FirstField(folder, "layer1" + suffix + "2.txt") - first, 8, 1e-8) << ring;
        // Turns the corner's x back into the ring distance: the corner moves by distance / sqrt(2)
        // along x, so 0.929289 gives (1 - 0.929289) * sqrt(2) = 0.1.
        distances.push_back((1 - first) * std::sqrt(2.0));
    }
    // Symmetric grading: the gaps mirror each other about the middle.
    EXPECT_NEAR(distances[0], 0.1, 1e-8);
    EXPECT_NEAR(distances[4], 1.1, 1e-8);
    // Only the first and last gap are compared here. Together with the middle ring at (0.1 + 1.1)
    // / 2 = 0.6 this makes the two inner gaps equal as well.
    EXPECT_NEAR(distances[1] - distances[0], distances[4] - distances[3], 1e-8);
    EXPECT_NEAR(distances[2], 0.6, 1e-8);
}

TEST(InsertRingsRun, SimpleMethodMovesTheBoxSidesAndCutsAlongYWriteYFirst) {
    TempFolder folder;
    auto run =
        RunOltrane(folder, Control("insert 1 p\n", "insert_mesh_ring method=simple\n"), kRectangle);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Here the sides of the bounding box move by the full 0.1, so the corner lands on 2.1 and 3.1,
    // not on the 2.0707 and 3.0707 that the default method gives.
    EXPECT_EQ(ReadFile(folder / "layer1_ixz1.txt"),
              WithCrLf("   2.100000000       3.100000000           1\n"
                       "   7.900000000       3.100000000           1\n"
                       "   7.900000000       6.900000000           1\n"
                       "   2.100000000       6.900000000           1\n"));
    EXPECT_TRUE(ReadFile(folder / "layer1_oxz1.txt")
                    .starts_with("   1.900000000       2.900000000           1\r\n"));

    TempFolder alongY;
    run = RunOltrane(alongY, Control("insert 1 p\n", "", "y"), kRectangle);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The corner is the same (2,3) as in a cut along x, but its y value 3.0707 now stands in the
    // first field and x in the second.
    EXPECT_TRUE(ReadFile(alongY / "layer1_ixz1.txt")
                    .starts_with("   3.070710678       2.070710678           1\r\n"));
}

// Layer 1 rectangle A (0,0)-(4,2) shares its side 2, the edge x = 4, with side 4 of
// rectangle B (4,0)-(8,2) of layer 2. Layer 2 also holds a polygon outside the area before
// B (so B is its kept polygon 1) and a square C after it.
const char* kSharedSidePolygons = "polygon 4 1\n0 0 1\n4 0 2\n4 2 3\n0 2 4\n\n"
                                  "polygon 4 2\n20 20 1\n22 20 1\n22 22 1\n20 22 1\n\n"
                                  "polygon 4 2\n4 0 1\n8 0 2\n8 2 3\n4 2 4\n\n"
                                  "polygon 4 2\n10 5 1\n12 5 1\n12 7 1\n10 7 1\n\n";
// The polygon numbers count kept polygons, so polygon=1 of layer 2 means B although it is stored
// second. A side tag belongs to the edge leaving its point: tag 2 of A starts at (4,0) and tag 4
// of B at (4,2), so the two run the same edge in opposite directions.
const char* kSharedSideEntries = "shared_side layer=1 polygon=1 side=2 tag=s\n"
                                 "shared_side layer=2 polygon=1 side=4 tag=s\n";

TEST(InsertRingsRun, ASharedSideIsOwnedByTheFirstInsertLayerAndBorrowedTheOtherWayRound) {
    TempFolder folder;
    const auto run = RunOltrane(folder, Control("insert 1 p\ninsert 2 p\n", kSharedSideEntries),
                                kSharedSidePolygons);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // A owns the shared side and is therefore written as whole closed rings.
    std::string planes = "insert_mesh_plane xz_data=layer1_ixz1.txt  &&\n"
                         "  xy_mesh=layer1_ixy1.msh loop=yes\n"
                         "insert_mesh_plane xz_data=layer1_oxz1.txt  &&\n"
                         "  xy_mesh=layer1_oxy1.msh loop=yes\n";
    // B borrows side 4, so it is declared side by side for 1 to 3 only and as open lines, loop=no.
    // The side is the outer loop and the ring the inner one, matching the order of the lines in
    // the deck.
    for (const char* side : {"1", "2", "3"})
        for (const char* ring : {"i", "o"})
            planes += std::string("insert_mesh_plane xz_data=layer2_") + ring +
                      "xz1.txt  &&\n  xy_mesh=layer2_" + ring + "xy1.msh side=" + side +
                      " loop=no\n";
    // C shares nothing and keeps closed rings. It has number 2, not 3, because the polygon outside
    // the area is not counted.
    planes += "insert_mesh_plane xz_data=layer2_ixz2.txt  &&\n"
              "  xy_mesh=layer2_ixy2.msh loop=yes\n"
              "insert_mesh_plane xz_data=layer2_oxz2.txt  &&\n"
              "  xy_mesh=layer2_oxy2.msh loop=yes\n"
              "insert_mesh_order layer_index=           1\n"
              "insert_mesh_order layer_index=           2\n";
    EXPECT_TRUE(RingLinesAndTail(folder).starts_with(WithCrLf(planes))) << RingLinesAndTail(folder);
    // B runs the shared side the other way: its inner steps take A's outer ring there.
    EXPECT_TRUE(
        ReadFile(folder / "dev2.msk")
            .starts_with(WithCrLf("deposit photores insert_mesh=layer2_ixy1.msh side=1 thick=0.5\n"
                                  "deposit photores insert_mesh=layer2_ixy1.msh side=2 thick=0.5\n"
                                  "deposit photores insert_mesh=layer2_ixy1.msh side=3 thick=0.5\n"
                                  "deposit photores insert_mesh=layer1_oxy1.msh side=2 thick=0.5\n"
                                  " \n \n \n \n"
                                  "deposit photores insert_mesh=layer2_ixy2.msh thick=0.5\n \n")))
        << ReadFile(folder / "dev2.msk");
    // The side comparison leaves the ring distance alone: C's first ring is 0.1 inside.
    EXPECT_TRUE(ReadFile(folder / "layer2_ixz2.txt")
                    .starts_with("   10.07071068       5.070710678           1\r\n"));
}

TEST(InsertRingsRun, SharedSidesOfDifferentEdgeCountsStopAndLeaveTheEarlierZmesh) {
    // Side 2 of A takes two edges (tags 1 2 2 3), side 4 of B one.
    TempFolder folder;
    // An older deck is put in place first, so that the test can tell a run that stops before
    // writing from one that has already replaced or emptied the file.
    testsupport::WriteFile(folder / "zmesh.zst", "an earlier run\n");
    const auto run = RunOltrane(
        folder, Control("insert 1 p\ninsert 2 p\n", kSharedSideEntries),
        "polygon 4 1\n0 0 1\n4 0 2\n4 2 2\n0 2 3\n\npolygon 4 2\n4 0 1\n8 0 2\n8 2 3\n4 2 4\n\n");
    EXPECT_EQ(run.exitCode, 1);
    // The edge counts 2 and 1 cannot be matched one to one, so the run has to end with this
    // message and exit code 1.
    EXPECT_NE(run.output.find(" Inconsistent side info error code 8128\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(ReadFile(folder / "zmesh.zst"), "an earlier run\n");
}

TEST(InsertRingsRun, ASamePolygonCopyOnlyBorrowsStepsOfRingsTheOwnerHas) {
    // Layer 2 repeats layer 1's polygon with three inner rings; layer 1 has one.
    TempFolder folder;
    // The entries name layer 2 first on purpose: the expected files are still those of layer 1, so
    // the order of the entries does not decide who owns the polygon. With polyline=2 the copy has
    // three inner rings against one of the owner.
    const auto run = RunOltrane(folder,
                                Control("insert 1 p\ninsert 2 p\n",
                                        "same_polygon layer=2 polygon=1 tag=t\n"
                                        "same_polygon layer=1 polygon=1 tag=t\n"
                                        "insert_control layer=2 side=in polyline=2\n"),
                                std::string(kRectangle) + "polygon 4 2\n2 3\n8 3\n8 7\n2 7\n\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The copy's ring data is still written to the folder, even though the deck below declares
    // none of it.
    EXPECT_TRUE(std::filesystem::exists(folder / "layer2_3ixz1.txt"));
    // Only layer 1's two rings may be declared; insert_mesh_order right behind them rules out any
    // line for layer 2.
    EXPECT_TRUE(RingLinesAndTail(folder).starts_with(
        WithCrLf("insert_mesh_plane xz_data=layer1_ixz1.txt  &&\n"
                 "  xy_mesh=layer1_ixy1.msh loop=yes\n"
                 "insert_mesh_plane xz_data=layer1_oxz1.txt  &&\n"
                 "  xy_mesh=layer1_oxy1.msh loop=yes\n"
                 "insert_mesh_order")));
    // The copy's first inner ring takes its step on layer 1's file. Blank lines must follow, so
    // that no deposit there names a ring 2 or 3 that layer 1 does not have.
    EXPECT_TRUE(ReadFile(folder / "dev2.msk")
                    .starts_with(WithCrLf(
                        "deposit photores insert_mesh=layer1_ixy1.msh thick=0.5\n \n \n \n")))
        << ReadFile(folder / "dev2.msk");
}

TEST(InsertRingsRun, TheHoleFlagIsThatOfTheKeptPolygon) {
    // Stored polygon 1 lies outside the area; the kept polygon 1 is the hole after it, so
    // the positive mask protects its outer ring.
    TempFolder folder;
    const auto run = RunOltrane(folder, Control("insert 1 p\n"),
                                "polygon 4 1\n20 20\n22 20\n22 22\n20 22\n\n"
                                "polygon 4 1 masklayer1 -hole\n2 3\n8 3\n8 7\n2 7\n\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // For a hole the sides swap: the inner ring gets the blank line and the outer one the
    // photoresist. Taking the flag of the stored polygon 1, which is no hole, would put the
    // deposit first.
    EXPECT_TRUE(
        ReadFile(folder / "dev1.msk")
            .starts_with(WithCrLf(" \ndeposit photores insert_mesh=layer1_oxy1.msh thick=0.5\n")))
        << ReadFile(folder / "dev1.msk");
}

// Every ring data file of the folder holds finite numbers only.
void ExpectFiniteRings(const TempFolder& folder, const std::string& label) {
    const std::regex notFinite("nan|inf", std::regex::icase);
    // A folder without ring files passes this check, so a caller that expects rings has to count
    // them itself. EXPECT lets the loop go on and report each bad file.
    for (const auto& name : RingFiles(folder))
        EXPECT_FALSE(std::regex_search(ReadFile(folder / name), notFinite)) << label << name;
}

TEST(InsertRingsRun, DegeneratePolygonsGetNoRingsOrFiniteOnes) {
    // The same flat polygon appears twice: the simple method refuses it, having no height to work
    // with, while the default method gives it finite rings. The last case combines a repeated
    // vertex with a spike down to (8,3.5).
    struct Case {
        const char* polygon;
        const char* extra;
        const char* warning; // empty when the polygon gets rings
    } cases[] = {
        {"polygon 3 1\n2 3\n8 3\n2 3\n\n", "",
         " Warning: polygon 1 of insert layer 1 has fewer than three different vertices:\n"
         " it gets no mesh rings\n"},
        {"polygon 3 1\n2 3\n5 3\n8 3\n\n", "insert_mesh_ring method=simple\n",
         " Warning: polygon 1 of insert layer 1 has no width or no height:\n"},
        {"polygon 3 1\n2 3\n5 3\n8 3\n\n", "", ""},           // flat: its ends are spikes
        {"polygon 5 1\n2 3\n8 3\n8 7\n2 7\n2 3\n\n", "", ""}, // last vertex repeats the first
        {"polygon 6 1\n2 3\n8 3\n8 3\n8 7\n8 3.5\n2 7\n\n", "", ""},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const auto run = RunOltrane(folder, Control("insert 1 p\n", c.extra), c.polygon);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::string warning = c.warning;
        if (!warning.empty()) {
            EXPECT_NE(run.output.find(warning), std::string::npos) << run.output;
            EXPECT_TRUE(RingFiles(folder).empty()) << c.polygon;
            // A polygon refused with a warning must leave no trace in any output: no ring files,
            // no plane lines and no deposit at the head of the mask deck, while the run still ends
            // with exit code 0.
            EXPECT_EQ(RingLinesAndTail(folder), "") << c.polygon;
            EXPECT_FALSE(ReadFile(folder / "dev1.msk").starts_with("deposit")) << c.polygon;
        } else {
            // One inner and one outer ring, each with a data file and a mesh file. The count comes
            // before the finite check, which would pass without any files.
            EXPECT_EQ(RingFiles(folder).size(), 4u) << c.polygon;
            ExpectFiniteRings(folder, c.polygon);
        }
    }
}

TEST(InsertRingsRun, BadInputGivesAValidRunOrAMessage) {
    struct Case {
        const char* label;
        std::string polygons;
        std::string extra;
        // The text is searched for within the output, so a case may give just the beginning of a
        // longer message.
        const char* message;       // empty for a valid run
        const char* zmeshHas = ""; // a text that the zmesh.zst of a valid run holds
        // Only the case with a layer that is listed but not inserted replaces this line.
        const char* layers = "insert 1 p\n";
    } cases[] = {
        {"tags 0 and negative", "polygon 4 1\n2 3 0\n8 3 -5\n8 7 1\n2 7 2\n\n", "", ""},
        {"tag 10^9", "polygon 4 1\n2 3 1\n8 3 1000000000\n8 7 1\n2 7 1\n\n", "",
         " Sorry, the side tag 1000000000 of polygon 1 of insert layer 1 does not fit"},
        {"missing polygon", kRectangle, "same_polygon layer=1 polygon=3 tag=a\n",
         " Sorry, same_polygon or shared_side entry 1 (tag a) names polygon 3 of insert layer 1,\n"
         " which has 1 polygons inside or touching the simulation area\n"},
        {"polygon 0", kRectangle, "shared_side layer=1 side=1\n",
         " Sorry, same_polygon or shared_side entry 1 (tag mytag) names polygon 0"},
        {"entry on a layer that is not inserted, which never owns its tag",
         kRectangle + std::string("polygon 4 2\n0 0\n1 0\n1 1\n0 1\n\n"),
         "same_polygon layer=2 polygon=7 tag=t\nsame_polygon layer=1 polygon=1 tag=t\n", "",
         "xy_mesh=layer1_ixy1.msh loop=yes", "insert 1 p\n2 p\n"},
        {"entry on a missing layer", kRectangle,
         "same_polygon layer=9 polygon=1 tag=t\nsame_polygon layer=1 polygon=1 tag=t\n", "",
         "xy_mesh=layer1_ixy1.msh loop=yes"},
        {"entry on a layer beyond the layer numbers", kRectangle,
         "same_polygon layer=70000 polygon=1\n",
         " Sorry, layer number 70000 is outside 0 to 65535"},
        {"CR LF polygon text with side tags",
         WithCrLf("polygon 4 1\n2 3 1\n8 3 2\n8 7 3\n2 7 4\n\n"), "", "",
         "xy_mesh=layer1_ixy1.msh loop=yes"},
        {"missing sides on both", "polygon 4 1\n2 3 1\n8 3 2\n8 7 3\n2 7 4\n\n",
         "shared_side layer=1 polygon=1 side=9 tag=a\nshared_side layer=1 polygon=1 side=7 tag=a\n",
         ""},
        {"side tag beyond the edges", "polygon 4 1\n2 3 1\n8 3 2\n8 7 3\n2 7 40\n\n",
         "shared_side layer=1 polygon=1 side=1 tag=a\nshared_side layer=1 polygon=1 side=1 tag=a\n",
         " Sorry, polygon 1 of insert layer 1 has the side tag 40 but only 4 edges,"},
        {"polyline 5000", kRectangle, "insert_control layer=1 side=in polyline=5000 range=2\n", ""},
        {"range 0", kRectangle, "insert_control layer=1 side=out polyline=3 range=0\n", ""},
        {"negative range", kRectangle, "insert_control layer=1 side=out polyline=3 range=-0.05\n",
         ""},
        {"huge ratio", kRectangle,
         "insert_control layer=1 side=out polyline=3 range=1 spacing_ratio=1e300\n",
         " Sorry, the outer rings of insert layer 1 get no finite distances:"},
        {"huge range", kRectangle, "insert_control layer=1 side=out polyline=1 range=1e308\n", ""},
        {"huge polygon", "polygon 3 1\n0 0\n1.7e308 -1e308\n1.7e308 1e308\n\n", "",
         " Sorry, inner ring 1 of polygon 1 of insert layer 1 lies out of range:"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const auto run = RunOltrane(folder, Control(c.layers, c.extra), c.polygons);
        const std::string message = c.message;
        if (message.empty()) {
            EXPECT_EQ(run.exitCode, 0) << c.label << run.output;
            // A valid run must have written its deck, and a case can also name a line that has to
            // be in it, such as the ring line that shows layer 1 still declares its own polygon.
            EXPECT_NE(ReadFile(folder / "zmesh.zst").find(c.zmeshHas), std::string::npos)
                << c.label;
            // This matters for the extreme inputs that are accepted, such as range=1e308 and
            // range=0: the run may succeed only with finite coordinates.
            ExpectFiniteRings(folder, c.label);
        } else {
            EXPECT_EQ(run.exitCode, 1) << c.label;
            EXPECT_NE(run.output.find(message), std::string::npos) << c.label << run.output;
            // The folder was new, so a deck found here would have been written by the failing run
            // itself.
            EXPECT_FALSE(std::filesystem::exists(folder / "zmesh.zst")) << c.label;
        }
    }
}

TEST(InsertRingsRun, ALayerOfManyPolygonsKeepsThoseInTheArea) {
    // 100000 squares, the ten of them from number 50001 on inside the area.
    std::string polygons;
    for (int i = 1; i <= 100000; ++i) {
        // Numbers 50001 to 50010 go to x = 1 to 10 at y = 1, inside the area of 16 by 10. The
        // others start at 100 in both directions, and the remainder and quotient by 1000 give each
        // its own place, clear of its neighbours as the sides are 0.5.
        const int x = i > 50000 && i <= 50010 ? i - 50000 : 100 + i % 1000;
        const int y = i > 50000 && i <= 50010 ? 1 : 100 + i / 1000;
        const std::string X = std::to_string(x), Y = std::to_string(y);
        const std::string X1 = X + ".5", Y1 = Y + ".5";
        polygons += "polygon 4 1\n" + X + " " + Y + "\n" + X1 + " " + Y + "\n" + X1 + " " + Y1 +
                    "\n" + X + " " + Y1 + "\n\n";
    }
    TempFolder folder;
    const auto run = RunOltrane(folder, Control("insert 1 p\n", "no_autocut\n"), polygons);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Ten kept polygons with four files each: inner and outer, data and mesh.
    EXPECT_EQ(RingFiles(folder).size(), 40u);
    // Kept polygon 10 is number 50010, the square at (10,1), so the file name carries the kept
    // number and not the stored one. Ten significant digits are written, which leaves one decimal
    // less for 10.07071068 than for 1.070710678 and keeps the line at 44 characters.
    EXPECT_EQ(ReadFile(folder / "layer1_ixz10.txt").substr(0, 44),
              "   10.07071068       1.070710678           1");
}

} // namespace

// End-to-end runs of oltrane with taper_connect: the taper records between neighbouring
// segments in zmesh.zst, for cuts along x, along y and along a mixed-coordinate path; and
// the geometry decks of equal segments.
#include "tests/oltrane_cut/oltrane_run.h"
#include "tests/oltrane_cut/test_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WithCrLf;
using testsupport::WriteFile;

using cuttests::RunOltrane;

std::string Control(const std::string& topview, const std::string& extra = "") {
    return "gdstxt_file poly.txt\nmask_outfile dev\nunit_factor 1\nvirtual_zspace 0.1\n"
           "begin_layer\n1 p etch oxide\nend_layer\ntaper_connect\n" +
           topview + extra;
}

std::string TopView(const char* cutDir, const char* xrange, const char* yrange,
                    const std::string& lines = "") {
    return std::string("begin_topview\ncut_dir ") + cutDir + "\nxrange " + xrange + "\nyrange " +
           yrange + "\n" + lines + "end_topview\n";
}

std::string TaperRecord(int segment, const char* from, const char* to) {
    const std::string a = std::to_string(segment - 1), b = std::to_string(segment);
    return "taper_between_segments from_segment=   " + a + " &&\n" +
           " y1_from_label=bottomsurf_include1_segm" + a + " &&\n" +
           " y2_from_label=topsurf_include1_segm" + a + " &&\n" +
           " y1_to_label=bottomsurf_include1_segm" + b + " &&\n" +
           " y2_to_label=topsurf_include1_segm" + b + " &&\n" + " xpoint_from=" + from + " &&\n" +
           " xpoint_to=" + to + "\n";
}

// The polygon (0, 0), (10, 0), (6, 10), (0, 10) as the polygon text gives it.
const char* kCounterClockwise = "polygon 4 1\n0 0\n10 0\n6 10\n0 10\n\n";
const char* kClockwise = "polygon 4 1\n0 10\n6 10\n10 0\n0 0\n\n";
// The same with x and y exchanged.
const char* kTransposed = "polygon 4 1\n0 0\n0 10\n10 6\n10 0\n\n";

TEST(TaperRun, RecordsOfTheSlantedAndTheSquareEdge) {
    const std::string planes =
        "z_structure uniform_zseg_from=2. uniform_zseg_to=2. &&\nzplanes=1 zseg_num=1\n \n"
        "z_structure uniform_zseg_from=4. uniform_zseg_to=4. &&\nzplanes=1 zseg_num=2\n \n"
        "taper_outer_boundary from_segment=1 &&\nleft_taper=yes right_taper=yes\n";
    const std::string tail = "load_mesh mesh_inf=f1.msh zseg_num=1\n"
                             "load_mesh mesh_inf=f2.msh zseg_num=2\n$\n"
                             "$Please do not modify these settings\n"
                             "$-----------------------------------\noutput sol_outf=tmp.out\n"
                             "export_3dgeo   file=h_cvd.3dgeo\nend_zst\n";
    const std::string head = "begin_zst\n3d_solution_method 3d_flow=yes\n"
                             "include file=fabrion_taper_label.txt\n";
    for (const char* polygon : {kCounterClockwise, kClockwise}) {
        TempFolder folder;
        auto run =
            RunOltrane(folder, Control(TopView("x", "0 10", "2 4"), "no_autocut\n"), polygon);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(ReadFile(folder / "zmesh.zst"),
                  WithCrLf(head + planes + TaperRecord(2, "9.2", "8.4") +
                           TaperRecord(2, "0.", "0.") + tail))
            << polygon;
        // The square edge at x = 0 starts outside the range 1 .. 10.
        TempFolder narrow;
        run = RunOltrane(narrow, Control(TopView("x", "1 10", "2 4"), "no_autocut\n"), polygon);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(ReadFile(narrow / "zmesh.zst"),
                  WithCrLf(head + planes + TaperRecord(2, "9.2", "8.4") + tail));
    }
}

TEST(TaperRun, CutsAlongYOfTheTransposedLayoutGiveTheSameFiles) {
    const std::string extra = "no_autocut\netch_control layer=1 mater=oxide angle=20\n";
    const std::string added = "add_cut 2\nadd_cut 4\nadd_cut 7.5\n";
    TempFolder alongX, alongY;
    auto run =
        RunOltrane(alongX, Control(TopView("x", "0 10", "0 10", added), extra), kCounterClockwise);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    run = RunOltrane(alongY, Control(TopView("y", "0 10", "0 10", added), extra), kTransposed);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto zmesh = ReadFile(alongX / "zmesh.zst");
    EXPECT_EQ(ReadFile(alongY / "zmesh.zst"), zmesh);
    EXPECT_EQ(ReadFile(alongY / "dev1.msk"), ReadFile(alongX / "dev1.msk"));
    // Between 0 and 2 the slanted edge runs from its corner (10, 0); at 10 the cut meets
    // the polygon in its top corners.
    EXPECT_NE(zmesh.find(WithCrLf(TaperRecord(2, "10.", "9.2") + TaperRecord(2, "0.", "0."))),
              std::string::npos)
        << zmesh;
    EXPECT_NE(zmesh.find(WithCrLf(TaperRecord(5, "7.", "6.") + TaperRecord(5, "0.", "0."))),
              std::string::npos)
        << zmesh;
}

// Cuts from (4, y) to (14, y) along a straight path up from (4, 0) lie where cut_dir x puts
// its planes 0, 2, 3.5 and 5: the same planes and tapers (in layout x).
TEST(TaperRun, AStraightPathGivesTheTapersOfCutsAlongX) {
    const char* polygon = "polygon 4 1\n6 1\n12 1\n8 4.5\n6 4.5\n\n";
    TempFolder path, alongX;
    auto run = RunOltrane(path,
                          Control("topview_mixcoord start_left_xy=(4 0) init_cut_angle=0\n"
                                  "straight_cut total_distance=5\n right_side from=10 to=10\n"
                                  " cut distance=2\n cut distance=3.5\nend_topview_mixcoord\n"),
                          polygon);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    run = RunOltrane(
        alongX, Control(TopView("x", "4 14", "0 5", "add_cut 2\nadd_cut 3.5\n"), "no_autocut\n"),
        polygon);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto zmesh = ReadFile(path / "zmesh.zst");
    EXPECT_EQ(zmesh, ReadFile(alongX / "zmesh.zst"));
    EXPECT_NE(
        zmesh.find(WithCrLf(TaperRecord(3, "10.857143", "9.1428571") + TaperRecord(3, "6.", "6."))),
        std::string::npos)
        << zmesh;
}

TEST(TaperRun, SegmentsOfEqualWidthGetEqualGeometryDecks) {
    TempFolder folder;
    const auto run = RunOltrane(
        folder,
        Control(TopView("x", "0 16", "0 10", "add_cut 3\nadd_cut 6\n"),
                "substrate thick=5 mater=InP\nhori_mesh_design dense_loc=0 dense_loc=8\n"),
        kCounterClockwise);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto deck = ReadFile(folder / "geo1.in");
    // The location at the left edge refines it, in every deck.
    EXPECT_TRUE(
        deck.starts_with(WithCrLf("line x loc=   0.00000     spacing=  0.242424     tag=lft\n"
                                  "line x loc=   8.00000     spacing=  0.242424    \n"
                                  "line x loc=   16.0000     spacing=  0.727273     tag=rht\n")))
        << deck;
    EXPECT_NE(deck.find("region InP xlo=lft"), std::string::npos);
    const auto zmesh = ReadFile(folder / "zmesh.zst");
    int planes = 0;
    for (auto at = zmesh.find("load_mesh"); at != std::string::npos;
         at = zmesh.find("load_mesh", at + 1))
        ++planes;
    ASSERT_GT(planes, 2);
    for (int i = 2; i <= planes; ++i)
        EXPECT_EQ(ReadFile(folder / ("geo" + std::to_string(i) + ".in")), deck) << i;
}

// The taper records of zmesh.zst: the texts of their two points.
std::vector<std::pair<std::string, std::string>> TaperPoints(const std::string& zmesh) {
    std::vector<std::pair<std::string, std::string>> points;
    std::istringstream in(zmesh);
    std::string line, from;
    auto value = [](const std::string& l) {
        const auto start = l.find('=') + 1;
        return l.substr(start, l.find_first_of(" \r", start) - start);
    };
    while (std::getline(in, line)) {
        if (line.starts_with(" xpoint_from="))
            from = value(line);
        else if (line.starts_with(" xpoint_to="))
            points.emplace_back(from, value(line));
    }
    return points;
}

// Layouts whose edges all run along x or y, cut along x: every taper runs up an edge along
// y from one plane to the next, so it joins two crossings of the same x, and every such
// edge that reaches over two neighbouring planes gives one. However wide the layout, however
// close the planes, and wherever it lies, no other crossings are joined.
TEST(TaperRun, TapersJoinOnlyCrossingsOfOneEdgeOnNeighbouringPlanes) {
    struct Case {
        const char* name;
        cuttests::Shape shape;
        double scale, offset; // of the shape's coordinates
        double firstPlane, lastPlane;
        int planes;
    };
    const Case cases[] = {
        // Planes 0.13 apart from below the spine to above the fingers.
        {"comb 0.5 mm", cuttests::Comb(250), 1, 0, -1, 12, 100},
        {"comb 2 mm", cuttests::Comb(1000), 1, 0, -1, 12, 100},
        {"comb 10 mm, planes 1 nm apart", cuttests::Comb(5), 1000, 0, 5000, 5000.099, 100},
        {"comb 10 um, planes 10 um apart", cuttests::Comb(5), 1, 0, -50, 70, 13},
        {"comb near 1e6, planes 1 nm apart", cuttests::Comb(50), 1, 1e6, 1e6 + 5, 1e6 + 5.099, 100},
        // Planes through the spine's top and the fingers' tops, 1 and 11.
        {"comb, planes through horizontal edges", cuttests::Comb(50), 1, 0, -3, 17, 11},
        {"spiral", cuttests::Spiral(30), 1, 0, -61, 61, 100},
    };
    for (const Case& c : cases) {
        std::ostringstream polygon, adds;
        polygon.precision(17);
        adds.precision(17);
        const std::size_t n = c.shape.x.size();
        polygon << "polygon " << n << " 1\n";
        std::vector<double> x, y;
        for (std::size_t i = 0; i < n; ++i) {
            x.push_back(c.shape.x[i] * c.scale + c.offset);
            y.push_back(c.shape.y[i] * c.scale + c.offset);
            polygon << x.back() << ' ' << y.back() << '\n';
        }
        polygon << '\n';
        std::vector<double> planes;
        for (int i = 0; i < c.planes; ++i) {
            planes.push_back(c.firstPlane + (c.lastPlane - c.firstPlane) * i / (c.planes - 1));
            if (i > 0 && i < c.planes - 1)
                adds << "add_cut " << planes.back() << '\n';
        }
        std::ostringstream xrange, yrange;
        xrange.precision(17);
        yrange.precision(17);
        xrange << *std::min_element(x.begin(), x.end()) - c.scale << ' '
               << *std::max_element(x.begin(), x.end()) + c.scale;
        yrange << c.firstPlane << ' ' << c.lastPlane;
        TempFolder folder;
        const auto run =
            RunOltrane(folder,
                       Control(TopView("x", xrange.str().c_str(), yrange.str().c_str(), adds.str()),
                               "no_autocut\n"),
                       polygon.str());
        ASSERT_EQ(run.exitCode, 0) << c.name << run.output;
        std::size_t expected = 0;
        for (std::size_t p = 0; p + 1 < planes.size(); ++p)
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t j = (i + 1) % n;
                if (x[i] == x[j] && std::min(y[i], y[j]) <= planes[p] &&
                    std::max(y[i], y[j]) >= planes[p + 1])
                    ++expected;
            }
        const auto points = TaperPoints(ReadFile(folder / "zmesh.zst"));
        EXPECT_EQ(points.size(), expected) << c.name;
        const auto joined = std::count_if(points.begin(), points.end(),
                                          [](const auto& p) { return p.first == p.second; });
        EXPECT_EQ(joined, static_cast<long>(points.size())) << c.name;
    }
}

// The geometry decks refuse a width that is not finite; the run then leaves no zmesh.zst.
TEST(TaperRun, AGeometryDeckThatWouldNotBeFiniteStopsTheRun) {
    TempFolder folder;
    const auto run = RunOltrane(
        folder, Control(TopView("x", "-1e308 1e308", "0 10"), "substrate\n"), kCounterClockwise);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("Sorry, the geometry deck would hold a number that is not finite"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(std::filesystem::exists(folder / "zmesh.zst"));
    EXPECT_FALSE(std::filesystem::exists(folder / "zmesh.zst.part"));
    EXPECT_FALSE(std::filesystem::exists(folder / "geoX.in"));
}

} // namespace

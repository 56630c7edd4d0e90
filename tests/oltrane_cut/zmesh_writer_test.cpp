/*
 * Pins down the exact text that the z-mesh and cut-line writers produce, including column widths
 * and number forms. Each test hands a writer call to Written, which runs it on a fresh file,
 * closes the file, reads it back, checks its line ends and returns the text with plain LF. Where a
 * test changes a setting between calls, the other settings keep their earlier values, so its later
 * expectations build on the earlier ones.
 */
#include "tools/oltrane/cut_line_file.h"
#include "tools/oltrane/zmesh_writer.h"

#include "tests/support/test_files.h"
#include "tools/common/output_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace oltrane {
namespace {

// What `write` puts into a fresh file, with LF in place of CR LF.
std::string Written(const std::function<void(CrLfFile&)>& write) {
    testsupport::TempFolder folder;
    const auto path = (folder / "out.txt").string();
    CrLfFile file(path);
    write(file);
    file.Close();
    KEEP_OUTPUT_FILES();
    std::string text = testsupport::ReadFile(path);
    std::string lf;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly before an LF is dropped; a stray CR stays in the result, where the
        // caller's comparison shows it.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        lf += text[i];
    }
    EXPECT_EQ(testsupport::WithCrLf(lf), text); // every line ends in CR LF
    return lf;
}

TEST(ZmeshWriter, TaperRecordsOfASegment) {
    TaperList tapers;
    tapers.XTAP_FROM = {9.2, 1, 0};
    tapers.XTAP_TO = {8.4, 1, 0.05};
    // Entries 1 and 3 carry segment number 3 and give a record each, while entry 2, with number 2,
    // is passed over. The from_segment written is one less than the segment asked for: 3 - 1 = 2.
    tapers.ICL_TAP2 = {3, 2, 3};
    TaperSettings taper;
    taper.TAPER_CONNECT = 1;
    const auto text = Written([&](CrLfFile& f) { PRN_TAPER_INFO2(f, 10, 3, tapers, taper); });
    const std::string record1 = "taper_between_segments from_segment=   2 &&\n"
                                " y1_from_label=bottomsurf_include10_segm2 &&\n"
                                " y2_from_label=topsurf_include10_segm2 &&\n"
                                " y1_to_label=bottomsurf_include10_segm3 &&\n"
                                " y2_to_label=topsurf_include10_segm3 &&\n";
    EXPECT_EQ(text, record1 + " xpoint_from=9.2 &&\n xpoint_to=8.4\n" + record1 +
                        " xpoint_from=0. &&\n xpoint_to=0.50000000E-01\n");
    taper.TAPER_CONNECT = 0;
    EXPECT_EQ(Written([&](CrLfFile& f) { PRN_TAPER_INFO2(f, 10, 3, tapers, taper); }), "");
}

TEST(ZmeshWriter, OuterBoundaryRecords) {
    TaperSettings taper;
    taper.TAPER_CONNECT = 1;
    taper.OUTER_BOUNDARY_LEFT = 0;
    auto records = [&] {
        return Written([&](CrLfFile& f) {
            for (int i = 1; i <= 3; ++i)
                PRINT_TAPER_BOUN(i, f, taper);
        });
    };
    // Three calls yield two records, since three segments have only two steps from one to the
    // next.
    EXPECT_EQ(records(), "taper_outer_boundary from_segment=1 &&\nleft_taper=no right_taper=yes\n"
                         "taper_outer_boundary from_segment=2 &&\nleft_taper=no right_taper=yes\n");
    // With both sides switched off no record is written at all, although TAPER_CONNECT is still 1.
    taper.OUTER_BOUNDARY_RIGHT = 0;
    EXPECT_EQ(records(), "");
    taper.OUTER_BOUNDARY_LEFT = 1;
    // The first record line is 39 characters long with its LF, so the comparison starts at the
    // line after it. If the output were shorter than that, substr would throw and the test would
    // fail.
    EXPECT_EQ(records().substr(39), "left_taper=yes right_taper=no\n"
                                    "taper_outer_boundary from_segment=2 &&\n"
                                    "left_taper=yes right_taper=no\n");
}

TEST(ZmeshWriter, PlaneEntriesAndTail) {
    EXPECT_EQ(Written([](CrLfFile& f) {
                  ZMESH_PLANE_ENTRY(f, 1, 0.05);
                  ZMESH_CYLINDRICAL_PLANE_ENTRY(f, 2, 45, 2.5);
              }),
              "z_structure uniform_zseg_from=0.50000000E-01 uniform_zseg_to=0.50000000E-01 &&\n"
              "zplanes=1 zseg_num=1\n \n"
              "z_structure uniform_zseg_from=45. uniform_zseg_to=45. &&\n"
              "zplanes=1 zseg_num=2 &&\ncylindrical=yes cylindrical_origin=   2.5000000    \n \n");
    ZmeshTail tail;
    tail.LAYER_ORDER = {5, 12};
    tail.INSERT_MESH_EXIST = 1;
    // Only the upper end is set; the lower end keeps its initial value, which is printed as zero.
    tail.XRANGE[1] = 10;
    const std::string closing = "$\n$Please do not modify these settings\n"
                                "$-----------------------------------\noutput sol_outf=tmp.out\n"
                                "export_3dgeo   file=h_cvd.3dgeo\nend_zst\n";
    EXPECT_EQ(Written([&](CrLfFile& f) { ZMESH_TAIL(f, 3, tail); }),
              "insert_mesh_order layer_index=           5\n"
              "insert_mesh_order layer_index=          12\n"
              "insert_mesh_range xrange=[   0.00000000E+00  0.10000000E+02 ]\n"
              "load_mesh mesh_inf=f1.msh zseg_num=1\nload_mesh mesh_inf=f2.msh zseg_num=2\n"
              "load_mesh mesh_inf=f3.msh zseg_num=3\n" +
                  closing);
    // Clearing the flag drops the insert_mesh_range line, and a count of 0 drops the load_mesh
    // lines. The layer order lines depend on neither.
    tail.INSERT_MESH_EXIST = 0;
    EXPECT_EQ(Written([&](CrLfFile& f) { ZMESH_TAIL(f, 0, tail); }),
              "insert_mesh_order layer_index=           5\n"
              "insert_mesh_order layer_index=          12\n" +
                  closing);
}

// The arguments are two points, (1.5, 0) and (-2, 3), and the value 0.25, which is repeated as the
// third column of both lines. An empty line ends the entry.
TEST(ZmeshWriter, MixedCutLineEntry) {
    EXPECT_EQ(Written([](CrLfFile& f) { CUT_LINE_ENTRY_MIXED(f, 1.5, 0, -2, 3, 0.25); }),
              "  0.150000000000E+001  0.000000000000E+000  0.250000000000E+000\n"
              " -0.200000000000E+001  0.300000000000E+001  0.250000000000E+000\n\n");
}

} // namespace
} // namespace oltrane

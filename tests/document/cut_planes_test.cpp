// Cut segments, cut lines, the cut-plane set and zmesh.zst.
#include "app/document/cutfile/cut_file.h"
#include "app/document/cutfile/cut_line_set.h"
#include "app/document/workflow/zmesh_file.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cmath>

using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WithCrLf;
using testsupport::WriteFile;

namespace {

// These tests follow cut planes from single segments to the file zmesh.zst and back.
// ReadZStructure appends one line of segments to a CCutLineSet, using the range and unit factor of
// a CCutFile. The enabled flag of each segment then decides which planes ZMeshText keeps, and the
// kept ones are renumbered from 1 without gaps. The plane text must therefore be read before the
// flags are changed and written afterwards.
CCutSegment Segment(double x1, double y1, double x2, double y2, int plane) {
    CCutSegment segment;
    segment.start = {x1, y1};
    segment.end = {x2, y2};
    segment.plane = plane;
    return segment;
}

// zmesh.zst as the converter writes it: three planes (one cylindrical), taper and
// insert-ring records.
const std::string CONVERTER_ZMESH = R"(begin_zst
3d_solution_method 3d_flow=yes
include file=fabrion_taper_label.txt
z_structure uniform_zseg_from=0. uniform_zseg_to=0. &&
zplanes=1 zseg_num=1
 
z_structure uniform_zseg_from=0.50000000E-01 uniform_zseg_to=0.50000000E-01 &&
zplanes=1 zseg_num=2 &&
cylindrical=yes cylindrical_origin=   2.5000000    
 
z_structure uniform_zseg_from=12.345679 uniform_zseg_to=12.345679 &&
zplanes=1 zseg_num=3
 
taper_outer_boundary from_segment=1 &&
left_taper=yes right_taper=yes
insert_mesh_plane xz_data=layer2_ixz1.txt  &&
  xy_mesh=layer2_ixy1.txt
taper_between_segments from_segment=   2 &&
 xpoint_from=1.5 &&
 xpoint_to=2.
load_mesh mesh_inf=f1.msh zseg_num=1
load_mesh mesh_inf=f2.msh zseg_num=2
load_mesh mesh_inf=f3.msh zseg_num=3
$
$Please do not modify these settings
$-----------------------------------
output sol_outf=tmp.out
export_3dgeo   file=h_cvd.3dgeo
end_zst
)";

} // namespace

TEST(CutSegment, SamePointsWithinFltEpsilon) {
    // This is 2 to the power -23, the value of FLT_EPSILON. A difference of half of it counts as
    // equal and a difference of exactly this much does not, so the comparison is strict.
    const double eps = std::ldexp(1.0, -23);
    CCutSegment a = Segment(0, 1, 10, 1, 1);
    EXPECT_TRUE(a.SamePoints(Segment(0, 1 + eps / 2, 10, 1, 7)));
    EXPECT_FALSE(a.SamePoints(Segment(0, 1 + eps, 10, 1, 1)));

    CCutLine line;
    line.AddUniqueSegment(a);
    // The plane number takes no part in the comparison: plane 7 is a duplicate of plane 1, and the
    // first one stays.
    line.AddUniqueSegment(Segment(0, 1 + eps / 2, 10, 1, 7));
    ASSERT_EQ(line.segments.size(), 1u);
    EXPECT_EQ(line.segments[0].plane, 1);
    line.tag = 4;
    line.Reset();
    EXPECT_TRUE(line.segments.empty());
    EXPECT_EQ(line.tag, -1);
}

TEST(CutLineSet, PlaneQueries) {
    CCutLineSet set;
    EXPECT_EQ(set.unitFactor, 0.001f);
    set.Clear();
    // A new set starts with factor 0.001, but Clear sets it to 1, so the two states are not
    // interchangeable.
    EXPECT_EQ(set.unitFactor, 1.0f);
    CCutLine planes;
    planes.tag = 1;
    // Plane 1 appears twice, at 1 and at 5, to show which entry the map keeps.
    planes.segments = {Segment(0, 1, 10, 1, 1), Segment(0, 2, 10, 2, 2), Segment(0, 5, 10, 5, 1)};
    planes.segments[1].enabled = false;
    CCutLine all;
    all.tag = 0;
    all.segments = {Segment(0, 3, 10, 3, 9)};
    set.lines = {all, planes};

    CCutLineSet::PlaneMap map;
    set.MapPlanesByPosition(map);
    ASSERT_EQ(map.size(), 2u); // the tag-0 line takes no part; plane 1 keeps its first entry
    EXPECT_EQ(map[1], std::make_pair(1.0, true));
    EXPECT_EQ(map[2], std::make_pair(2.0, false));
    EXPECT_FALSE(set.IsPlaneEnabled(2));
    // Plane 9 is found only on the tag-0 line; with no entry among the planes of tag 1 it counts
    // as enabled.
    EXPECT_TRUE(set.IsPlaneEnabled(9));

    // The segment put in beforehand must be gone after the call. Both ends of the interval count,
    // and neither the tag nor the enabled flag filters: the result is plane 9 at 3, from the first
    // line, then the switched-off plane 2.
    std::vector<CCutSegment> found{Segment(0, 0, 0, 0, 0)};
    set.CollectSegmentsBetween(2, 3, found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].plane, 9);
    set.CollectSegmentsBetween(5, 1, found); // a > b: only the ends
    EXPECT_EQ(found.size(), 2u);

    // A direction that is neither x nor y gives no position to map. The map is emptied first so
    // that the check sees only what this call adds.
    set.direction = 'q';
    map.clear();
    set.MapPlanesByPosition(map);
    EXPECT_TRUE(map.empty());
}

TEST(ZMesh, ReadsThePlanesOfTheConvertersFile) {
    TempFolder folder;
    WriteFile(folder / "zmesh.zst", WithCrLf(CONVERTER_ZMESH));
    CCutFile cutFile;
    cutFile.SetXRange(0, 10);
    cutFile.SetUnitFactor(2);
    CCutLineSet set;
    ReadZStructure((folder / "zmesh.zst").string(), cutFile, set);
    // The factor is passed on to the set but not applied to the positions: 0.50000000E-01 is read
    // as 0.05 and the x range still ends at 10.
    EXPECT_EQ(set.unitFactor, 2.0f);
    ASSERT_EQ(set.lines.size(), 1u);
    const CCutLine& line = set.lines[0];
    EXPECT_EQ(line.tag, 1);
    EXPECT_EQ(line.blue, 255);
    ASSERT_EQ(line.segments.size(), 3u);
    EXPECT_EQ(line.segments[1].start.y, 0.05);
    EXPECT_EQ(line.segments[1].end.x, 10.0);
    EXPECT_EQ(line.segments[1].plane, 2);
    EXPECT_EQ(line.segments[2].start.y, 12.345679);

    ReadZStructure((folder / "missing.zst").string(), cutFile, set);
    // A missing file adds no line and leaves the one read before.
    EXPECT_EQ(set.lines.size(), 1u);
}

TEST(ZMesh, StatementsThatAreNotContinuedGiveNoPlane) {
    TempFolder folder;
    // Of six statements only the fifth gives a plane. The first is not continued, the second
    // starts with a blank, the third has blanks after its &&, and the fourth has no
    // uniform_zseg_to. The sixth repeats position 5 and is dropped as a duplicate.
    WriteFile(folder / "zmesh.zst", "z_structure uniform_zseg_from=1 uniform_zseg_to=1 zseg_num=1\n"
                                    " z_structure uniform_zseg_from=2 uniform_zseg_to=2 &&\n"
                                    "zplanes=1 zseg_num=2\n"
                                    "z_structure uniform_zseg_from=3 uniform_zseg_to=3 &&  \n"
                                    "zplanes=1 zseg_num=3\n"
                                    "z_structure uniform_zseg_from=4 &&\nzplanes=1 zseg_num=4\n"
                                    "z_structure uniform_zseg_from=5 uniform_zseg_to=5 &&\n"
                                    "zplanes=1 zseg_num=5\n"
                                    "z_structure uniform_zseg_from=5 uniform_zseg_to=5 &&\n"
                                    "zplanes=1 zseg_num=6\n");
    CCutFile cutFile;
    CCutLineSet set;
    ReadZStructure((folder / "zmesh.zst").string(), cutFile, set);
    ASSERT_EQ(set.lines[0].segments.size(), 1u);
    EXPECT_EQ(set.lines[0].segments[0].plane, 5);

    // With a mixed-coordinate top view the line comes without segments.
    WriteFile(folder / "mix.cut", "topview_mixcoord start_left_xy=(0 0)\nend_topview_mixcoord\n");
    cutFile.Read((folder / "mix.cut").string());
    ReadZStructure((folder / "zmesh.zst").string(), cutFile, set);
    // Each successful read appends a line, so the one from the first read is still at index 0.
    ASSERT_EQ(set.lines.size(), 2u);
    EXPECT_TRUE(set.lines[1].segments.empty());
}

TEST(ZMesh, WritingBackFollowsTheDroppedPlanes) {
    TempFolder folder;
    WriteFile(folder / "zmesh.zst", WithCrLf(CONVERTER_ZMESH));
    CCutFile cutFile;
    CCutLineSet set;
    ReadZStructure((folder / "zmesh.zst").string(), cutFile, set);
    set.lines[0].segments[0].enabled = false; // untick plane 1
    // The old text is read in full as an argument before WriteFile starts to replace the same
    // file.
    WriteFile(folder / "zmesh.zst", ZMeshText(ReadFile(folder / "zmesh.zst"), set));

    std::string expected = CONVERTER_ZMESH;
    // If a pattern is not found, find returns npos and std::string::replace throws, so a mistyped
    // pattern cannot pass unnoticed. Only the first match is replaced.
    auto replace = [&expected](const std::string& from, const std::string& to) {
        expected.replace(expected.find(from), from.size(), to);
    };
    // The blank line that closes the statement goes with it. Planes 2 and 3 then become 1 and 2 in
    // each record that names them.
    replace("z_structure uniform_zseg_from=0. uniform_zseg_to=0. &&\nzplanes=1 zseg_num=1\n \n",
            "");
    replace("zseg_num=2 &&", "zseg_num=1 &&");
    // The taper record from plane 1 goes with it; the one from plane 2 follows it.
    replace("taper_outer_boundary from_segment=1 &&\nleft_taper=yes right_taper=yes\n", "");
    replace("from_segment=   2", "from_segment=   1");
    replace("zplanes=1 zseg_num=3", "zplanes=1 zseg_num=2");
    // The mesh files are numbered by plane, so two planes need f1 and f2; it is the last line that
    // goes, not the first.
    replace("load_mesh mesh_inf=f1.msh zseg_num=1\nload_mesh mesh_inf=f2.msh zseg_num=2\n"
            "load_mesh mesh_inf=f3.msh zseg_num=3\n",
            "load_mesh mesh_inf=f1.msh zseg_num=1\nload_mesh mesh_inf=f2.msh zseg_num=2\n");
    EXPECT_EQ(ReadFile(folder / "zmesh.zst"), WithCrLf(expected));

    // Read back, the kept planes keep their positions under their new numbers.
    CCutLineSet again;
    ReadZStructure((folder / "zmesh.zst").string(), cutFile, again);
    // Old plane 2 at 0.05 is now the first, and old plane 3 the second.
    ASSERT_EQ(again.lines[0].segments.size(), 2u);
    EXPECT_EQ(again.lines[0].segments[0].start.y, 0.05);
    EXPECT_EQ(again.lines[0].segments[1].plane, 2);
}

TEST(ZMesh, WithoutAConverterFileTheEnabledPlanesAreWritten) {
    CCutLineSet set;
    set.Clear();
    CCutLine planes;
    planes.tag = 1;
    planes.segments = {Segment(0, 0.0001, 10, 0.0001, 1), Segment(0, 2, 10, 2, 2),
                       Segment(0, 12.3456789, 10, 12.3456789, 3)};
    // With plane 2 off, plane 3 is written as number 2 and there are two load_mesh lines.
    planes.segments[1].enabled = false;
    set.lines = {planes};
    // Without a text to edit, the whole file is built from the set. Positions are written with six
    // significant digits, so 12.3456789 becomes 12.3457.
    EXPECT_EQ(ZMeshText(std::nullopt, set), WithCrLf(R"(begin_zst
3d_solution_method 3d_flow=yes
include file=fabrion_taper_label.txt
z_structure uniform_zseg_from=0.0001 uniform_zseg_to=0.0001&&
zplanes=1 zseg_num=1

z_structure uniform_zseg_from=12.3457 uniform_zseg_to=12.3457&&
zplanes=1 zseg_num=2

load_mesh mesh_inf=f1.msh zseg_num=1
load_mesh mesh_inf=f2.msh zseg_num=2
$
$Please do not modify these settings
$-----------------------------------
output sol_outf=tmp.out
export_3dgeo   file=h_cvd.3dgeo
end_zst
)"));
}

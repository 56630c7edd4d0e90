// Settings of the topview, mixcoord, ring, etch and substrate keywords beyond the help's
// examples: the cases where order, repetition and defaults decide the values.
#include "tests/oltrane_keywords/control_fixture.h"
#include "tools/oltrane/dense_locations.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace keywordtests;

class KeywordSettings : public testing::Test {
protected:
    void SetUp() override { ResetControlModuleData(); }
    // Reads the control text after the polygon-file and unit-factor lines.
    void Read(const std::string& text) { project.Read(project.Header() + text); }
    ControlProject project;
};

TEST_F(KeywordSettings, TopviewTakesItsFirstThreeLinesByPosition) {
    Read("begin_topview\n# a comment\nxrange 1 2\nyrange 3 4\nend_topview\n");
    EXPECT_EQ(CUT_CONTROL::JCUT_DIR, 0);
    // The comment was the direction line; the "xrange" line became the x range, and the
    // "yrange" line the y range.
    EXPECT_EQ(CUT_CONTROL::XRANGE, (std::array<double, 2>{1, 2}));
    EXPECT_EQ(CUT_CONTROL::YRANGE, (std::array<double, 2>{3, 4}));

    Read("begin_topview 2\ncut_dir y\nxrange 0 5\nyrange 0 6\nend_topview\n");
    EXPECT_EQ(CUT_CONTROL::JCUT_DIR, 2);
    Read("begin_topview\ncut_dir Y\nxrange 0 5\nyrange 0 6\nend_topview\n");
    EXPECT_EQ(CUT_CONTROL::JCUT_DIR, 0);
}

TEST_F(KeywordSettings, AddedCutsKeepTheirOrderAndRepeatsOverManyBlocks) {
    std::string text = "begin_topview\ncut_dir x\nxrange 0 5\nyrange 0 6\n"
                       "add_cut 500\n# add_cut 7\nadd_cut=20\nadd_cut 500\nend_topview\n";
    Read(text + text);
    ASSERT_EQ(CUT_CONTROL::NUM_ADD_CUT, 6);
    EXPECT_EQ(Entries(CUT_CONTROL::ADD_CUT, 6), (std::vector<double>{500, 20, 500, 500, 20, 500}));

    // More added cuts than the original table held are all kept.
    std::string many = "begin_topview\ncut_dir x\nxrange 0 5\nyrange 0 6\n";
    for (int i = 1; i <= 1200; ++i)
        many += "add_cut " + std::to_string(i) + "\n";
    ResetControlModuleData();
    Read(many + "end_topview\n");
    ASSERT_EQ(CUT_CONTROL::NUM_ADD_CUT, 1200);
    EXPECT_EQ(CUT_CONTROL::ADD_CUT(1200), 1200.0);
}

TEST_F(KeywordSettings, TaperConnectOnlySwitchesSidesOff) {
    Read("taper_connect outer_boundary_right=no\ntaper_connect outer_boundary_right=yes\n");
    EXPECT_EQ(CUT_CONTROL::JTAPER_CONNECT, 1);
    EXPECT_EQ(CUT_CONTROL::JTAPER_LEFT, 1);
    EXPECT_EQ(CUT_CONTROL::JTAPER_RIGHT, 0);
    Read("no_autocut   \n");
    EXPECT_EQ(CUT_CONTROL::JNO_AUTOCUT, 1);
}

TEST_F(KeywordSettings, MixcoordCutsInsideTheSectionInLineOrder) {
    Read("topview_mixcoord\n"
         "straight_cut total_distance=4\n"
         " cut distance=1.8\n cut distance=0.3\n"
         " cut distance=0\n cut distance=4\n cut distance=1e-5\n"
         " cut\n" // repeats 1e-5
         " cut angle=2 distance=3\n"
         "end_topview_mixcoord  \n");
    using namespace MIXCM;
    ASSERT_EQ(NUM_CMD, 7);
    EXPECT_EQ(Entries(AT_CMD, 7), (std::vector<double>{0, 1.8, 0.3, 1e-5, 1e-5, 3, 4}));
    EXPECT_EQ(Entries(JCYL, 7), (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
}

// Without a section the lone start cut would have no path to lie on.
TEST_F(KeywordSettings, MixcoordWithoutSectionsIsRefused) {
    const auto run = project.Run(project.Header() +
                                 "topview_mixcoord start_left_xy=(1 2)\nend_topview_mixcoord\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find(" Sorry, the topview_mixcoord block ends without a straight_cut or "
                              "cylindrical_cut section\n in line 4 of test.cut:\n"
                              " end_topview_mixcoord\n"),
              std::string::npos)
        << run.output;
}

TEST_F(KeywordSettings, InsertControlContinuesOverLinesAndCarriesLayerAndSide) {
    Read("insert_control side=out layer=4 range=1.0 &&\n"
         "\n"
         "   polyline=5 spacing_ratio=1.2\n"
         "insert_control range=2.0\n"
         "insert_control range=0.7 layer=6 side=in polyline=1 side=out\n"
         "insert_control layer=7 side=in spacing_ratio=-1\n");
    using namespace CUT_CONTROL;
    EXPECT_EQ(RANGE_OUT(4), 2.0); // the second statement kept layer 4, side out
    EXPECT_EQ(LINE_OUT(4), 5);
    EXPECT_EQ(RATIO_OUT(4), 1.2);
    EXPECT_EQ(RANGE_IN(4), 0.1);
    // Layer and side are settled before the values; the last side wins.
    EXPECT_EQ(RANGE_OUT(6), 0.7);
    EXPECT_EQ(LINE_OUT(6), 1);
    EXPECT_EQ(RANGE_IN(6), 0.1);
    // The continuation line was not read as a statement of its own.
    EXPECT_EQ(RANGE_IN(5), 0.1);
    // -1 grades the rings symmetrically with equal gaps.
    EXPECT_EQ(RATIO_IN(7), -1.0);
}

TEST_F(KeywordSettings, RingMethodAndSharedEntriesWithDefaults) {
    Read("insert_mesh_ring method=vertical method=simple\n");
    EXPECT_EQ(CUT_CONTROL::JRING_SIMPLE, 1);
    Read("insert_mesh_ring method=vertical\n");
    EXPECT_EQ(CUT_CONTROL::JRING_SIMPLE, 0);

    ResetControlModuleData();
    std::string text = "shared_side layer=1 polygon=2\nsame_polygon layer=3 side=4 tag=t1\n";
    for (int i = 0; i < 120; ++i)
        text += "shared_side layer=2 polygon=" + std::to_string(i) + " side=1 tag=x\n";
    Read(text);
    using namespace SSIDECM;
    ASSERT_EQ(NUM_SAME, 122);
    EXPECT_EQ(JSAME_LAY(1), 1);
    EXPECT_EQ(JSAME_POLY(1), 2);
    EXPECT_EQ(JSAME_SIDE(1), -9999);
    EXPECT_EQ(SAME_TAG(1), "mytag");
    EXPECT_EQ(JSAME_SIDE(2), -9999); // same_polygon does not read side
    EXPECT_EQ(SAME_TAG(2), "t1");
    EXPECT_EQ(JSAME_POLY(122), 119);
}

// The slot of an etch layer is that of its material word; a change_material slot is named
// by either word of its pair, the filling material with or without its "/", the pair that
// changes the material before one that fills it in.
TEST_F(KeywordSettings, MaterLooksUpTheSlotOfTheStatementsLayer) {
    Read("begin_layer\n"
         "1 p etch oxide silicon\n"
         "2 p change_material silicon /air oxide /nitride\n"
         "5 p etch Cu silicon\n"
         "6 p change_material oxide /nitride silicon /oxide\n"
         "end_layer\n"
         "change_material_control layer=6 mater=oxide depth=0.35\n"
         "change_material_control layer=6 mater=nitride dopant=boron\n"
         "etch_control layer=5 mater=silicon depth=0.2\n"
         "etch_control layer=5 mater=Cu depth=0.3\n"
         "change_material_control layer=2 mater=oxide depth=0.4\n"
         "change_material_control layer=2 mater=air angle=10\n"
         "change_material_control layer=2 mater=/nitride dopant=boron conc=1.e21\n"
         "etch_control mater=Cu layer=5 conc=5e19\n"
         "etch_control depth=0.9\n"
         "etch_control layer=2 mater=air depth=0.6\n"
         "change_material_control mater=oxide layer=2 angle=20\n");
    using namespace XYCUTCM;
    EXPECT_EQ(ETCH_THICK(2, 5), 0.2);
    EXPECT_EQ(ETCH_THICK(1, 5), 0.3);
    EXPECT_EQ(ETCH_CONC(1, 5), 5e19); // mater before layer: looked up in layer 5 all the same
    EXPECT_EQ(ETCH_THICK(2, 2), 0.4);
    EXPECT_EQ(ETCH_DOPANT(2, 2), "boron");
    EXPECT_EQ(ETCH_CONC(2, 2), 1e21);
    EXPECT_EQ(ETCH_ANGLE(1, 2), 10.0);
    EXPECT_EQ(ETCH_ANGLE(2, 2), 20.0); // oxide of layer 2, though layer 1 holds oxide in slot 1
    EXPECT_EQ(JFLG_ANGLE_ETCH_CNT(1, 2), 1); // kept by the later depth-only statement
    EXPECT_EQ(ETCH_THICK(1, 2), 0.6);
    EXPECT_EQ(ETCH_THICK(1, 1), 0.9); // no layer, no mater: slot 1 of layer 1
    EXPECT_EQ(ETCH_THICK(2, 1), 1.5);
    EXPECT_EQ(ETCH_THICK(3, 2), 1.5);
    EXPECT_EQ(ETCH_THICK(1, 6), 0.35);
    EXPECT_EQ(ETCH_THICK(2, 6), 1.5);
    EXPECT_EQ(ETCH_DOPANT(1, 6), "boron");
}

TEST_F(KeywordSettings, SubstrateDefaultsAndRepeatedKeys) {
    Read("substrate\n");
    using namespace CUT_CONTROL;
    EXPECT_EQ(JDO_SUBSTR, 1);
    EXPECT_EQ(SUB_THICK, 10.0);
    EXPECT_EQ(NUM_HORI_MESH, 30);
    EXPECT_EQ(NUM_VERT_MESH, 20);
    EXPECT_EQ(SUB_MATER, "silicon");

    Read("substrate thick=2 thick=3\nvert_mesh_ratio small_size=0.5\n"
         "hori_mesh_design dense_loc=1. dense_loc=0.\nvert_mesh_design dense_loc=5 dense_loc=2\n"
         "eliminate_mesh\neliminate_mesh below=2.5\n");
    EXPECT_EQ(SUB_THICK, 3.0);
    EXPECT_EQ(VERT_SIZE_RATIO, 2.0);
    EXPECT_EQ(HORI_SIZE_RATIO, 3.0);
    EXPECT_EQ(Entries(XDENS, NUM_XDENS), (std::vector<double>{1, 0}));
    EXPECT_EQ(Entries(YDENS, NUM_YDENS), (std::vector<double>{5, 2}));
    EXPECT_EQ(JFLG_ELIM, 1);
    EXPECT_EQ(ELIM_BELOW, 2.5);
}

// Both lists are sorted; the horizontal one keeps the locations before the plane's end,
// which lies at its origin plus its width.
TEST_F(KeywordSettings, DenseLocationsAreSortedAndCutAtThePlaneEnd) {
    Read("hori_mesh_design dense_loc=20 dense_loc=3 dense_loc=16\n"
         "vert_mesh_design dense_loc=5 dense_loc=2 dense_loc=4\n");
    SORT_DENSE_LOCATIONS();
    FILTER_DENSE_LOCATIONS(0.0 + 16.0);
    using namespace CUT_CONTROL;
    EXPECT_EQ(Entries(XDENS, NUM_XDENS), (std::vector<double>{3}));
    EXPECT_EQ(Entries(YDENS, NUM_YDENS), (std::vector<double>{2, 4, 5}));

    ResetControlModuleData();
    Read("hori_mesh_design dense_loc=120 dense_loc=101 dense_loc=116 dense_loc=105\n");
    SORT_DENSE_LOCATIONS();
    FILTER_DENSE_LOCATIONS(100.0 + 16.0);
    EXPECT_EQ(Entries(XDENS, NUM_XDENS), (std::vector<double>{101, 105}));
}

} // namespace

// A control file made of every example of the converter's built-in help (with valid
// values where the help shows alternatives) fills the module data as documented.
#include "tests/oltrane_keywords/control_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace keywordtests;

// Checks how one long control file, held in two string constants, ends up in the converter's
// module data. The fixture resets the global settings and reads the whole text again for each of
// its tests, which then look at one group of settings each. A last test gives the same text to the
// built converter as a separate process and looks at its exit code and messages. Changing a line
// in either constant can therefore affect several tests, and text added inside them becomes
// control file input.
const char* const LAYERS_TOPVIEW_AND_PATH = R"(# mask input deck files (.msk) file base name
mask_outfile mydevice_mask
# list layers and define positive/negative masks, (optionally) actions 
begin_layer
1  p  change_material  silicon   /air
2  n  change_material  air    /oxide
3  p  etch InP  
4  p  
5  n  etch  Cu  silicon
6  p  
end_layer
# use this to control cutting from the top view
begin_topview
cut_dir  x
xrange  0  16.
yrange  -250  2700.
#add_cut 500
end_topview
topview_mixcoord start_left_xy=(0. 10.) init_cut_angle=90
cylindrical_cut total_angle=45 shift_origin=-0.5
 left_side from=0. to=0.
 right_side from=1.5 to=3.8 straight=yes
 cut angle=15.
 cut angle=25.
 cut angle=35.
cylindrical_cut total_angle=45 origin_x=0. origin_y=5.
 left_side from=0. to=0.
 right_side from=3.8 to=1.5 straight=yes
 cut angle=15.
 cut angle=25.
 cut angle=35.
straight_cut total_distance=4  
 left_side from=0. to=0.
 right_side from=1.5 to=1.5
 cut distance=0.3
 cut distance=1.8
 cut distance=3.5
end_topview_mixcoord
)";

// Appended directly to the constant above, whose final line end keeps the two apart. The layer and
// mater values here refer back to the actions in its layer list: mater=silicon on layer 5, for
// example, selects the second material of "etch Cu silicon".
const char* const CONTROLS = R"(# small (um) spacing in z-cut
virtual_zspace=0.001
# mask thickness (um)
mask_thick=1.5 
change_material_control layer=1 mater=silicon depth=0.22
change_material_control layer=2 mater=air depth=0.22
etch_control layer=3 mater=InP depth=1.5
etch_control layer=5 mater=Cu depth=0.2
change_material_control layer=5 mater=silicon dopant=boron conc=1.e21
taper_connect outer_boundary_left=yes outer_boundary_right=no
substrate hori_mesh=10 vert_mesh=5 mater=oxide thick=0.5
hori_mesh_ratio small_size=0.06
hori_mesh_design dense_loc=0.
hori_mesh_design dense_loc=1.
vert_mesh_design dense_loc=0
insert_control side=in layer=2 polyline=3 range=0.5 spacing_ratio=1.
insert_mesh_ring method=simple
same_polygon layer=1 polygon=3 tag=mytag
same_polygon layer=2 polygon=1 tag=mytag
shared_side layer=1 polygon=2 side=3 tag=s3
shared_side layer=2 polygon=1 side=2 tag=s3
)";

class HelpExamples : public testing::Test {
protected:
    void SetUp() override {
        // The module data is global to the process, so the reset has to come before the read; the
        // other way round it would wipe out what was just read.
        ResetControlModuleData();
        // CR LF line ends, as the main program writes the control file.
        project.Read(testsupport::WithCrLf(project.Header() + LAYERS_TOPVIEW_AND_PATH + CONTROLS));
    }
    // Built anew for every test, with the default of six squares on layers 1 to 6, matching the
    // six lines of the layer list.
    ControlProject project;
};

TEST_F(HelpExamples, CutDirectionRangesAndSwitches) {
    using namespace CUT_CONTROL;
    EXPECT_EQ(JCUT_DIR, 1);
    EXPECT_EQ(XRANGE, (std::array<double, 2>{0.0, 16.0}));
    EXPECT_EQ(YRANGE, (std::array<double, 2>{-250.0, 2700.0}));
    // The add_cut line in the text is commented out with #, so it must not be counted.
    EXPECT_EQ(NUM_ADD_CUT, 0);
    EXPECT_EQ(JNO_AUTOCUT, 0);
    EXPECT_EQ(JTAPER_CONNECT, 1);
    // The reset already sets both sides to 1, so it is the 0 on the right that shows the options
    // being read.
    EXPECT_EQ(JTAPER_LEFT, 1);
    EXPECT_EQ(JTAPER_RIGHT, 0);
    EXPECT_DOUBLE_EQ(VIRTUAL_ZSPACE, 0.001);
}

TEST_F(HelpExamples, MixedCoordinatePathHasThreeSectionsAndThirteenCuts) {
    using namespace MIXCM;
    EXPECT_EQ(CUT_CONTROL::JMIXCOORD, 1);
    EXPECT_EQ(CUT_CONTROL::START_LEFT_XY, (std::array<double, 2>{0.0, 10.0}));
    EXPECT_EQ(CUT_CONTROL::INIT_CUT_ANGLE, 90.0);
    ASSERT_EQ(NUM_SEC, 3);
    EXPECT_EQ(Entries(TOT_SEC, 3), (std::vector<double>{45, 45, 4}));
    EXPECT_EQ(Entries(RMIN_SEC, 3), (std::vector<double>{-0.5, 0, 0}));
    // -9999 marks an origin that was not given. Only the second section names one, (0, 5); the
    // first has a shift_origin instead, which lands in RMIN_SEC as -0.5.
    EXPECT_EQ(Entries(CX_INP_SEC, 3), (std::vector<double>{-9999, 0, -9999}));
    EXPECT_EQ(Entries(CY_INP_SEC, 3), (std::vector<double>{-9999, 5, -9999}));
    EXPECT_EQ(Entries(RA1_SEC, 3), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(Entries(RA2_SEC, 3), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(Entries(RB1_SEC, 3), (std::vector<double>{1.5, 3.8, 1.5}));
    EXPECT_EQ(Entries(RB2_SEC, 3), (std::vector<double>{3.8, 1.5, 1.5}));
    EXPECT_EQ(Entries(LINE_A_SEC, 3), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Entries(LINE_B_SEC, 3), (std::vector<int>{1, 1, 0}));

    // The text holds nine cut lines, three per section. The reader adds a cut at the end of each
    // section and one at the start of the first, giving 5 + 4 + 4 = 13. Later sections get no cut
    // at 0, as they begin where the one before ended.
    ASSERT_EQ(NUM_CMD, 13);
    EXPECT_EQ(Entries(AT_CMD, 13),
              (std::vector<double>{0, 15, 25, 35, 45, 15, 25, 35, 45, 0.3, 1.8, 3.5, 4}));
    EXPECT_EQ(Entries(ISEC_CMD, 13), (std::vector<int>{1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}));
    EXPECT_EQ(Entries(JCYL, 13), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0}));
}

TEST_F(HelpExamples, EtchAndChangeMaterialSlots) {
    using namespace XYCUTCM;
    // The first index is the material's slot within the layer's action, the second is the layer.
    // On layer 5, Cu is slot 1 and silicon slot 2.
    EXPECT_EQ(ETCH_THICK(1, 1), 0.22);
    EXPECT_EQ(ETCH_THICK(1, 2), 0.22);
    EXPECT_EQ(ETCH_THICK(1, 3), 1.5);
    EXPECT_EQ(ETCH_THICK(1, 5), 0.2);
    EXPECT_EQ(ETCH_THICK(2, 5), 1.5); // silicon of layer 5: no depth given
    EXPECT_EQ(ETCH_DOPANT(2, 5), "boron");
    EXPECT_EQ(ETCH_CONC(2, 5), 1e21);
    EXPECT_EQ(ETCH_DOPANT(1, 5), "void");
    EXPECT_EQ(JFLG_ANGLE_ETCH_CNT(1, 3), 0);
    // mask_thick names no layer, so its value must reach the whole range, including index 0 and
    // the layers without an action.
    for (int layer = 0; layer <= 6; ++layer)
        EXPECT_EQ(PR_THICK(layer), 1.5);
}

TEST_F(HelpExamples, SubstrateAndMeshSettings) {
    using namespace CUT_CONTROL;
    EXPECT_EQ(JDO_SUBSTR, 1);
    EXPECT_EQ(NUM_HORI_MESH, 10);
    EXPECT_EQ(NUM_VERT_MESH, 5);
    EXPECT_EQ(SUB_MATER, "oxide");
    EXPECT_EQ(SUB_THICK, 0.5);
    // The ratio is the inverse of small_size, 1 / 0.06 or about 16.67. No vertical ratio is given,
    // so the next value is still the 3.0 of the reset.
    EXPECT_DOUBLE_EQ(HORI_SIZE_RATIO, 1.0 / 0.06);
    EXPECT_EQ(VERT_SIZE_RATIO, 3.0);
    EXPECT_EQ(NUM_XDENS, 2);
    EXPECT_EQ(Entries(XDENS, 2), (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(NUM_YDENS, 1);
    EXPECT_EQ(YDENS(1), 0.0);
    EXPECT_EQ(JFLG_ELIM, 0);
    EXPECT_EQ(ELIM_BELOW, 0.5);
}

TEST_F(HelpExamples, RingControlsAndSharedEntries) {
    using namespace CUT_CONTROL;
    EXPECT_EQ(RANGE_IN(2), 0.5);
    EXPECT_EQ(RATIO_IN(2), 1.0);
    EXPECT_EQ(LINE_IN(2), 3); // polyline is stored as given
    // The control names side=in only, so the three outer values for layer 2 must still be those of
    // the reset.
    EXPECT_EQ(RANGE_OUT(2), 0.1);
    EXPECT_EQ(RATIO_OUT(2), 1.0);
    EXPECT_EQ(LINE_OUT(2), 0);
    EXPECT_EQ(JRING_SIMPLE, 1);

    using namespace SSIDECM;
    // same_polygon and shared_side lines fill one common table in file order. An entry without a
    // side holds -9999, and the two partners of a pair carry the same tag.
    ASSERT_EQ(NUM_SAME, 4);
    EXPECT_EQ(Entries(JSAME_LAY, 4), (std::vector<int>{1, 2, 1, 2}));
    EXPECT_EQ(Entries(JSAME_POLY, 4), (std::vector<int>{3, 1, 2, 1}));
    EXPECT_EQ(Entries(JSAME_SIDE, 4), (std::vector<int>{-9999, -9999, 3, 2}));
    EXPECT_EQ(Entries(SAME_TAG, 4), (std::vector<std::string>{"mytag", "mytag", "s3", "s3"}));
}

TEST(HelpExamplesRun, TheConverterReadsThemWithoutComplaint) {
    ControlProject project;
    // The polygon file is named without its folder here, unlike in Header, because the converter
    // is run with the project folder passed to it. No reset is needed, as the child process has
    // its own module data.
    auto run = project.Run(testsupport::WithCrLf("gdstxt_file poly.txt\nunit_factor=1.\n" +
                                                 std::string(LAYERS_TOPVIEW_AND_PATH) + CONTROLS));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // An exit code of 0 is not taken as enough: the output must also be free of both words, and it
    // is printed when a check fails.
    EXPECT_EQ(run.output.find("Sorry"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Warning"), std::string::npos) << run.output;
}

} // namespace

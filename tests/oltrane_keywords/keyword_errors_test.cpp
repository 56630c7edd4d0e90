// Runs of the built converter on control files whose keyword lines are wrong: each stops
// with its message and status 1 (or warns and goes on), and never leaves zmesh.zst.
#include "tests/oltrane_keywords/control_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace keywordtests;

const std::string HEADER = "gdstxt_file poly.txt\nunit_factor=1.\n"
                           "begin_layer\n1 p etch oxide\n2 p change_material silicon /air\n"
                           "end_layer\n";

struct Case {
    // Becomes the last part of the test's name, so it must differ from case to case and hold no
    // blanks or punctuation, which GoogleTest refuses there.
    const char* name;
    std::string control;  // follows HEADER
    std::string expected; // console text, each line beginning with a blank
};

// Adds nothing to its base: it ties the Case parameter to the suite name that TEST_P and
// INSTANTIATE_TEST_SUITE_P must share.
class KeywordErrors : public testing::TestWithParam<Case> {};

TEST_P(KeywordErrors, StopWithTheirMessage) {
    ControlProject project;
    auto run = project.Run(HEADER + GetParam().control);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // A search, not a comparison: other console text around the message does not fail the case.
    EXPECT_NE(run.output.find(GetParam().expected), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(project.Folder() / "zmesh.zst"));
}

// Some cases rest on less visible rules. An insert_control statement takes a missing layer or side
// from the one before it, so the first must name both. A bare cut repeats the position of the cut
// before it, which the first cut lacks. MixcoordNotClosed does hold the closing word, but the
// blank before it keeps it from counting as the end line. RangeNotANumber lacks its end_topview
// too, yet the bad number is what gets reported. Layer limits differ by keyword: insert_control
// refuses numbers outside 0 to 65535, etch_control those outside 0 to 2 under this HEADER.
INSTANTIATE_TEST_SUITE_P(
    ControlFile, KeywordErrors,
    testing::Values(
        Case{"SideNotInOrOut", "insert_control side=in/out layer=2 polyline=3\n",
             " Sorry, invalid parameter for side\n it should be either in or out\n"},
        Case{"SideInner", "insert_control layer=2 side=inner\n",
             " Sorry, invalid parameter for side\n it should be either in or out\n"},
        Case{"FirstInsertControlWithoutLayer", "insert_control side=in range=0.5\n",
             " Sorry, the first insert_control statement must name its layer=\n"},
        Case{"FirstInsertControlWithoutSide", "insert_control layer=2 range=0.5\n",
             " Sorry, the first insert_control statement must name its side=\n"},
        Case{"ContinuationAtTheEnd", "insert_control layer=2 side=in &&\n",
             " Sorry, the file ends where the statement continues (\"&&\")\n"},
        Case{"NegativePolyline", "insert_control layer=2 side=out polyline=-1\n",
             " Sorry, polyline must not be negative\n"},
        Case{"InsertLayerOutOfRange", "insert_control layer=70000 side=in\n",
             " Sorry, layer number 70000 is outside 0 to 65535\n"},
        Case{"SmallSizeZero", "hori_mesh_ratio small_size=0\n",
             " Sorry, small_size must be a number greater than 0\n"},
        Case{"SmallSizeMinusOne", "vert_mesh_ratio small_size=-1\n",
             " Sorry, small_size must be a number greater than 0\n"},
        Case{"NoHorizontalMesh", "substrate hori_mesh=0\n",
             " Sorry, hori_mesh must be at least 1\n"},
        Case{"NoVerticalMesh", "substrate vert_mesh=-3\n",
             " Sorry, vert_mesh must be at least 1\n"},
        Case{"DenseLocationNotANumber", "hori_mesh_design dense_loc=abc\n",
             " Sorry, \"abc\" is not a number\n"},
        Case{"CutBeforeSection", "topview_mixcoord\n cut distance=1\nend_topview_mixcoord\n",
             " Sorry, a cut line must follow a straight_cut or cylindrical_cut line\n"},
        Case{"SideBeforeSection",
             "topview_mixcoord\n left_side from=0 to=0\nend_topview_mixcoord\n",
             " Sorry, a left_side line must follow a straight_cut or cylindrical_cut line\n"},
        Case{"FirstCutWithoutPosition",
             "topview_mixcoord\nstraight_cut total_distance=4\n cut\nend_topview_mixcoord\n",
             " Sorry, a cut line needs distance= or angle=\n"},
        Case{"MixcoordNotClosed",
             "topview_mixcoord\nstraight_cut total_distance=4\n end_topview_mixcoord\n",
             " Sorry, the topview_mixcoord block in test.cut has no end_topview_mixcoord line\n"},
        Case{"StartWithoutY", "topview_mixcoord start_left_xy=(0.)\nend_topview_mixcoord\n",
             " Sorry, a value is missing after \"0.\"\n"},
        Case{"TopviewNotClosed", "begin_topview\ncut_dir x\nxrange 0 16\nyrange 0 5\n",
             " Sorry, the begin_topview block in test.cut has no end_topview line\n"},
        Case{"RangeNotANumber", "begin_topview\ncut_dir x\nxrange 0 sixteen\nyrange 0 5\n",
             " Sorry, \"sixteen\" is not a number\n"},
        Case{"AddCutWithoutPosition",
             "begin_topview\ncut_dir x\nxrange 0 16\nyrange 0 5\nadd_cut\nend_topview\n",
             " Sorry, a value is missing after \"add_cut\"\n"},
        Case{"EtchLayerNotInThePolygonData", "etch_control layer=9 depth=1\n",
             " Sorry, layer 9 is not a listed layer of the polygon data (0 to 2)\n"},
        Case{"MaterWithoutValue", "etch_control layer=1 mater\n",
             " Sorry, a value is missing after \"mater\"\n"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(KeywordErrorsOrder, EtchControlBeforeThePolygonFile) {
    ControlProject project;
    // Layer 1 is one that HEADER lists, so the statement's place ahead of the gdstxt_file line is
    // the error here, not its values.
    auto run = project.Run("etch_control layer=1 depth=1\n" + HEADER);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find(" Sorry, etch_control must follow the gdstxt_file line\n"),
              std::string::npos)
        << run.output;
}

TEST(KeywordWarnings, MaterialThatNoSlotHoldsIsReportedAndIgnored) {
    ControlProject project;
    // The first statement ends in CR LF, and the warning expected below quotes it without the
    // carriage return. Neither statement finds its material, and the run still ends with status 0.
    auto run = project.Run(HEADER + "etch_control layer=1 mater=gold depth=0.2\r\n"
                                    "change_material_control layer=2 mater=oxide depth=0.2\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(" Warning: layer 1 has no material gold in its etch or "
                              "change_material action;\n line 7 of test.cut is ignored: "
                              "etch_control layer=1 mater=gold depth=0.2\n"),
              std::string::npos)
        << run.output;
    // Layer 1 does hold oxide, so this warning shows that a material is looked up in the
    // statement's own layer only. It also shows that reading went on after the first warning.
    EXPECT_NE(run.output.find(" Warning: layer 2 has no material oxide"), std::string::npos);
}

} // namespace

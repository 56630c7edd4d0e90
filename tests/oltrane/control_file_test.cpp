// The control-file pre-scan and pass: layer list, polygon file, scale and thickness lines.
#include "converter_files.h"

#include "tools/oltrane/control_keywords.h"
#include "tools/oltrane/module_data.h"

#include <gtest/gtest.h>

namespace {

using testsupport::WriteFile;

// Every layer 0..9 has a block.
std::string TenLayers() {
    // Each block has a header with the point count 3 and the layer number, then three points and a
    // blank line.
    std::string text;
    for (int layer = 0; layer <= 9; ++layer)
        text += "polygon 3 " + std::to_string(layer) + "\n0 0\n1 0\n1 1\n\n";
    return text;
}

// Pre-scans and reads the control file as a run does, in the current folder, with the
// polygon text `polygons`.
ControlPass ReadControlFile(const std::string& control, const std::string& polygons = TenLayers()) {
    // Both names are relative, so the caller must already be in a scratch folder, which the
    // fixture sees to.
    WriteFile("poly.txt", polygons);
    WriteFile("t.cut", control);
    // The CUT_CONTROL values are global and outlast a read, so the count of insert layers is set
    // back before the next list is read.
    CUT_CONTROL::NUM_INSERT_LAY = 0;
    ControlPass pass;
    READ_CONTROL_FILE("t.cut", pass);
    return pass;
}

class ControlFileTest : public ::testing::Test {
protected:
    // Each test gets a new fixture, so it starts in an empty folder, and the former current folder
    // is restored when it ends.
    InScratchFolder scratch;
};

TEST_F(ControlFileTest, LayerListWithActionsMaterialsAndInsertLayers) {
    // The list mixes the accepted spellings: insert with and without a blank before the number, p,
    // P and pos, a continued line, and comments starting with # or $. The spaces after end_layer
    // must not hide the end of the list.
    auto pass = ReadControlFile("gdstxt_file=poly.txt\n"
                                "begin_layer\n"
                                "1  p  change_material  silicon   /air\n"
                                "# a comment and a blank line are passed over\n"
                                "\n"
                                "$ another comment\n"
                                "insert 7 n etch oxide\n"
                                "insert8 P\n"
                                "3 p change_material poly oxide  /air /nitride\n"
                                "4 p\n"
                                "5 pos change_material a /b &&\n"
                                "   c /d\n"
                                "6\n"
                                "end_layer   \n");
    EXPECT_EQ(pass.FIL1, "poly.txt");
    // Seven layer lines count; the comments, the blank line and the continuation do not. LAY_READ
    // is indexed from 1 and keeps the order of the list, not that of the numbers.
    EXPECT_EQ(CUT_CONTROL::NUM_LAY_READ, 7);
    std::vector<int> listed;
    for (int k = 1; k <= CUT_CONTROL::NUM_LAY_READ; ++k)
        listed.push_back(CUT_CONTROL::LAY_READ(k));
    EXPECT_EQ(listed, (std::vector<int>{1, 7, 8, 3, 4, 5, 6}));
    // The highest listed layer decides, although the polygon file goes up to 9.
    EXPECT_EQ(pass.MAX_LAYER, 8);

    using namespace XYCUTCM;
    EXPECT_EQ(JCHANGE_FLAG(1), 1);
    // The count is of pairs, not words: silicon and its filling /air make one, stored at positions
    // 1 and 2.
    EXPECT_EQ(NUM_ETCH_MATER(1), 1);
    EXPECT_EQ(ETCH_MATER_LAYER(1, 1), "silicon");
    EXPECT_EQ(ETCH_MATER_LAYER(2, 1), "/air");

    // INSERT_LAY is a flag looked up by layer number, while LAYER_ORDER is looked up by position
    // and gives the layer inserted there.
    EXPECT_EQ(CUT_CONTROL::INSERT_LAY(7), 1);
    EXPECT_EQ(CUT_CONTROL::INSERT_LAY(8), 1);
    EXPECT_EQ(CUT_CONTROL::NUM_INSERT_LAY, 2);
    EXPECT_EQ(CUT_CONTROL::LAYER_ORDER(1), 7);
    EXPECT_EQ(CUT_CONTROL::LAYER_ORDER(2), 8);
    EXPECT_EQ(JPOSLAY(7), -1);
    EXPECT_EQ(ACTION(1, 7), "etch");
    EXPECT_EQ(ACTION(2, 7), "oxide");
    EXPECT_EQ(NUM_ETCH_MATER(7), 1);
    EXPECT_EQ(ETCH_MATER_LAYER(1, 7), "oxide");
    EXPECT_EQ(JPOSLAY(8), 1);

    // The grouped form and the form with each filling after its material (here over a
    // continuation line) both give (material, filling) pairs, stored side by side.
    const std::vector<std::string> pairs3 = {"poly", "/air", "oxide", "/nitride"};
    const std::vector<std::string> pairs5 = {"a", "/b", "c", "/d"};
    // ACTION holds the action word at position 1, so its pairs start at 2, one place behind those
    // of ETCH_MATER_LAYER.
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(ACTION(k + 1, 3), pairs3[k - 1]);
        EXPECT_EQ(ETCH_MATER_LAYER(k, 3), pairs3[k - 1]);
        EXPECT_EQ(ETCH_MATER_LAYER(k, 5), pairs5[k - 1]);
    }
    EXPECT_EQ(NUM_ETCH_MATER(3), 2);
    EXPECT_EQ(NUM_ETCH_MATER(5), 2);
    EXPECT_EQ(JPOSLAY(4), 1);
    EXPECT_EQ(NUM_ETCH_MATER(4), 0);
    // A layer without an action gets the word void, so position 1 is filled even when there are no
    // materials.
    EXPECT_EQ(ACTION(1, 4), "void");
    EXPECT_EQ(CUT_CONTROL::INSERT_LAY(4), 0);
    // A layer line with only its number is a positive mask, not the word of a line before.
    EXPECT_EQ(JPOSLAY(6), 1);
    // Layer 2 is not in the list, so its mask sign is 0, distinct from 1 for p and -1 for n, and
    // the thickness, angle and concentration fields hold their starting values.
    EXPECT_EQ(JPOSLAY(2), 0);
    EXPECT_EQ(ETCH_THICK(39, 2), 1.5);
    EXPECT_EQ(ETCH_ANGLE(1, 2), -9999.0);
    EXPECT_EQ(ETCH_CONC(1, 2), -9999.0);
    EXPECT_EQ(PR_THICK(2), 0.5);
}

TEST_F(ControlFileTest, LayerZeroAndLayersAboveTheOldLimitAreAccepted) {
    // Here a blank stands between gdstxt_file and its value where the test above has an equals
    // sign; both forms are read.
    auto pass =
        ReadControlFile("gdstxt_file poly.txt\nbegin_layer\n0 p\ninsert 1200 n\nend_layer\n",
                        TenLayers() + "polygon 3 1200\n0 0\n1 0\n1 1\n\n");
    EXPECT_EQ(pass.MAX_LAYER, 1200);
    EXPECT_EQ(XYCUTCM::JPOSLAY(0), 1);
    EXPECT_EQ(XYCUTCM::JPOSLAY(1200), -1);
    EXPECT_EQ(CUT_CONTROL::INSERT_LAY(1200), 1);
}

TEST_F(ControlFileTest, ScaleAndThicknessLines) {
    // The thickness lines take effect in order. The first sets layer 3 to 0.5, but the second
    // names no layer and so sets every listed layer to 1.5, layer 3 included.
    ReadControlFile("unit_factors 2\n"
                    "virtual_zspace=0.001\n"
                    "gdstxt_file poly.txt\n"
                    "begin_layer\n1 p\n3 p\nend_layer\n"
                    "mask_thick=0.5 layer=3\n"
                    "mask_thick=1.5\n");
    EXPECT_EQ(CUT_CONTROL::UNIT_FACTOR, 2.0);
    EXPECT_EQ(CUT_CONTROL::VIRTUAL_ZSPACE, 0.001);
    EXPECT_EQ(XYCUTCM::PR_THICK(3), 1.5);
    EXPECT_EQ(XYCUTCM::PR_THICK(1), 1.5);

    // The dollar sign begins a comment even right behind the number, so 1.0 is read. With the
    // thickness lines in the other order, the value for layer 3 survives.
    ReadControlFile("unit_factor 1.0$ um\n"
                    "gdstxt_file poly.txt\n"
                    "begin_layer\n1 p\n3 p\nend_layer\n"
                    "mask_thick=1.5\n"
                    "mask_thick 0.5 layer 3\n");
    EXPECT_EQ(CUT_CONTROL::UNIT_FACTOR, 1.0);
    EXPECT_EQ(XYCUTCM::PR_THICK(3), 0.5);
    EXPECT_EQ(XYCUTCM::PR_THICK(1), 1.5);
    // MASK_THICK follows the last thickness line, even one that names a single layer.
    EXPECT_EQ(CUT_CONTROL::MASK_THICK, 0.5);
}

TEST_F(ControlFileTest, PreScanStatementsAndLinesBeyondTheFormerLimit) {
    std::string control;
    // The statements that count begin after 1200 comment lines, so they are found only if the
    // whole file is scanned.
    for (int i = 0; i < 1200; ++i)
        control += "# filler line\n";
    control += "gdstxt_file poly.txt\n"
               "modify_data overlap_tol=1e-3\n"
               "insidehole layer=3 layer=5\n"
               "begin_layer\n9 n\nend_layer\n"
               "mask_outfile " +
               std::string(100, 'm') + "\n";
    auto pass = ReadControlFile(control);
    EXPECT_EQ(CUT_CONTROL::NUM_LAY_READ, 1);
    EXPECT_EQ(XYCUTCM::JPOSLAY(9), -1);
    EXPECT_EQ(CUT_CONTROL::OVERLAP_TOL, 0.001);
    // The modify_data line names overlap_tol alone, so the minimum spacing keeps its value.
    EXPECT_EQ(CUT_CONTROL::MIN_SPACE, 0.01);
    // One insidehole line may name several layers, and each gets its own flag.
    EXPECT_EQ(CUT_CONTROL::INSIDEHOLE(3), 1);
    EXPECT_EQ(CUT_CONTROL::INSIDEHOLE(5), 1);
    EXPECT_EQ(CUT_CONTROL::INSIDEHOLE(4), 0);
    // The statement stands behind the layer list and its name has 100 characters, so reading goes
    // on after end_layer and the name is not cut.
    EXPECT_EQ(CUT_CONTROL::MASK_OUTFILE, std::string(100, 'm'));
}

TEST_F(ControlFileTest, KeywordsAreRecognisedOnlyAtColumnOne) {
    // The value 7 differs from all four in the text, so it would show if no line were taken. The
    // first three lines start with a blank, a capital and a comment sign; the last has the keyword
    // in lower case at column one.
    CUT_CONTROL::UNIT_FACTOR = 7.0;
    ReadControlFile(" unit_factor 1\nUnit_factor 2\n#unit_factor 3\nunit_factor=4\n");
    EXPECT_EQ(CUT_CONTROL::UNIT_FACTOR, 4.0);
}

} // namespace

// The cut-file model as a value: defaults, layers, the top view and the converter's answers.
#include "app/document/cutfile/cut_file.h"
#include "app/document/cutfile/default_cut_file.h"
#include "tests/support/test_files.h"

#include "app/model/command_base.h"

#include <gtest/gtest.h>

using testsupport::ReadFile;
using testsupport::TempFolder;

// These tests treat CCutFile as a value that is filled through setters, parsed lines or a file and
// then queried. They fix its defaults, how layers are merged by number, what a copy shares with
// its source, and which calls leave their output arguments alone on failure. Most need no disk;
// only loading beside a document uses a temporary folder. GetDocumentMaskLayer and
// CreateDefaultCutFile are free functions that work on a model handed to them.
TEST(CutFile, NewModelHasDefaults) {
    CCutFile model;
    EXPECT_EQ(model.GetCutDirection(), 'x');
    float a = -1, b = -1;
    model.GetXRange(a, b);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 10.0f);
    model.GetYRange(a, b);
    EXPECT_EQ(b, 10.0f);
    EXPECT_EQ(model.GetUnitFactor(), 1.0f);
    EXPECT_EQ(model.GetVirtualZSpace(), 0.001f);
    EXPECT_EQ(model.GetMaskThickness(), 1.0f);
    EXPECT_TRUE(model.GetTaperConnect());
    EXPECT_FALSE(model.GetNoAutocut());
    EXPECT_EQ(model.GetStipplePattern(), 0x0FFF);
    EXPECT_EQ(model.GetStippleFactor(), 2);
    EXPECT_EQ(model.GetSubstrate().Format(false), "");
}

TEST(CutFile, IncompleteAndValid) {
    CCutFile model;
    model.SetPathName("a.cut");
    model.SetGdsTxtFile("a_polygon.txt");
    EXPECT_FALSE(model.Validate());
    model.SetMaskOutFile("a_mask");
    EXPECT_TRUE(model.Validate());
    // Validate and IsIncomplete answer different questions: with both file names set the model is
    // valid, yet without a layer it is still incomplete.
    EXPECT_TRUE(model.IsIncomplete());
    model.AddMissingLayers({1});
    EXPECT_FALSE(model.IsIncomplete());
    // The base name replaces both names set above, and only the polygon file gets a suffix: chip
    // gives chip_polygon.txt and chip.
    model.SetFileBaseName("chip");
    EXPECT_EQ(model.GetGdsTxtFile(), "chip_polygon.txt");
    EXPECT_EQ(model.GetMaskOutFile(), "chip");
}

TEST(CutFile, LayersAreUniqueByNumber) {
    CCutFile model;
    model.AddOrUpdateLayer(CMaskLayer("2 p etch Cu"), false);
    // With false as second argument a layer that exists under the number wins, so layer 2 stays p;
    // the same call with true further down turns it to n.
    model.AddOrUpdateLayer(CMaskLayer("2 n"), false);
    EXPECT_EQ(model.FindLayer(2)->polarity, 'p');
    model.AddMissingLayers({1, 2, 5});
    // The 99 shows that GetLayerNumbers replaces the content of the vector. Layer 2 was there
    // already, so 1 and 5 are appended behind it and the order is that of insertion, not of the
    // numbers.
    std::vector<int> numbers{99};
    model.GetLayerNumbers(numbers);
    EXPECT_EQ(numbers, (std::vector<int>{2, 1, 5}));
    // A layer added as missing starts unused, while one parsed from a layer line counts as used.
    EXPECT_FALSE(model.FindLayer(5)->used);
    EXPECT_TRUE(model.FindLayer(2)->used);
    model.AddOrUpdateLayer(CMaskLayer("2 n"), true);
    EXPECT_EQ(model.FindLayer(2)->polarity, 'n');
    EXPECT_EQ(model.FindLayer(9), model.GetLayers().end());

    // A failed lookup, whether for an unknown number or a null model, must leave the target as it
    // was, so it still has number 4 until the last call succeeds.
    CMaskLayer target("4 p");
    EXPECT_FALSE(GetDocumentMaskLayer(target, 9, &model));
    EXPECT_FALSE(GetDocumentMaskLayer(target, 2, nullptr));
    EXPECT_EQ(target.layerNumber, 4);
    EXPECT_TRUE(GetDocumentMaskLayer(target, 2, &model));
    EXPECT_EQ(target.polarity, 'n');
}

// An insert_control line attaches to an inner or outer insert only, the two the layer
// line is written with.
TEST(CutFile, InsertControlLinesNameAnInnerOrOuterSide) {
    CCutFile model;
    model.AddOrUpdateLayer(CMaskLayer("insert 2 n"), false);
    EXPECT_FALSE(model.ApplyInsertControlLine("insert_control layer=2 side=inside range=1"));
    EXPECT_FALSE(model.ApplyInsertControlLine("insert_control layer=2 range=1"));
    // The refused lines, one with an unknown side and one with none, leave no trace in the layer
    // line.
    EXPECT_EQ(model.FindLayer(2)->FormatLayerLine(), "insert 2 n ");
    // The side is matched without regard to case. Accepted control lines do not change the text of
    // the layer line either.
    EXPECT_TRUE(model.ApplyInsertControlLine("insert_control layer=2 side=OUT range=1"));
    EXPECT_TRUE(model.ApplyInsertControlLine("insert_control layer=2 side=in range=2"));
    EXPECT_EQ(model.FindLayer(2)->FormatLayerLine(), "insert 2 n ");
}

TEST(CutFile, CopiesAreIndependent) {
    CCutFile model;
    model.AddMissingLayers({3});
    model.GetSubstrate().Parse("substrate thick=5");
    model.GetAddCuts().Insert({1.0f});
    // The copy is changed in three places (statement, layer, added cuts), and none may reach the
    // source. Shared pointers to any of these parts would make an edit of one model show up in the
    // other.
    CCutFile copy(model);
    copy.GetSubstrate().Parse("substrate thick=7");
    copy.FindLayer(3)->polarity = 'p';
    copy.GetAddCuts().Insert({2.0f});
    EXPECT_EQ(model.GetSubstrate().Format(false), "substrate thick=5");
    EXPECT_EQ(model.FindLayer(3)->polarity, 'n');
    EXPECT_EQ(model.GetAddCuts().positions.size(), 1u);
    model = copy;
    EXPECT_EQ(model.GetSubstrate().Format(false), "substrate thick=7");
}

TEST(CutFile, CutLinesAndSegmentsFollowTheDirection) {
    CCutFile model;
    // The direction is accepted in upper case too. Cut lines are divided by the unit factor:
    // position 2 / 2 gives x = 1, and the default y range 0 to 10 gives 0 to 5.
    model.SetCutDirection('Y');
    model.SetUnitFactor(2.0f);
    float ax = 9, ay = 9, bx = 9, by = 9;
    EXPECT_TRUE(model.GetCutLine(2.0f, ax, ay, bx, by));
    EXPECT_EQ(std::vector<float>({ax, ay, bx, by}), std::vector<float>({1, 0, 1, 5}));

    model.SetXRange(0, 10);
    CCutSegment segment = model.MakeCutSegment(2.5, 2.5, 3);
    EXPECT_EQ(segment.start.x, 2.5);
    // Unlike the cut line, a segment is not divided by the unit factor: it ends at 10, not at 5.
    EXPECT_EQ(segment.end.y, 10.0);
    model.SetCutDirection('x');
    segment = model.MakeCutSegment(2.5, 2.5, 3);
    EXPECT_EQ(segment.start.y, 2.5);
    EXPECT_EQ(segment.end.x, 10.0);
    EXPECT_EQ(segment.plane, 3);
    // An unknown direction gives a default segment, with plane 0 instead of the 3 passed in, and
    // GetCutLine leaves its arguments untouched.
    model.SetCutDirection('z');
    segment = model.MakeCutSegment(2.5, 2.5, 3);
    EXPECT_EQ(segment.plane, 0);
    EXPECT_EQ(segment.end.x, 0.0);
    ax = 9;
    model.GetCutLine(2.0f, ax, ay, bx, by);
    EXPECT_EQ(ax, 9.0f);
    model.SetCutDirection('x');
    // A factor of 0 cannot be divided by, so the call returns false and ax keeps its 9.
    model.SetUnitFactor(0.0f);
    EXPECT_FALSE(model.GetCutLine(2.0f, ax, ay, bx, by));
    EXPECT_EQ(ax, 9.0f);
}

TEST(CutFile, ExtendByAreaOnlyWidens) {
    CCutFile model;
    // The default area is 0 to 10 both ways. The x limits 5 and 6 lie inside it and move out to 0
    // and 10; the y limits -1 and 11 already lie outside and stay.
    double xmin = 5, xmax = 6, ymin = -1, ymax = 11;
    model.ExtendByArea(xmin, xmax, ymin, ymax);
    EXPECT_EQ(xmin, 0);
    EXPECT_EQ(xmax, 10);
    EXPECT_EQ(ymin, -1);
    EXPECT_EQ(ymax, 11);
}

TEST(CutFile, MeshDesignIndexOutOfRangeFails) {
    CCutFile model;
    EXPECT_THROW(model.GetHoriMeshDesign(0), std::out_of_range);
    CCutFile::StatementList designs;
    designs.push_back(std::make_unique<Zentri::Command::CCommandBase>("hori_mesh_design a=1", "="));
    model.SetVertMeshDesigns(designs);
    EXPECT_EQ(model.GetVertMeshDesign(0).GetName(), "hori_mesh_design");
    // With one statement stored, index 1 is the first one past the end.
    EXPECT_THROW(model.GetVertMeshDesign(1), std::out_of_range);
}

TEST(CutFile, ResetForgetsEveryStatement) {
    CCutFile model;
    model.GetSubstrate().Parse("substrate thick=5");
    model.GetModifyData().Parse("modify_data a=1");
    model.SetNoAutocut(true);
    model.SetMixCoord(true);
    model.Reset();
    EXPECT_EQ(model.GetSubstrate().Format(false), "");
    EXPECT_EQ(model.GetModifyData().Format(false), "");
    EXPECT_FALSE(model.GetNoAutocut());
    EXPECT_FALSE(model.HasMixCoord());
}

TEST(CutFile, OltraneAnswersAreSevenCrLfLines) {
    CCutFile model;
    // Without a path there is no file name to answer with, so the whole text is empty.
    EXPECT_EQ(model.OltraneAnswers(false), "");
    model.SetPathName("/projects/chip.cut");
    // Only the file name is sent, without its folder. The name, n or y, and five empty lines make
    // seven.
    EXPECT_EQ(model.OltraneAnswers(false), "chip.cut\r\nn\r\n\r\n\r\n\r\n\r\n\r\n");
    EXPECT_EQ(model.OltraneAnswers(true), "chip.cut\r\ny\r\n\r\n\r\n\r\n\r\n\r\n");
}

TEST(CutFile, LoadForDocumentReadsTheCutFileBesideTheDocument) {
    TempFolder folder;
    CCutFile model;
    model.SetGdsTxtFile("keep.txt");
    // The cut file does not exist yet; the failed load must keep what the model held.
    EXPECT_FALSE(model.LoadForDocument(folder.Text() + "chip.gds"));
    EXPECT_EQ(model.GetGdsTxtFile(), "keep.txt");
    testsupport::WriteFile(folder / "chip.cut", "gdstxt_file chip_polygon.txt\r\n");
    EXPECT_TRUE(model.LoadForDocument(folder.Text() + "chip.gds"));
    EXPECT_EQ(model.GetGdsTxtFile(), "chip_polygon.txt");
}

TEST(CutFile, DefaultCutFileNeedsLayers) {
    CCutFile model;
    model.SetGdsTxtFile("keep.txt");
    // With no layers and no area the model is left alone, hence keep.txt survives.
    CreateDefaultCutFile(model, "new.cut", {}, {}, "new");
    EXPECT_EQ(model.GetGdsTxtFile(), "keep.txt");
    // The last two of the four area numbers become the y range, 3 to 4. The layer number lets the
    // defaults be set but is not itself entered in the layer list, and an empty base name leaves
    // just the suffix _polygon.txt.
    CreateDefaultCutFile(model, "new.cut", {1}, {1, 2, 3, 4}, "");
    EXPECT_EQ(model.GetGdsTxtFile(), "_polygon.txt");
    EXPECT_EQ(model.GetMaskOutFile(), "");
    EXPECT_TRUE(model.GetLayers().empty());
    EXPECT_EQ(model.GetSubstrate().Format(false),
              "substrate hori_mesh=10 vert_mesh=10 thick=5 mater=silicon ");
    float from = 0, to = 0;
    model.GetYRange(from, to);
    EXPECT_EQ(from, 3.0f);
    EXPECT_EQ(to, 4.0f);
}

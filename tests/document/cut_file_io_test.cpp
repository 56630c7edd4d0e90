// The .cut project file: the writer's rows, the reader's rules and load/save cycles.
#include "app/document/cutfile/cut_file.h"
#include "app/document/cutfile/default_cut_file.h"
#include "fake_project.h"
#include "tests/support/test_files.h"

#include "app/model/command_base.h"

#include <gtest/gtest.h>

using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WithCrLf;
using testsupport::WriteFile;

namespace {

// A project in the writer's form with every kind of row.
const std::string FULL_PROJECT = R"(# mask txt data converted from trovik
gdstxt_file chip_polygon.txt
# mask input deck files (.msk) file base name
mask_outfile chip_mask
# list layers and define positive/negative masks, (optionally) etching actions
# begin_layer 7 n etch  InP 
begin_layer
insert 2 p 
3 p change_material oxide nitride  /poly /silicon
5 n etch  InP  Cu 
6 p change_material oxide  /air etch  GaAs 
insert 4 n etch  Cu 
end_layer
# use this to control cutting from the top view
begin_topview
cut_dir y
xrange 0 16
yrange -250 2700
# multiple_cuts mesh_count=10 ratio=1 shift=0 from=0 to=5 
add_cut 1.5
add_cut 500
end_topview
# conversion factor to convert unit to micron
unit_factor 1
# small (um) spacing in z-cut
virtual_zspace 0.002
# mask thickness (um)
mask_thick 1.5
# mask_thick 1.5 layer=7
mask_thick 0.5 layer=2
mask_thick 1.5 layer=3
mask_thick 1.5 layer=5
mask_thick 2 layer=6
mask_thick 1.5 layer=4
# etch_control layer=7 mater=InP depth=0.1

insert_control layer=2 side=in range=0.5 spacing_ratio=1 polyline=3
insert_control layer=2 side=out range=0.2 polyline=2 
change_material_control layer=3 mater=oxide dopant=boron

change_material_control layer=3 mater=oxide conc=1.e21

etch_control layer=5 mater=InP depth=0.2

etch_control layer=5 mater=InP angle=80

change_material_control layer=6 mater=oxide depth=0.3

etch_control layer=6 mater=GaAs angle=45

insert_control layer=4 side=in range=1
etch_control layer=4 mater=Cu depth=0.05

taper_connect
no_autocut
substrate hori_mesh=10 vert_mesh=10 thick=5 mater=silicon 
hori_mesh_ratio small_size=0.3 
vert_mesh_ratio small_size=0.3 
hori_mesh_design from=0 to=5 size=0.1
vert_mesh_design from=0 to=1 size=0.05
mergeinsert layer=2
modify_data shift=1
quit
# Tessary project data begin, please do not modify!
#fabrion_cmd_before_layer1 init silicon
#fabrion_cmd_layer3 deposit thick=0.1
#fabrion_cmd_layer3 etch oxide
#fabrion_cmd_layer5 
# Tessary project data end
)";

// Gives a project that has the numbered layers, none of them with a step yet.
// ReadProjectProcessSteps fills in steps just for layers the project has, so the numbers passed
// here decide which step rows of a file are taken.
FakeProject ProjectWithLayers(std::initializer_list<int> layers) {
    FakeProject project;
    // Indexing alone creates the entry with an empty list; nothing is assigned on purpose.
    for (int layer : layers)
        project.layerSteps[layer];
    return project;
}

// Reads the file (model and project data) and writes it back to the same path.
std::string LoadAndSave(const std::filesystem::path& path, FakeProject project) {
    // The project comes in by value, so the steps read here go into a copy and the caller's
    // project stays as it was. A test that wants to look at the steps has to call
    // ReadProjectProcessSteps itself.
    CCutFile model;
    model.Read(path.string());
    ReadProjectProcessSteps(path.string(), project);
    EXPECT_TRUE(model.Write(&project));
    return ReadFile(path);
}

} // namespace

// Layers 3, 5 and 8 cover three cases of the project data block: 3 has two steps, 5 has a row
// without a step, which must come back as that bare row, and 8 is in the project but not in the
// file, so no row may appear for it.
TEST(CutFileIo, FullProjectLoadsAndSavesByteIdentical) {
    TempFolder folder;
    const auto path = folder / "chip.cut";
    WriteFile(path, WithCrLf(FULL_PROJECT));
    EXPECT_EQ(LoadAndSave(path, ProjectWithLayers({3, 5, 8})), WithCrLf(FULL_PROJECT));
}

TEST(CutFileIo, FullProjectReadsIntoTheModel) {
    TempFolder folder;
    const auto path = folder / "chip.cut";
    WriteFile(path, FULL_PROJECT); // LF line ends read like CR LF
    CCutFile model;
    model.Read(path.string());
    EXPECT_EQ(model.GetGdsTxtFile(), "chip_polygon.txt");
    EXPECT_EQ(model.GetCutDirection(), 'y');
    float from = 0, to = 0;
    model.GetYRange(from, to);
    EXPECT_EQ(from, -250.0f);
    EXPECT_EQ(to, 2700.0f);
    // Several add_cut rows gather in one list, in file order.
    EXPECT_EQ(model.GetAddCuts().positions, (std::vector<float>{1.5f, 500.0f}));
    // The multiple_cuts row stands behind a "#" in the file and is read into the model all the
    // same. Its values stay text, hence the comparison with "5" and not with a number.
    ASSERT_EQ(model.GetMultipleCuts().size(), 1u);
    EXPECT_EQ(model.GetMultipleCuts()[0].to, "5");
    EXPECT_FLOAT_EQ(model.GetVirtualZSpace(), 0.002f);
    EXPECT_FLOAT_EQ(model.GetMaskThickness(), 1.5f);
    std::vector<int> numbers;
    model.GetLayerNumbers(numbers);
    // 7 comes from the "# begin_layer" row, and the rest follow the order of the list, not of
    // their numbers: the row "insert 4" stands last, so 4 does too.
    EXPECT_EQ(numbers, (std::vector<int>{7, 2, 3, 5, 6, 4})); // commented layers first
    EXPECT_FALSE(model.FindLayer(7)->used);
    EXPECT_TRUE(model.FindLayer(2)->used);
    // The flag comes from "mergeinsert layer=2" near the end of the file, which is matched to its
    // layer by number.
    EXPECT_TRUE(model.FindLayer(2)->mergeInsert);
    // The layer's own mask_thick row of 0.5 wins over the global thickness of 1.5.
    EXPECT_FLOAT_EQ(model.FindLayer(2)->thickness, 0.5f);
    EXPECT_NE(model.FindLayer(2)->FindStep("insert", "in"), nullptr);
    EXPECT_NE(model.FindLayer(7)->FindStep("etch", "InP")->action, nullptr);
    // One layer line can carry two kinds of step: "change_material oxide  /air etch  GaAs" gives
    // one for oxide and one for GaAs. "/air" belongs to the oxide step, and the two control rows
    // of layer 6 add no further steps.
    EXPECT_EQ(model.FindLayer(6)->steps.size(), 2u);
    EXPECT_TRUE(model.GetTaperConnect());
    EXPECT_TRUE(model.GetNoAutocut());
    // The layer line says just "insert 2 p"; the two steps are the sides "in" and "out" of its
    // insert_control rows.
    EXPECT_EQ(model.FindLayer(2)->steps.size(), 2u);
    EXPECT_NE(model.FindLayer(2)->FindStep("insert", "out"), nullptr);
    EXPECT_EQ(model.GetHoriMeshDesigns().size(), 1u);
    EXPECT_EQ(model.GetModifyData().GetName(), "modify_data");
    // No row was set aside as unknown. This gives the byte-for-byte test above its worth: the rows
    // there are written from the model, not carried through as kept text.
    EXPECT_TRUE(model.GetKeptLines().empty());

    FakeProject project = ProjectWithLayers({3, 8});
    ReadProjectProcessSteps(path.string(), project);
    // Steps marked "before_layer1" go to the project's own list and not to layer 1.
    EXPECT_EQ(project.projectSteps, (std::vector<std::string>{"init silicon"}));
    EXPECT_EQ(project.layerSteps[3], (std::vector<std::string>{"deposit thick=0.1", "etch oxide"}));
    EXPECT_TRUE(project.layerSteps[8].empty()); // layer 5 is not in the layout: dropped
}

TEST(CutFileIo, NewProjectHasTheWritersRows) {
    TempFolder folder;
    const std::string path = (folder / "chip.cut").string();
    CCutFile model;
    // Set to y first, so that "cut_dir x" in the expected text shows that the default project
    // replaces a direction chosen earlier.
    model.SetCutDirection('y');
    // The four bounds are x from, x to, y from, y to: they become "xrange 0 100" and "yrange -5
    // 20.5". The base name "chip" gives "chip_polygon.txt".
    CreateDefaultCutFile(model, path, {1, 2}, {0.0, 100.0, -5.0, 20.5}, "chip");
    // Layers 1 and 2 each show up once in the expected text, as commented rows with polarity n,
    // while the list between begin_layer and end_layer stays empty.
    model.AddMissingLayers({1, 2});
    EXPECT_EQ(model.GetGdsTxtFile(), "chip_polygon.txt");
    ASSERT_TRUE(model.Write());
    EXPECT_EQ(model.GetMaskOutFile(), "chip_mask");
    EXPECT_EQ(ReadFile(path), WithCrLf(R"(# mask txt data converted from trovik
gdstxt_file chip_polygon.txt
# mask input deck files (.msk) file base name
mask_outfile chip_mask
# list layers and define positive/negative masks, (optionally) etching actions
# begin_layer 1 n 
# begin_layer 2 n 
begin_layer
end_layer
# use this to control cutting from the top view
begin_topview
cut_dir x
xrange 0 100
yrange -5 20.5
end_topview
# conversion factor to convert unit to micron
unit_factor 1
# small (um) spacing in z-cut
virtual_zspace 0.001
# mask thickness (um)
mask_thick 1
# mask_thick 1 layer=1
# mask_thick 1 layer=2
taper_connect
substrate hori_mesh=10 vert_mesh=10 thick=5 mater=silicon 
hori_mesh_ratio small_size=0.3 
vert_mesh_ratio small_size=0.3 

quit
# Tessary project data begin, please do not modify!
# Tessary project data end
)"));
    // The written file is a fixed point of a load/save cycle.
    const std::string first = ReadFile(path);
    // The first write had no project and this one has an empty project; both must give the same
    // empty project data block.
    EXPECT_EQ(LoadAndSave(path, FakeProject()), first);
}

// The base name ends at the first dot of the file name, so "chip.rev.cut" gives "chip_mask" and
// not "chip.rev_mask". The dot in the folder name "run.1" must not count, or the name would be cut
// inside the path.
TEST(CutFileIo, MaskOutFileComesFromTheFileName) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "run.1");
    CCutFile model;
    model.SetPathName((folder / "run.1" / "chip.rev.cut").string());
    ASSERT_TRUE(model.Write());
    EXPECT_EQ(model.GetMaskOutFile(), "chip_mask");
}

// Blanks separate the words of other statements, but a stored file name runs on past them: reading
// just the first word would give "my". The second model is a new one, so its names can come from
// the file alone.
TEST(CutFileIo, StoredNamesWithBlanksRoundTripWhole) {
    TempFolder folder;
    const std::string path = (folder / "my chip.cut").string();
    CCutFile model;
    model.SetPathName(path);
    model.SetGdsTxtFile("my chip_polygon.txt");
    ASSERT_TRUE(model.Write());
    CCutFile read;
    read.Read(path);
    EXPECT_EQ(read.GetGdsTxtFile(), "my chip_polygon.txt");
    EXPECT_EQ(read.GetMaskOutFile(), "my chip_mask");
}

// Zero is a thickness like others and must not be taken for a missing value, on writing or on
// reading. The commented row of the added layer 3 shows the same zero.
TEST(CutFileIo, GlobalMaskThicknessOfZeroRoundTrips) {
    TempFolder folder;
    const std::string path = (folder / "a.cut").string();
    CCutFile model;
    model.SetPathName(path);
    model.SetMaskThickness(0.0f);
    model.AddMissingLayers({3});
    ASSERT_TRUE(model.Write());
    EXPECT_NE(ReadFile(path).find("mask_thick 0\r\n# mask_thick 0 layer=3\r\n"), std::string::npos);
    CCutFile read;
    read.Read(path);
    EXPECT_EQ(read.GetMaskThickness(), 0.0f);
}

// Lines the model has no place for are written after its own rows and before "quit", in the order
// they had in the file. Lines kept from the topview block stay inside that block.
TEST(CutFileIo, UnknownKeywordsAndCommentsSurvive) {
    TempFolder folder;
    const auto path = folder / "hand.cut";
    WriteFile(path, WithCrLf(R"(# my own notes about this chip
gdstxt_file chip_polygon.txt
begin_layer
1 n
end_layer
begin_topview
cut_dir x
xrange 0 10
yrange 0 10
#add_cut 4
add_cut 2
end_topview
etch_depth 0.3
insert_mesh_ring layer=1 width=0.2
insidehole layer=1
taper_connect outer_boundary_left=no
etch_control layer=9 mater=Cu depth=1
quit
)"));
    CCutFile model;
    model.Read(path.string());
    // The insidehole row sets the layer's flag and is still written back where it stood among the
    // kept lines.
    EXPECT_TRUE(model.FindLayer(1)->insideHole);
    ASSERT_TRUE(model.Write());
    const std::string written = ReadFile(path);
    // The commented cut stood before "add_cut 2" and is written after it: the model's rows of the
    // block come first, then the kept ones.
    EXPECT_NE(written.find("add_cut 2\r\n#add_cut 4\r\nend_topview\r\n"), std::string::npos);
    EXPECT_NE(written.find("\r\ntaper_connect outer_boundary_left=no\r\n"), std::string::npos);
    // The note from the top of the file now leads the kept lines. The etch_control row for layer 9
    // is among them because the file has no layer 9 to take it.
    EXPECT_NE(written.find("no\r\n\r\n# my own notes about this chip\r\netch_depth 0.3\r\n"
                           "insert_mesh_ring layer=1 width=0.2\r\ninsidehole layer=1\r\n"
                           "etch_control layer=9 mater=Cu depth=1\r\nquit\r\n"),
              std::string::npos)
        << written;
    // And the cycle is stable from then on.
    const std::string first = ReadFile(path);
    EXPECT_EQ(LoadAndSave(path, FakeProject()), first);
}

// The first line of a layer number decides, and a commented "begin_layer" line counts as one.
// Lines whose number is 0 or no number at all, such as "x p", give no layer.
TEST(CutFileIo, ReaderRulesForLayers) {
    TempFolder folder;
    const auto path = folder / "layers.cut";
    WriteFile(path, R"(# begin_layer 3 n etch Cu
begin_layer
3 p
x p
0 p
insert 5 p 
3 n etch InP
4 p change_material a b /c
)");
    CCutFile model;
    model.Read(path.string());
    std::vector<int> numbers;
    model.GetLayerNumbers(numbers);
    EXPECT_EQ(numbers, (std::vector<int>{3, 5, 4})); // no end_layer: to the end of the file
    EXPECT_FALSE(model.FindLayer(3)->used);          // the commented line came first
    EXPECT_EQ(model.FindLayer(3)->GetStepType(), "etch");
    // The word "insert" before the number marks the layer; the number and polarity are then read
    // from the words after it.
    EXPECT_TRUE(model.FindLayer(5)->HasInsert());
    EXPECT_EQ(model.FindLayer(5)->polarity, 'p');
    // Two materials, a and b, stand against a single replacement, /c. The clause then gives no
    // step, but the layer itself is kept.
    EXPECT_TRUE(model.FindLayer(4)->steps.empty());
}

// Values left out, commented rows and rows outside the block each have their own rule, and the
// file holds one or more of each.
TEST(CutFileIo, ReaderRulesForTheTopViewAndFlags) {
    TempFolder folder;
    const auto path = folder / "top.cut";
    WriteFile(path, R"(begin_topview
cut_dir y
xrange 5
# xrange 0 1
# taper_connect
add_cut
# cut_dir x
end_topview
add_cut 7
no_autocut
mask_thick
)");
    CCutFile model;
    model.Read(path.string());
    float from = 0, to = 0;
    model.GetXRange(from, to);
    EXPECT_EQ(from, 5.0f);
    // "xrange 5" gives just the lower end, so the upper one keeps its default of 10. The commented
    // "xrange 0 1" changes neither.
    EXPECT_EQ(to, 10.0f);
    EXPECT_EQ(model.GetCutDirection(), 'y');
    // The bare add_cut inside the block counts as position 0, while "add_cut 7" after end_topview
    // is not taken as a position.
    EXPECT_EQ(model.GetAddCuts().positions, (std::vector<float>{0.0f}));
    // The file names taper_connect in a commented row only, and that is enough to turn the flag
    // on.
    EXPECT_TRUE(model.GetTaperConnect());
    EXPECT_TRUE(model.GetNoAutocut());
    EXPECT_EQ(model.GetMaskThickness(), 0.0f);

    // The same model reads a second file that has neither flag, so a flag left standing from the
    // first read would show here.
    WriteFile(path, "begin_layer\nend_layer\n");
    model.Read(path.string());
    EXPECT_FALSE(model.GetTaperConnect());
    EXPECT_FALSE(model.GetNoAutocut());
    EXPECT_TRUE(model.GetLayers().empty());
}

// One model reads two files in turn. The first fills parts that the second does not mention, so
// whatever Read fails to reset turns up in the getters or in the second file once it is written.
TEST(CutFileIo, ASecondProjectInheritsNothingFromTheFirst) {
    TempFolder folder;
    const auto first = folder / "first.cut";
    const auto second = folder / "second.cut";
    WriteFile(first, R"(gdstxt_file a.txt
substrate hori_mesh=3
modify_data x=1
no_autocut
odd_keyword 1
topview_mixcoord start_left_xy=(1.5 2.5) init_cut_angle=0
straight_cut from=0 to=1
end_topview_mixcoord
)");
    WriteFile(second, "gdstxt_file b.txt\n");
    CCutFile model;
    model.Read(first.string());
    EXPECT_TRUE(model.HasMixCoord());
    double x = 0, y = 0;
    model.GetMixCoordStart(x, y);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, 2.5);
    model.Read(second.string());
    EXPECT_FALSE(model.HasMixCoord());
    EXPECT_FALSE(model.GetNoAutocut());
    model.GetMixCoordStart(x, y);
    EXPECT_EQ(x, 0.0);
    ASSERT_TRUE(model.Write());
    // Write takes the path of the last Read, so the result is in the second file.
    const std::string written = ReadFile(second);
    for (const char* gone : {"substrate", "modify_data x", "no_autocut", "odd_keyword", "mixcoord"})
        EXPECT_EQ(written.find(gone), std::string::npos) << gone;
}

TEST(CutFileIo, MixCoordBlockIsCarriedOverByteForByte) {
    TempFolder folder;
    const auto path = folder / "mix.cut";
    // The double blank, the indent and the lone line feed among CR LF ends are deliberate: a block
    // put together again from parsed values would lose them.
    const std::string block = "topview_mixcoord start_left_xy=(0.000000 1.000000) "
                              "init_cut_angle=0\n  straight_cut  a=1\r\n"
                              "# multiple_cuts from=2 to=3\r\nend_topview_mixcoord";
    WriteFile(path, "gdstxt_file a.txt\r\n" + block + "\r\nunit_factor 2\r\n");
    CCutFile model;
    model.Read(path.string());
    ASSERT_TRUE(model.HasMixCoord());
    // The commented multiple_cuts row inside the block is read into the model too, yet it is
    // written only as part of the block's text.
    EXPECT_EQ(model.GetMultipleCuts().size(), 1u);
    ASSERT_TRUE(model.Write());
    const std::string written = ReadFile(path);
    EXPECT_NE(written.find("end_layer\r\n#! setting mixcoord is like walking along a curved "
                           "street\r\n"),
              std::string::npos);
    EXPECT_NE(written.find("street side is straight or curved.\r\n#\r\n" + block +
                           "\r\n# conversion factor"),
              std::string::npos)
        << written;
    // A project has one kind of top view block: with the mixed coordinates carried over, no
    // begin_topview block may be written beside them.
    EXPECT_EQ(written.find("begin_topview"), std::string::npos);
}

// The block is the one the reader takes: a file name holding its keywords and a block inside
// the layer list are no part of it; it is written once, after the list, without the blanks
// around it.
TEST(CutFileIo, MixCoordBlockIsTheStatementsTheReaderTakes) {
    TempFolder folder;
    const auto path = folder / "mix.cut";
    const std::string block = "topview_mixcoord start_left_xy=(0 1) init_cut_angle=0\r\n"
                              "straight_cut total_distance=2\r\nend_topview_mixcoord";
    // The traps come before the real block: the end keyword inside a file name, then an empty
    // block within the layer list. A plain text search for the keywords would stop at one of
    // these. The blanks around the real block must not be written.
    WriteFile(path, "gdstxt_file end_topview_mixcoord_polygon.txt\r\nbegin_layer\r\n"
                    "topview_mixcoord\r\nend_topview_mixcoord\r\n1 p\r\nend_layer\r\n  " +
                        block + " \r\nquit\r\n");
    CCutFile model;
    model.Read(path.string());
    ASSERT_EQ(model.GetLayers().size(), 1u);
    ASSERT_TRUE(model.Write());
    const std::string written = ReadFile(path);
    // The pair of lines in the layer list is kept there as it was, ahead of layer 1.
    EXPECT_NE(written.find("begin_layer\r\ntopview_mixcoord\r\nend_topview_mixcoord\r\n1 "
                           "p\r\nend_layer\r\n"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("curved.\r\n#\r\n" + block + "\r\n# conversion factor"),
              std::string::npos)
        << written;
    // The first and the last place where the block is found are the same, so it was written once.
    // The check before this one rules out that it is missing, which would compare equal as well.
    EXPECT_EQ(written.find(block), written.rfind(block));
}

// Broken input must neither stop the reader nor cost the readable parts: the file name before the
// junk and layer 2 after it still arrive.
TEST(CutFileIo, MalformedFilesLoadWhatIsReadable) {
    TempFolder folder;
    const auto path = folder / "bad.cut";
    std::string junk = "gdstxt_file ok.txt\n";
    // Each byte value once, including NUL, carriage return and line feed, so the junk itself
    // breaks into several lines.
    for (int i = 0; i < 256; ++i)
        junk += static_cast<char>(i);
    // Layer 2 comes twice, and its first line, the one with the etch, must win. The rest are a
    // continuation mark alone, a row of equals signs and an empty comment.
    junk += "\nbegin_layer\n2 p etch Cu\n2 n\n&&\n= = ==\n#\n";
    // A number of 1,048,576 digits, far beyond the range of a float, followed by a word just as
    // long where add_cut expects a number.
    junk += "mask_thick " + std::string(1 << 20, '9') + " layer=2\n";
    junk += "add_cut " + std::string(1 << 20, 'x') + "\n";
    junk += "substrate &&"; // half a statement at the end of the file
    WriteFile(path, junk);
    CCutFile model;
    model.Read(path.string());
    EXPECT_EQ(model.GetGdsTxtFile(), "ok.txt");
    ASSERT_EQ(model.GetLayers().size(), 1u);
    EXPECT_EQ(model.FindLayer(2)->GetStepType(), "etch");
    ASSERT_TRUE(model.Write());
    CCutFile again;
    // What was written from the damaged input must be readable again, with the same single layer.
    again.Read(path.string());
    EXPECT_EQ(again.GetLayers().size(), 1u);

    // A file that does not exist still gives the model its path and empties it: "ok.txt" from the
    // read before must be gone.
    model.Read((folder / "missing.cut").string());
    EXPECT_EQ(model.GetPathName(), (folder / "missing.cut").string());
    EXPECT_TRUE(model.GetGdsTxtFile().empty());
}

// Two ways to fail: the folder of the target does not exist, and then the target name is taken by
// a folder. Write has to report both through its result.
TEST(CutFileIo, AFailedWriteLeavesThePreviousFile) {
    TempFolder folder;
    CCutFile model;
    model.SetPathName((folder / "no such folder" / "a.cut").string());
    EXPECT_FALSE(model.Write());
    const auto path = folder / "a.cut";
    std::filesystem::create_directory(path);
    model.SetPathName(path.string());
    EXPECT_FALSE(model.Write());
    // The folder still stands under the target name, and no partly written file was left inside
    // it.
    EXPECT_TRUE(std::filesystem::is_empty(path));
}

// The look of a layer without polygons rides in the project data block, before the steps,
// for the layers the file lists; the converter sees a comment.
TEST(CutFileIo, LooksOfLayersWithoutPolygonsAreWrittenForTheFilesLayers) {
    TempFolder folder;
    const auto path = folder / "chip.cut";
    WriteFile(path, WithCrLf(FULL_PROJECT));
    CCutFile model;
    model.Read(path.string());
    // Layer 7 is listed in the file only by its commented "begin_layer" row, which is enough for
    // its look to be written.
    FakeProject project = ProjectWithLayers({3, 5, 7});
    ReadProjectProcessSteps(path.string(), project);
    // Quotes, commas, blanks and further "#" signs inside the look must come back as one piece;
    // cutting it at a "#" as a comment would lose the end.
    const std::string look7 = "polygon, 0, 7, \"my gate\" #-1 #255 #1";
    // The look of layer 9 is there to be left out, since the file has no such layer.
    project.emptyLayerLooks = {{7, look7}, {9, "polygon, 0, 9 #-1 #1 #0"}};
    ASSERT_TRUE(model.Write(&project));
    const std::string written = ReadFile(path);
    // The line ends on both sides make the search match a whole line, so nothing may be added
    // before or after the look.
    const std::size_t mark = written.find("\r\n#layer_without_polygons " + look7 + "\r\n");
    ASSERT_NE(mark, std::string::npos) << written;
    // The two comparisons place the look after the steps that come before layer 1 and ahead of the
    // first layer's steps.
    EXPECT_LT(mark, written.find("#fabrion_cmd_layer3"));
    EXPECT_GT(mark, written.find("#fabrion_cmd_before_layer1"));
    EXPECT_EQ(written.find("polygon, 0, 9"), std::string::npos);

    // A new project, so that the look it reports can come only from the written file.
    FakeProject reread = ProjectWithLayers({3, 5, 7});
    ReadProjectProcessSteps(path.string(), reread);
    EXPECT_EQ(reread.appliedLooks, std::vector<std::string>{look7});
    FakeProject again = ProjectWithLayers({3, 5, 7});
    // The writer takes the looks from this list, so the new project gets the same one, layer 9
    // included, and saving again must give the same bytes.
    again.emptyLayerLooks = project.emptyLayerLooks;
    EXPECT_EQ(LoadAndSave(path, again), written);
}

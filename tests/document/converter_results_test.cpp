#include "app/document/cutfile/cut_file.h"
#include "app/document/cutfile/mix_coord_sections.h"
#include "app/document/workflow/converter_results.h"
#include "app/document/workflow/result_folder.h"
#include "platform/folder_wait.h"
#include "platform/message_box.h"
#include "platform/run_temporary_name.h"
#include "tests/support/folder_entries.h"
#include "tests/support/folder_holder.h"
#include "tests/support/hang_guard.h"
#include "tests/support/stopped_child.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <set>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::BinFolder;
using testsupport::FixtureFolder;
using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::TempFolder;
using testsupport::WithCrLf;
using testsupport::WriteFile;

namespace {

class ConverterResultsTest : public ::testing::Test {
protected:
    // The sets written by hand here are those of the project p.cut of the folder.
    ConverterResultsTest() { testsupport::WriteSourceRecord(folder / "p.cut", "p_mask"); }

    results::ResultTargets Targets() {
        results::ResultTargets targets;
        targets.projectFolder = folder.Text();
        targets.cutFilePath = (folder / "p.cut").string();
        targets.resultLayout = &resultLayout;
        targets.cutPlanes = &planes;
        targets.colourOf = [](int layer) { return COLORREF(0x010203 * (layer + 1)); };
        return targets;
    }
    // The folder as the reload holds it.
    platform::HeldFolder Held() const { return platform::HeldFolder::Open(folder.Text()); }
    TempFolder folder;
    CLayerMap resultLayout;
    CCutLineSet planes;
};

TEST(ConverterResultNames, LayerAndLayerCutTests) {
    struct Case {
        const char* name;
        bool layer;
        bool layerCut;
    } cases[] = {{"layer12.dat", true, false},  {"LAYER7.DAT", true, false},
                 {"layer.dat", true, false},    {"layercut5.dat", false, true},
                 {"layercut.dat", false, true}, {"layer1a.dat", false, false},
                 {"layer1.txt", false, false},  {"../layer1.dat", false, false},
                 {"layer", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(results::IsLayerDatName(c.name), c.layer) << c.name;
        EXPECT_EQ(results::IsLayerCutDatName(c.name), c.layerCut) << c.name;
    }
}

TEST(ConverterResultNames, PlotStatementsAsTheConverterWritesThem) {
    std::string script = "set size ratio -1\n"
                         "plot \"cut_zsegment.txt\" w l, \\\n"
                         "  \"layer1.dat\" w l, \\\n"
                         "  \"layer2.dat\" w l\n"
                         "\"layer9.dat\" w l\n"
                         "plot \"layer3.dat\"\n"
                         "\"layer4.dat\" w l\n";
    // A lone continuation mark is a name too; loading ignores it.
    std::vector<std::string> expected{"cut_zsegment.txt", "\\",         "layer1.dat", "\\",
                                      "layer2.dat",       "layer3.dat", "layer4.dat"};
    EXPECT_EQ(results::PlotFileNames(script), expected);
    EXPECT_EQ(results::PlotFileNames(WithCrLf(script)), expected);
}

TEST_F(ConverterResultsTest, LayerPointFilesBecomeResultLayers) {
    WriteFile(folder / "viewlayer.gnu",
              WithCrLf("plot \"cut_zsegment.txt\" w l, \\\n\"layer1.dat\" w l, \\\n"
                       "\"LAYER7.DAT\" w l, \\\n\"layer.dat\" w l, \\\n\"layer8.dat\"\n"));
    WriteFile(folder / "layer1.dat", WithCrLf("0 0\n1.5 2.5 0.0\n1.5\n3\t4\n  2 2  \n\n"
                                              "\n5 5\n6 6\n7 7\n\n8 8\n"));
    WriteFile(folder / "LAYER7.DAT", "0.1 0.2\n\n");
    WriteFile(folder / "layer.dat", "1 1\n\n");
    results::LoadPlotFiles(Held(), Targets());
    ASSERT_EQ(resultLayout.layers.size(), 3u); // layer8.dat is missing
    const CLayoutLayer& layer1 = resultLayout.layers.at(1);
    ASSERT_EQ(layer1.polygons.size(), 2u); // the last one is not closed by an empty line
    ASSERT_EQ(layer1.polygons[0].size(), 3u);
    EXPECT_EQ(layer1.polygons[0][1].x, 1.5);
    EXPECT_EQ(layer1.polygons[0][1].y, 2.5);
    EXPECT_EQ(layer1.polygons[0][2].x, 2.0);
    EXPECT_EQ(layer1.colour, COLORREF(0x010203 * 2));
    EXPECT_EQ(resultLayout.layers.at(7).polygons[0][0].x, double(0.1f));
    EXPECT_EQ(resultLayout.layers.at(0).polygons.size(), 1u);
}

TEST_F(ConverterResultsTest, ReloadReadsAFolderOfOutputsTheSameTwice) {
    WriteFile(folder / "viewlayer.gnu", "plot \"cut_zsegment.txt\" w l, \\\n\"layer2.dat\" w l\n");
    WriteFile(folder / "layer2.dat", "0 0\n1 0\n1 1\n\n");
    WriteFile(folder / "zmesh.zst",
              WithCrLf("begin_zst\nz_structure uniform_zseg_from=2.5 uniform_zseg_to=2.5 &&\n"
                       "zplanes=1 zseg_num=3\n\nend_zst\n"));
    CCutFile cutFile;
    CLayerMap edited, sections;
    for (int round = 0; round < 2; ++round) {
        results::ReloadCutResults(Targets(), cutFile, edited, sections);
        ASSERT_EQ(resultLayout.layers.size(), 1u);
        EXPECT_EQ(resultLayout.layers.at(2).polygons.size(), 1u);
        ASSERT_EQ(planes.lines.size(), 1u);
        ASSERT_EQ(planes.lines[0].segments.size(), 1u);
        EXPECT_EQ(planes.lines[0].segments[0].plane, 3);
        EXPECT_EQ(planes.lines[0].segments[0].start.y, 2.5);
    }
}

TEST_F(ConverterResultsTest, CutFilesGiveOneLineEachWithPairedPoints) {
    WriteFile(folder / "viewlayer.gnu",
              "plot \"layercut5.dat\", \"all_zsegment_cuts.dat\", \"layercut.dat\"\n");
    WriteFile(folder / "layercut5.dat", WithCrLf("0 1\n2 1\n0 1 2\n\n4 5\n6 7\n8 9\nx 3\n7 7\n"));
    WriteFile(folder / "all_zsegment_cuts.dat", "1 2\n3 4\n");
    WriteFile(folder / "layercut.dat", "");
    results::LoadPlotFiles(Held(), Targets());
    ASSERT_EQ(planes.lines.size(), 3u);
    const CCutLine& layerCut = planes.lines[0];
    EXPECT_EQ(layerCut.tag, 5);
    EXPECT_EQ(layerCut.red, 0x12);
    EXPECT_EQ(layerCut.blue, 0x06);
    // Three tokens are skipped; a token that is no number keeps the coordinate it had.
    ASSERT_EQ(layerCut.segments.size(), 3u);
    EXPECT_EQ(layerCut.segments[0].end.x, 2.0);
    EXPECT_EQ(layerCut.segments[1].start.x, 4.0);
    EXPECT_EQ(layerCut.segments[2].start.x, 8.0);
    EXPECT_EQ(layerCut.segments[2].end.x, 6.0);
    EXPECT_EQ(layerCut.segments[2].end.y, 3.0);
    EXPECT_EQ(planes.lines[1].tag, 0);
    EXPECT_EQ(planes.lines[1].red, 255);
    EXPECT_EQ(planes.lines[1].segments.size(), 1u);
    EXPECT_EQ(planes.lines[2].tag, 0);
    EXPECT_TRUE(planes.lines[2].segments.empty());
}

TEST_F(ConverterResultsTest, CutZSegmentEndsReplacedWholeAndMissingFileKeepsThem) {
    CCutFile cutFile;
    cutFile.AddCutSegmentEnd(1, 1, 1);
    results::ReadCutZSegments(Held(), "none.txt", "", cutFile);
    EXPECT_EQ(cutFile.GetCutSegmentEnds().size(), 1u);
    // The converter's three numbers per end (x, y, the left offset); without a cut path
    // that matches, the ends belong to no section.
    WriteFile(folder / "cut_zsegment.txt",
              WithCrLf("5.0 7.0 0.0 3.9\n\n2\t3 0 -2.7\nnan 1 0 1e300\n9\n"));
    results::ReadCutZSegments(Held(), "cut_zsegment.txt", "", cutFile);
    const auto& ends = cutFile.GetCutSegmentEnds();
    ASSERT_EQ(ends.size(), 4u);
    EXPECT_EQ(ends[0].value, 0);
    EXPECT_EQ(ends[0].x, 5.0);
    EXPECT_EQ(ends[0].y, 7.0);
    EXPECT_EQ(ends[1].y, 3.0);
    EXPECT_EQ(ends[3].x, 9.0);
    EXPECT_EQ(ends[3].value, 0);
}

// Two sections: a straight one with one cut inside it, a cylindrical one with none.
const std::string TWO_SECTION_PATH = "topview_mixcoord start_left_xy=(0 0) init_cut_angle=90\n"
                                     "straight_cut total_distance=4\n"
                                     "cut distance=1\n"
                                     "cylindrical_cut total_angle=30 shift_origin=1\n"
                                     "end_topview_mixcoord\n";

TEST_F(ConverterResultsTest, CutZSegmentEndsTakeTheSectionsOfTheCutPath) {
    WriteFile(folder / "t.cut", WithCrLf("begin_layer\n1 p\nend_layer\n" + TWO_SECTION_PATH));
    std::string lines;
    for (int cut = 0; cut < 4; ++cut)
        lines += "  0.100000000000E+001  0.200000000000E+001  0.000000000000E+000\n"
                 "  0.300000000000E+001  0.400000000000E+001  0.000000000000E+000\n\n";
    WriteFile(folder / "cut_zsegment.txt", WithCrLf(lines));
    CCutFile cutFile;
    results::ReadCutZSegments(Held(), "cut_zsegment.txt", (folder / "t.cut").string(), cutFile);
    std::vector<int> values;
    for (const CCutSegmentEnd& end : cutFile.GetCutSegmentEnds())
        values.push_back(end.value);
    EXPECT_EQ(values, (std::vector<int>{1, 1, 1, 1, 1, 1, 2, 2}));
    EXPECT_EQ(cutFile.GetCutSegmentEnds()[1].x, 3.0);
}

// The earlier files go only as the files judged: those that another program puts under
// their names between their judging and their removal stay.
TEST_F(ConverterResultsTest, EarlierFilesReplacedAfterTheyWereJudgedStay) {
    const std::vector<std::string> names = {"mesh1.tpl", "mesh2.tpl"};
    for (const std::string& name : names)
        WriteFile(folder / name, "earlier");
    const int status = testsupport::RunStoppedAt(
        "TESSARY_TEST_STOP_AT_EARLIER_REMOVAL", 1,
        [&] {
            results::RemoveEarlierFiles(
                folder.Text(), [](const std::string& name) { return name.ends_with(".tpl"); });
            return true;
        },
        [&] {
            for (const std::string& name : names) {
                WriteFile(folder / "other.new", "another program's");
                std::filesystem::rename(folder / "other.new", folder / name);
            }
        });
    EXPECT_EQ(status, 0);
    for (const std::string& name : names)
        EXPECT_EQ(ReadFile(folder / name), "another program's") << name;
}

// The folder moved away, and a new one made at its name, once the removal of earlier files
// holds its lock: they go from the folder it holds, and the new folder's files stay.
TEST(EarlierFiles, GoFromTheFolderTheirRemovalHolds) {
    TempFolder root;
    const std::filesystem::path project = root / "project";
    const std::vector<std::string> names = {"mesh1.tpl", "mesh2.tpl"};
    std::filesystem::create_directory(project);
    for (const std::string& name : names)
        WriteFile(project / name, "earlier");
    const int status = testsupport::RunStoppedAt(
        "TESSARY_TEST_STOP_AT_EARLIER_REMOVAL", 1,
        [&] {
            results::RemoveEarlierFiles(project.string() + "/", [](const std::string& name) {
                return name.ends_with(".tpl");
            });
            return true;
        },
        [&] {
            std::filesystem::rename(project, root / "moved");
            std::filesystem::create_directory(project);
            for (const std::string& name : names)
                WriteFile(project / name, "the new folder's");
        });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(testsupport::NamesIn(root / "moved"), std::set<std::string>{});
    for (const std::string& name : names)
        EXPECT_EQ(ReadFile(project / name), "the new folder's") << name;
}

TEST(MixCoordCutSections, NumberTheCutsAsTheConverterMakesThem) {
    const std::string start = "topview_mixcoord start_left_xy=(0 0) init_cut_angle=90\n";
    struct Case {
        std::string name;
        std::string text;
        std::vector<int> sections;
    };
    const Case cases[] = {
        {"two sections", TWO_SECTION_PATH, {1, 1, 1, 2}},
        {"CR LF and blanks after the end",
         WithCrLf(start + "straight_cut total_distance=4\ncut distance=1\n"
                          "cylindrical_cut total_angle=30\nend_topview_mixcoord  \n"),
         {1, 1, 1, 2}},
        // Cuts at a section's ends or beyond are no cuts of their own; a cut line without
        // a position repeats the last; the later of distance and angle counts.
        {"positions",
         start + "straight_cut total_distance=2\ncut distance=0\ncut distance=2\n"
                 "cut distance=1.5\ncut\nstraight_cut total_distance=3\n"
                 "cut angle=9 distance=1\ncut distance=1 angle=9\nend_topview_mixcoord\n",
         {1, 1, 1, 1, 2, 2}},
        {"no section", start + "end_topview_mixcoord\n", {}},
        {"no end", start + "straight_cut total_distance=2\n end_topview_mixcoord\n", {}},
        {"no block", "straight_cut total_distance=2\nend_topview_mixcoord\n", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MixCoordCutSections(c.text), c.sections) << c.name;
}

// A cut file whose layer 3 is inserted with `inner` ring polylines inside (and, with
// `outer`, a step outside that gives none), and an edited layout that holds the layer.
void InsertLayer3(CCutFile& cutFile, CLayerMap& edited, const std::string& inner, bool outer) {
    CMaskLayer layer;
    layer.layerNumber = 3;
    layer.used = true;
    layer.CreateInsertStep("in", "", "", inner);
    if (outer)
        layer.CreateInsertStep("out", "", "", "");
    cutFile.GetLayers().push_back(layer);
    edited.layers[3].layerNumber = 3;
}

TEST_F(ConverterResultsTest, InsertRingFilesByPolylineAndSide) {
    CCutFile cutFile;
    CLayerMap edited;
    InsertLayer3(cutFile, edited, "2", true);
    for (const char* name :
         {"layer3_ixz.txt", "layer3_2ixz_a.txt", "layer3_3ixz9.txt", "layer3_4ixz.txt",
          "layer3_02ixz.txt", "layer3_oxz.txt", "layer3_ixz.dat", "layer31_ixz.txt"})
        WriteFile(folder / name, WithCrLf("\n 1 2 \nx y\n3\n"));
    CLayerMap sections;
    results::ReloadInsertRingSections(Held(), cutFile, edited, sections);
    ASSERT_EQ(sections.layers.count(3), 1u);
    const CLayoutLayer& rings = sections.layers.at(3);
    ASSERT_EQ(rings.polygons.size(), 3u); // no polyline value on the outer side
    EXPECT_EQ(rings.primitive, 2);
    EXPECT_EQ(rings.stipple, -1);
    ASSERT_EQ(rings.polygons[0].size(), 3u);
    EXPECT_EQ(rings.polygons[0][0].y, 2.0);
    EXPECT_EQ(rings.polygons[0][1].x, 0.0);
    EXPECT_EQ(rings.polygons[0][2].x, 3.0);
    // Without the layer in the edited layout nothing is read.
    edited.Clear();
    results::ReloadInsertRingSections(Held(), cutFile, edited, sections);
    EXPECT_TRUE(sections.layers.empty());
}

TEST_F(ConverterResultsTest, GeometryDecksPerPlaneFromTheLastSegmentInRange) {
    CCutLine line;
    line.tag = 1;
    for (int plane = 1; plane <= 4; ++plane) {
        CCutSegment segment;
        segment.plane = plane;
        segment.start.y = plane - 1;
        segment.enabled = plane != 2; // unticked planes get their deck too
        line.segments.push_back(segment);
    }
    planes.lines.push_back(line);
    EXPECT_EQ(results::WriteGeoInputs(platform::HeldFolder::Open(folder.Text()), planes,
                                      {{0, 1.5, "first\n"}, {1, 3, "second\n"}, {5, 9, ""}}),
              "");
    EXPECT_EQ(ReadFile(folder / "geo1.in"), "first\n");
    for (const char* name : {"geo2.in", "geo3.in", "geo4.in"})
        EXPECT_EQ(ReadFile(folder / name), "second\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "geo5.in"));

    // A deck that cannot be written is named with the reason; the others are written.
    std::filesystem::remove(folder / "geo2.in");
    std::filesystem::create_directory(folder / "geo2.in");
    EXPECT_EQ(results::WriteGeoInputs(platform::HeldFolder::Open(folder.Text()), planes,
                                      {{0, 9, "third\n"}}),
              folder.Text() + "geo2.in: it is a folder");
    for (const char* name : {"geo1.in", "geo3.in", "geo4.in"})
        EXPECT_EQ(ReadFile(folder / name), "third\n");

    // A link planted as a deck is replaced as a name, never written through; a private
    // deck stays private.
    const TempFolder outside;
    WriteFile(outside / "thesis.tex", "my thesis\n");
    std::filesystem::remove(folder / "geo1.in");
    std::filesystem::create_symlink(outside / "thesis.tex", folder / "geo1.in");
    std::filesystem::permissions(folder / "geo3.in", std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_write);
    std::filesystem::remove(folder / "geo2.in");
    EXPECT_EQ(results::WriteGeoInputs(platform::HeldFolder::Open(folder.Text()), planes,
                                      {{0, 9, "fourth\n"}}),
              "");
    EXPECT_EQ(ReadFile(outside / "thesis.tex"), "my thesis\n");
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "geo1.in"));
    EXPECT_EQ(ReadFile(folder / "geo1.in"), "fourth\n");
    EXPECT_EQ(std::filesystem::status(folder / "geo3.in").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// The processed copy keeps the name's case.
TEST_F(ConverterResultsTest, ProcessedCopyKeepsNameCase) {
    EXPECT_EQ(results::ProcessedName("Chip.TXT"), "Chip_processed.TXT");
    EXPECT_EQ(results::ProcessedName("chip_processed.TXT"), "chip_processed.TXT");
}

// The converter killed while it put its results in place leaves no zmesh.zst and no
// viewlayer.gnu, so reading its results finds none; a journal of renames that an earlier
// build left in the folder is a file like any other, and nothing it names is touched.
TEST_F(ConverterResultsTest, AKilledConversionIsNoResultAndAJournalFoundIsNotActedOn) {
    namespace fs = std::filesystem;
    const fs::path demo = fs::path(FixtureFolder()) / "../examples/demo";
    const fs::path project = folder / "project";
    fs::create_directory(project);
    for (const char* name : {"demo.cut", "demo_polygon.txt"})
        fs::copy_file(demo / name, project / name);
    ASSERT_EQ(RunProgram("oltrane", {}, project, "demo.cut\nn\n\n").exitCode, 0);
    testsupport::SetTestHook("TESSARY_TEST_KILL_AT_RENAME", "5");
    RunProgram("oltrane", {}, project, "demo.cut\nn\n\n");
    unsetenv("TESSARY_TEST_KILL_AT_RENAME");
    ASSERT_FALSE(fs::exists(project / "zmesh.zst"));
    ASSERT_FALSE(fs::exists(project / "viewlayer.gnu"));

    WriteFile(folder / "outside.txt", "the user's thesis");
    WriteFile(project / "notes.txt", "the user's notes");
    std::string journal = "tessary rename journal 1\n4\n";
    for (const std::string& name :
         {std::string("../outside.txt"), (folder / "outside.txt").string(),
          std::string("notes.txt"), std::string("demo.cut")})
        journal += "1 0 0 0 0 0 9 " + std::to_string(name.size()) + "\ngone.part" + name + "\n";
    WriteFile(project / "tessary-renames.oltrane-999999999.journal", journal + "end\n");
    auto files = [&] { return testsupport::EntriesIn(folder.Path(), {.below = true}); };
    const auto before = files();

    platform::ScriptedMessages messages;
    results::ResultTargets targets = Targets();
    targets.projectFolder = project.string() + "/";
    CCutFile cutFile;
    CLayerMap edited, sections;
    results::ReloadCutResults(targets, cutFile, edited, sections);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("was interrupted"), std::string::npos);
    EXPECT_TRUE(resultLayout.layers.empty());
    EXPECT_EQ(files(), before);
}

// Each of the converter's sets is read only while its success marker stands: the plot
// files and cut_zsegment.txt with viewlayer.gnu, the planes and the ring cross-sections
// with zmesh.zst. Files of a set without its marker are an interrupted conversion: not
// shown, and said once; but viewlayer.gnu, put in place last, standing alone marks a whole
// run of the plot files only, beside which ring cross-sections are an earlier run's.
TEST_F(ConverterResultsTest, OnlyTheSetsWhoseMarkersStandAreRead) {
    CCutFile cutFile;
    CLayerMap edited;
    InsertLayer3(cutFile, edited, "1", false);
    cutFile.SetMixCoord(true);
    WriteFile(folder / "p.cut", "");
    WriteFile(folder / "layer2.dat", "0 0\n1 0\n1 1\n\n");
    WriteFile(folder / "cut_zsegment.txt", "1 2\n3 4\n");
    WriteFile(folder / "layer3_ixz1.txt", "0 0\n1 1\n2 0\n");
    struct Case {
        bool plotMarker, planeMarker, interrupted;
    };
    for (const Case c : {Case{true, true, false}, Case{true, false, false}, Case{false, true, true},
                         Case{false, false, true}}) {
        SCOPED_TRACE(std::to_string(c.plotMarker) + std::to_string(c.planeMarker));
        std::filesystem::remove(folder / "viewlayer.gnu");
        std::filesystem::remove(folder / "zmesh.zst");
        if (c.plotMarker)
            WriteFile(folder / "viewlayer.gnu", "plot \"layer2.dat\" w l\n");
        if (c.planeMarker)
            WriteFile(folder / "zmesh.zst",
                      "z_structure uniform_zseg_from=2 uniform_zseg_to=2 &&\nzplanes=1 "
                      "zseg_num=1\n");
        platform::ScriptedMessages messages;
        results::ResultTargets targets = Targets();
        targets.segmentEnds = &cutFile;
        CLayerMap sections;
        results::ReloadCutResults(targets, cutFile, edited, sections);
        EXPECT_EQ(resultLayout.layers.count(2), c.plotMarker ? 1u : 0u);
        EXPECT_EQ(cutFile.GetCutSegmentEnds().size(), c.plotMarker ? 2u : 0u);
        EXPECT_EQ(planes.lines.size(), c.planeMarker ? 1u : 0u);
        EXPECT_EQ(sections.layers.count(3) ? sections.layers.at(3).polygons.size() : 0u,
                  c.planeMarker ? 1u : 0u);
        ASSERT_EQ(messages.Texts().size(), c.interrupted ? 1u : 0u);
        if (c.interrupted) {
            EXPECT_NE(messages.Texts()[0].find("was interrupted"), std::string::npos);
        }
    }
}

// Files named like results that no conversion made (a user's plot files, say) are no
// interrupted conversion: only the converter's record or its temporaries standing beside
// them prove that a conversion left them. Nothing is shown either way.
TEST_F(ConverterResultsTest, OnlyFilesAConversionProvablyLeftAreAnInterruptedConversion) {
    namespace fs = std::filesystem;
    CCutFile cutFile;
    CLayerMap edited;
    InsertLayer3(cutFile, edited, "1", false);
    WriteFile(folder / "p.cut", "");
    WriteFile(folder / "layer1_ixz1.txt", "0 0\n1 1\n2 0\n");
    WriteFile(folder / "layercut2.dat", "0 0\n1 0\n");
    WriteFile(folder / "all_zsegment_cuts.dat", "1 2\n");
    const std::string record = (folder / std::string(platform::SOURCE_RECORD)).string();
    const std::string recordText = ReadFile(record);
    unsigned long serial = 0;
    const auto temporary = [&](std::string_view program, std::string_view token) {
        return fs::path(platform::MakeRunTemporaryName((folder / "layer2.dat").string(), program,
                                                       token, false, serial));
    };
    struct Case {
        const char* what;
        bool record;
        fs::path extra; // a file that stands beside the results, or none
        bool interrupted;
    } cases[] = {
        {"no trace of a conversion", false, {}, false},
        {"another program's temporary", false, temporary("trovik", "=abcdefghij"), false},
        {"a user's file named like a temporary", false, temporary("oltrane", "backup0001"), false},
        {"the converter's record", true, {}, true},
        {"the converter's temporary", false, temporary("oltrane", "=abcdefghij"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(record);
        if (c.record)
            WriteFile(record, recordText);
        if (!c.extra.empty())
            WriteFile(c.extra, "0 0\n");
        const auto before = testsupport::EntriesIn(folder.Path());
        platform::ScriptedMessages messages;
        CLayerMap sections;
        results::ReloadCutResults(Targets(), cutFile, edited, sections);
        EXPECT_EQ(messages.Texts(),
                  c.interrupted ? std::vector<std::string>{results::InterruptedConversionMessage(
                                      folder.Text())}
                                : std::vector<std::string>{});
        EXPECT_TRUE(resultLayout.layers.empty());
        EXPECT_TRUE(planes.lines.empty());
        EXPECT_TRUE(sections.layers.empty());
        EXPECT_EQ(testsupport::EntriesIn(folder.Path()), before);
        if (!c.extra.empty())
            fs::remove(c.extra);
    }
}

// A set is the project's only when its record names the project's .cut, its mask name and
// the folder it lies in; otherwise neither part is read and the reason names what the record
// says, or that it is missing or damaged.
TEST_F(ConverterResultsTest, OnlyASetWhoseRecordNamesTheProjectIsRead) {
    namespace fs = std::filesystem;
    CCutFile cutFile;
    CLayerMap edited;
    InsertLayer3(cutFile, edited, "1", false);
    cutFile.SetMaskOutFile("p_mask");
    WriteFile(folder / "viewlayer.gnu", "plot \"layer2.dat\" w l\n");
    WriteFile(folder / "layer2.dat", "0 0\n1 0\n1 1\n\n");
    WriteFile(folder / "zmesh.zst",
              "z_structure uniform_zseg_from=2 uniform_zseg_to=2 &&\nzplanes=1 zseg_num=1\n");
    WriteFile(folder / "layer3_ixz1.txt", "0 0\n1 1\n2 0\n");
    // The project's own mask decks of an earlier run make no other set its own.
    WriteFile(folder / "p_mask3.msk", "mask\n");
    testsupport::TempFolder elsewhere;
    const std::string record = (folder / std::string(platform::SOURCE_RECORD)).string();
    const std::string here = folder.Text();
    struct Case {
        const char* what;
        std::string text; // "-": no record
        std::string reason;
    } cases[] = {
        {"own", platform::SourceRecordText({here + "p.cut", "p_mask", here}), ""},
        {"own, folder named through a link",
         platform::SourceRecordText({here + "p.cut", "p_mask", here + "link/"}), ""},
        {"another .cut", platform::SourceRecordText({here + "q.cut", "p_mask", here}),
         " are another project's: they were converted from " + here + "q.cut"},
        {"a .cut of another folder",
         platform::SourceRecordText({elsewhere.Text() + "p.cut", "p_mask", here}),
         " are another project's: they were converted from " + elsewhere.Text() + "p.cut"},
        {"another mask name", platform::SourceRecordText({here + "p.cut", "q_mask", here}),
         " were converted from " + here + "p.cut with the mask name q_mask, not p_mask"},
        {"another folder", platform::SourceRecordText({here + "p.cut", "p_mask", elsewhere.Text()}),
         " were converted in another folder, " + elsewhere.Text() + ", as " + record +
             " says: the folder was copied or moved since"},
        {"a folder that is gone",
         platform::SourceRecordText({here + "p.cut", "p_mask", here + "gone/"}),
         " were converted in another folder, " + here + "gone/, as " + record +
             " says: the folder was copied or moved since"},
        {"missing", "-",
         " carry no record of the project they were converted from (" + record +
             " is missing: an older converter made them)"},
        {"damaged", "cut_file " + here + "p.cut\r\nmask_outfile p_mask\r\n",
         " carry a damaged record of the project they were converted from (" + record +
             ": not in the record's format)"},
        {"lines added", platform::SourceRecordText({here + "p.cut", "p_mask", here}) + "x\r\n",
         " carry a damaged record of the project they were converted from (" + record +
             ": not in the record's format)"},
    };
    fs::create_directory_symlink(folder.Path(), folder / "link");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(record);
        if (c.text != "-")
            WriteFile(record, c.text);
        platform::ScriptedMessages messages;
        std::string notOwn;
        results::ResultTargets targets = Targets();
        targets.notOwn = &notOwn;
        CLayerMap sections;
        results::ReloadCutResults(targets, cutFile, edited, sections);
        const bool own = c.reason.empty();
        EXPECT_EQ(notOwn, own ? "" : "The converter's results in " + here + c.reason);
        EXPECT_EQ(resultLayout.layers.size(), own ? 1u : 0u);
        EXPECT_EQ(planes.lines.size(), own ? 1u : 0u);
        EXPECT_EQ(sections.layers.count(3), own ? 1u : 0u);
        EXPECT_TRUE(messages.Texts().empty()) << messages.Texts()[0];
    }
}

// A ring cross-section that cannot be opened is said and left out: no polygon stands for it.
TEST_F(ConverterResultsTest, AnUnreadableRingFileIsSaidAndLeftOut) {
    CCutFile cutFile;
    CLayerMap edited;
    InsertLayer3(cutFile, edited, "2", false);
    WriteFile(folder / "layer3_ixz.txt", "0 0\n1 1\n2 0\n");
    WriteFile(folder / "layer3_2ixz.txt", "");
    // Past the bound of a text file (a sparse file: no disk is used).
    std::filesystem::resize_file(folder / "layer3_2ixz.txt", (std::uintmax_t(1) << 30) + 1);
    WriteFile(folder / "layer3_3ixz.txt", "5 5\n6 6\n7 5\n");
    platform::ScriptedMessages messages;
    CLayerMap sections;
    results::ReloadInsertRingSections(Held(), cutFile, edited, sections);
    ASSERT_EQ(sections.layers.count(3), 1u);
    const auto& rings = sections.layers.at(3).polygons;
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[0][0].x, 0.0);
    EXPECT_EQ(rings[1][0].x, 5.0);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_TRUE(
        messages.Texts()[0].starts_with("Can't read " + (folder / "layer3_2ixz.txt").string()))
        << messages.Texts()[0];
}

// A run that holds the folder while it puts its results in place: the reload waits for it
// through the window's wait, which names the folder, and reads the whole set once the run is done;
// a run that holds the folder past the bound leaves no result shown, and the reload says why.
TEST_F(ConverterResultsTest, AReloadWaitsForARunPuttingItsResultsInPlace) {
    WriteFile(folder / "viewlayer.gnu", "plot \"layer2.dat\" w l\n");
    WriteFile(folder / "layer2.dat", "0 0\n1 0\n1 1\n\n");
    CCutFile cutFile;
    CLayerMap edited, sections;
    // The run lets the folder go once the reload waits for it, within a wait as long as the
    // hang guard; or it holds the folder until the test ends it, past a wait of 300 ms.
    for (const bool letsGo : {true, false}) {
        SCOPED_TRACE(letsGo ? "the run lets the folder go" : "the run holds the folder");
        testsupport::FolderHolder run(folder.Text(), LOCK_EX);
        testsupport::SetTestHook("TESSARY_TEST_LOCK_WAIT_MS",
                                 letsGo ? std::to_string(testsupport::HANG_GUARD_MS) : "300");
        platform::ScriptedMessages messages;
        platform::ScriptedFolderWaits waits;
        if (letsGo)
            waits.whenWaiting = [&run] { run.Release(); };
        results::ReloadCutResults(Targets(), cutFile, edited, sections);
        ::unsetenv("TESSARY_TEST_LOCK_WAIT_MS");
        run.Release();
        ASSERT_EQ(waits.Texts().size(), 1u);
        EXPECT_NE(waits.Texts()[0].find("Waiting for another run"), std::string::npos);
        EXPECT_NE(waits.Texts()[0].find(folder.Text()), std::string::npos) << waits.Texts()[0];
        const auto texts = messages.Texts();
        if (letsGo) {
            EXPECT_TRUE(texts.empty()) << testing::PrintToString(texts);
            EXPECT_EQ(resultLayout.layers.count(2), 1u);
        } else {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_NE(texts[0].find("too long"), std::string::npos) << texts[0];
            EXPECT_NE(texts[0].find("not shown"), std::string::npos) << texts[0];
            EXPECT_TRUE(resultLayout.layers.empty());
        }
    }
}

// The project folder moved away (and a new one with another set made at its name) once the
// reload has judged the set under its lock: every file shown is read from the folder it
// holds, the one its judgement and its stamp are of, and none from the new folder.
TEST_F(ConverterResultsTest, AReloadOfAMovedFolderReadsTheFolderItHolds) {
    namespace fs = std::filesystem;
    const fs::path project = folder / "project";
    const fs::path moved = folder / "project-moved";
    // A whole set in `at`, each of its numbers `n`; with a cut path of four cuts in the .cut
    // where `n` is 1, of two cuts elsewhere.
    const auto writeSet = [](const fs::path& at, int n) {
        const std::string p = std::to_string(n) + " " + std::to_string(n) + "\n";
        fs::create_directory(at);
        WriteFile(at / "p.cut", n == 1 ? TWO_SECTION_PATH
                                       : "topview_mixcoord start_left_xy=(0 0) "
                                         "init_cut_angle=90\nstraight_cut total_distance=4\n"
                                         "end_topview_mixcoord\n");
        testsupport::WriteSourceRecord(at / "p.cut", "p_mask");
        WriteFile(at / "viewlayer.gnu",
                  "plot \"layer2.dat\" w l, \"layercut5.dat\", \"all_zsegment_cuts.dat\"\n");
        WriteFile(at / "layer2.dat", p + p + p + "\n");
        WriteFile(at / "layercut5.dat", p + p);
        WriteFile(at / "all_zsegment_cuts.dat", p + p);
        std::string ends;
        for (int end = 0; end < 8; ++end)
            ends += p;
        WriteFile(at / "cut_zsegment.txt", ends);
        WriteFile(at / "zmesh.zst", "z_structure uniform_zseg_from=2 uniform_zseg_to=2 &&\n"
                                    "zplanes=1 zseg_num=" +
                                        std::to_string(n) + "\n");
        WriteFile(at / "layer3_ixz1.txt", p + p + p);
    };
    writeSet(project, 1);
    const fs::path report = folder / "report.txt";
    const int status = testsupport::RunStoppedAt(
        "TESSARY_TEST_STOP_AT_RELOAD_READS", 1,
        [&] {
            CCutFile cutFile, ends;
            CLayerMap edited, sections;
            InsertLayer3(cutFile, edited, "1", false);
            cutFile.SetMaskOutFile("p_mask");
            ends.SetMixCoord(true);
            results::ResultSetStamp stamp;
            results::ResultTargets targets = Targets();
            targets.projectFolder = project.string() + "/";
            targets.cutFilePath = (project / "p.cut").string();
            targets.segmentEnds = &ends;
            targets.shownSet = &stamp;
            platform::ScriptedMessages messages;
            results::ReloadCutResults(targets, cutFile, edited, sections);
            // What was read, by the number each file holds.
            std::string read = "messages " + std::to_string(messages.Texts().size());
            const auto number = [&read](const char* what, double value) {
                read += std::string(", ") + what + " " + std::to_string(int(value));
            };
            number("layer",
                   resultLayout.layers.count(2) ? resultLayout.layers[2].polygons[0][0].x : 0);
            for (const CCutLine& line : planes.lines) {
                const bool zmesh = line.tag == CCutLine::ZMESH_TAG;
                number(zmesh ? "plane" : "cut", line.segments.empty() ? 0
                                                : zmesh               ? line.segments[0].plane
                                                                      : line.segments[0].start.x);
            }
            for (const CCutSegmentEnd& end : ends.GetCutSegmentEnds())
                number("end", end.value * 10 + end.x);
            number("ring", sections.layers.count(3) ? sections.layers[3].polygons[0][0].x : 0);
            number("stamp", stamp == results::StampResultSet(
                                         platform::HeldFolder::Open(moved.string() + "/")));
            WriteFile(report, read);
            return true;
        },
        [&] {
            fs::rename(project, moved);
            writeSet(project, 9);
        });
    ASSERT_EQ(status, 0);
    // The ends take the sections of the held .cut's four cuts: 1, 1, 1, 1, 1, 1, 2, 2.
    EXPECT_EQ(ReadFile(report), "messages 0, layer 1, cut 1, cut 1, plane 1, end 11, end 11, "
                                "end 11, end 11, end 11, end 11, end 21, end 21, ring 1, stamp 1");
}

} // namespace

// A holder's process keeps no end of another holder's pipe and no lock of the test's own:
// the first of two holders lets its folder go while the second still holds, and a lock
// the test drops is free although a holder started while the test held it.
TEST(FolderHolders, LetGoInAnyOrderAndKeepNoLockOfTheTest) {
    TempFolder first, second, third;
    int ownLock = -1;
    ASSERT_TRUE(testsupport::TakeFolderLock(third.Text(), LOCK_EX, &ownLock));
    testsupport::FolderHolder holdsFirst(first.Text(), LOCK_EX);
    testsupport::FolderHolder holdsSecond(second.Text(), LOCK_EX);
    ::close(ownLock);
    holdsFirst.Release();
    for (const TempFolder* folder : {&first, &third}) {
        int fd = -1;
        EXPECT_TRUE(testsupport::TakeFolderLock(folder->Text(), LOCK_EX | LOCK_NB, &fd))
            << folder->Text();
        ::close(fd);
    }
    EXPECT_FALSE(testsupport::TakeFolderLock(second.Text(), LOCK_EX | LOCK_NB));
}

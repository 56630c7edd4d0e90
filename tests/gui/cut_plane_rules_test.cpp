// The cut-plane dialogs without their windows: z-plane rows, switching planes with OK and
// Cancel on real files, the mask rows of one plane and the plane choices.
#include "app/editing/cut_plane_rules.h"

#include "app/document/workflow/zmesh_file.h"
#include "tests/document/document_fixture.h"
#include "tests/support/stopped_child.h"

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Three planes at 0.5, 2 and 3.5, numbered 1 to 3. The tests compare file contents byte for byte,
// so the CRLF line ends belong to the expected text.
const std::string ZMESH = "begin_zst\r\n"
                          "z_structure uniform_zseg_from=0.5 uniform_zseg_to=0.5 &&\r\n"
                          "zplanes=1 zseg_num=1\r\n"
                          "z_structure uniform_zseg_from=2 uniform_zseg_to=2 &&\r\n"
                          "zplanes=1 zseg_num=2\r\n"
                          "z_structure uniform_zseg_from=3.5 uniform_zseg_to=3.5 &&\r\n"
                          "zplanes=1 zseg_num=3\r\n"
                          "end_zst\r\n";

// Leaves the enabled flag at its default, which the tests rely on being on.
CCutSegment Segment(int plane, double x0, double y0, double x1, double y1) {
    CCutSegment segment;
    segment.plane = plane;
    segment.start = {x0, y0, 0};
    segment.end = {x1, y1, 0};
    return segment;
}

CMeshSegment MeshSegment(double from, double to, const std::string& name) {
    CMeshSegment segment;
    segment.block.from = from;
    segment.block.to = to;
    segment.block.meshName = name;
    return segment;
}

} // namespace

// The segments come as planes 2, 1, 2, and the rows must come out as 1, 2. Plane 2 has segments at
// 1 and 9, and its row shows the first of them.
TEST(ZPlaneRows, OneRowPerPlaneWithTheCoveringMesh) {
    CCutLineSet planes;
    planes.direction = 'x';
    CCutLine converter;
    converter.tag = 1;
    converter.segments = {Segment(2, 0, 1.0, 5, 1.0), Segment(1, 0, 0.5, 5, 0.5),
                          Segment(2, 0, 9.0, 5, 9.0)};
    // Index 1 holds plane 1, so it is the first row, not the second, that must appear switched
    // off.
    converter.segments[1].enabled = false;
    CCutLine generated; // tag 0 takes no part
    generated.tag = 0;
    generated.segments = {Segment(7, 0, 4, 5, 4)};
    planes.lines = {generated, converter};
    // A mesh covers its lower end but not its upper one. For 0.5 both 0..1 segments match and the
    // earlier, unnamed one wins; for 1 the match is 1..2, "well".
    const std::vector<CMeshSegment> meshes = {MeshSegment(0, 1, ""), MeshSegment(0, 1, "gate"),
                                              MeshSegment(1, 2, "well")};
    const auto rows = ZPlaneRows(planes, meshes, 1000);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].label, "zseg_1 (0.5)");
    EXPECT_FALSE(rows[0].enabled);
    EXPECT_EQ(rows[0].mesh, ""); // the first covering segment, though unnamed
    EXPECT_EQ(rows[1].label, "zseg_2 (1)");
    EXPECT_EQ(rows[1].mesh, "well"); // 1 is the upper end of 0..1, not covered by it
    // The third argument caps the number of rows: with 1, the second plane is left out.
    EXPECT_EQ(ZPlaneRows(planes, meshes, 1).size(), 1u);
    // Names are listed in segment order, and the unnamed segment contributes none.
    EXPECT_EQ(MeshNames(meshes), (std::vector<std::string>{"gate", "well"}));
    // 5 lies beyond the last range, and a position no segment covers is reported as "uniform".
    EXPECT_EQ(CoveringMeshName(meshes, 5), "uniform");
}

TEST(ZPlaneSwitches, ASwitchActsOnTheRowsSegmentAndCancelPutsItBack) {
    CCutLineSet planes;
    CCutLine generated;
    generated.tag = 0;
    generated.segments = {Segment(2, 0, 7, 5, 7)};
    CCutLine converter;
    converter.tag = 1;
    // Plane 2 occurs twice in this line and once in the tag 0 line. A switch must change the first
    // segment here and leave the other two alone, yet the plane as a whole then counts as off.
    converter.segments = {Segment(2, 0, 1, 5, 1), Segment(2, 0, 3, 5, 3)};
    planes.lines = {generated, converter};

    CZPlaneSwitches switches;
    EXPECT_TRUE(switches.Switch(planes, 2, false));
    EXPECT_TRUE(planes.lines[0].segments[0].enabled);
    EXPECT_FALSE(planes.lines[1].segments[0].enabled);
    EXPECT_TRUE(planes.lines[1].segments[1].enabled);
    EXPECT_FALSE(planes.IsPlaneEnabled(2));
    // No segment has plane 9, so the call reports false to tell the caller that nothing was
    // switched.
    EXPECT_FALSE(switches.Switch(planes, 9, false));
    EXPECT_TRUE(switches.Switch(planes, 2, true));
    EXPECT_TRUE(switches.Switch(planes, 2, false));
    // After off, on and off again, Revert must return to the state before the first switch, not to
    // the one before the last.
    switches.Revert(planes);
    EXPECT_TRUE(planes.IsPlaneEnabled(2));
}

// Three planes match three mask statements by number. Switching plane 2 off must remove both its
// z_structure and its segm=2 statement, and close the numbering gap in both files.
TEST_F(DocumentTest, UntickedPlaneLeavesZmeshAndDecksOnOkAndCancelKeepsThem) {
    MakeTwoLayerProject();
    const std::string mask = document->cutFile.GetMaskOutFile();
    ASSERT_FALSE(mask.empty());
    const std::string deck = "etch_control layer=1 mater=oxide\r\n"
                             "mask segm=1 x1.from=0 x1.to=1\r\n"
                             "mask segm=2 x1.from=1 x1.to=2\r\n"
                             "mask segm=3 x1.from=2 x1.to=3\r\n";
    WriteFile(Project("zmesh.zst"), ZMESH);
    RecordConversion();
    WriteFile(Project(mask + "1.msk"), deck);
    // The switches act on the document's planes, so the files just written have to be read in
    // first.
    document->ReloadCutResults();
    ASSERT_FALSE(document->cutPlanes.lines.empty());

    // Cancel: the flag goes back and no file changes.
    CZPlaneSwitches cancelled;
    ASSERT_TRUE(cancelled.Switch(document->cutPlanes, 2, false));
    cancelled.Revert(document->cutPlanes);
    EXPECT_TRUE(document->cutPlanes.IsPlaneEnabled(2));
    EXPECT_EQ(ReadProject("zmesh.zst"), ZMESH);
    EXPECT_EQ(ReadProject(mask + "1.msk"), deck);

    CZPlaneSwitches switches;
    ASSERT_TRUE(switches.Switch(document->cutPlanes, 2, false));
    ApplyZPlanes(*document);
    const std::string zmesh = ReadProject("zmesh.zst");
    EXPECT_EQ(zmesh.find("uniform_zseg_from=2 "), std::string::npos) << zmesh;
    // The plane at 3.5 was number 3 and takes over number 2, keeping its position.
    EXPECT_NE(zmesh.find("uniform_zseg_from=3.5 uniform_zseg_to=3.5 &&\r\nzplanes=1 zseg_num=2"),
              std::string::npos)
        << zmesh;
    // The former segm=3 becomes segm=2 with its opening from 2 to 3 unchanged; the removed
    // statement was the one from 1 to 2.
    EXPECT_EQ(ReadProject(mask + "1.msk"),
              "etch_control layer=1 mater=oxide\r\n"
              "mask segm=1 x1.from=0 x1.to=1\r\n"
              "mask segm=2 x1.from=2 x1.to=3\r\n"); // renumbered in place
    // Read back: two planes, all switched on.
    CCutLineSet::PlaneMap map;
    // The two entries left are the planes at 0.5 and 3.5.
    document->cutPlanes.MapPlanesByPosition(map);
    EXPECT_EQ(map.size(), 2u);
}

// One row is expected per accepted segm=4 statement, in deck order. Openings keep their order even
// where the x numbers skip, as with x1 and x3. An opening without its "to" end is dropped, and so
// is x100, while x99 is still read; the x100 statement therefore yields an empty row.
TEST_F(DocumentTest, MaskRowsGiveEachStatementItsOwnOpenings) {
    MakeTwoLayerProject();
    const std::string mask = document->cutFile.GetMaskOutFile();
    WriteFile(Project(mask + "1.msk"),
              "mask segm=4 x1.from=0 x1.to=1 x3.from=2 x3.to=2.5\r\n"
              "  mask segm=4 x1.from=9 x1.to=10\r\n" // indented: no statement
              "mask segm=4 x2.from=5 x2.to=6 x4.from=7\r\n"
              "mask segm=5 x1.from=3 x1.to=4\r\n"
              "mask segm=four x1.from=3 x1.to=4\r\n"
              "mask x1.from=3 x1.to=4\r\n"
              "mask segm=4 x100.from=1 x100.to=2\n"
              "garbage = = segm\r\n");
    WriteFile(Project(mask + "3.msk"), "mask segm=4 x99.from=-1 x99.to=0\r\n");

    using Rows = std::vector<std::vector<double>>;
    const std::vector<platform::HeldFolder> held = {platform::HeldFolder::Open(projectFolder)};
    EXPECT_EQ(ReadCutMaskRows(document->cutFile, held, 4),
              (Rows{{0, 1, 2, 2.5}, {5, 6}, {}, {-1, 0}}));
    // No statement carries number 8, so there is no row at all, unlike the empty row of a
    // statement without usable openings.
    EXPECT_EQ(ReadCutMaskRows(document->cutFile, held, 8), Rows{});
    // Deck 3 is still found with deck 1 gone, so the search must not stop at the first missing
    // deck number.
    std::filesystem::remove(Project(mask + "1.msk"));
    EXPECT_EQ(ReadCutMaskRows(document->cutFile, held, 4), (Rows{{-1, 0}}));
    // Without a mask file name there are no decks to look for, although deck 3 still lies in the
    // folder.
    document->cutFile.SetMaskOutFile("");
    EXPECT_EQ(ReadCutMaskRows(document->cutFile, held, 4), Rows{});
}

// The project folder moved away, and a new one made at its name with decks of its own, once
// "Display mask for a cut" holds it: the rows shown are those of the folder held, from a deck
// beside the project file or in a subfolder.
TEST_F(DocumentTest, MaskRowsShownAreThoseOfTheFolderHeld) {
    using Rows = std::vector<std::vector<double>>;
    // Without its last character the path can be renamed and can take a suffix that names a
    // sibling folder.
    const std::string folder = projectFolder.substr(0, projectFolder.size() - 1);
    for (const std::string below : {"", "masks/"}) {
        SCOPED_TRACE(below);
        // The second round needs an empty folder, since the first one left a new folder with its
        // own deck at this path.
        for (const auto& entry : std::filesystem::directory_iterator(projectFolder))
            std::filesystem::remove_all(entry.path());
        MakeTwoLayerProject();
        document->cutFile.SetMaskOutFile(below + document->cutFile.GetMaskOutFile());
        std::filesystem::create_directories(Project(below));
        WriteFile(Project("zmesh.zst"), ZMESH);
        RecordConversion();
        // Taken from the cut file after the name was changed, so it includes "masks/" in the
        // second round.
        const std::string deck = document->cutFile.GetMaskOutFile() + "1.msk";
        WriteFile(Project(deck), "mask segm=2 x1.from=0 x1.to=1\r\n");
        document->ReloadCutResults();
        // The length of the subfolder, 0 or 6, gives the two rounds different targets, so the
        // second rename does not meet the first one's folder.
        const std::string moved = folder + "-moved" + std::to_string(below.size()) + "/";
        // The first function reads the rows while the second swaps the folders at the named stop.
        // The old deck opens from 0 to 1 and the new one from 5 to 6, so the result shows which
        // folder was read.
        const int status = testsupport::RunStoppedAt(
            "TESSARY_TEST_STOP_AT_SHOWN_SET_WORK", 1,
            [&] {
                return ShownCutMaskRows(*document, 2) == Rows{{0, 1}};
            },
            [&] {
                std::filesystem::rename(folder, moved);
                std::filesystem::create_directories(Project(below));
                WriteFile(Project(deck), "mask segm=2 x1.from=5 x1.to=6\r\n");
            });
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    }
}

TEST(CutPlaneChoices, FirstLinesPlanesInPlaneOrderWithTheFirstSegmentsPosition) {
    CCutLineSet planes;
    EXPECT_TRUE(CutPlaneChoices(planes).empty());
    CCutLine line;
    line.segments = {Segment(3, 1.5, 0, 1.5, 4), Segment(1, 0, 2.25, 6, 2.25),
                     Segment(3, 9, 0, 9, 4), Segment(2, 0, 0, 3, 3)};
    planes.lines = {line};
    const auto choices = CutPlaneChoices(planes);
    ASSERT_EQ(choices.size(), 3u);
    auto it = choices.begin();
    EXPECT_EQ(it->second.label, "z-plane = 1 z-value = 2.25");
    EXPECT_EQ((++it)->second.label, ""); // slanted
    EXPECT_EQ((++it)->second.label, "z-plane = 3 z-value = 1.5");
    EXPECT_EQ(it->second.segment.start.x, 1.5);
}

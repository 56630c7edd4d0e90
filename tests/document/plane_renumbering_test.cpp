// Dropping planes after a conversion: the mask decks and zmesh.zst keep naming the same
// planes, under their new numbers.
#include "app/document/cutfile/cut_line_set.h"
#include "app/document/workflow/mask_deck_renumbering.h"
#include "app/document/workflow/plane_renumbering.h"
#include "app/document/workflow/zmesh_file.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>

using testsupport::WithCrLf;

namespace {

// Builds deck and mesh texts from lists of plane numbers and compares them whole with what the
// renumbering returns. The same builders give both sides: all five planes go in as input, and the
// kept planes under their new numbers form the expected text, so a wrong space or line end fails
// as surely as a wrong number. Hand-written decks then cover irregular blocks, and the last test
// checks how the numbering is derived from a cut line set.
constexpr int PLANES = 5;

// Whether etch layer 1 is open along the cut of each plane 1 .. 5.
bool IsOpen(int plane) {
    // The closed planes at both ends make a block's shape tell which old plane it came from: with
    // plane 1 dropped, block 1 must turn from the closed form into the open one.
    return plane >= 2 && plane <= 4;
}

// The block of a segment of an etch layer as the converter writes it.
std::string EtchBlock(int segment, bool open) {
    const std::string n = std::to_string(segment);
    // A closed plane gives one statement and an open one three, each with its own segment number,
    // so renumbering has to reach every statement of a block. The line holding a single space ends
    // the block in both forms.
    if (!open)
        return "etch dry segm=" + n + " silicon thick=1.5\n \n";
    return "mask segm=" + n + " thick=1. x1.from=2. x1.to=18.\n" + "etch segm=" + n +
           " silicon avoidmask depth=1.5\n" + "etch segm=" + n + " photoresist all\n \n";
}

// An inserted etch layer's deck: its ring statements, then the blocks of `planes` (old
// numbers) under the numbers 1, 2, 3 ...
std::string EtchDeck(const std::vector<int>& planes) {
    // The ring statements carry no segment number and end with a separator of their own, so the
    // first separator in the deck does not belong to segment 1.
    std::string deck = "deposit photores insert_mesh=layer1_ixy1.msh loop=yes thick=1.\n"
                       "etch dry insert_mesh=layer1_oxy1.msh silicon thick=1.5\n \n";
    // The position in the list gives the new number, the entry itself the old plane that decides
    // the shape: {1, 4, 5} yields blocks 1, 2, 3 as closed, open, closed.
    for (std::size_t k = 0; k < planes.size(); ++k)
        deck += EtchBlock(static_cast<int>(k) + 1, IsOpen(planes[k]));
    return deck;
}

// Joins plane `from` to the plane numbered one higher, on one layer.
struct Taper {
    int layer;
    int from;
};

// zmesh.zst as the converter writes it for the planes at `positions`, numbered 1, 2, 3 ...
std::string ZMesh(const std::vector<int>& positions, const std::vector<int>& outerFroms,
                  const std::vector<Taper>& tapers) {
    std::string text =
        "begin_zst\n3d_solution_method 3d_flow=yes\ninclude file=fabrion_taper_label.txt\n";
    // A plane keeps its z position and changes only its number: without plane 2, the second record
    // has z 3. and zseg_num=2.
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const std::string z = std::to_string(positions[k]) + ".";
        text += "z_structure uniform_zseg_from=" + z + " uniform_zseg_to=" + z + " &&\n" +
                "zplanes=1 zseg_num=" + std::to_string(k + 1) + "\n \n";
    }
    for (int from : outerFroms)
        text += "taper_outer_boundary from_segment=" + std::to_string(from) +
                " &&\nleft_taper=yes right_taper=yes\n";
    text += "insert_mesh_plane xz_data=layer1_ixz1.txt  &&\n  xy_mesh=layer1_ixy1.msh loop=yes\n";
    for (const Taper& taper : tapers) {
        // The number is padded to width four here but not in the labels below, and the comparison
        // is exact. The buffer holds the 40 fixed characters plus the longest int.
        char first[64];
        std::snprintf(first, sizeof first, "taper_between_segments from_segment=%4d &&\n",
                      taper.from);
        const std::string layer = std::to_string(taper.layer);
        const std::string from = std::to_string(taper.from);
        // The far end can be written as one more than the new number because two neighbours that
        // are both kept stay neighbours after renumbering.
        const std::string to = std::to_string(taper.from + 1);
        text += first;
        text += " y1_from_label=bottomsurf_include" + layer + "_segm" + from + " &&\n";
        text += " y2_from_label=topsurf_include" + layer + "_segm" + from + " &&\n";
        text += " y1_to_label=bottomsurf_include" + layer + "_segm" + to + " &&\n";
        text += " y2_to_label=topsurf_include" + layer + "_segm" + to + " &&\n";
        text += " xpoint_from=18. &&\n xpoint_to=18.\n";
    }
    // The mesh file name and zseg_num both follow the new number, so four kept planes load f1.msh
    // to f4.msh whichever plane went.
    for (std::size_t k = 1; k <= positions.size(); ++k)
        text += "load_mesh mesh_inf=f" + std::to_string(k) + ".msh zseg_num=" + std::to_string(k) +
                "\n";
    text += "$\n$Please do not modify these settings\n$-----------------------------------\n"
            "output sol_outf=tmp.out\nexport_3dgeo   file=h_cvd.3dgeo\nend_zst\n";
    return text;
}

// The converter's tapers: on layer 1 from every plane to the next, on layer 2 twice from 3.
const std::vector<Taper> TAPERS = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 3}};

// Dropped planes stay in the set as disabled segments, so the set still shows all five old
// numbers.
CCutLineSet PlaneSet(const std::set<int>& dropped) {
    CCutLine line;
    line.tag = 1;
    for (int plane = 1; plane <= PLANES; ++plane) {
        CCutSegment segment;
        segment.plane = plane;
        segment.start = {0, 2.0 * plane};
        segment.end = {20, 2.0 * plane};
        segment.enabled = dropped.count(plane) == 0;
        line.segments.push_back(segment);
    }
    CCutLineSet set;
    set.lines = {line};
    return set;
}

} // namespace

// Whatever planes go, the files become what the converter writes for the kept planes,
// less the taper records that joined a dropped plane to its neighbour.
TEST(PlaneRenumbering, DecksAndZMeshDescribeTheKeptPlanes) {
    // Nothing dropped, an inner plane, the first, the last, two neighbours, and all but plane 3,
    // which leaves no pair to taper.
    const std::set<int> cases[] = {{}, {2}, {1}, {5}, {2, 3}, {1, 2, 4, 5}};
    for (const std::set<int>& dropped : cases) {
        const std::string name = "dropped " + std::to_string(dropped.size()) + " from " +
                                 (dropped.empty() ? "none" : std::to_string(*dropped.begin()));
        const CPlaneRenumbering planes(dropped, PLANES);
        std::vector<int> all, kept, keptOuter;
        std::vector<Taper> keptTapers;
        for (int plane = 1; plane <= PLANES; ++plane) {
            all.push_back(plane);
            if (!dropped.count(plane))
                kept.push_back(plane);
            // A pair survives only if both its planes do. With plane 2 dropped, the pairs from 1
            // and 2 go, and those from 3 and 4 become 2 and 3.
            if (plane < PLANES && !dropped.count(plane) && !dropped.count(plane + 1))
                keptOuter.push_back(planes.NewNumber(plane));
        }
        // Repeated records are kept as often as they occur: without plane 2, both layer 2 records
        // from 3 become records from 2.
        for (const Taper& taper : TAPERS)
            if (!dropped.count(taper.from) && !dropped.count(taper.from + 1))
                keptTapers.push_back({taper.layer, planes.NewNumber(taper.from)});

        std::string expectedDeck = EtchDeck({});
        for (std::size_t k = 0; k < kept.size(); ++k)
            expectedDeck += EtchBlock(static_cast<int>(k) + 1, IsOpen(kept[k]));
        EXPECT_EQ(RenumberMaskDeck(WithCrLf(EtchDeck(all)), planes), WithCrLf(expectedDeck))
            << name;

        EXPECT_EQ(ZMeshText(WithCrLf(ZMesh(all, {1, 2, 3, 4}, TAPERS)), PlaneSet(dropped)),
                  WithCrLf(ZMesh(kept, keptOuter, keptTapers)))
            << name;
    }
}

// Decks that are not the plain run of blocks: empty blocks, no segment statement at all,
// comments, numbers that are no segment numbers.
TEST(PlaneRenumbering, DeckBlocksWithoutStatementsAndForeignLines) {
    const std::string rings = "deposit photores insert_mesh=layer2_ixy1.msh loop=yes thick=1.\n"
                              "change_material dry insert_mesh=layer2_oxy1.msh  /air thick=0.5\n"
                              " \n";
    // A layer without action: a block holds its mask statement, or nothing.
    const std::string emptyBlocks = rings + " \n" +
                                    "mask segm=2 thick=1. x1.from=0. x1.to=4.\n \n" + " \n" +
                                    "mask segm=4 thick=1. x1.from=1. x1.to=3.\n \n";
    // The last line has no line end, and none may be added. When segment 2 goes, its mask
    // statement and separator go with it, but the etch line without a number stays. Spaces around
    // the equals sign do not hide a segment number, while 2.5 is not one.
    const std::string foreign = "# segm=2 is a comment\r\n"
                                "mask segm=1 x1.from=0. x1.to=1.\r\n"
                                "etch segm=2.5 silicon\r\n"
                                " \r\n"
                                "mask segm=2 x1.from=1. x1.to=2.\r\n"
                                "etch material=oxide\r\n"
                                " \r\n"
                                "masking segm = 3\r\n"
                                "mask segm=3 x1.from=2. x1.to=3.";
    struct Case {
        const char* name;
        std::string deck;
        std::set<int> dropped;
        int planeCount;
        std::string expected;
    };
    // Blocks without statements are counted by their separators. Dropping 1 and 3 turns segments 2
    // and 4 into 1 and 2; dropping 2 leaves two empty blocks and turns 4 into 3.
    const Case cases[] = {
        {"empty blocks of dropped segments go",
         emptyBlocks,
         {1, 3},
         4,
         rings + "mask segm=1 thick=1. x1.from=0. x1.to=4.\n \n" +
             "mask segm=2 thick=1. x1.from=1. x1.to=3.\n \n"},
        {"empty blocks of kept segments stay",
         emptyBlocks,
         {2},
         4,
         rings + " \n \n" + "mask segm=3 thick=1. x1.from=1. x1.to=3.\n \n"},
        {"a deck without segment statements", rings + " \n \n \n", {2}, 3, rings + " \n \n"},
        {"foreign lines stay, segment statements follow",
         foreign,
         {2},
         3,
         "# segm=2 is a comment\r\n"
         "mask segm=1 x1.from=0. x1.to=1.\r\n"
         "etch segm=2.5 silicon\r\n"
         " \r\n"
         "etch material=oxide\r\n"
         "masking segm = 2\r\n"
         "mask segm=2 x1.from=2. x1.to=3."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RenumberMaskDeck(c.deck, CPlaneRenumbering(c.dropped, c.planeCount)), c.expected)
            << c.name;
}

TEST(PlaneRenumbering, TheSwitchedOffPlanesOfTheCutPlaneSet) {
    CCutLineSet set = PlaneSet({2, 4});
    CCutLine generated; // cut lines of tag 0 hold no planes of the conversion
    generated.tag = 0;
    generated.segments = {set.lines[0].segments[0]};
    // Number 9 lies outside the conversion's planes, so counting this segment would show in both
    // the plane count and the dropped planes.
    generated.segments[0].plane = 9;
    generated.segments[0].enabled = false;
    set.lines.push_back(generated);
    const CPlaneRenumbering planes = CPlaneRenumbering::FromCutPlanes(set);
    EXPECT_EQ(planes.PlaneCount(), PLANES);
    EXPECT_FALSE(planes.IsDropped(9));
    EXPECT_TRUE(planes.IsDropped(2) && planes.IsDropped(4));
    // A new number is the old one less the dropped planes below it: 3 - 1 = 2 and 5 - 2 = 3.
    EXPECT_EQ(planes.NewNumber(1), 1);
    EXPECT_EQ(planes.NewNumber(3), 2);
    EXPECT_EQ(planes.NewNumber(5), 3);
    // Plane 1 is kept, but its partner, plane 2, is dropped.
    EXPECT_FALSE(planes.KeepsPair(1));
    EXPECT_TRUE(CPlaneRenumbering::FromCutPlanes(PlaneSet({})).DropsNothing());
}

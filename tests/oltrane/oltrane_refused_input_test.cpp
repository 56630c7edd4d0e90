// Runs of oltrane on input it refuses: each stops with its message and status 1 and leaves
// neither zmesh.zst nor viewlayer.gnu (not even those of an earlier run); the valid
// neighbour of each input runs to the end and writes both.
#include "tests/support/folder_entries.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::TempFolder;
using testsupport::WithCrLf;
using testsupport::WriteFile;

const std::string SQUARE = "polygon 4 1\n0 0\n1 0\n1 1\n0 1\n\n";
// Supplies the cut direction that a full run needs; Control adds it unless a case passes another
// tail.
const std::string TOPVIEW = "begin_topview\ncut_dir x\nxrange -1 2\nyrange -1 2\nend_topview\n";

// A control file of layer 1 with the given layer line; `tail` follows the layer list.
std::string Control(const std::string& layerLine, const std::string& tail = TOPVIEW) {
    return "gdstxt_file poly.txt\nunit_factor 1\nbegin_layer\n" + layerLine + "\nend_layer\n" +
           tail;
}

struct Expected {
    std::string file; // a file the run writes
    std::string text; // a text it holds (line ends CR LF)
};

// Each case marks both sides of one rule: a check that is too strict fails on `neighbour`, one
// that is too loose fails on `refused`. A new case needs both, and a text that the valid run
// really writes.
struct RefusedInput {
    std::string name;
    std::string refused;   // a control file that the run refuses
    std::string message;   // what it prints then
    std::string neighbour; // the closest control file that is valid
    Expected written;      // what the neighbour's run writes
};

// A message may be just the beginning of what is printed, since the test searches for it in the
// output. Materials pair by position across the two halves of the words: "poly oxide /air
// /nitride" gives poly with /air and oxide with /nitride, while three words cannot be halved. With
// a virtual_zspace of 0.001 the expected plane is 1 - 0.001 = 0.999. The value -1e-300 is still
// below zero and must be refused, while 0 itself is valid.
std::vector<RefusedInput> RefusedInputs() {
    return {
        {"change_material after an etch without its materials",
         Control("1 p etch a b change_material"),
         " Sorry, the layer line mixes etch and change_material steps (layer 1); a layer takes "
         "one kind of step\n in line 4 of t.cut:\n 1 p etch a b change_material\n",
         Control("1 p change_material a /b"),
         {"untitled1.msk", "\r\nchange_material segm=2 a /b avoidmask depth=1.5\r\n"}},
        {"change_material with one material",
         Control("insert 1 p change_material silicon"),
         " Sorry, change_material needs pairs of a material and its filling material, the line "
         "has 1 material words (layer 1)\n in line 4 of t.cut:\n insert 1 p change_material "
         "silicon\n",
         Control("insert 1 p change_material silicon /air"),
         {"untitled1.msk", "\r\nchange_material dry segm=2 silicon /air thick=1.5\r\n"}},
        {"change_material whose material is change_material",
         Control("1 p change_material change_material a /b"),
         " Sorry, change_material must follow the polarity and stand once (layer 1)\n",
         Control("1 p change_material silicon /air"),
         {"untitled1.msk", "change_material dry segm=1 silicon /air thick=1.5\r\n"}},
        {"etch and change_material on one line",
         Control("1 p etch a b change_material c /d"),
         " Sorry, the layer line mixes etch and change_material steps (layer 1); a layer takes "
         "one kind of step\n in line 4 of t.cut:\n 1 p etch a b change_material c /d\n",
         Control("1 p etch a b"),
         {"untitled1.msk", "etch segm=2 a avoidmask depth=1.5\r\netch segm=2 b avoidmask"}},
        {"change_material and etch on one line",
         Control("1 n change_material poly /air etch oxide"),
         " Sorry, the layer line mixes etch and change_material steps (layer 1)",
         Control("1 n change_material poly /air"),
         {"untitled1.msk", "change_material segm=2 poly /air avoidmask depth=1.5\r\n"}},
        {"odd number of change_material words",
         Control("1 p change_material poly oxide /air"),
         " Sorry, change_material needs pairs of a material and its filling material, the line "
         "has 3 material words (layer 1)\n",
         Control("1 p change_material poly oxide /air /nitride"),
         {"untitled1.msk", "change_material segm=2 poly /air avoidmask depth=1.5\r\n"
                           "change_material segm=2 oxide /nitride avoidmask depth=1.5\r\n"}},
        {"a \"/\" alone",
         Control("1 p change_material poly / air"),
         " Sorry, a \"/\" stands without its filling material (layer 1)\n",
         Control("1 p change_material poly /air"),
         {"untitled1.msk", "change_material segm=2 poly /air avoidmask depth=1.5\r\n"}},
        {"only filling materials",
         Control("1 p change_material /poly /air"),
         " Sorry, the material to change /poly begins with \"/\", the mark of a filling "
         "material (layer 1)\n",
         Control("1 p change_material poly /air"),
         {"untitled1.msk", "change_material segm=2 poly /air avoidmask depth=1.5\r\n"}},
        {"negative virtual_zspace",
         Control("1 p", TOPVIEW + "virtual_zspace=-0.001\n"),
         " Sorry, virtual_zspace must not be negative\n in line 11 of t.cut:\n"
         " virtual_zspace=-0.001\n",
         Control("1 p", TOPVIEW + "virtual_zspace=0.001\n"),
         {"zmesh.zst", "uniform_zseg_from=0.999 uniform_zseg_to=0.999 &&\r\n"}},
        {"tiny negative virtual_zspace",
         Control("1 p", TOPVIEW + "virtual_zspace -1e-300\n"),
         " Sorry, virtual_zspace must not be negative\n",
         Control("1 p", TOPVIEW + "virtual_zspace 0\n"),
         // Without spacing the two planes at each mask edge are one.
         {"zmesh.zst", "zplanes=1 zseg_num=4\r\n \r\nload_mesh"}},
        {"stop after the polygon reading",
         Control("1 p", ""),
         " Sorry, the cut direction is not defined (code 0):\n",
         Control("1 p"),
         {"viewlayer.gnu", " plot \"cut_zsegment.txt\" w lp, \\\r\n \"layer1.dat\" w l lw 3\r\n"
                           "pause -1 \"OK\"  \r\n"}},
    };
}

bool HoldsTemporaryFile(const TempFolder& folder) {
    // The names are held in one vector because begin() and end() must come from the same
    // container; two calls of NamesIn would give iterators of two.
    const auto names = testsupport::NamesIn(folder.Path());
    return std::any_of(names.begin(), names.end(),
                       [](const std::string& name) { return name.ends_with(".part"); });
}

TEST(OltraneRefusedInputTest, RefusedInputStopsAndItsValidNeighbourRuns) {
    for (const auto& c : RefusedInputs()) {
        TempFolder refusedFolder;
        WriteFile(refusedFolder / "poly.txt", SQUARE);
        WriteFile(refusedFolder / "t.cut", c.refused);
        // Results of an earlier run stay as they were.
        WriteFile(refusedFolder / "zmesh.zst", "old");
        WriteFile(refusedFolder / "viewlayer.gnu", "old");
        // Both runs of a case get the same polygons and the same answers, so the control file
        // alone decides between status 1 and status 0.
        auto refused = RunProgram("oltrane", {}, refusedFolder.Path(), "t.cut\nn\n\n\n\n\n\n");
        EXPECT_EQ(refused.exitCode, 1) << c.name << "\n" << refused.output;
        EXPECT_NE(refused.output.find(c.message), std::string::npos) << c.name << "\n"
                                                                     << refused.output;
        // Comparing the content, not just the existence, shows that the refused run neither
        // emptied, replaced nor removed the file.
        EXPECT_EQ(ReadFile(refusedFolder / "zmesh.zst"), "old") << c.name;
        EXPECT_EQ(ReadFile(refusedFolder / "viewlayer.gnu"), "old") << c.name;
        // An entry ending in .part counts as a leftover after either outcome, so the same check
        // follows the valid run below.
        EXPECT_FALSE(HoldsTemporaryFile(refusedFolder)) << c.name;

        // A second folder keeps the "old" files out, so the existence checks below show that this
        // run itself wrote both results.
        TempFolder validFolder;
        WriteFile(validFolder / "poly.txt", SQUARE);
        // Refused texts go in with LF and valid ones with CR LF, so the cases cover the reading of
        // both.
        WriteFile(validFolder / "t.cut", WithCrLf(c.neighbour));
        auto valid = RunProgram("oltrane", {}, validFolder.Path(), "t.cut\nn\n\n\n\n\n\n");
        EXPECT_EQ(valid.exitCode, 0) << c.name << "\n" << valid.output;
        EXPECT_TRUE(std::filesystem::exists(validFolder / "zmesh.zst")) << c.name;
        EXPECT_TRUE(std::filesystem::exists(validFolder / "viewlayer.gnu")) << c.name;
        EXPECT_FALSE(HoldsTemporaryFile(validFolder)) << c.name;
        // The expected text carries CR LF, so the search checks the line ends too. Where it begins
        // with a line end, it also fixes the start of the next line: nothing may stand ahead of
        // change_material there.
        EXPECT_NE(ReadFile(validFolder / c.written.file).find(c.written.text), std::string::npos)
            << c.name << "\n"
            << ReadFile(validFolder / c.written.file);
        // No deck names a material that the simulator does not know.
        EXPECT_EQ(ReadFile(validFolder / "untitled1.msk").find(" void"), std::string::npos)
            << c.name;
    }
}

// A views-only run that stops in the polygon reading leaves the earlier plot files as they
// were.
TEST(OltraneRefusedInputTest, ViewsOnlyRunStoppedInThePolygonReadingLeavesEarlierPlotFiles) {
    TempFolder folder;
    // The header announces two points for the listed layer 1 and the first one is valid, so the
    // run is already inside the polygon when "abc" stops it. Plot files emptied before the whole
    // text was read would lose their "old" content here.
    WriteFile(folder / "poly.txt", "polygon 2 1\n0 0\n1 abc\n\n");
    WriteFile(folder / "t.cut", Control("1 p"));
    WriteFile(folder / "viewlayer.gnu", "old");
    WriteFile(folder / "layer1.dat", "old");
    auto run = RunProgram("oltrane", {}, folder.Path(), "t.cut\ny\n\n");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(" Sorry, a point coordinate is not a number\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(ReadFile(folder / "viewlayer.gnu"), "old");
    EXPECT_EQ(ReadFile(folder / "layer1.dat"), "old");
    EXPECT_FALSE(HoldsTemporaryFile(folder));
}

} // namespace

// End-to-end runs of oltrane: help, banner and prompts, a views-only run, and the fatal
// stops with their texts.
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::TempFolder;
using testsupport::WithCrLf;
using testsupport::WriteFile;

// Compared for equality with the whole console output, so a successful run must print these lines
// and nothing more: one additional warning fails the test. The answers come from standard input
// and are not echoed, which is why the prompts follow each other directly.
const std::string BANNER_AND_PROMPTS =
    " ==>Welcome to the oltrane program by Veritane.\n"
    "      ---  Version 2011.11 ---\n"
    " This program converts .txt polygon data into Fabrion input decks (3D).\n"
    " For online documentation, use -? as arguement.\n"
    " \n"
    " Please enter the input .cut file now:\n"
    " This program would generate input decks in *.msk, \n"
    " and zmesh.zst which may be included in FABRION main input file.\n"
    " Gnuplot masks only? [y], or generate the mask[n]\n"
    " Please enter again to execute this program:\n";

// The answers the main program feeds: the .cut name, "n" and five empty lines.
const std::string GENERATE_ANSWERS = "t.cut\nn\n\n\n\n\n\n";
// One line per prompt: the control file name, "y" for the plots without the mask, and an empty
// line for the "enter again" prompt. The last line cannot be dropped, since a run whose input ends
// at a prompt stops with exit code 1.
const std::string VIEWS_ONLY_ANSWERS = "t.cut\ny\n\n";

// Splits at "\n", so a final newline adds no empty last line: "a\n\nb\n" gives three lines, the
// second empty. A "\r" would stay at the end of its line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The help text is pinned by its line count, the places of its blank lines and a sample of quoted
// lines. A changed wording outside the sample passes, while an inserted or removed line shifts the
// numbers and fails.
TEST(OltraneRunTest, HelpIsPrintedWithoutBannerOrPrompts) {
    TempFolder folder;
    auto run = RunProgram("oltrane", {"-?"}, folder.Path());
    EXPECT_EQ(run.exitCode, 0);
    auto lines = Lines(run.output);
    // An ASSERT, because the quoted lines below are fetched by index up to number 306 and a
    // shorter output would be read past its end.
    ASSERT_EQ(lines.size(), 310u);
    int empty = 0;
    std::vector<int> singleBlank;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty())
            ++empty;
        if (lines[i] == " ")
            singleBlank.push_back(static_cast<int>(i + 1));
    }
    EXPECT_EQ(empty, 54);
    EXPECT_EQ(singleBlank, (std::vector<int>{7, 150, 272, 274, 284, 289, 293, 297, 303}));
    // Line numbers count from 1, as in singleBlank. Trailing and leading blanks belong to the
    // text: "Usage " without its last space would not match.
    const std::vector<std::pair<int, std::string>> quoted = {
        {1, "Document on oltrane program (from Veritane):"},
        {2, "Usage "},
        {4, "[fullpath]oltrane.exe "},
        {6, "Purpose:  "},
        {14, "for simple cases.  Veritane offers a program trovik.exe which"},
        {27, "polygon, N, L"},
        {34, "where N is the number of points in a polygon and L is the layer number."},
        {50, "saved in mydevice_maskL.msk (L=1,2,...) files."},
        {56, "# list layers and define positive/negative masks, (optionally) actions "},
        {60, "3  p  etch InP  "},
        {88, "by a slash.  For example,"},
        {108, "yrange  -250  2700."},
        {131, "===> About mix-coordinate system, or mixcoord:"},
        {149, " by the program of oltrane."},
        {164, "straight_cut total_distance=4  "},
        {171, "4) Unit and mesh space "},
        {192, "Example: (please define layer=xxx first)"},
        {195, "mask_thick=1.5 "},
        {216, "With PR thickness setting, internal PR thickness is 0.5 um."},
        {233, "Default is use_mask_layer=yes"},
        {257, "mater - material name of substrate."},
        {282, "space_ratio= is the spacing mesh ratio. unity means uniform spacing"},
        {287, "This wuold alter the method of generating mesh rings for insert bent mesh."},
        {306, "shared_side layer=2 polygon=1 side=2 tag=s3"},
    };
    for (const auto& [number, text] : quoted)
        EXPECT_EQ(lines[static_cast<std::size_t>(number - 1)], text) << "line " << number;
    // Help must end the run before any result file is opened.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// Three layers, 2 not listed; layer 1 given clockwise in micrometres * 1000.
const std::string POLYGONS = "polygon 4 1 masklayer1\n"
                             "0 0\n"
                             "0 2000\n"
                             "2500 2000\n"
                             "2500 0\n"
                             "\n"
                             "polygon, 3, 1, hole one, #flags, -hole\n"
                             "500 500\n"
                             "1000 500\n"
                             "1000 1000\n"
                             "\n"
                             "polygon 3 2 masklayer2\n"
                             "0 0\n"
                             "1 0\n"
                             "1 1\n"
                             "\n"
                             "polygon, 4, 3\n"
                             "1e3 0\n"
                             "2e3 0\n"
                             "2e3 1.5e3\n"
                             "1e3 1.5e3\n"
                             "\n";

const std::string CONTROL = "# views of three layers\n"
                            "gdstxt_file poly.txt\n"
                            "mask_outfile dev\n"
                            "begin_layer\n"
                            "1  p  etch oxide\n"
                            "# a comment inside the block\n"
                            "\n"
                            "3  n\n"
                            "end_layer\n"
                            "unit_factor=0.001 $ from nanometres\n"
                            "mask_thick=1.5\n"
                            "virtual_zspace 0.001\n";

// Both inputs are written with CRLF line ends, so a "\r" left on a file name, keyword or number
// would show up here as a failed open or a wrong value.
TEST(OltraneRunTest, ViewsOnlyRunWritesPlotFilesAndNoZmesh) {
    TempFolder folder;
    WriteFile(folder / "poly.txt", WithCrLf(POLYGONS));
    WriteFile(folder / "t.cut", WithCrLf(CONTROL));
    auto run = RunProgram("oltrane", {}, folder.Path(), VIEWS_ONLY_ANSWERS);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, BANNER_AND_PROMPTS);

    // The script names the layers 1 to 3 without a gap, although the control file lists 1 and 3.
    // Every entry but the last ends in ", \" to continue the plot command. The results carry CRLF
    // line ends.
    EXPECT_EQ(ReadFile(folder / "viewlayer.gnu"), " plot \"cut_zsegment.txt\" w lp, \\\r\n"
                                                  " \"layer1.dat\" w l lw 3, \\\r\n"
                                                  " \"layer2.dat\" w l lw 3, \\\r\n"
                                                  " \"layer3.dat\" w l lw 3\r\n"
                                                  "pause -1 \"OK\"  \r\n");
    // Points in file order, scaled, then the first point again and an empty line.
    EXPECT_EQ(ReadFile(folder / "layer1.dat"), "0 0\r\n0 2\r\n2.5 2\r\n2.5 0\r\n0 0\r\n\r\n"
                                               "0.5 0.5\r\n1 0.5\r\n1 1\r\n0.5 0.5\r\n\r\n");
    EXPECT_EQ(ReadFile(folder / "layer2.dat"), ""); // not listed
    // Exponent notation in the polygon file is read as a number: 1.5e3 times 0.001 gives 1.5.
    EXPECT_EQ(ReadFile(folder / "layer3.dat"), "1 0\r\n2 0\r\n2 1.5\r\n1 1.5\r\n1 0\r\n\r\n");
    // zmesh.zst belongs to the mask run, so answering "y" must not create it.
    EXPECT_FALSE(std::filesystem::exists(folder / "zmesh.zst"));
}

// Here the line ends are swapped against the views-only test: the files have plain "\n" and the
// answers CRLF. The "n" must still be recognised, and the empty answers must count as empty, with
// a "\r" behind them.
TEST(OltraneRunTest, GenerateRunEndsNormallyAndAnsweredPromptsMayBeShortOrCrLf) {
    TempFolder folder;
    WriteFile(folder / "poly.txt", POLYGONS);
    // Cutting into planes needs a cut direction.
    WriteFile(folder / "t.cut",
              CONTROL + "begin_topview\ncut_dir x\nxrange 0 1\nyrange 0 1\nend_topview\n");
    // An unknown first argument does not stop the run. The layer number is joined directly to
    // -holelayer; without digits the same argument is fatal, as the last entry of FatalCases
    // shows. Layer 5 does not occur in POLYGONS, and that is accepted too.
    auto run =
        RunProgram("oltrane", {"unused", "-holelayer5"}, folder.Path(), WithCrLf(GENERATE_ANSWERS));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, BANNER_AND_PROMPTS);
    EXPECT_TRUE(std::filesystem::exists(folder / "viewlayer.gnu"));
}

// A project that lists no layer, its polygons all left out, still gives the substrate's set:
// the planes, their geometry decks and zmesh.zst, with no mask deck.
TEST(OltraneRunTest, AControlFileListingNoLayerGivesTheSubstratesSet) {
    TempFolder folder;
    WriteFile(folder / "poly.txt", POLYGONS);
    // The layer block is present but empty, so the polygons of layers 1 to 3 are read and none is
    // used. The cut direction, the two ranges and the substrate line give the run what it needs to
    // build planes without a mask. The ranges are in scaled units: x from 0 to 3 covers the
    // largest x, 2500 * 0.001 = 2.5.
    WriteFile(folder / "t.cut", "gdstxt_file poly.txt\nmask_outfile dev\nunit_factor 0.001\n"
                                "begin_layer\nend_layer\n"
                                "begin_topview\ncut_dir x\nxrange 0 3\nyrange 0 2\nend_topview\n"
                                "substrate hori_mesh=4 vert_mesh=4 thick=2 mater=silicon\n");
    const auto run = RunProgram("oltrane", {}, folder.Path(), GENERATE_ANSWERS);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* result : {"zmesh.zst", "geo1.in", "viewlayer.gnu"})
        EXPECT_TRUE(std::filesystem::exists(folder / result)) << result;
    // The name given by mask_outfile is the stem of the mask decks, so "dev" would show up as
    // dev1.msk if one were written.
    EXPECT_FALSE(std::filesystem::exists(folder / "dev1.msk"));
}

// Blanks after a file name, however many, are no part of it; a name longer than a control
// line keeps is refused.
TEST(OltraneRunTest, FileNamesEndAtTrailingBlanksOfAnyLength) {
    // 70,003 characters in all: the spaces, then a tab, a space and a "\r", so that trimming has
    // to handle each kind of blank and not just a run of spaces.
    const std::string padding = std::string(70'000, ' ') + "\t \r";
    std::string padded = CONTROL;
    // The search text includes the newline so that the match ends at the end of the line. The
    // counts 9 and 4 are the lengths of "poly.txt\n" and "dev\n"; they must change along with the
    // names, or the replacement eats into the next line or leaves a rest behind.
    padded.replace(padded.find("poly.txt\n"), 9, "poly.txt" + padding + "\n");
    padded.replace(padded.find("dev\n"), 4, "dev" + padding + "\n");
    // The folder "plain" holds the reference run: the same control text without padding. The
    // padded run must give identical results.
    TempFolder plain, folder;
    for (const auto* f : {&plain, &folder})
        WriteFile(*f / "poly.txt", POLYGONS);
    WriteFile(plain / "t.cut", CONTROL);
    WriteFile(folder / "t.cut", padded);
    // An ASSERT, since the comparison below means nothing unless the reference run has succeeded.
    ASSERT_EQ(RunProgram("oltrane", {}, plain.Path(), VIEWS_ONLY_ANSWERS).exitCode, 0);
    const auto run = RunProgram("oltrane", {}, folder.Path(), VIEWS_ONLY_ANSWERS);
    // The output is cut to 2000 characters because a message that quotes the padded line could
    // fill the log with 70,000 blanks.
    EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
    EXPECT_EQ(run.output, BANNER_AND_PROMPTS);
    for (const char* result : {"viewlayer.gnu", "layer1.dat", "layer3.dat"})
        EXPECT_EQ(ReadFile(folder / result), ReadFile(plain / result)) << result;

    // Now the additional characters are not blanks, so they are part of the name and cannot be
    // trimmed away. The run must stop with its own message about the length.
    WriteFile(folder / "t.cut", "gdstxt_file poly.txt" + std::string(70'000, 'x') + "\n");
    const auto refused = RunProgram("oltrane", {}, folder.Path(), VIEWS_ONLY_ANSWERS);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("characters: no file name is that long"), std::string::npos)
        << refused.output.substr(0, 2000);
}

// Layer 5 has a polygon, but no begin_layer block lists it. The script then consists of its first
// entry alone, which must not end in the ", \" that would continue the command.
TEST(OltraneRunTest, APolygonFileOfNoPlottedLayerGivesAPlotScriptWithoutLayers) {
    TempFolder folder;
    WriteFile(folder / "poly.txt", "polygon 3 5 m\n0 0\n1 0\n1 1\n\n");
    WriteFile(folder / "t.cut", "gdstxt_file poly.txt\nunit_factor 1\n");
    auto run = RunProgram("oltrane", {}, folder.Path(), VIEWS_ONLY_ANSWERS);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadFile(folder / "viewlayer.gnu"),
              " plot \"cut_zsegment.txt\" w lp\r\npause -1 \"OK\"  \r\n");
}

// One run that must stop. Entries are filled by position, so a case that sets args has to spell
// out answers as well, as the -holelayer case does.
struct FatalCase {
    std::string name;
    // Left empty, no t.cut is written at all; the cases that do so name another file in their
    // answers or none.
    std::string control;  // the .cut file "t.cut"
    // Written even when empty: an empty string stands for a polygon file that exists with no
    // content, not for a missing one.
    std::string polygons; // the polygon file "poly.txt"
    // Searched for as a substring of the output, so a case may quote just the first lines of a
    // longer message.
    std::string expected; // the console lines after the prompts
    std::string answers = GENERATE_ANSWERS;
    std::vector<std::string> args = {};
};

const std::string HEAD = "gdstxt_file poly.txt\nunit_factor 1\n";
const std::string SQUARE = "polygon 4 1 masklayer1\n0 0\n1 0\n1 1\n0 1\n\n";

std::vector<FatalCase> FatalCases() {
    // Layers 1 to 6 with one triangle each: in the case using it, layer 6 is accepted and layer 7
    // is the first one refused.
    std::string sixLayers;
    for (int layer = 1; layer <= 6; ++layer)
        sixLayers += "polygon 3 " + std::to_string(layer) + " m\n0 0\n1 0\n1 1\n\n";
    // 301 words in 611 characters. That stays below the 888 characters which the fort.16 test
    // shows being kept of a line, so the word count is what stops the run and not the length.
    std::string manyWords = "unit_factor";
    for (int i = 0; i < 300; ++i)
        manyWords += " 1";
    // The order of the checks shows in the polygon file cases. For a file without polygons the
    // text gives max-layer 1, so a listed layer 2 stops at the layer check, while a listed layer 1
    // gets past it and stops at the later message about the empty file. Changing that order
    // changes which text the user sees.
    return {
        {"etch_depth", HEAD + "etch_depth 0.5\n", SQUARE,
         " Sorry, etch_depth command outdated\n Please use etch_control instead. e.g.,\n"
         " outdated: etch_depth 0.5 ...\n new: etch_control depth=0.5 ...\n"},
        {"mask_thick format", HEAD + "mask_thick 1.5 3\n", SQUARE,
         " Sorry, mask_depth format wrong\n the format should be\n etch_thick <thick> layer=xx\n"},
        {"layer above the polygon data", HEAD + "begin_layer\n6 p\n7 p\nend_layer\n", sixLayers,
         " Sorry, trying to access too many layers in .cut\n"
         " polygon data file does not contain so many\n max-layer in gds/polygon is 6\n"
         " the polygon file poly.txt holds no polygon of layer 7\n"},
        {"layer of an empty polygon file", HEAD + "begin_layer\n2 p\nend_layer\n", "",
         " Sorry, trying to access too many layers in .cut\n"
         " polygon data file does not contain so many\n max-layer in gds/polygon is 1\n"
         " the polygon file poly.txt is empty: it holds no polygon\n"},
        // A polygon file that holds nothing: no run on it replaces the earlier results,
        // whether layers are listed or not (a listed layer beyond it is said above).
        {"empty polygon file, no layer listed", HEAD + "begin_layer\nend_layer\n", "",
         " Sorry, the polygon file poly.txt named in t.cut is empty: it holds no polygon:\n"
         " nothing is converted\n"},
        {"empty polygon file, views only", HEAD, "",
         " Sorry, the polygon file poly.txt named in t.cut is empty: it holds no polygon:\n",
         VIEWS_ONLY_ANSWERS},
        {"polygon file of blank lines, layer 1 listed", HEAD + "begin_layer\n1 p\nend_layer\n",
         "\n  \n",
         " Sorry, the polygon file poly.txt named in t.cut is empty: it holds no polygon:\n"},
        {"polygon file of pointless blocks", HEAD, "polygon 0 1 m\n\npolygon, 0, 2\n\n",
         " Sorry, the polygon file poly.txt named in t.cut holds no polygon with a point:\n"},
        {"polygon file cut off in its first block", HEAD, "polygon 4 1 masklayer1\n0 0\n1 0\n",
         " Sorry, the polygon file poly.txt named in t.cut is cut off inside the polygon block of "
         "line 1:\n"},
        {"layer of a cut-off polygon file", HEAD + "begin_layer\n2 p\nend_layer\n",
         SQUARE + "polygon 4 1 masklayer1\n0 0\n1 0\n",
         " Sorry, trying to access too many layers in .cut\n"
         " polygon data file does not contain so many\n max-layer in gds/polygon is 1\n"
         " the polygon file poly.txt is cut off inside the polygon block of line 7\n"},
        {"folder as control file", "", SQUARE,
         " Sorry, cannot open the control file folder.cut: it is a folder, not a control file\n",
         "folder.cut\nn\n\n"},
        {"line too long", HEAD + "unit_factor " + std::string(900, '1') + "\n", SQUARE,
         " error: input statements too long:\n"},
        {"too many words", HEAD + manyWords + "\n", SQUARE,
         " error: too many parameters on one line.\n error: too many parameters on one line.\n"},
        {"continuation without blank", HEAD + "unit_factor=1&&\n", SQUARE,
         " =====>Input string error:\n continuation character && must be preceded\n"
         " by a blank space.\n"},
        {"missing control file", "", SQUARE,
         " Sorry, cannot open the control file none.cut: No such file or directory\n",
         "none.cut\nn\n\n"},
        {"no control file name", "", SQUARE, " Sorry, no control file name was given\n", "\nn\n\n"},
        {"missing polygon file", "gdstxt_file none.txt\n", SQUARE,
         " Sorry, cannot open the polygon file none.txt: No such file or directory\n"},
        {"no unit_factor", "gdstxt_file poly.txt\n", SQUARE,
         " Sorry, t.cut gives no unit_factor:\n"
         " without it every coordinate would be 0; add e.g. unit_factor=1.\n"},
        {"no gdstxt_file", "unit_factor 1\n", SQUARE,
         " Sorry, t.cut names no polygon file:\n a line gdstxt_file <file> is needed\n"},
        {"mask_thick before gdstxt_file", "mask_thick 1.5\n" + HEAD, SQUARE,
         " Sorry, mask_thick must follow the gdstxt_file line\n in line 1 of t.cut:\n"
         " mask_thick 1.5\n"},
        {"begin_layer before gdstxt_file", "begin_layer\n1 p\nend_layer\n" + HEAD, SQUARE,
         " Sorry, begin_layer must follow the gdstxt_file line\n"},
        {"second gdstxt_file", HEAD + "gdstxt_file poly.txt\n", SQUARE,
         " Sorry, the control file names the polygon file twice (gdstxt_file)\n"},
        {"unit_factor not a number", "unit_factor abc\n" + HEAD, SQUARE,
         " Sorry, \"abc\" is not a number\n in line 1 of t.cut:\n unit_factor abc\n"},
        {"unit_factor NaN", "unit_factor=NaN\n" + HEAD, SQUARE,
         " Sorry, \"NaN\" is not a number\n"},
        {"unit_factor without value", "unit_factor\n" + HEAD, SQUARE,
         " Sorry, a value is missing after \"unit_factor\"\n"},
        {"mask_thick layer not listed", HEAD + "mask_thick=0.5 layer=9\n", SQUARE,
         " Sorry, layer 9 is not a listed layer of the polygon data (0 to 1)\n"},
        {"begin_layer without end_layer", HEAD + "begin_layer\n1 p\n", SQUARE,
         " Sorry, the begin_layer block in t.cut has no end_layer line\n"},
        {"layer line without number", HEAD + "begin_layer\nx p\nend_layer\n", SQUARE,
         " Sorry, a layer line needs a layer number first\n in line 4 of t.cut:\n x p\n"},
        {"layer number beyond GDSII", HEAD + "begin_layer\n70000 p\nend_layer\n", SQUARE,
         " Sorry, layer number 70000 is outside 0 to 65535\n"},
        {"polygon header garbage", HEAD, "hello world\n1 2\n",
         " Sorry, a polygon header needs the point count and the layer number as words 2 and 3\n"
         " in line 1 of the polygon file poly.txt\n"},
        {"point not a number", HEAD + "begin_layer\n1 p\nend_layer\n",
         "polygon 2 1 m\n0 0\n1 abc\n\n",
         " Sorry, a point coordinate is not a number\n in line 3 of the polygon file poly.txt\n"},
        {"negative point count", HEAD, "polygon -2 1\n0 0\n",
         " Sorry, a polygon header gives a negative point count\n"},
        {"hole-layer argument without number",
         HEAD,
         SQUARE,
         " Sorry, the argument -holelayer gives no layer number\n",
         GENERATE_ANSWERS,
         {"x", "-holelayer"}},
    };
}

// Beyond the text and the exit code, each case checks that the run left the folder alone: an
// earlier zmesh.zst keeps its content and no plot script appears.
TEST(OltraneRunTest, FatalStopsPrintTheirTextExitOneAndLeaveEarlierResultsAsTheyWere) {
    for (const auto& c : FatalCases()) {
        // A new folder per case, so that no file of one stop can hide or cause another.
        TempFolder folder;
        if (!c.control.empty())
            WriteFile(folder / "t.cut", c.control);
        WriteFile(folder / "poly.txt", c.polygons);
        // Needed by the "folder as control file" case and harmless to the rest; a name that exists
        // but is no regular file must get its own message.
        std::filesystem::create_directory(folder / "folder.cut");
        // A result of an earlier run stays as it was.
        WriteFile(folder / "zmesh.zst", "old");
        auto run = RunProgram("oltrane", c.args, folder.Path(), c.answers);
        EXPECT_EQ(run.exitCode, 1) << c.name << "\n" << run.output;
        // The case name and the full output are attached because all cases share these lines, and
        // the line number alone would not tell which one failed.
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << c.name << "\n" << run.output;
        EXPECT_EQ(ReadFile(folder / "zmesh.zst"), "old") << c.name;
        EXPECT_FALSE(std::filesystem::exists(folder / "viewlayer.gnu")) << c.name;
        // Opening a missing input must not create it as an empty file, which the next run would
        // then find.
        EXPECT_FALSE(std::filesystem::exists(folder / "none.cut")) << c.name;
        EXPECT_FALSE(std::filesystem::exists(folder / "none.txt")) << c.name;
    }
}

TEST(OltraneRunTest, SplitterErrorsAreAlsoWrittenToFort16) {
    TempFolder folder;
    WriteFile(folder / "t.cut", HEAD + "unit_factor " + std::string(900, '1') + "\n");
    WriteFile(folder / "poly.txt", SQUARE);
    auto run = RunProgram("oltrane", {}, folder.Path(), GENERATE_ANSWERS);
    EXPECT_EQ(run.exitCode, 1);
    // The echoed line is cut to 888 characters after one leading blank. "unit_factor " takes 12 of
    // them, so 876 of the 900 ones remain.
    EXPECT_EQ(ReadFile(folder / "fort.16"), " error: input statements too long:\r\n unit_factor " +
                                                std::string(888 - 12, '1') + "\r\n");
}

TEST(OltraneRunTest, StandardInputEndingAtAnyPromptStopsTheRun) {
    // The input ends at the first, the second and the third prompt in turn. The control and
    // polygon files are valid, so missing answers are the one reason to stop.
    for (const std::string answers : {"", "t.cut\n", "t.cut\nn\n"}) {
        TempFolder folder;
        WriteFile(folder / "t.cut", HEAD);
        WriteFile(folder / "poly.txt", SQUARE);
        auto run = RunProgram("oltrane", {}, folder.Path(), answers);
        EXPECT_EQ(run.exitCode, 1) << answers;
        EXPECT_NE(run.output.find(" Sorry, standard input ended before all answers were given\n"),
                  std::string::npos);
        // With all answers given, a control file without layers still yields a plot script, so its
        // absence shows that nothing is written before the last prompt is answered.
        EXPECT_FALSE(std::filesystem::exists(folder / "viewlayer.gnu"));
    }
}

} // namespace

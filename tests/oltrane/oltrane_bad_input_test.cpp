// Control files and polygon texts of odd shapes: every run ends with status 0, or with
// status 1 after a message; never a crash or a hang.
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::TempFolder;
using testsupport::WriteFile;

const std::string HEAD = "gdstxt_file poly.txt\nunit_factor 1\nbegin_layer\n1 p\nend_layer\n";
const std::string SQUARE = "polygon 4 1\n0 0\n1 0\n1 1\n0 1\n\n";

// std::mt19937 gives the same sequence for a seed with any standard library, so a failing text can
// be produced again. The bytes may take all values from 0 to 255, so null characters and line ends
// can occur anywhere in the text.
std::string Garbage(unsigned seed, std::size_t length) {
    std::mt19937 random(seed);
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += static_cast<char>(random() % 256);
    return text;
}

struct OddInput {
    std::string name;
    std::string control;
    std::string polygons;
};

TEST(OltraneBadInputTest, OddInputsEndWithAMessageOrNormally) {
    const std::string longLine(1000000, 'x');
    // The row on scaling needs both of its texts: 1e10 and 1e300 are finite, but their product
    // 1e310 is above the largest double, about 1.8e308. The row "huge coordinates" has a value
    // that is large before any scaling.
    const std::vector<OddInput> inputs = {
        {"garbage control file", Garbage(1, 5000), SQUARE},
        {"garbage polygon file", HEAD, Garbage(2, 5000)},
        {"garbage after a header", HEAD, "polygon 3 1\n" + Garbage(3, 300)},
        {"million-character control line", longLine + "\n" + HEAD, SQUARE},
        {"million-character keyword line", "unit_factor " + longLine + "\n" + HEAD, SQUARE},
        {"million-character header", HEAD, "polygon 4 1 " + longLine + "\n0 0\n1 0\n1 1\n0 1\n\n"},
        {"million-character point line", HEAD, "polygon 1 1\n0 0 " + longLine + "\n\n"},
        {"huge point count", HEAD, "polygon 2000000000 1\n0 0\n1 1\n"},
        {"huge coordinates", HEAD, "polygon 3 1\n1e308 0\n1 0\n1 1\n\n"},
        {"coordinates that overflow when scaled",
         "gdstxt_file poly.txt\nunit_factor 1e300\nbegin_layer\n1 p\nend_layer\n",
         "polygon 3 1\n1e10 0\n1 0\n1 1\n\n"},
        {"NaN coordinate", HEAD, "polygon 3 1\nnan 0\n1 0\n1 1\n\n"},
        {"header without layer", HEAD, "polygon 3\n0 0\n1 0\n1 1\n\n"},
        {"point line with one value", HEAD, "polygon 3 1\n0\n1 0\n1 1\n\n"},
        {"layer list with a huge number",
         "gdstxt_file poly.txt\nbegin_layer\n99999999999 p\nend_layer\n", SQUARE},
        {"block keyword at end of file", "gdstxt_file poly.txt\nunit_factor 1\nbegin_layer",
         SQUARE},
        {"only CR line ends", "gdstxt_file poly.txt\runit_factor 1\r", SQUARE},
        {"no listed layer", "gdstxt_file poly.txt\nunit_factor 1\n", SQUARE},
    };
    for (const auto& input : inputs) {
        TempFolder folder;
        WriteFile(folder / "t.cut", input.control);
        WriteFile(folder / "poly.txt", input.polygons);
        // "n" asks for the full run, "y" in the test below for the views only. The empty lines
        // answer the prompts that follow.
        auto run = RunProgram("oltrane", {}, folder.Path(), "t.cut\nn\n\n\n\n\n\n");
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << input.name << ": " << run.exitCode;
        // Status 1 alone does not pass: the output must hold one of the three message openings.
        if (run.exitCode == 1) {
            EXPECT_TRUE(run.output.find(" Sorry, ") != std::string::npos ||
                        run.output.find(" error: ") != std::string::npos ||
                        run.output.find(" =====>Input string error:") != std::string::npos)
                << input.name;
        }
        // HEAD has no begin_topview block, and without a cut direction a full run stops, so no
        // mesh file may appear even where the polygons are valid.
        EXPECT_FALSE(std::filesystem::exists(folder / "zmesh.zst")) << input.name;
    }
}

TEST(OltraneBadInputTest, FileNamesOfAnyLengthAndWindowsSeparators) {
    TempFolder folder;
    // With their endings the two names have 154 and 204 characters.
    const std::string name = std::string(150, 'p') + ".txt";
    std::filesystem::create_directory(folder / "data");
    WriteFile(folder / "data" / name, SQUARE);
    const std::string cutName = std::string(200, 'c') + ".cut";
    WriteFile(folder / cutName,
              "gdstxt_file data\\" + name + "\nunit_factor 1\nbegin_layer\n1 p\nend_layer\n");
    auto run = RunProgram("oltrane", {}, folder.Path(), cutName + "\ny\n\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // SQUARE has four points and the plot five: the first is written again to close the outline.
    // Line ends are CR LF although both inputs use LF.
    EXPECT_EQ(ReadFile(folder / "layer1.dat"), "0 0\r\n1 0\r\n1 1\r\n0 1\r\n0 0\r\n\r\n");
}

} // namespace

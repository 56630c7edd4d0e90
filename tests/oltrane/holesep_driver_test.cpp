// Runs of build/bin/holesep_driver on a "tmp.txt" in a scratch folder.
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::TempFolder;
using testsupport::WithCrLf;
using testsupport::WriteFile;

namespace {

using Points = std::vector<std::pair<double, double>>;
using Curves = std::vector<Points>;

// The curves of a plot file: blocks of " x y" lines, each closed by its first point again
// and ended by an empty line.
std::vector<Points> ReadCurves(const std::string& text) {
    // Only an empty line files a block, so points after the last empty line stay in `block` and
    // are reported at the end. The checks are EXPECT, not ASSERT: a malformed file fails the test,
    // yet reading goes on and the curves found so far are returned.
    std::vector<Points> curves;
    std::istringstream in(text);
    std::string line;
    Points block;
    while (std::getline(in, line)) {
        if (line.empty()) {
            // A written block holds at least one point and its closing repeat. The empty check
            // below keeps front() and back() off an empty vector when two empty lines follow each
            // other. The closing point is then dropped, so a square written as five lines comes
            // back as four points.
            EXPECT_GE(block.size(), 2u);
            if (!block.empty()) {
                EXPECT_EQ(block.front(), block.back());
                block.pop_back();
            }
            curves.push_back(block);
            block.clear();
            continue;
        }
        EXPECT_EQ(line[0], ' ') << line;
        // Exactly one blank may stand before x. For a line of a single character, line[1] is the
        // terminating null of the string, so the access is still valid.
        EXPECT_NE(line[1], ' ') << line;
        std::istringstream fields(line);
        // NAN as the start value lets the finiteness test below fail for a y that was not read at
        // all: when x cannot be read, the second extraction leaves y as it is.
        double x = NAN, y = NAN;
        fields >> x >> y;
        EXPECT_TRUE(fields && std::isfinite(x) && std::isfinite(y)) << line;
        block.emplace_back(x, y);
    }
    EXPECT_TRUE(block.empty());
    return curves;
}

struct DriverRun {
    int exitCode;
    std::string output;
    std::vector<Points> curves, offsets;
};

// The return value is built before the local `folder` is destroyed, so both plot files are read
// while that object still lives.
DriverRun RunDriver(const std::string& input) {
    TempFolder folder;
    WriteFile(folder / "tmp.txt", input);
    const auto run = RunProgram("holesep_driver", {}, folder.Path());
    return {run.exitCode, run.output, ReadCurves(ReadFile(folder / "fort.811")),
            ReadCurves(ReadFile(folder / "fort.911"))};
}

std::string Lines(const Points& points) {
    std::string text;
    for (const auto& [x, y] : points) {
        std::ostringstream line;
        // 17 significant digits bring a double back unchanged when it is read again; the default
        // of 6 would round longer values.
        line.precision(17);
        line << x << ' ' << y << '\n';
        text += line.str();
    }
    return text;
}

const Points kSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

TEST(HolesepDriverTest, SquareCornersMoveOutwardAlongTheirBisectors) {
    const DriverRun run = RunDriver(Lines({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.curves, std::vector<Points>{kSquare});
    ASSERT_EQ(run.offsets.size(), 1u);
    ASSERT_EQ(run.offsets[0].size(), 4u);
    // Each corner moves 0.03 along the diagonal, which is 0.03 / sqrt(2), about 0.0212, in x and
    // in y: (1, 1) goes to about (1.0212, 1.0212). The sides therefore move by 0.0212, not by
    // 0.03.
    const double d = 0.03 / std::sqrt(2.0);
    const Points moved = {{-d, -d}, {1 + d, -d}, {1 + d, 1 + d}, {-d, 1 + d}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(run.offsets[0][i].first, moved[i].first, 1e-6) << i;
        EXPECT_NEAR(run.offsets[0][i].second, moved[i].second, 1e-6) << i;
    }
}

// The keyhole of two holes: outer square 10 x 10, holes 4..6 and 1..3 across y 4..6.
const Points kKeyhole = {{0, 0}, {10, 0}, {10, 5}, {6, 5},   {6, 4},  {4, 4}, {4, 6}, {6, 6},
                         {6, 5}, {8, 5},  {10, 5}, {10, 10}, {0, 10}, {0, 5}, {1, 5}, {1, 6},
                         {3, 6}, {3, 4},  {1, 4},  {1, 5},   {0, 5},  {0, 0}};

TEST(HolesepDriverTest, KeyholeGivesOuterCurveAndHolesAlikeInEveryLayout) {
    std::string commas;
    // A looser layout of the same points: an empty line before each one, leading blanks, a comma
    // between the numbers and a word after them. All of that has to be skipped for the curves to
    // match those of the plain layout.
    for (const auto& [x, y] : kKeyhole)
        commas += "\n  " + std::to_string(x) + " ,  " + std::to_string(y) + " extra\n";
    for (const std::string& input : {Lines(kKeyhole), commas, WithCrLf(commas)}) {
        const DriverRun run = RunDriver(input);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.curves, (std::vector<Points>{{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}},
                                                   {{6, 5}, {6, 4}, {4, 4}, {4, 6}, {6, 6}},
                                                   {{1, 5}, {1, 6}, {3, 6}, {3, 4}, {1, 4}}}));
        ASSERT_EQ(run.offsets.size(), 3u);
        // The outer curve grows, the holes shrink.
        EXPECT_LT(run.offsets[0][0].first, 0);
        // Index 2 of the first hole is its corner (4, 4) and index 3 of the second is (3, 4); an x
        // above 4 and one below 3 both lie inside the hole. The outer curve runs counter-clockwise
        // and the holes clockwise, so one rule, a move to the right of the direction of travel,
        // fits all three checks.
        EXPECT_GT(run.offsets[1][2].first, 4);
        EXPECT_LT(run.offsets[2][3].first, 3);
    }
}

TEST(HolesepDriverTest, UnreadableOrOverlongInputStops) {
    std::string full, tooMany;
    // Neighbouring points differ, since i % 7 changes at each step, so no line repeats the one
    // before it. 999 lines are still accepted; the one line added to `tooMany` makes 1000 and is
    // refused.
    for (int i = 0; i < 999; ++i)
        full += std::to_string(i % 7) + " " + std::to_string(i % 5) + "\n";
    tooMany = full + "1 1\n";
    const struct {
        std::string name, input;
        int exitCode;
        std::string output;
    } cases[] = {
        {"empty", "", 1,
         " I/O error\n  empty input file: tmp.txt holds no point, a line of two "
         "numbers x y\n"},
        {"blank lines only", "\n   \r\n\t\n", 1,
         " I/O error\n  empty input file: tmp.txt holds no point, a line of two numbers x y\n"},
        {"1000 points", tooMany, 1, " Internal I/O error:\n   gnudata read2 exceeds max. pnts.\n"},
        {"999 points", full, 0, ""},
        {"one number", "0 0\n1\n1 1\n", 1,
         " I/O error\n  line 2 of tmp.txt does not begin with two numbers\n"},
        {"text", "0 0\nx y\n", 1,
         " I/O error\n  line 2 of tmp.txt does not begin with two numbers\n"},
        {"nan", "0 0\n1 nan\n1 1\n", 1,
         " I/O error\n  line 2 of tmp.txt does not begin with two numbers\n"},
        {"inf", "inf 0\n", 1, " I/O error\n  line 1 of tmp.txt does not begin with two numbers\n"},
        {"overflowing arithmetic", "1e308 0\n-1e308 0\n0 1e308\n1e308 0\n", 1,
         " Sorry, a coordinate of tmp.txt is too large: 1e+308\n"
         " beyond +-1e+150 the arithmetic of offsets and areas overflows\n"},
        {"largest accepted", "0 0\n1e150 0\n1e150 1e150\n0 0\n", 0, ""},
    };
    for (const auto& c : cases) {
        const DriverRun run = RunDriver(c.input);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(run.output, c.output) << c.name;
        if (c.exitCode != 0) {
            EXPECT_TRUE(run.curves.empty()) << c.name;
        }
    }
}

// An input that is missing, a folder or unreadable is named with what is wrong with it.
TEST(HolesepDriverTest, MissingFolderOrUnreadableInputStops) {
    // `make` puts the odd entry in the place of tmp.txt. Lambdas without captures convert to the
    // plain function pointer, so a new case can use only the path it is handed.
    const struct {
        std::string name;
        void (*make)(const std::filesystem::path& input);
        std::string output;
    } cases[] = {
        {"missing", [](const std::filesystem::path&) {},
         " I/O error\n  empty input file: tmp.txt is missing\n"},
        {"folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); },
         " I/O error\n  tmp.txt is a folder, not a file\n"},
        // The reading process's own memory at address 0 gives an I/O error.
        {"unreadable",
         [](const std::filesystem::path& f) {
             std::filesystem::create_symlink("/proc/self/mem", f);
         },
         " I/O error\n  Cannot read line 1 of tmp.txt: Input/output error\n"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        c.make(folder / "tmp.txt");
        const auto run = RunProgram("holesep_driver", {}, folder.Path());
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_EQ(run.output, c.output) << c.name;
        // The run must neither create the missing input nor remove the one it could not read.
        // exists() follows the symbolic link, so for "unreadable" it answers for the link's
        // target.
        EXPECT_EQ(std::filesystem::exists(folder / "tmp.txt"), c.name != "missing") << c.name;
        EXPECT_FALSE(std::filesystem::exists(folder / "fort.811")) << c.name;
    }
}

TEST(HolesepDriverTest, DegenerateOutlinesEndNormallyWithoutNan) {
    // Curves{} and std::nullopt differ: the first demands that no curve is written, the second
    // leaves the curves open and checks only the status, the absence of nan and inf, and that
    // there are as many offset curves as curves.
    const struct {
        std::string name, input;
        std::optional<std::vector<Points>> curves; // none: any curves
    } cases[] = {
        {"single point", "3 4\n", Curves{}},
        {"two points", "3 4\n5 6\n", Curves{}},
        {"all points equal", "2 2\n2 2\n2 2\n2 2\n", Curves{}},
        {"collinear points", "0 0\n1 0\n2 0\n3 0\n0 0\n", std::nullopt},
        {"collinear with return", "1 0\n2 0\n3 0\n4 0\n5 0\n6 0\n7 0\n8 0\n9 0\n10 0\n1 0\n1 0\n",
         std::nullopt},
        {"spike", "0 0\n5 0\n0 0\n0 0\n", Curves{{{0, 0}, {5, 0}}}},
        {"spike and a repeated point", "0 0\n5 0\n0 0\n0 5\n0 0\n",
         Curves{{{0, 0}, {5, 0}, {0, 0}, {0, 5}}}},
        {"repeated point", "0 0\n1 0\n1 0\n1 0\n0 0\n", Curves{{{0, 0}, {1, 0}}}},
        {"long line", "0 0 " + std::string(5000, 'x') + "\n1 0\n1 1\n0 0\n",
         Curves{{{0, 0}, {1, 0}, {1, 1}}}},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        WriteFile(folder / "tmp.txt", c.input);
        const auto run = RunProgram("holesep_driver", {}, folder.Path());
        EXPECT_EQ(run.exitCode, 0) << c.name << run.output;
        const std::string plot = ReadFile(folder / "fort.811");
        const std::string offset = ReadFile(folder / "fort.911");
        EXPECT_EQ(plot.find("nan"), std::string::npos) << c.name;
        EXPECT_EQ(offset.find("nan"), std::string::npos) << c.name;
        EXPECT_EQ(offset.find("inf"), std::string::npos) << c.name;
        const auto curves = ReadCurves(plot);
        EXPECT_EQ(ReadCurves(offset).size(), curves.size()) << c.name;
        if (c.curves) {
            EXPECT_EQ(curves, *c.curves) << c.name;
        }
    }
}

} // namespace

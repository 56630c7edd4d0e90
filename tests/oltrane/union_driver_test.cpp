// Runs of build/bin/union_driver: curves on standard input, their union on standard output.
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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

struct DriverRun {
    int exitCode = -1;
    std::string output;
    Curves curves;          // the curve lines of the output
    std::string otherLines; // console lines that are not vertices
};

// " x y" lines; an empty line ends each curve.
DriverRun RunDriver(const std::string& input, const std::filesystem::path& folder) {
    DriverRun run;
    const auto program = RunProgram("union_driver", {}, folder, input);
    run.exitCode = program.exitCode;
    run.output = program.output;
    std::istringstream lines(run.output);
    Points curve;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            run.curves.push_back(curve);
            curve.clear();
            continue;
        }
        std::istringstream fields(line);
        double x = NAN, y = NAN;
        std::string rest;
        if (line[0] == ' ' && line[1] != ' ' && fields >> x >> y && !(fields >> rest))
            curve.emplace_back(x, y);
        else
            run.otherLines += line + "\n";
    }
    EXPECT_TRUE(curve.empty()) << "the last curve has no empty line after it";
    return run;
}

DriverRun RunDriver(const std::string& input) {
    TempFolder folder;
    return RunDriver(input, folder.Path());
}

std::string Text(const Curves& curves) {
    std::string text;
    for (const Points& curve : curves) {
        for (const auto& [x, y] : curve) {
            char line[80];
            std::snprintf(line, sizeof line, "%.17g %.17g\n", x, y);
            text += line;
        }
        text += "\n";
    }
    return text;
}

Points Square(double x, double y, double side) {
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

Points RegularPolygon(int n, double radius, double turn, double cx = 0, double cy = 0) {
    Points points;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n + turn;
        points.emplace_back(cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
    return points;
}

double Area(const Points& p) {
    double area = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto& [x1, y1] = p[i];
        const auto& [x2, y2] = p[(i + 1) % p.size()];
        area += x1 * y2 - x2 * y1;
    }
    return area / 2;
}

const Points kUnionOfCrossingSquares = {{2, 1}, {3, 1}, {3, 3}, {1, 3},
                                        {1, 2}, {0, 2}, {0, 0}, {2, 0}};

TEST(UnionDriverTest, TwoCrossingSquaresInEveryInputLayout) {
    const std::string plain = Text({Square(0, 0, 2), Square(1, 1, 2)});
    const std::string commas = "0,0\n2,0\n 2 , 2\n0,2\n\n\n  \n1,1\n3,1\n3,3\n1,3";
    for (const std::string& input : {plain, commas, WithCrLf(plain), WithCrLf(commas)}) {
        const DriverRun run = RunDriver(input);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.curves, Curves{kUnionOfCrossingSquares}) << input;
        EXPECT_EQ(run.otherLines, "");
    }
    // The outer of two nested squares comes back with the very doubles it was given.
    const Points outer = Square(1.0 / 3, 1.0 / 7, 2.0 / 3);
    const DriverRun exact = RunDriver(Text({Square(0.5, 0.3, 0.1), outer}));
    EXPECT_EQ(exact.curves, Curves{outer});
}

TEST(UnionDriverTest, CurvesThatStayApart) {
    const Points lShape = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    const struct {
        const char* name;
        Curves in, out;
    } cases[] = {
        {"nested squares give the outer one",
         {Square(1, 1, 1), Square(0, 0, 3)},
         {Square(0, 0, 3)}},
        {"disjoint squares stay in input order",
         {Square(5, 5, 1), Square(0, 0, 1)},
         {Square(5, 5, 1), Square(0, 0, 1)}},
        // Known limit: edges that meet without crossing never merge.
        {"squares sharing an edge stay two curves",
         {Square(0, 0, 1), Square(1, 0, 1)},
         {Square(0, 0, 1), Square(1, 0, 1)}},
        {"a square in the notch of an L stays apart",
         {lShape, Square(1, 1, 1)},
         {lShape, Square(1, 1, 1)}},
        {"one curve loses its collinear vertices",
         {{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}},
         {Square(0, 0, 2)}},
    };
    for (const auto& c : cases) {
        const DriverRun run = RunDriver(Text(c.in));
        EXPECT_EQ(run.exitCode, 0) << c.name << run.output;
        EXPECT_EQ(run.curves, c.out) << c.name;
    }
}

TEST(UnionDriverTest, MergingOrderAndPasses) {
    const Points a = Square(0, 0, 2), b = Square(1, 1, 2), c = Square(2.5, 2.5, 2),
                 d = Square(10, 0, 2), e = Square(11, 1, 2), lone = Square(20, 20, 1);
    // A meets B, B meets C, A does not meet C: the second pass merges A+B with C.
    const DriverRun chain = RunDriver(Text({a, b, c}));
    EXPECT_EQ(chain.exitCode, 0) << chain.output;
    ASSERT_EQ(chain.curves.size(), 1u);
    EXPECT_NEAR(Area(chain.curves[0]), 4 + 4 + 4 - 1 - 0.25, 1e-9);

    // Separate pairs merge in pair order; the untouched curve follows.
    const DriverRun pairs = RunDriver(Text({lone, d, a, e, b}));
    EXPECT_EQ(pairs.exitCode, 0) << pairs.output;
    ASSERT_EQ(pairs.curves.size(), 3u);
    EXPECT_NEAR(Area(pairs.curves[0]), 7, 1e-9);
    EXPECT_GE(pairs.curves[0][0].first, 10);
    EXPECT_NEAR(Area(pairs.curves[1]), 7, 1e-9);
    EXPECT_LE(pairs.curves[1][0].first, 3);
    EXPECT_EQ(pairs.curves[2], lone);

    // Regular 16-gons turned by half a step cross at every edge: one outline holds all 64
    // vertices and crossings of the two.
    const DriverRun stars =
        RunDriver(Text({RegularPolygon(16, 1, 0), RegularPolygon(16, 1, M_PI / 16)}));
    EXPECT_EQ(stars.exitCode, 0) << stars.output;
    ASSERT_EQ(stars.curves.size(), 1u);
    EXPECT_EQ(stars.curves[0].size(), 64u);
    EXPECT_GT(Area(stars.curves[0]), Area(RegularPolygon(16, 1, 0)));
}

TEST(UnionDriverTest, UnionNeverHoldsLessAreaThanTheLargerCurve) {
    // A U and the bar across its opening enclose a hole; a square and a triangle share a
    // piece of an edge. Where the walk would return the hole or the triangle alone, the two
    // curves stay apart; clockwise input is turned counter-clockwise first.
    const Points u = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    const Points bar = {{-0.5, 2.5}, {3.5, 2.5}, {3.5, 3.5}, {-0.5, 3.5}};
    const Points square = Square(0, 0, 4);
    const Points triangle = {{1, 0}, {3, 0}, {2, -2}};
    const Points corner = {{0, 0}, {1, 0}, {0, 1}};
    const struct {
        const char* name;
        Curves in;
        double larger; // area of the larger curve
    } cases[] = {
        {"hole", {u, bar}, 7},
        {"hole, bar first", {bar, u}, 7},
        {"hole, clockwise", {Points(u.rbegin(), u.rend()), Points(bar.rbegin(), bar.rend())}, 7},
        {"shared edge piece", {square, triangle}, 16},
        {"shared edge piece, triangle first", {triangle, square}, 16},
        {"triangle in a corner", {square, corner}, 16},
    };
    for (const auto& c : cases) {
        const DriverRun run = RunDriver(Text(c.in));
        EXPECT_EQ(run.exitCode, 0) << c.name << run.output;
        double area = 0;
        for (const Points& curve : run.curves) {
            EXPECT_GT(Area(curve), 0) << c.name << ": counter-clockwise";
            area = std::max(area, Area(curve));
        }
        EXPECT_GE(area, c.larger - 1e-9) << c.name << run.output;
    }
}

TEST(UnionDriverTest, StopsWithTheirMessages) {
    for (const std::string& input : {std::string(), std::string("\n\n  \n")}) {
        const DriverRun empty = RunDriver(input);
        EXPECT_EQ(empty.exitCode, 1);
        EXPECT_EQ(empty.output, " Sorry, the input holds no curve: there is nothing to unite\n");
    }

    // 15901 points in one polygon.
    const Points tooMany = RegularPolygon(15901, 100, 0);
    const DriverRun size = RunDriver(Text({Square(0, 0, 1), tooMany}));
    EXPECT_EQ(size.exitCode, 1);
    EXPECT_EQ(size.otherLines, " Too many points for one polygon\n"
                               " Mesh connectivity too complicated\n"
                               " Max= 159\n"
                               " np2= 15901\n"
                               " node, node1= -1 -1\n");
    EXPECT_TRUE(size.curves.empty());

    // 15900 points are accepted, but crossings beyond that stop the extension, after the
    // polygon went to fort.183 (scaled: the side of the square is 1).
    TempFolder folder;
    const Points full = RegularPolygon(15900, 100, 0);
    const DriverRun extended = RunDriver(Text({full, Square(99, -1, 2)}), folder.Path());
    EXPECT_EQ(extended.exitCode, 1);
    EXPECT_EQ(extended.otherLines, " Sorry, internal dim size error 8126\n"
                                   " np1= 15900\n"
                                   " node iq12= -1 1\n");
    std::istringstream dump(ReadFile(folder / "fort.183"));
    std::vector<std::string> records;
    for (std::string line; std::getline(dump, line);)
        records.push_back(line);
    ASSERT_EQ(records.size(), 15901u);
    EXPECT_EQ(records.front(), records.back());
    EXPECT_EQ(records.front(), " 50 0");

    // More than 99 curves after a pass that merged.
    Curves many{Square(0, 0, 2), Square(1, 1, 2)};
    for (int k = 0; k < 99; ++k)
        many.push_back(Square(10 + 2 * k, 10, 1));
    const DriverRun crowded = RunDriver(Text(many));
    EXPECT_EQ(crowded.exitCode, 1);
    EXPECT_EQ(crowded.otherLines, " Sorry, geometry internal error 18881\n");
    // One curve fewer is fine, and a set that needs no merging is never limited.
    many.pop_back();
    EXPECT_EQ(RunDriver(Text(many)).curves.size(), 99u);
    many.erase(many.begin(), many.begin() + 2);
    for (int k = 0; k < 2000; ++k)
        many.push_back(Square(3 * k, -10, 1));
    const DriverRun disjoint = RunDriver(Text(many));
    EXPECT_EQ(disjoint.exitCode, 0);
    EXPECT_EQ(disjoint.curves.size(), many.size());
}

TEST(UnionDriverTest, LargeInputs) {
    // A polygon of exactly 15900 points with a square inside.
    const DriverRun full = RunDriver(Text({Square(-10, -10, 20), RegularPolygon(15900, 100, 0)}));
    EXPECT_EQ(full.exitCode, 0) << full.output.substr(0, 400);
    ASSERT_EQ(full.curves.size(), 1u);
    EXPECT_GT(full.curves[0].size(), 15000u);

    // A row of 500 overlapping squares becomes one outline.
    Curves row;
    for (int k = 0; k < 500; ++k)
        row.push_back(Square(k, 0, 1.5));
    const DriverRun merged = RunDriver(Text(row));
    EXPECT_EQ(merged.exitCode, 0) << merged.output.substr(0, 400);
    ASSERT_EQ(merged.curves.size(), 1u);
    EXPECT_NEAR(Area(merged.curves[0]), 500.5 * 1.5, 1e-6);
}

TEST(UnionDriverTest, BadInput) {
    const struct {
        const char* name;
        std::string input;
        const char* message;
    } refused[] = {
        {"garbage", "0 0\n1 0\nabc 1\n", " Cannot read line 3 of the curves"},
        {"not a number", "0 0\nnan 1\n", " Cannot read line 2 of the curves"},
        {"infinite", "inf 0\n", " Cannot read line 1 of the curves"},
        {"one value", "0 0\n1\n", " Cannot read line 2 of the curves"},
        {"three values", "0 0 0\n", " Cannot read line 1 of the curves"},
        {"a very long line", std::string(1 << 20, '1') + " 2\n", " Cannot read line 1"},
        {"overflowing arithmetic", "1e308 0\n-1e308 1\n0 1e308\n",
         " Sorry, a coordinate of the curves is too large: 1e+308"},
        {"negative", "0 0\n1 0\n0 -1e308\n",
         " Sorry, a coordinate of the curves is too large: -1e+308"},
    };
    for (const auto& c : refused) {
        const DriverRun run = RunDriver(c.input);
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_EQ(run.output.rfind(c.message, 0), 0u)
            << c.name << ": " << run.output.substr(0, 200);
        EXPECT_LT(run.output.size(), 300u) << c.name;
    }

    // Read, with a defined result: short curves, repeats, clockwise curves.
    const Points clockwise = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    const struct {
        const char* name;
        Curves in;
        std::size_t curves;
    } accepted[] = {
        {"a single vertex beside a square", {{{0.5, 0.5}}, Square(0, 0, 1)}, 2},
        {"a two-vertex curve across a square", {{{-1, -1}, {2, 2}}, Square(0, 0, 1)}, 0},
        {"repeated points",
         {{{0, 0}, {0, 0}, {2, 0}, {2, 2}, {2, 2}, {0, 2}, {0, 0}}, Square(1, 1, 2)},
         1},
        {"one point repeated", {{{1, 1}, {1, 1}, {1, 1}}, Square(0, 0, 2)}, 2},
        {"clockwise curves", {clockwise, {{1, 1}, {1, 3}, {3, 3}, {3, 1}}}, 0},
        {"tiny crossing squares", {Square(0, 0, 1e-20), Square(0.5e-20, 0.5e-20, 1e-20)}, 0},
    };
    for (const auto& c : accepted) {
        const DriverRun run = RunDriver(Text(c.in));
        EXPECT_EQ(run.exitCode, 0) << c.name << run.output;
        if (c.curves > 0) {
            EXPECT_EQ(run.curves.size(), c.curves) << c.name << run.output;
        }
        EXPECT_EQ(run.otherLines, "") << c.name;
    }
}

// Standard output on the full device (/dev/full, which any user may open) or on a pipe whose
// reader has gone: exit 1 and the reason on standard error.
TEST(UnionDriverTest, AStandardOutputThatCannotBeWrittenIsReported) {
    TempFolder folder;
    WriteFile(folder / "in.txt", Text({Square(0, 0, 1)}));
    const std::string program = testsupport::BinFolder() + "union_driver";
    for (const bool pipeClosed : {false, true}) {
        int ends[2] = {-1, -1};
        ASSERT_EQ(pipe(ends), 0);
        const pid_t child = fork();
        if (child == 0) {
            const int in = open((folder / "in.txt").c_str(), O_RDONLY);
            const int out = pipeClosed ? ends[1] : open("/dev/full", O_WRONLY);
            const int err = open((folder / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
                dup2(err, 2) < 0)
                _exit(127);
            close(ends[0]);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[0]); // no reader: a write on the pipe fails
        close(ends[1]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << pipeClosed;
        EXPECT_EQ(WEXITSTATUS(status), 1) << pipeClosed;
        EXPECT_EQ(ReadFile(folder / "err.txt"),
                  std::string(" Error: cannot write the curves to standard output: ") +
                      (pipeClosed ? "Broken pipe\n" : "No space left on device\n"));
    }
}

} // namespace

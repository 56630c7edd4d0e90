// union_driver's results judged by KLayout: the curves it writes cover what KLayout's merge
// of its input covers, in as many outlines.
#include "tests/klayout/klayout_run.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<double, double>>;

std::string Text(const std::vector<Points>& curves) {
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

// A rectangle of the given half length and half width around (cx, cy), turned by `angle`,
// counter-clockwise.
Points Bar(double cx, double cy, double halfLength, double halfWidth, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    Points points;
    for (const auto& [u, v] : Points{{-halfLength, -halfWidth},
                                     {halfLength, -halfWidth},
                                     {halfLength, halfWidth},
                                     {-halfLength, halfWidth}})
        points.emplace_back(cx + c * u - s * v, cy + s * u + c * v);
    return points;
}

Points RegularPolygon(int n, double radius, double turn, double cx, double cy) {
    Points points;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n + turn;
        points.emplace_back(cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
    return points;
}

TEST(UnionKLayoutTest, UnionCoversWhatTheMergedInputCovers) {
    const std::string klayout = klayouttest::FindKLayout();
    if (klayout.empty())
        GTEST_SKIP() << "klayout is not installed";

    std::vector<std::pair<const char*, std::vector<Points>>> sets;
    // Eight bars through one centre: a star whose outline crosses at every bar.
    std::vector<Points> star;
    for (int k = 0; k < 8; ++k)
        star.push_back(Bar(0, 0, 3, 0.4, M_PI * k / 8 + 0.01));
    sets.emplace_back("star", star);
    // Two such stars apart, and a hexagon chain between them.
    std::vector<Points> two = star;
    for (int k = 0; k < 8; ++k)
        two.push_back(Bar(20, 1, 2.5, 0.3, M_PI * k / 8 + 0.2));
    for (int k = 0; k < 6; ++k)
        two.push_back(RegularPolygon(6, 1, 0.3 * k, 5 + 1.6 * k, 0.2 * k));
    sets.emplace_back("two stars and a chain", two);
    // Regular polygons of many sizes strung along a random walk that never turns back.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Points> walk;
    double x = 0, y = 0;
    for (int k = 0; k < 14; ++k) {
        walk.push_back(RegularPolygon(3 + k % 9, 0.8 + 0.4 * unit(random), unit(random), x, y));
        const double heading = 0.8 * (unit(random) - 0.5);
        x += 1.1 * std::cos(heading);
        y += 1.1 * std::sin(heading);
    }
    sets.emplace_back("walk", walk);

    testsupport::TempFolder folder;
    std::vector<std::string> written;
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const std::string given = Text(sets[k].second);
        testsupport::WriteFile(folder / ("given" + std::to_string(k) + ".txt"), given);
        const auto run = testsupport::RunProgram("union_driver", {}, folder.Path(), given);
        ASSERT_EQ(run.exitCode, 0) << sets[k].first << run.output;
        testsupport::WriteFile(folder / ("union" + std::to_string(k) + ".txt"), run.output);
        written.push_back(run.output);
    }
    const std::string output = klayouttest::RunKLayout(
        klayout, "union_areas.py", {"sets=" + std::to_string(sets.size())}, folder.Path().string());
    std::istringstream lines(output);
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const char* name = sets[k].first;
        std::string line, g, u, d, b, o;
        std::getline(lines, line);
        std::istringstream words(line);
        long long givenArea = -1, unionArea = -1, differ = -1, band = -1, givenCount = -1,
                  unionCount = -1;
        ASSERT_TRUE(words >> g >> givenArea >> u >> unionArea >> d >> differ >> b >> band >> o >>
                    givenCount >> unionCount)
            << name << output;
        EXPECT_GT(givenArea, 0) << name;
        EXPECT_LE(differ, band) << name << output;
        EXPECT_EQ(unionCount, givenCount) << name << output;
        // Every curve written is an outline of its own.
        long long curves = 0;
        for (std::size_t at = written[k].find("\n\n"); at != std::string::npos;
             at = written[k].find("\n\n", at + 2))
            ++curves;
        EXPECT_EQ(curves, givenCount) << name << written[k];
    }
}

} // namespace

namespace {

// Where the outline walk alone would lose area (a hole enclosed by the union, edges shared
// in pieces), the union still covers all that its input covers, as KLayout measures it.
// (The union of curves around a hole may come back as the outer outline, hole filled.)
TEST(UnionKLayoutTest, UnionLosesNoAreaAroundHolesAndSharedEdges) {
    const std::string klayout = klayouttest::FindKLayout();
    if (klayout.empty())
        GTEST_SKIP() << "klayout is not installed";
    const Points u = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    const Points bar = {{-0.5, 2.5}, {3.5, 2.5}, {3.5, 3.5}, {-0.5, 3.5}};
    const Points square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const Points triangle = {{1, 0}, {3, 0}, {2, -2}};
    const std::vector<std::pair<const char*, std::vector<Points>>> sets = {
        {"hole", {u, bar}},
        {"hole, clockwise", {Points(u.rbegin(), u.rend()), bar}},
        {"shared edge piece", {square, triangle}},
        {"triangle in a corner", {square, {{0, 0}, {1, 0}, {0, 1}}}},
        {"triangle on a side", {triangle, square, Bar(2, 4, 1, 0.5, 0)}},
    };
    testsupport::TempFolder folder;
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const std::string given = Text(sets[k].second);
        testsupport::WriteFile(folder / ("given" + std::to_string(k) + ".txt"), given);
        const auto run = testsupport::RunProgram("union_driver", {}, folder.Path(), given);
        ASSERT_EQ(run.exitCode, 0) << sets[k].first << run.output;
        testsupport::WriteFile(folder / ("union" + std::to_string(k) + ".txt"), run.output);
    }
    const std::string output = klayouttest::RunKLayout(
        klayout, "union_areas.py", {"sets=" + std::to_string(sets.size())}, folder.Path().string());
    std::istringstream lines(output);
    for (const auto& [name, curves] : sets) {
        std::string line, g, u2, d, b;
        std::getline(lines, line);
        std::istringstream words(line);
        long long givenArea = -1, unionArea = -1, differ = -1, band = -1;
        ASSERT_TRUE(words >> g >> givenArea >> u2 >> unionArea >> d >> differ >> b >> band)
            << name << output;
        EXPECT_GT(givenArea, 0) << name;
        // Nothing given lies outside the union: what differs is what the union adds (the
        // hole it fills, a known limit), up to rounding.
        const long long lost = (differ - (unionArea - givenArea)) / 2;
        EXPECT_LE(lost, band) << name << output;
    }
}

} // namespace

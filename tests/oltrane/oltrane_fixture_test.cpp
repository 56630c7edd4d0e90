// A views-only run on the demo fixture: a CR LF control file and a trovik polygon text of
// four layers, one of them not listed.
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using testsupport::FixtureFolder;
using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::TempFolder;

using Outline = std::vector<std::pair<double, double>>;

// The polygons of a layer plot file: lines "x y", an empty line after each polygon.
std::vector<Outline> ReadPlotFile(const std::filesystem::path& path) {
    std::vector<Outline> polygons;
    std::istringstream in(ReadFile(path));
    std::string line;
    Outline current;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty()) {
            polygons.push_back(current);
            current.clear();
            continue;
        }
        std::istringstream values(line);
        double x = 0, y = 0;
        values >> x >> y;
        EXPECT_FALSE(values.fail()) << line;
        current.emplace_back(x, y);
    }
    EXPECT_TRUE(current.empty()) << "last polygon of " << path << " has no empty line after it";
    return polygons;
}

void ExpectOutlines(const std::vector<Outline>& actual, const std::vector<Outline>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t p = 0; p < expected.size(); ++p) {
        ASSERT_EQ(actual[p].size(), expected[p].size()) << "polygon " << p;
        for (std::size_t k = 0; k < expected[p].size(); ++k) {
            EXPECT_NEAR(actual[p][k].first, expected[p][k].first, 1e-12);
            EXPECT_NEAR(actual[p][k].second, expected[p][k].second, 1e-12);
        }
    }
}

TEST(OltraneFixtureTest, ViewsOnlyRunOfTheDemoProject) {
    TempFolder folder;
    const auto fixtures = std::filesystem::path(FixtureFolder()) / "oltrane/fixtures/views";
    for (const char* name : {"demo.cut", "demo_polygon.txt"})
        std::filesystem::copy_file(fixtures / name, folder / name);

    auto run = RunProgram("oltrane", {}, folder.Path(), "demo.cut\ny\n\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    EXPECT_EQ(ReadFile(folder / "viewlayer.gnu"), ReadFile(fixtures / "viewlayer.gnu"));
    // Points in file order in micrometres, each outline closed with its first point.
    ExpectOutlines(ReadPlotFile(folder / "layer1.dat"),
                   {{{0, 0}, {16, 0}, {16, 0.5}, {0, 0.5}, {0, 0}},
                    {{2, 1}, {2, 2.5}, {4.5, 2.5}, {4.5, 1}, {3.25, 0.75}, {2, 1}}});
    ExpectOutlines(ReadPlotFile(folder / "layer2.dat"),
                   {{{1, -0.2}, {1, 2.6}, {1.5, 2.6}, {1.5, -0.2}, {1, -0.2}}});
    EXPECT_EQ(ReadFile(folder / "layer3.dat"), "");
    ExpectOutlines(ReadPlotFile(folder / "layer4.dat"),
                   {{{5, 0.1}, {7.5, 0.1}, {7.5, 2.1}, {5, 2.1}, {5, 0.1}}});
    EXPECT_FALSE(std::filesystem::exists(folder / "zmesh.zst"));
    EXPECT_FALSE(std::filesystem::exists(folder / "fort.16"));
}

} // namespace

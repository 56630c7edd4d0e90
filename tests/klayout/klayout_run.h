// Running KLayout, an independent layout tool, in batch mode on a script of these tests,
// and reading the layer comparisons that tests/klayout/layer_areas.py prints.
#pragma once

#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace klayouttest {

// The klayout program on the search path; empty when it is not installed.
inline std::string FindKLayout() {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path program = std::filesystem::path(folder) / "klayout";
        std::error_code ignored;
        if (!folder.empty() && std::filesystem::is_regular_file(program, ignored))
            return program.string();
    }
    return {};
}

// One layer as the polygon text and KLayout's reading of the GDSII file have it; areas
// in square database units.
struct LayerComparison {
    long long text = -1, gds = -1, differ = -1;
    long long band = -1; // the outline length of the GDSII reading times one database unit
    long long textPolygons = -1, gdsPolygons = -1, textHoles = -1, gdsHoles = -1;
    long long boundaries = -1; // shapes of the GDSII file on the layer
};

// Layers by number, for each compared stream by name ("" before any "stream <name>").
using Comparisons = std::map<std::string, std::map<int, LayerComparison>>;

inline Comparisons ParseComparisons(const std::string& output) {
    Comparisons comparisons;
    std::string stream;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word, t, g, d, b, p, h, s;
        int layer = 0;
        LayerComparison found;
        if (!(words >> word))
            continue;
        if (word == "stream")
            words >> stream;
        else if (word == "layer" && words >> layer >> t >> found.text >> g >> found.gds >> d >>
                                        found.differ >> b >> found.band >> p >>
                                        found.textPolygons >> found.gdsPolygons >> h >>
                                        found.textHoles >> found.gdsHoles >> s >> found.boundaries)
            comparisons[stream][layer] = found;
    }
    return comparisons;
}

// Runs tests/klayout/<script> in `folder` with the given "name=value" variables and
// returns what it printed; a failed run fails the test.
inline std::string RunKLayout(const std::string& klayout, const std::string& script,
                              const std::vector<std::string>& variables,
                              const std::string& folder) {
    std::vector<std::string> args{"-b", "-r", testsupport::FixtureFolder() + "klayout/" + script};
    for (const std::string& variable : variables) {
        args.push_back("-rd");
        args.push_back(variable);
    }
    const std::string outputFile = (std::filesystem::path(folder) / "klayout-output.txt").string();
    const platform::ChildResult run = platform::RunChild({klayout, args, folder, outputFile}, 600);
    const std::string output = testsupport::ReadFile(outputFile);
    EXPECT_TRUE(run.finished && run.exitCode == 0) << output;
    return output;
}

} // namespace klayouttest

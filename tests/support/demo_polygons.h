// What trovik writes for the demo layout (examples/demo/demo.gds) at a plain name, for tests
// that compare what a run writes elsewhere with it.
#pragma once

#include "tests/support/guarded_run.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace testsupport {

inline std::string DemoPolygons() {
    const std::filesystem::path demo = std::filesystem::path(FixtureFolder()) / "../examples/demo";
    TempFolder reference;
    std::filesystem::copy_file(demo / "demo.gds", reference / "demo.gds");
    const GuardedRun plain =
        RunWithAnswers("trovik", {"demo.gds", "-o", "out.txt"}, reference.Path(), "");
    EXPECT_EQ(plain.exitCode, 0) << plain.output;
    const std::string polygons = ReadFile(reference / "out.txt");
    EXPECT_FALSE(polygons.empty());
    return polygons;
}

} // namespace testsupport

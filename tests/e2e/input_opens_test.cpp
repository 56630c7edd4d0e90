// Each named input of a run is opened once, and every pass over it reads that one checked
// file: a file put in its name's place while the run reads it (the window saving the
// project) is never read. A preloaded open counts the opens of one name.
#include "tests/support/guarded_run.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

using testsupport::FixtureFolder;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

namespace fs = std::filesystem;

const fs::path DEMO = fs::path(FixtureFolder()) / "../examples/demo";

// The lines of a text.
long Lines(const std::string& text) {
    return static_cast<long>(std::count(text.begin(), text.end(), '\n'));
}

TEST(InputOpens, OltraneOpensItsControlFileAndPolygonTextOnce) {
    struct Case {
        const char* name;
        std::string answers;
        bool missingLayer; // the control file lists a layer the polygon text lacks
        int exitCode;
    };
    const Case cases[] = {
        {"the mask decks", "demo.cut\nn\n\n", false, 0},
        {"the plot files only", "demo.cut\ny\n\n", false, 0},
        {"a layer the polygon text lacks", "demo.cut\nn\n\n", true, 1},
    };
    for (const Case& c : cases)
        for (const char* counted : {"demo_polygon.txt", "demo.cut"}) {
            SCOPED_TRACE(std::string(c.name) + ", opens of " + counted);
            TempFolder folder, scratch;
            for (const char* name : {"demo.cut", "demo_polygon.txt"})
                fs::copy_file(DEMO / name, folder / name);
            if (c.missingLayer) {
                std::string cut = ReadFile(DEMO / "demo.cut");
                cut.replace(cut.find("end_layer"), 0, "9 p etch  oxide\n");
                WriteFile(folder / "demo.cut", cut);
            }
            testsupport::GuardedSettings settings;
            settings.variables = testsupport::Preloading(TESSARY_OPEN_COUNTING);
            settings.variables["TESSARY_TEST_COUNTED_NAME"] = counted;
            settings.variables["TESSARY_TEST_OPEN_LOG"] = (scratch / "opens.txt").string();
            const auto run =
                testsupport::RunWithAnswers("oltrane", {}, folder.Path(), c.answers, settings);
            EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
            if (c.missingLayer) {
                EXPECT_TRUE(testsupport::Says(run, "holds no polygon of layer 9")) << run.output;
            }
            EXPECT_EQ(Lines(ReadFile(scratch / "opens.txt")), 1) << ReadFile(scratch / "opens.txt");
        }
}

} // namespace

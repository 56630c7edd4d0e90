// The diagnostic files of a failing run (fort.16 of the line splitter, fort.183 of the
// outline extension) go through the same door as results: a name that leads to one of the
// run's inputs is refused, a FIFO nobody reads is refused at once, a link is written
// through, and the diagnostic keeps its name although the run stops.
#include "tests/support/folder_entries.h"
#include "tests/support/guarded_run.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using testsupport::BinFolder;
using testsupport::EntriesIn;
using testsupport::ReadFile;
using testsupport::RunGuarded;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

namespace fs = std::filesystem;

// A line of 2,000 characters and the lines its stop writes into fort.16.
const std::string LONG_LINE(2000, '1');
const std::string LONG_STATEMENT = "unit_factor " + std::string(1988, '1');

std::string TooLong(const std::string& line) {
    return " error: input statements too long:\r\n " + line.substr(0, 888) + "\r\n";
}

// A run that stops in the line splitter on a line of 2,000 characters: the control file of
// oltrane, the x densify answer of varnel2d and varnel3d. The answers live in the run's
// folder as "answers.txt".
struct SplitterStop {
    const char* program;
    std::string answers;
    std::string control; // oltrane's control file "t.cut", or none
    std::string fort16;  // what the stop writes into fort.16
};

std::vector<SplitterStop> SplitterStops() {
    const std::string densify = std::string(5, '\n') + LONG_LINE + "\n" + std::string(20, '\n');
    return {{"oltrane", "t.cut\nn\n\n", LONG_STATEMENT + "\n", TooLong(LONG_STATEMENT)},
            {"varnel2d", densify, "", TooLong(LONG_LINE)},
            {"varnel3d", densify, "", TooLong(LONG_LINE)}};
}

void Prepare(const SplitterStop& stop, const fs::path& folder) {
    WriteFile(folder / "answers.txt", stop.answers);
    if (!stop.control.empty())
        WriteFile(folder / "t.cut", stop.control);
}

TEST(DiagnosticFiles, Fort16NeverOverwritesAnInputNorWaitsForAReader) {
    struct Kind {
        const char* name;
        void (*make)(const fs::path& fort16, const fs::path& input);
    };
    const Kind kinds[] = {
        {"a link to the input",
         [](const fs::path& f, const fs::path& in) { fs::create_symlink(in.filename(), f); }},
        {"a hard link to the input",
         [](const fs::path& f, const fs::path& in) { fs::create_hard_link(in, f); }},
        {"a FIFO nobody reads",
         [](const fs::path& f, const fs::path&) { ASSERT_EQ(mkfifo(f.c_str(), 0666), 0); }},
    };
    for (const SplitterStop& stop : SplitterStops()) {
        std::vector<std::string> inputs = {"answers.txt"};
        if (!stop.control.empty())
            inputs.push_back("t.cut");
        for (const std::string& input : inputs) {
            for (const Kind& kind : kinds) {
                SCOPED_TRACE(std::string(stop.program) + ", fort.16 " + kind.name + " " + input);
                TempFolder folder;
                Prepare(stop, folder.Path());
                kind.make(folder / "fort.16", folder / input);
                const auto before = EntriesIn(folder.Path(), {.inodes = true});
                const auto run =
                    RunGuarded(stop.program, {}, folder.Path(), {.path = folder / "answers.txt"});
                EXPECT_EQ(run.signal, 0) << "the run did not end by itself";
                EXPECT_EQ(run.exitCode, 1) << run.output;
                EXPECT_NE(run.output.find("cannot write the file \"fort.16\""), std::string::npos)
                    << run.output;
                EXPECT_EQ(EntriesIn(folder.Path(), {.inodes = true}), before);
            }
        }
    }
}

TEST(DiagnosticFiles, Fort16OfAStoppedRunKeepsItsNameAndLinksAreWrittenThrough) {
    for (const SplitterStop& stop : SplitterStops()) {
        SCOPED_TRACE(stop.program);
        {
            // No file before, and an earlier fort.16 replaced: the run's error output stays.
            for (const bool earlier : {false, true}) {
                TempFolder folder;
                Prepare(stop, folder.Path());
                if (earlier)
                    WriteFile(folder / "fort.16", "an earlier run's diagnostic\r\n");
                const auto run =
                    RunGuarded(stop.program, {}, folder.Path(), {.path = folder / "answers.txt"});
                EXPECT_EQ(run.exitCode, 1) << run.output;
                EXPECT_EQ(ReadFile(folder / "fort.16"), stop.fort16);
                for (const auto& [name, bytes] : EntriesIn(folder.Path(), {.inodes = true}))
                    EXPECT_EQ(name.find(".part"), std::string::npos) << name;
            }
        }
        {
            // A link to a file of the user's: replaced as a name by the lines; the file
            // it led to stays as it was.
            TempFolder folder;
            Prepare(stop, folder.Path());
            fs::create_directory(folder / "notes");
            WriteFile(folder / "notes" / "splitter.txt", "old");
            fs::create_symlink("notes/splitter.txt", folder / "fort.16");
            const auto run =
                RunGuarded(stop.program, {}, folder.Path(), {.path = folder / "answers.txt"});
            EXPECT_EQ(run.exitCode, 1) << run.output;
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "fort.16")));
            EXPECT_EQ(ReadFile(folder / "fort.16"), stop.fort16);
            EXPECT_EQ(ReadFile(folder / "notes" / "splitter.txt"), "old");
        }
    }
}

// The polygon text that the control file names is an input from the start: a stop in the
// line splitter before its gdstxt_file line is read (in a statement or, in the pre-scan, in
// the layer block) is refused at a link at fort.16 that leads to it.
TEST(DiagnosticFiles, Fort16NeverOverwritesThePolygonTextNamedLater) {
    const fs::path demo = fs::path(testsupport::FixtureFolder()) / "../examples/demo";
    const std::string polygonLine = "gdstxt_file demo_polygon.txt\n";
    const struct {
        const char* name;
        std::string before, after; // around the gdstxt_file line
    } cases[] = {
        {"a statement before the name", LONG_STATEMENT + "\n", ""},
        {"a layer line before the name", "begin_layer\n1 p " + LONG_LINE + "\nend_layer\n", ""},
        {"a statement after the name", "", LONG_STATEMENT + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        fs::copy_file(demo / "demo_polygon.txt", folder / "demo_polygon.txt");
        WriteFile(folder / "t.cut", c.before + polygonLine + c.after + "unit_factor 1\n");
        WriteFile(folder / "answers.txt", "t.cut\nn\n\n");
        fs::create_symlink("demo_polygon.txt", folder / "fort.16");
        const auto before = EntriesIn(folder.Path(), {.inodes = true});
        const auto run = RunGuarded("oltrane", {}, folder.Path(), {.path = folder / "answers.txt"});
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("cannot write the file \"fort.16\": it is the input file "
                                  "\"demo_polygon.txt\""),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(EntriesIn(folder.Path(), {.inodes = true}), before);
    }
}

// Curves for union_driver whose extended outline passes its limit: the stop writes the
// first polygon to fort.183.
std::string OverfullOutline() {
    std::string text;
    char line[80];
    const int n = 15900;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n;
        std::snprintf(line, sizeof line, "%.17g %.17g\n", 100 * std::cos(a), 100 * std::sin(a));
        text += line;
    }
    return text + "\n99 -1\n101 -1\n101 1\n99 1\n\n";
}

TEST(DiagnosticFiles, Fort183GoesThroughTheSameDoor) {
    const std::string curves = OverfullOutline();
    {
        TempFolder folder, scratch;
        WriteFile(scratch / "curves.txt", curves);
        const auto run =
            RunGuarded("union_driver", {}, folder.Path(), {.path = scratch / "curves.txt"});
        EXPECT_EQ(run.exitCode, 1) << run.output;
        const std::string dump = ReadFile(folder / "fort.183");
        EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 15901);
        EXPECT_EQ(dump.rfind(" 50 0\n", 0), 0u);
    }
    struct Case {
        const char* name;
        void (*make)(const fs::path& folder);
    };
    const Case refused[] = {
        {"a FIFO nobody reads",
         [](const fs::path& f) { ASSERT_EQ(mkfifo((f / "fort.183").c_str(), 0666), 0); }},
        {"a link to the curves read",
         [](const fs::path& f) { fs::create_symlink("curves.txt", f / "fort.183"); }},
        {"a hard link to the curves read",
         [](const fs::path& f) { fs::create_hard_link(f / "curves.txt", f / "fort.183"); }},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteFile(folder / "curves.txt", curves);
        c.make(folder.Path());
        const auto before = EntriesIn(folder.Path(), {.inodes = true});
        const auto run =
            RunGuarded("union_driver", {}, folder.Path(), {.path = folder / "curves.txt"});
        EXPECT_EQ(run.signal, 0) << "the run did not end by itself";
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("cannot write the file \"fort.183\""), std::string::npos)
            << run.output;
        EXPECT_EQ(EntriesIn(folder.Path(), {.inodes = true}), before);
    }
}

} // namespace

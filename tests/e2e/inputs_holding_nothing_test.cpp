// Every console program, given one of its inputs empty (a file, or its standard input) or
// holding nothing to do (blank lines, comments, a deck of only "quit"), stops with a non-zero
// status and leaves the folder as it was: the results of an earlier run stand, none is replaced by
// the same bytes and nothing is added.
#include "app/geometry/gds_writer.h"
#include "tests/skellan/skellan_run.h"
#include "tests/support/folder_entries.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using testsupport::EntriesIn;
using testsupport::RunProgram;
using testsupport::TempFolder;
using testsupport::WriteFile;

std::string Repeat(const std::string& text, int count) {
    std::string repeated;
    for (int i = 0; i < count; ++i)
        repeated += text;
    return repeated;
}

// A run that succeeds on `files` and `answers`; `emptied` is the input made empty for the
// failing run ("" for standard input).
struct ProgramCase {
    std::string program;
    std::vector<std::string> args;
    std::map<std::string, std::string> files;
    std::string answers;
};

ProgramCase Oltrane() {
    return {"oltrane",
            {},
            {{"poly.txt", "polygon, 4, 1\n0 0\n2 0\n2 2\n0 2\n\n"},
             {"t.cut", "gdstxt_file poly.txt\nmask_outfile dev\nunit_factor 1\n"
                       "begin_layer\n1 p\nend_layer\n"
                       "begin_topview\ncut_dir x\nxrange 0 3\nyrange 0 3\nend_topview\n"
                       "substrate hori_mesh=4 vert_mesh=4 thick=2 mater=silicon\n"}},
            "t.cut\nn\n\n\n\n\n\n"};
}

ProgramCase Skellan() {
    std::map<std::string, std::string> files = {{"temp.in", "3d_mesh inf=geo\nquit\n"},
                                                {"zmesh.zst", skellantest::ZmeshText(3)}};
    for (int i = 1; i <= 3; ++i)
        files["geo" + std::to_string(i) + ".in"] = "region g" + std::to_string(i) + "\n";
    return {"skellan", {}, files, "temp.in\n2\nout.in\n\n"};
}

ProgramCase Trovik() {
    return {"trovik",
            {"chip.gds", "-o", "chip_polygon.txt"},
            {{"chip.gds", gdsii::BuildGdsStream("polygon, 4, 1\n0 0\n4 0\n4 3\n0 3\n\n")}},
            ""};
}

TEST(InputsHoldingNothing, StopTheProgramAndLeaveTheEarlierResults) {
    const struct {
        ProgramCase run;
        // The input made to hold nothing ("" stands for standard input), with what it holds.
        std::vector<std::pair<std::string, std::string>> emptied;
    } cases[] = {
        {{"varnel2d", {}, {}, Repeat("\n", 11) + "nmos\n\n"}, {{"", ""}}},
        {{"varnel3d", {}, {}, Repeat("\n", 17)}, {{"", ""}}},
        {{"pelmora", {}, {}, "0 1\n4\n1\n0\n\n"}, {{"", ""}}},
        {Skellan(),
         {{"", ""},
          {"temp.in", ""},
          {"temp.in", "quit\n"},
          {"temp.in", "# only a comment\n\n  quit  \n"},
          {"temp.in", "\n \n\t\n"},
          {"zmesh.zst", ""},
          {"geo2.in", ""}}},
        {Oltrane(), {{"", ""}, {"t.cut", ""}, {"t.cut", "# only a comment\n\n"}, {"poly.txt", ""}}},
        {Trovik(), {{"chip.gds", ""}}},
    };
    for (const auto& c : cases) {
        for (const auto& [emptied, holding] : c.emptied) {
            SCOPED_TRACE(c.run.program + " with " +
                         (emptied.empty() ? "an empty standard input"
                                          : emptied + " holding \"" + holding + "\""));
            TempFolder folder;
            for (const auto& [name, text] : c.run.files)
                WriteFile(folder / name, text);
            // The earlier run, on inputs that hold what the program needs.
            const auto earlier =
                RunProgram(c.run.program, c.run.args, folder.Path(), c.run.answers);
            ASSERT_EQ(earlier.exitCode, 0) << earlier.output;
            if (!emptied.empty())
                WriteFile(folder / emptied, holding);
            const auto before = EntriesIn(folder.Path(), {.inodes = true});
            ASSERT_GT(before.size(), c.run.files.size()) << "the earlier run wrote nothing";

            const auto run = RunProgram(c.run.program, c.run.args, folder.Path(),
                                        emptied.empty() ? "" : c.run.answers);
            EXPECT_NE(run.exitCode, 0) << run.output;
            EXPECT_EQ(run.output.find("successfully"), std::string::npos) << run.output;
            EXPECT_EQ(EntriesIn(folder.Path(), {.inodes = true}), before);
        }
    }
}

} // namespace

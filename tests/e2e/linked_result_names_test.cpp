// Every console program replaces a link standing at a result's name as a name: the link
// goes, the result takes its place, and what the link led to (a file of another project,
// a folder, nothing) stays as it was. A link that leads to one of the run's own inputs is
// refused before anything is written.
#include "tests/support/folder_entries.h"
#include "tests/support/guarded_run.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using testsupport::Entries;
using testsupport::EntriesIn;
using testsupport::FixtureFolder;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

namespace fs = std::filesystem;

const fs::path DEMO = fs::path(FixtureFolder()) / "../examples/demo";

struct Program {
    const char* program;
    std::vector<std::string> args;
    std::string answers;
    std::function<void(const fs::path&)> inputs;
    std::string input; // a named input of the run, empty when it reads none
    // A file the program writes only where nothing has its name (oltrane's taper labels,
    // which the user may have edited): a link there that leads somewhere stays.
    std::string writtenWhereFree = {};
};

void CopyDemo(const fs::path& folder) {
    for (const char* name : {"demo.cut", "demo.gds", "demo_polygon.txt"})
        fs::copy_file(DEMO / name, folder / name);
}

testsupport::GuardedRun RunProgram(const Program& p, const fs::path& folder) {
    return testsupport::RunWithAnswers(p.program, p.args, folder, p.answers);
}

// A project of two planes as varnel3d writes it (untitled.in, zmesh.zst, geo1.in, ...).
void Project3D(const fs::path& folder) {
    ASSERT_EQ(testsupport::RunWithAnswers("varnel3d", {}, folder, std::string(17, '\n')).exitCode,
              0);
}

std::vector<Program> Programs() {
    return {
        {"trovik", {"demo.gds", "-o", "out.txt"}, "", CopyDemo, "demo.gds"},
        {"oltrane", {}, "demo.cut\nn\n\n", CopyDemo, "demo_polygon.txt", "fabrion_taper_label.txt"},
        {"varnel2d", {}, std::string(11, '\n') + "nmos\n\n", [](const fs::path&) {}, ""},
        {"varnel3d", {}, std::string(17, '\n'), [](const fs::path&) {}, ""},
        {"skellan", {}, "untitled.in\n2\nout.in\n\n", Project3D, "untitled.in"},
        {"pelmora", {}, "0 1\n40\n1.1\n0\n\n", [](const fs::path&) {}, ""},
    };
}

// What a link at each result name leads to, made in `other` for the result `name`.
struct LinkCase {
    const char* what;
    std::function<fs::path(const fs::path& other, const std::string& name)> target;
};

std::vector<LinkCase> LinkCases() {
    return {
        {"a file of another folder",
         [](const fs::path& other, const std::string& name) {
             WriteFile(other / name, "another project's " + name);
             return other / name;
         }},
        {"a folder",
         [](const fs::path& other, const std::string& name) {
             fs::create_directory(other / name);
             return other / name;
         }},
        {"nothing", [](const fs::path& other, const std::string& name) { return other / name; }},
    };
}

TEST(LinkedResultNames, EveryProgramReplacesTheLinkAndLeavesItsTargetAsItWas) {
    for (const Program& p : Programs()) {
        SCOPED_TRACE(p.program);
        // The results of a run in a folder of plain names.
        TempFolder plain;
        p.inputs(plain.Path());
        const Entries inputs = EntriesIn(plain.Path());
        const auto reference = RunProgram(p, plain.Path());
        ASSERT_EQ(reference.exitCode, 0) << reference.output;
        Entries results = EntriesIn(plain.Path());
        std::erase_if(results, [&](const auto& entry) { return inputs.contains(entry.first); });
        ASSERT_FALSE(results.empty());

        for (const LinkCase& c : LinkCases()) {
            SCOPED_TRACE(std::string("links to ") + c.what);
            TempFolder folder, other;
            p.inputs(folder.Path());
            for (const auto& [name, bytes] : results)
                fs::create_symlink(c.target(other.Path(), name), folder / name);
            const Entries otherBefore = EntriesIn(other.Path());
            const auto run = RunProgram(p, folder.Path());
            EXPECT_EQ(run.exitCode, 0) << run.output;
            EXPECT_EQ(EntriesIn(other.Path()), otherBefore);
            const Entries found = EntriesIn(folder.Path());
            for (const auto& [name, bytes] : results) {
                if (name == p.writtenWhereFree &&
                    fs::is_symlink(fs::symlink_status(folder / name))) {
                    EXPECT_TRUE(fs::exists(folder / name)) << name; // it led somewhere
                    continue;
                }
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / name))) << name;
                ASSERT_TRUE(found.contains(name)) << name;
                EXPECT_EQ(found.at(name), bytes) << name;
            }
        }

        if (p.input.empty())
            continue;
        // A result name that leads to the run's own input: refused, nothing changed.
        TempFolder folder;
        p.inputs(folder.Path());
        const std::string name = results.begin()->first;
        fs::create_symlink(p.input, folder / name);
        const Entries before = EntriesIn(folder.Path());
        const auto run = RunProgram(p, folder.Path());
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_TRUE(testsupport::Says(run, name)) << run.output;
        EXPECT_EQ(EntriesIn(folder.Path()), before);
    }
}

} // namespace

// Every console program on a nearly full file system: a run either ends with exit 1 and a
// message naming a file it could not write, leaving no file under a result's name, or
// ends with exit 0 and the very files of a run with room. Names the system refuses and
// folders in a result's place end the run the same way.
#include "tests/support/folder_entries.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using testsupport::BinFolder;
using testsupport::FixtureFolder;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

namespace fs = std::filesystem;

const fs::path DEMO = fs::path(FixtureFolder()) / "../examples/demo";

using Files = testsupport::Entries;

// Runs a program in `folder`; its answers and its output live in `scratch`, which has room.
testsupport::ProgramRun RunIn(const std::string& program, const std::vector<std::string>& args,
                              const fs::path& folder, const std::string& answers,
                              const fs::path& scratch) {
    const fs::path answerFile = scratch / "answers.txt";
    const fs::path outputFile = scratch / "output.txt";
    WriteFile(answerFile, answers);
    const testsupport::AnswerFile answered(answerFile);
    platform::ChildProgram child{BinFolder() + program, args, folder.string(), outputFile.string()};
    child.stdinDescriptor = answered.Descriptor();
    const auto result = platform::RunChild(child, 120);
    return {result.finished ? result.exitCode : -1, ReadFile(outputFile)};
}

struct ProgramCase {
    const char* name;
    const char* program;
    std::vector<std::string> args;
    std::string answers;
    std::function<void(const fs::path&)> inputs; // puts the input files into a folder
};

void CopyDemo(const fs::path& folder, std::initializer_list<const char*> names) {
    for (const char* name : names)
        fs::copy_file(DEMO / name, folder / name);
}

// A quasi-3D project of two planes, as varnel3d writes it.
void Project3D(const fs::path& folder) {
    TempFolder made;
    TempFolder scratch;
    ASSERT_EQ(RunIn("varnel3d", {}, made.Path(), std::string(17, '\n'), scratch.Path()).exitCode,
              0);
    for (const auto& [name, bytes] : testsupport::EntriesIn(made.Path()))
        WriteFile(folder / name, bytes);
}

std::vector<ProgramCase> Cases() {
    const std::string noInputs;
    return {
        {"trovik",
         "trovik",
         {"demo.gds", "-o", "demo_polygon.txt"},
         "",
         [](const fs::path& f) { CopyDemo(f, {"demo.gds"}); }},
        {"oltrane_masks",
         "oltrane",
         {},
         "demo.cut\r\nn\r\n\r\n",
         [](const fs::path& f) {
             CopyDemo(f, {"demo.cut", "demo_polygon.txt"});
         }},
        {"oltrane_plots_only",
         "oltrane",
         {},
         "demo.cut\r\ny\r\n\r\n",
         [](const fs::path& f) {
             CopyDemo(f, {"demo.cut", "demo_polygon.txt"});
         }},
        {"varnel2d", "varnel2d", {}, std::string(11, '\n') + "nmos\n\n", [](const fs::path&) {}},
        {"varnel3d", "varnel3d", {}, std::string(17, '\n'), [](const fs::path&) {}},
        {"skellan", "skellan", {}, "untitled.in\n2\nplane2.in\n\n", Project3D},
        {"pelmora", "pelmora", {}, "0 1\n40\n1.1\n0\n\n", [](const fs::path&) {}},
    };
}

// A small file system of its own, mounted for the test and unmounted with the object.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const fs::path& where) : where_(where) {
        fs::create_directory(where_);
        mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", 0, "size=1m") == 0;
    }
    ~SmallFileSystem() {
        if (mounted_)
            ::umount(where_.c_str());
    }
    bool Mounted() const { return mounted_; }

    // Fills the file system up to `freeBytes` (a multiple of the block size) of room.
    void LeaveFree(unsigned long long freeBytes) const {
        struct statvfs room {};
        ASSERT_EQ(::statvfs(where_.c_str(), &room), 0);
        const unsigned long long available = room.f_bavail * room.f_frsize;
        ASSERT_GE(available, freeBytes);
        WriteFile(where_ / "filler", std::string(available - freeBytes, 'f'));
        ASSERT_EQ(::statvfs(where_.c_str(), &room), 0);
        ASSERT_EQ(room.f_bavail * room.f_frsize, freeBytes);
    }

private:
    fs::path where_;
    bool mounted_ = false;
};

class FullDisk : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(FullDisk, FailsWithTheFileNamedAndLeavesNoResultOrWritesAllOfIt) {
    const ProgramCase& c = GetParam();
    TempFolder roomy, scratch;
    c.inputs(roomy.Path());
    const Files inputs = testsupport::EntriesIn(roomy.Path());
    const auto full = RunIn(c.program, c.args, roomy.Path(), c.answers, scratch.Path());
    ASSERT_EQ(full.exitCode, 0) << full.output;
    Files results = testsupport::EntriesIn(roomy.Path());
    for (const auto& [name, bytes] : inputs)
        if (results[name] == bytes)
            results.erase(name);
    ASSERT_FALSE(results.empty());

    for (const unsigned long long freeKb : {0ull, 4ull, 40ull}) {
        SCOPED_TRACE(std::to_string(freeKb) + " KB free");
        TempFolder base;
        SmallFileSystem small(base / "small");
        if (!small.Mounted())
            GTEST_SKIP() << "no tmpfs can be mounted here";
        c.inputs(base / "small");
        small.LeaveFree(freeKb * 1024);
        Files before = testsupport::EntriesIn(base / "small");
        const auto run = RunIn(c.program, c.args, base / "small", c.answers, scratch.Path());
        Files after = testsupport::EntriesIn(base / "small");
        if (run.exitCode == 0) {
            for (const auto& [name, bytes] : results)
                EXPECT_EQ(after[name], bytes) << name;
            continue;
        }
        EXPECT_EQ(run.exitCode, 1) << run.output;
        bool named = false;
        for (const auto& [name, bytes] : results)
            named = named || run.output.find(name) != std::string::npos;
        EXPECT_TRUE(named) << run.output;
        after.erase("filler");
        before.erase("filler");
        EXPECT_EQ(after, before) << run.output; // nothing created, nothing left half-written
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, FullDisk, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The same programs where a result's name is a folder: exit 1, the name in the message,
// no other result left behind.
TEST(ResultNames, AFolderInAResultsPlaceStopsTheRunAndLeavesNothing) {
    for (const ProgramCase& c : Cases()) {
        TempFolder roomy, scratch;
        c.inputs(roomy.Path());
        const Files inputs = testsupport::EntriesIn(roomy.Path());
        ASSERT_EQ(RunIn(c.program, c.args, roomy.Path(), c.answers, scratch.Path()).exitCode, 0);
        std::set<std::string> results;
        for (const auto& [name, bytes] : testsupport::EntriesIn(roomy.Path()))
            if (!inputs.contains(name))
                results.insert(name);
        // The taper-label file is written only when there is none of that name yet.
        results.erase("fabrion_taper_label.txt");
        for (const std::string& blocked : results) {
            SCOPED_TRACE(std::string(c.name) + ", folder " + blocked);
            TempFolder folder;
            c.inputs(folder.Path());
            fs::create_directory(folder / blocked);
            const Files before = testsupport::EntriesIn(folder.Path());
            const auto run = RunIn(c.program, c.args, folder.Path(), c.answers, scratch.Path());
            EXPECT_EQ(run.exitCode, 1) << run.output;
            EXPECT_NE(run.output.find(blocked), std::string::npos) << run.output;
            EXPECT_EQ(testsupport::EntriesIn(folder.Path()), before) << run.output;
        }
    }
}

// skellan's answer of a deck name that the system refuses, or that it only just accepts.
TEST(ResultNames, NamesTooLongAreRefusedAndTheLongestNameWorks) {
    const struct {
        std::string name; // ".in" is added
        int exitCode;
        const char* reason;
    } cases[] = {{std::string(252, 'n'), 0, ""},
                 {std::string(253, 'n'), 1, "File name too long"},
                 {std::string(300, 'n'), 1, "File name too long"},
                 {std::string(4096, 'n'), 1, "File name too long"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.size());
        TempFolder folder, scratch;
        Project3D(folder.Path());
        const Files before = testsupport::EntriesIn(folder.Path());
        const std::string& name = c.name;
        const auto run =
            RunIn("skellan", {}, folder.Path(), "untitled.in\n1\n" + name + "\n\n", scratch.Path());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        Files after = testsupport::EntriesIn(folder.Path());
        if (c.exitCode == 0) {
            EXPECT_TRUE(after.contains(name + ".in"));
            after.erase(name + ".in");
        } else {
            EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
        }
        EXPECT_EQ(after, before);
    }
    // The other programs take a name on their command line or as the base name.
    TempFolder folder, scratch;
    CopyDemo(folder.Path(), {"demo.gds"});
    for (std::size_t length : {256u, 4096u}) {
        const auto trovik = RunIn("trovik", {"demo.gds", "-o", std::string(length, 'o')},
                                  folder.Path(), "", scratch.Path());
        EXPECT_EQ(trovik.exitCode, 1) << trovik.output;
        const auto varnel2d =
            RunIn("varnel2d", {}, folder.Path(),
                  std::string(11, '\n') + std::string(length, 'b') + "\n\n", scratch.Path());
        EXPECT_EQ(varnel2d.exitCode, 1) << varnel2d.output;
        EXPECT_NE(varnel2d.output.find("File name too long"), std::string::npos);
    }
    EXPECT_EQ(testsupport::EntriesIn(folder.Path()).size(), 1u);
}

} // namespace

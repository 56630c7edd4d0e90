// A line that cannot be read stops the run: an answer file that is a folder, a file whose read
// fails (the process's own memory file gives an I/O error at its start), an endless device
// (/dev/zero, refused at the open) and a huge comment line under a limit on the address space.
// No such input is ever taken for the end of the file.
#include "tests/support/folder_entries.h"
#include "tests/support/guarded_run.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

using testsupport::BinFolder;
using testsupport::FixtureFolder;
using testsupport::GuardedRun;
using testsupport::ReadFile;
using testsupport::RunGuarded;
using testsupport::RunWithAnswers;
using testsupport::Says;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

namespace fs = std::filesystem;

const fs::path DEMO = fs::path(FixtureFolder()) / "../examples/demo";
const std::string CUT_ANSWERS = "demo.cut\nn\n\n";

void CopyDemo(const fs::path& folder) {
    for (const char* name : {"demo.cut", "demo_polygon.txt"})
        fs::copy_file(DEMO / name, folder / name);
}

// A file whose first read fails with an I/O error: the reading process's own memory at
// address 0.
void LinkToUnreadable(const fs::path& link) {
    fs::create_symlink("/proc/self/mem", link);
}

TEST(UnreadableLines, AnswersThatCannotBeReadStopEveryProgram) {
    for (const char* program :
         {"oltrane", "varnel2d", "varnel3d", "skellan", "pelmora", "union_driver"}) {
        SCOPED_TRACE(program);
        TempFolder folder, answers;
        const GuardedRun run = RunGuarded(program, {}, folder.Path(), {.path = answers.Path()});
        EXPECT_EQ(run.exitCode, 1) << run.output;
        // The reason ends its line: no other message is joined to it.
        EXPECT_TRUE(std::regex_search(run.output, std::regex("Is a directory\\.?\r?\n")))
            << run.output;
        EXPECT_TRUE(fs::is_empty(folder.Path()));
    }
}

TEST(UnreadableLines, OltraneStopsOnAControlFileOrPolygonTextThatCannotBeRead) {
    const struct {
        const char* name;
        void (*make)(const fs::path& folder);
        const char* message;
    } cases[] = {
        {"the control file",
         [](const fs::path& f) {
             fs::rename(f / "demo.cut", f / "real.cut");
             LinkToUnreadable(f / "demo.cut");
         },
         "cannot read line 1 of demo.cut: Input/output error"},
        {"an endless control file",
         [](const fs::path& f) {
             fs::remove(f / "demo.cut");
             fs::create_symlink("/dev/zero", f / "demo.cut");
         },
         "cannot open the control file demo.cut: it is a device, not a regular file"},
        {"the polygon text",
         [](const fs::path& f) {
             fs::remove(f / "demo_polygon.txt");
             LinkToUnreadable(f / "demo_polygon.txt");
         },
         "cannot read the line: Input/output error"},
        {"an endless polygon text",
         [](const fs::path& f) {
             fs::remove(f / "demo_polygon.txt");
             fs::create_symlink("/dev/zero", f / "demo_polygon.txt");
         },
         "cannot open the polygon file demo_polygon.txt: it is a device, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        CopyDemo(folder.Path());
        c.make(folder.Path());
        const GuardedRun run = RunWithAnswers("oltrane", {}, folder.Path(), CUT_ANSWERS);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_TRUE(Says(run, c.message)) << run.output;
        EXPECT_FALSE(fs::exists(folder / "zmesh.zst"));
    }
}

// Writes the demo's control file with a comment line of `length` characters after line
// `after`, without holding the line in memory.
void WriteWithLongComment(const fs::path& path, int after, char mark, std::size_t length) {
    std::ifstream demo(DEMO / "demo.cut", std::ios::binary);
    std::ofstream out(path, std::ios::binary);
    std::string line;
    for (int n = 1; std::getline(demo, line); ++n) {
        out << line << '\n';
        if (n == after) {
            out << mark;
            const std::string piece(1 << 20, 'x');
            for (std::size_t written = 1; written < length; written += piece.size())
                out.write(piece.data(), std::streamsize(std::min(piece.size(), length - written)));
            out << '\n';
        }
    }
}

// The address space a run of oltrane may have for the long line. AddressSanitizer reserves far
// more than any such limit for its shadow memory, so the sanitizer tree runs it unlimited.
#ifdef __SANITIZE_ADDRESS__
constexpr rlim_t LONG_LINE_ADDRESS_LIMIT = 0;
#else
constexpr rlim_t LONG_LINE_ADDRESS_LIMIT = rlim_t(250) * 1000 * 1000;
#endif

TEST(UnreadableLines, AHugeCommentLineCostsBoundedMemoryAndChangesNoDeck) {
    TempFolder reference;
    CopyDemo(reference.Path());
    ASSERT_EQ(RunWithAnswers("oltrane", {}, reference.Path(), CUT_ANSWERS).exitCode, 0);
    auto expected = testsupport::EntriesIn(reference.Path());
    expected.erase("demo.cut");
    ASSERT_TRUE(expected.count("zmesh.zst"));
    // A comment line before gdstxt_file, and one inside the begin_layer block.
    for (const auto& [after, mark] : {std::pair{1, '#'}, std::pair{7, '$'}}) {
        SCOPED_TRACE(std::string("comment after line ") + std::to_string(after));
        TempFolder folder;
        CopyDemo(folder.Path());
        WriteWithLongComment(folder / "demo.cut", after, mark, 150'000'000);
        const GuardedRun run = RunWithAnswers("oltrane", {}, folder.Path(), CUT_ANSWERS,
                                              {.addressLimit = LONG_LINE_ADDRESS_LIMIT});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        auto files = testsupport::EntriesIn(folder.Path());
        files.erase("demo.cut");
        EXPECT_TRUE(files == expected);
    }
}

TEST(UnreadableLines, SkellanStopsOnADeckLineThatCannotBeRead) {
    const struct {
        const char* name;
        const char* deck;
        const char* file; // the file the deck names, made a link to `target`
        const char* target;
        const char* message;
    } cases[] = {
        {"an include that fails on read", "include file=m.msk\n", "m.msk", "/proc/self/mem",
         "of \"m.msk\" can not be read"},
        {"an endless include", "include file=m.msk\n", "m.msk", "/dev/zero",
         "\"m.msk\" is included in the 3D main input, but can not be read: it is a device"},
        {"an endless geometry deck", "3d_mesh inf=geo\n", "geo1.in", "/dev/zero",
         "\"geo1.in\" can not be read: it is a device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteFile(folder / "temp.in", std::string("init\n") + c.deck + "solve\n");
        WriteFile(folder / "zmesh.zst", "begin_zst\nz_structure zseg_num=1\nend_zst\n");
        fs::create_symlink(c.target, folder / c.file);
        const GuardedRun run = RunWithAnswers("skellan", {}, folder.Path(), "temp.in\n1\nout.in\n");
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_TRUE(Says(run, c.message)) << run.output;
        EXPECT_FALSE(Says(run, "generated successfully")) << run.output;
        EXPECT_FALSE(fs::exists(folder / "out.in"));
    }
}

} // namespace

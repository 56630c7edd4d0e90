// Every input of a console program has an end the run reaches: a named input that is no
// regular file (a FIFO with or without a writer) is refused at once, standard input that
// brings only blank lines is no answer, an endless stream of points stops at a bound, and
// memory running out is a message, never an abort. Each run has an alarm, so that a
// regression fails instead of hanging.
#include "tests/support/guarded_run.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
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

// Writes the text again and again on the descriptor until the reader goes away (as `yes`).
[[noreturn]] void WriteForEver(int fd, const std::string& text) {
    std::string block;
    while (block.size() < 65536)
        block += text;
    while (write(fd, block.data(), block.size()) > 0) {
    }
    _exit(0);
}

// A child process that feeds a FIFO or a pipe without end; it is ended with the test.
class Feeder {
public:
    // Feeds the FIFO at `path`: its open waits for a reader as a writer's open does.
    Feeder(const fs::path& path, const std::string& text) {
        pid_ = fork();
        if (pid_ == 0) {
            const int fd = open(path.c_str(), O_WRONLY);
            if (fd >= 0)
                WriteForEver(fd, text);
            _exit(1);
        }
    }
    // Feeds the write end of a pipe.
    Feeder(int fd, const std::string& text) {
        pid_ = fork();
        if (pid_ == 0)
            WriteForEver(fd, text);
    }
    ~Feeder() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Feeder(const Feeder&) = delete;
    Feeder& operator=(const Feeder&) = delete;

private:
    pid_t pid_ = -1;
};

// The run with `line` on standard input again and again, as `yes line` gives it.
GuardedRun RunWithEndlessInput(const std::string& program, const fs::path& folder,
                               const std::string& line, rlim_t addressLimit = 0) {
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    GuardedRun run;
    {
        const Feeder feeder(ends[1], line + "\n");
        close(ends[1]);
        run = RunGuarded(program, {}, folder, {.fd = ends[0]}, {.addressLimit = addressLimit});
        close(ends[0]);
    }
    return run;
}

std::uintmax_t FolderSize(const fs::path& folder) {
    std::uintmax_t size = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            size += entry.file_size();
    return size;
}

void MakeFifo(const fs::path& path) {
    ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
}

TEST(EndlessInputs, ANamedInputThatIsAFifoIsRefusedAtOnce) {
    const std::string cutAnswers = "demo.cut\nn\n\n";
    const struct {
        const char* name;
        const char* program;
        std::vector<std::string> args;
        std::string answers;
        const char* fifo;   // the input made a FIFO
        bool fed;           // a writer feeds it without end, as `yes` would
        const char* result; // what a finished run would leave
        const char* message;
        const char* unasked = nullptr; // a question the run must not reach
    } cases[] = {
        {"oltrane's polygon text, no writer",
         "oltrane",
         {},
         cutAnswers,
         "demo_polygon.txt",
         false,
         "zmesh.zst",
         "Sorry, cannot open the polygon file demo_polygon.txt: it is a FIFO, not a regular file"},
        {"oltrane's control file, fed by yes",
         "oltrane",
         {},
         "fed.cut\nn\n\n",
         "fed.cut",
         true,
         "zmesh.zst",
         "Sorry, cannot open the control file fed.cut: it is a FIFO, not a regular file"},
        {"trovik's input, no writer",
         "trovik",
         {"in.gds"},
         "",
         "in.gds",
         false,
         "in.gds.txt",
         "Can't open file: in.gds: it is a FIFO, not a regular file"},
        {"holesep_driver's tmp.txt, fed by yes",
         "holesep_driver",
         {},
         "",
         "tmp.txt",
         true,
         "fort.811",
         "tmp.txt cannot be read: it is a FIFO, not a regular file"},
        {"skellan's include, fed by yes",
         "skellan",
         {},
         "temp.in\n1\nout.in\n",
         "m.msk",
         true,
         "out.in",
         "\"m.msk\" is included in the 3D main input, but can not be read: it is a FIFO, not a "
         "regular file."},
        {"skellan's main input, no writer",
         "skellan",
         {},
         "temp.in\n1\nout.in\n",
         "temp.in",
         false,
         "out.in",
         "\"temp.in\" can not be read: it is a FIFO, not a regular file.",
         "[Step 2]"},
        {"skellan's geometry deck, fed by yes",
         "skellan",
         {},
         "temp.in\n1\nout.in\n",
         "geo1.in",
         true,
         "out.in",
         "\"geo1.in\" can not be read: it is a FIFO, not a regular file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        if (c.program == std::string("oltrane")) {
            fs::copy_file(DEMO / "demo_polygon.txt", folder / "demo_polygon.txt");
            fs::copy_file(DEMO / "demo.cut", folder / "demo.cut");
            fs::copy_file(DEMO / "demo.cut", folder / "fed.cut");
        } else if (c.program == std::string("skellan")) {
            WriteFile(folder / "temp.in", "init\ninclude file=m.msk\n3d_mesh inf=geo\nsolve\n");
            WriteFile(folder / "zmesh.zst", "begin_zst\nz_structure zseg_num=1\nend_zst\n");
            WriteFile(folder / "m.msk", "");
            WriteFile(folder / "geo1.in", "");
        }
        fs::remove(folder / c.fifo);
        MakeFifo(folder / c.fifo);
        std::optional<Feeder> feeder;
        if (c.fed)
            feeder.emplace(folder / c.fifo, "y\n");
        const GuardedRun run = RunWithAnswers(c.program, c.args, folder.Path(), c.answers);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_TRUE(Says(run, c.message)) << run.output;
        if (c.unasked) {
            EXPECT_FALSE(Says(run, c.unasked)) << run.output;
        }
        EXPECT_FALSE(fs::exists(folder / c.result));
        EXPECT_LT(FolderSize(folder.Path()), 1u << 20);
    }
}

TEST(EndlessInputs, BlankLinesWithoutEndAreNoAnswer) {
    for (const char* program : {"pelmora", "skellan", "union_driver"}) {
        SCOPED_TRACE(program);
        TempFolder folder;
        const GuardedRun run = RunWithEndlessInput(program, folder.Path(), "");
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_TRUE(Says(run, "no answer")) << run.output;
        EXPECT_TRUE(fs::is_empty(folder.Path()));
    }
}

// An empty line is varnel3d's way to take an answer's default: endless empty lines are a
// complete dialogue.
TEST(EndlessInputs, EmptyLinesGiveVarnel3dItsDefaults) {
    TempFolder folder;
    const GuardedRun run = RunWithEndlessInput("varnel3d", folder.Path(), "");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* name : {"untitled.in", "zmesh.zst", "geo1.in", "geo2.in", "geoX.in"})
        EXPECT_TRUE(fs::exists(folder / name)) << name;
}

// The address space of the union run under a limit. AddressSanitizer reserves far more than
// any such limit for its shadow memory, so the sanitizer tree leaves that case out.
#ifdef __SANITIZE_ADDRESS__
constexpr rlim_t UNION_ADDRESS_LIMIT = 0;
#else
constexpr rlim_t UNION_ADDRESS_LIMIT = rlim_t(60) * 1000 * 1000;
#endif

TEST(EndlessInputs, EndlessPointsStopTheUnionRunWithAMessage) {
    TempFolder folder;
    const GuardedRun bounded = RunWithEndlessInput("union_driver", folder.Path(), "1 1");
    EXPECT_EQ(bounded.exitCode, 1) << bounded.output;
    EXPECT_TRUE(Says(bounded, "Sorry, the curves hold more than 4194304 points")) << bounded.output;
    if (UNION_ADDRESS_LIMIT == 0)
        GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    const GuardedRun limited =
        RunWithEndlessInput("union_driver", folder.Path(), "1 1", UNION_ADDRESS_LIMIT);
    EXPECT_EQ(limited.exitCode, 1) << limited.output;
    EXPECT_TRUE(Says(limited, "Sorry, the run failed: out of memory")) << limited.output;
}

} // namespace

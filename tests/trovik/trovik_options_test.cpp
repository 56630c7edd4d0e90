// trovik's options each take a value, and a run that fails or is killed leaves the polygon
// text of an earlier run as it was.
#include "platform/folder_lock.h"
#include "tests/support/hang_guard.h"
#include "trovik_run.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

namespace gdstest {
namespace {

namespace fs = std::filesystem;

// One square on each of the layers 1 and 2.
std::string TwoLayerChip() {
    Writer gds;
    gds.BeginLibrary().BeginStructure("TOP");
    for (int layer : {1, 2})
        gds.Boundary(layer, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    gds.EndStructure().EndLibrary();
    return gds.Bytes();
}

// `side` x `side` placements of a square: megabytes of polygon text.
std::string ArrayChip(int side) {
    Writer gds;
    gds.BeginLibrary();
    gds.BeginStructure("CELL").Boundary(1, {{0, 0}, {8, 0}, {8, 8}, {0, 8}}).EndStructure();
    gds.BeginStructure("TOP").Aref("CELL", side, side, {0, 0}, {10 * side, 0}, {0, 10 * side});
    gds.EndStructure().EndLibrary();
    return gds.Bytes();
}

class TrovikRuns : public TrovikTest {
protected:
    // Starts trovik in the folder with standard output and error in files of the folder
    // ".stdout" and ".stderr"; `fileSizeLimit` (when not 0) limits the size of any file it
    // writes, with the signal of that limit ignored, so that a write past it fails. An alarm
    // ends a run that does not end by itself.
    pid_t Start(const std::vector<std::string>& args, rlim_t fileSizeLimit = 0) {
        TrovikCommand command(args);
        const std::string out = (folder_ / ".stdout").string();
        const std::string err = (folder_ / ".stderr").string();
        const pid_t child = fork();
        if (child == 0) {
            alarm(testsupport::HANG_GUARD_SECONDS);
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 ||
                chdir(folder_.Text().c_str()) != 0)
                _exit(127);
            if (fileSizeLimit != 0) {
                const rlimit limit{fileSizeLimit, fileSizeLimit};
                signal(SIGXFSZ, SIG_IGN);
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    _exit(127);
            }
            execv(command.program.c_str(), command.argv.data());
            _exit(127);
        }
        return child;
    }
    // Waits for the run; its exit status, or -1 when it was ended by a signal.
    static int Finish(pid_t child) {
        int status = 0;
        if (child <= 0 || waitpid(child, &status, 0) != child)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The names in the folder besides the run's console files and the profile folder.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_.Path())) {
            const std::string name = entry.path().filename().string();
            if (name != ".stdout" && name != ".stderr" && name != "config" &&
                name != platform::kFolderLockFileName)
                names.insert(name);
        }
        return names;
    }
};

// Command lines that hold a mistake: the usage text, exit status 1, nothing read or written.
TEST_F(TrovikRuns, AnOptionWithoutItsValueAnUnknownOptionOrAStrayArgumentIsRefused) {
    Write("in.gds", TwoLayerChip());
    const std::string earlier = "polygon 3 9 masklayer9\r\n0 0\r\n1 0\r\n1 1\r\n\r\n";
    Write("out.txt", earlier);
    const std::vector<std::vector<std::string>> mistakes = {
        {"in.gds", "-o"},
        {"in.gds", "-l"},
        {"in.gds", "-o", "out.txt", "-l"},
        {"in.gds", "-l", "1", "-o"},
        {"in.gds", "-x", "5"},
        {"in.gds", "-o", "out.txt", "-x", "5"},
        {"in.gds", "x-ol.txt", "1"},
        {"in.gds", "-ol", "out.txt"},
        {"in.gds", "--o", "out.txt"},
        {"in.gds", "-O", "out.txt"},
        {"in.gds", "out.txt"},
        {"in.gds", "-o", "out.txt", "stray"},
        {"in.gds", "-l", "1", "-l", "2"},
        {"in.gds", "-o", "out.txt", "-l", "1", "-o", "out.txt"},
    };
    for (const auto& args : mistakes) {
        std::string line;
        for (const auto& arg : args)
            line += arg + " ";
        SCOPED_TRACE(line);
        const auto run = RunSeparately(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.standardOutput, USAGE);
        EXPECT_EQ(run.standardError, "");
        EXPECT_EQ(Names(), (std::set<std::string>{"in.gds", "out.txt"}));
        EXPECT_EQ(Read("out.txt"), earlier);
    }
}

// The value of an option is the argument after it, whatever it looks like; the options
// come in either order.
TEST_F(TrovikRuns, OptionValuesAreTakenAsGiven) {
    Write("in.gds", TwoLayerChip());
    const struct {
        std::vector<std::string> args;
        std::string output;
        std::vector<int> layers;
    } cases[] = {
        {{"in.gds", "-o", "-x"}, "-x", {1, 2}},
        {{"in.gds", "-o", "x-ol.txt", "-l", "2"}, "x-ol.txt", {2}},
        {{"in.gds", "-l", "-1", "-o", "-o"}, "-o", {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const auto run = Run(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::vector<int> layers;
        for (const Polygon& polygon : ParsePolygonText(Read(c.output)))
            layers.push_back(polygon.layer);
        EXPECT_EQ(layers, c.layers);
    }
}

// A mistyped, damaged or looping input, a folder as input and a write that fails part-way
// leave the earlier polygon text byte for byte, and no temporary file.
TEST_F(TrovikRuns, AFailedRunKeepsTheEarlierPolygonText) {
    Write("chip.gds", TwoLayerChip());
    ASSERT_EQ(Run({"chip.gds", "-o", "layout.txt"}).exitCode, 0);
    const std::string earlier = Read("layout.txt");
    Writer loop;
    loop.BeginLibrary();
    loop.BeginStructure("TOP").Sref("A", {0, 0}).EndStructure();
    loop.BeginStructure("A").Sref("B", {0, 0}).EndStructure();
    loop.BeginStructure("B").Sref("A", {0, 0}).EndStructure().EndLibrary();
    Write("loop.gds", loop.Bytes());
    Write("cut.gds", ArrayChip(3).substr(0, 120));
    Write("big.gds", ArrayChip(100));
    fs::create_directory(folder_ / "folder.gds");
    const std::set<std::string> names = Names();
    const struct {
        std::string input;
        rlim_t limit;
    } cases[] = {{"typo.gds", 0},   {"cut.gds", 0},    {"loop.gds", 0},
                 {"folder.gds", 0}, {"big.gds", 4096}, {"big.gds", 100000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input + " " + std::to_string(c.limit));
        EXPECT_EQ(Finish(Start({c.input, "-o", "layout.txt"}, c.limit)), 1);
        EXPECT_EQ(Read("layout.txt"), earlier);
        EXPECT_EQ(Names(), names);
    }
}

// A write that fails after the file was made says so, with the system's reason; only a
// file that cannot be made is "Can't open file".
TEST_F(TrovikRuns, AWriteThatFailsPartWayIsReportedAsSuch) {
    Write("big.gds", ArrayChip(100));
    EXPECT_EQ(Finish(Start({"big.gds", "-o", "out.txt"}, 65536)), 1);
    EXPECT_EQ(Read(".stdout"), "");
    EXPECT_EQ(Read(".stderr"),
              "out.txt: the polygon text could not be written in full: File too large; nothing "
              "written\n");
    EXPECT_FALSE(Exists("out.txt"));
}

// Killed at any moment, a run leaves under the output's name either the earlier polygon
// text or its own complete one.
TEST_F(TrovikRuns, AKilledRunLeavesTheEarlierOrTheCompletePolygonText) {
    Write("small.gds", TwoLayerChip());
    Write("big.gds", ArrayChip(250));
    ASSERT_EQ(Run({"big.gds", "-o", "layout.txt"}).exitCode, 0);
    const std::string complete = Read("layout.txt");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Run({"big.gds", "-o", "layout.txt"}).exitCode, 0);
    const auto duration = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(Run({"small.gds", "-o", "layout.txt"}).exitCode, 0);
    const std::string earlier = Read("layout.txt");

    int keptEarlier = 0;
    for (int k = 0; k < 30; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        const pid_t child = Start({"big.gds", "-o", "layout.txt"});
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(duration * k / 25);
        kill(child, SIGKILL);
        Finish(child);
        const std::string left = Read("layout.txt");
        EXPECT_TRUE(left == earlier || left == complete) << left.size() << " bytes";
        if (left == earlier) {
            ++keptEarlier;
        } else {
            Write("layout.txt", earlier);
        }
    }
    EXPECT_GT(keptEarlier, 0);
}

} // namespace
} // namespace gdstest

// Running trovik on fixture streams in a scratch folder with a private profile, and
// reading its polygon text back.
#pragma once

#include "gds_test_writer.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace gdstest {

// The layer is the third word of the header line and the points keep their order in the text:
// "polygon 4 2 masklayer2" gives layer 2 and is followed by four point lines.
struct Polygon {
    int layer = 0;
    std::vector<std::pair<double, double>> points;
};

// Parses "polygon N L masklayerL" blocks; a malformed block fails the test.
inline std::vector<Polygon> ParsePolygonText(const std::string& text) {
    std::vector<Polygon> polygons;
    std::istringstream in(text);
    std::string line;
    // One pass takes a whole block: the header line, `count` point lines and the empty line.
    // getline removes just the LF, so a correct line still ends in CR here.
    while (std::getline(in, line)) {
        EXPECT_TRUE(!line.empty() && line.back() == '\r') << "line without CR LF";
        std::istringstream header(line);
        std::string word, masklayer;
        // A header whose count cannot be read leaves 0 here, so no point line is taken for it and
        // the checks report the block.
        std::size_t count = 0;
        Polygon polygon;
        header >> word >> count >> polygon.layer >> masklayer;
        EXPECT_EQ(word, "polygon");
        EXPECT_EQ(masklayer, "masklayer" + std::to_string(polygon.layer));
        // The count is tested before getline runs; the other way round, the empty line after the
        // last point would be swallowed. Text that ends early stops the loop, and the size check
        // below reports the missing points.
        for (std::size_t i = 0; i < count && std::getline(in, line); ++i) {
            std::istringstream point(line);
            double x = 0, y = 0;
            point >> x >> y;
            polygon.points.emplace_back(x, y);
        }
        EXPECT_EQ(polygon.points.size(), count);
        // The closing line is empty apart from its CR, for the same reason as above.
        std::getline(in, line);
        EXPECT_EQ(line, "\r") << "block must end with an empty line";
        polygons.push_back(polygon);
    }
    return polygons;
}

// trovik's usage text, as it prints it for a command line it cannot take.
inline const char* const USAGE = "Usage: \ntrovik gdsfile [-o output] [-l n]"
                                 "gdsfile\tThe *.gds file which is to be converted!\n"
                                 "[-o output]\tThe output polygon file(include extension), such as "
                                 "test_polygon.txt\n"
                                 "[-l n]\tSpecify a layer number to convert, if not specifying, "
                                 "convert all layers!\n";

// trovik's path with the arguments after it, and the argument vector that points into them.
struct TrovikCommand {
    explicit TrovikCommand(const std::vector<std::string>& args)
        : program(std::string(TESSARY_BIN_DIR) + "trovik") {
        words.push_back(program);
        words.insert(words.end(), args.begin(), args.end());
        // The pointers are taken after the last insertion, because a growing `words` moves its
        // strings and would leave earlier pointers dangling.
        for (auto& word : words)
            argv.push_back(word.data());
        // execv and posix_spawn find the end of the arguments by this null pointer.
        argv.push_back(nullptr);
    }
    // A copy's `argv` would still point into the strings of the object it was copied from.
    TrovikCommand(const TrovikCommand&) = delete;
    std::string program;
    std::vector<std::string> words;
    // Borrowed pointers into `words`: they hold as long as this object lives and `words` is not
    // changed.
    std::vector<char*> argv;
};

class TrovikTest : public ::testing::Test {
protected:
    // Runs before each test body, so a trovik started there inherits the variable with its
    // environment.
    void SetUp() override {
        // Never the user's real profile.
        setenv("XDG_CONFIG_HOME", (folder_.Text() + "config").c_str(), 1);
    }

    testsupport::ProgramRun Run(const std::vector<std::string>& args) {
        return testsupport::RunProgram("trovik", args, folder_.Path());
    }
    // The exit code stays -1 when the program could not be started or was ended by a signal.
    struct SeparateRun {
        int exitCode = -1;
        std::string standardOutput;
        std::string standardError;
    };
    // Runs trovik with its standard output and standard error captured apart.
    SeparateRun RunSeparately(const std::vector<std::string>& args) {
        TrovikCommand command(args);
        const std::string out = (folder_ / ".stdout").string();
        const std::string err = (folder_ / ".stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child carries out these actions in the order they were added: it enters the folder
        // first, then opens descriptors 1 and 2 on the two files.
        posix_spawn_file_actions_addchdir_np(&actions, folder_.Text().c_str());
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        SeparateRun run;
        pid_t pid = 0;
        // posix_spawn returns an error number and not -1, so 0 is the one value that means a child
        // exists to wait for.
        if (posix_spawn(&pid, command.program.c_str(), &actions, nullptr, command.argv.data(),
                        environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        // Read after waitpid, when the child can write no more.
        run.standardOutput = testsupport::ReadFile(out);
        run.standardError = testsupport::ReadFile(err);
        // Removed so that a test that lists the folder afterwards does not find the console files
        // among the run's results.
        std::filesystem::remove(out);
        std::filesystem::remove(err);
        return run;
    }
    void Write(const std::string& name, const std::string& bytes) {
        testsupport::WriteFile(folder_ / name, bytes);
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(folder_ / name); }
    std::string Read(const std::string& name) const {
        return testsupport::ReadFile(folder_ / name);
    }
    // The folder "config" is the one SetUp names in XDG_CONFIG_HOME. Call this before the run that
    // is to read the profile.
    void WriteProfile(const std::string& text) {
        std::filesystem::create_directories(folder_ / "config/Tessary");
        testsupport::WriteFile(folder_ / "config/Tessary/Tessary.ini", text);
    }

    // Converts a stream and returns the polygons; the run must succeed.
    std::vector<Polygon> Convert(const Writer& stream) {
        Write("in.gds", stream.Bytes());
        auto run = Run({"in.gds"});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return ParsePolygonText(Read("in.gds.txt"));
    }

    testsupport::TempFolder folder_;
};

// Expects the points of `polygon` to equal `expected` within `tolerance`.
inline void ExpectPoints(const Polygon& polygon,
                         const std::vector<std::pair<double, double>>& expected,
                         double tolerance = 1e-9) {
    // A different number of points ends this function here, before the loop could index past the
    // shorter list; the calling test goes on.
    ASSERT_EQ(polygon.points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(polygon.points[i].first, expected[i].first, tolerance) << "point " << i;
        EXPECT_NEAR(polygon.points[i].second, expected[i].second, tolerance) << "point " << i;
    }
}

} // namespace gdstest

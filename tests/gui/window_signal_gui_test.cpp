// The program tessary ended by SIGTERM, SIGHUP or SIGINT during a conversion: the converter
// ends as its Cancel ends it, the window clears up after it (the converter's answer file and
// temporaries go, and nothing else), and the program then ends by the signal.
#include "tests/support/hang_guard.h"
#include "tests/support/process_tree.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

constexpr unsigned kCutIntoPlanes = 32853; // the "3D save and cut" command

// Starts tessary on the project in `folder`, "3D save and cut" fired at its start, with the
// real converter pausing itself (SIGSTOP) just before its first rename: its results then
// stand under their temporary names. The hooks are the started program's own.
pid_t StartConvertingWindow(const fs::path& folder, const fs::path& profileFolder) {
    const std::string program = BinFolder() + "tessary";
    const std::string output = (folder / ".window-output").string();
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    ::setenv("TESSARY_TEST_RUN", std::to_string(::getpid()).c_str(), 1);
    ::setenv("TESSARY_TEST_COMMAND_AT_START", std::to_string(kCutIntoPlanes).c_str(), 1);
    ::setenv("TESSARY_TEST_STOP_AT_RENAME", "1", 1);
    ::setenv("XDG_CONFIG_HOME", profileFolder.c_str(), 1);
    if (::chdir(folder.c_str()) != 0)
        ::_exit(127);
    const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(fd, STDERR_FILENO);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("undo_layers.cut"),
                    nullptr};
    ::execv(program.c_str(), argv);
    ::_exit(127);
}

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

// While the converter waits, another process puts files named like its results in the
// folder: they are no file of the run, and stay as they were.
TEST(WindowSignal, EndsTheConversionAndLeavesNeitherAnswerFileNorTemporaries) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        TempFolder folder, profile;
        for (const char* name : {"undo_layers.cut", "undo_layers_polygon.txt"})
            fs::copy_file(FixtureFolder() + "gui/fixtures/" + name, folder / name);
        const std::set<std::string> before = NamesIn(folder.Path());

        const pid_t window = StartConvertingWindow(folder.Path(), profile.Path());
        ASSERT_GT(window, 0);
        const pid_t converter = StoppedChildOf(window, "oltrane");
        if (converter == 0) {
            ::kill(window, SIGKILL);
            ::waitpid(window, nullptr, 0);
            FAIL() << "the converter never paused\n" << ReadFile(folder / ".window-output");
        }
        // The run is under way: its answer file and its results' temporaries are there.
        EXPECT_TRUE(fs::exists(folder / "inp.txt"));
        EXPECT_GT(NamesIn(folder.Path()).size(), before.size() + 2);
        const std::set<std::string> others = {"geo11.in", "layer9.dat", "undo_mask7.msk",
                                              "layer1_ixz1.txt", "zmesh.zst"};
        for (const std::string& name : others)
            WriteFile(folder / name, "another process's " + name + "\n");

        ASSERT_EQ(::kill(window, signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(window, &status, 0), window);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
            << status << "\n"
            << ReadFile(folder / ".window-output");
        EXPECT_TRUE(ProcessesGone({converter}));

        // Only the project is left, with the window's output, the deck and the converter's
        // log that the window wrote, and the folder's lock file.
        std::set<std::string> after = NamesIn(folder.Path());
        for (const char* own : {".window-output", "temp.in", "oltrane.log", ".tessary-lock"})
            after.erase(own);
        for (const std::string& name : others) {
            EXPECT_EQ(ReadFile(folder / name), "another process's " + name + "\n");
            after.erase(name);
        }
        EXPECT_EQ(after, before);
    }
}

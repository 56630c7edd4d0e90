// Every console program shows its prompt before it waits for the answer, also when its
// output is a pipe: the answers come through a pipe that stays open, and each prompt must
// arrive while the program waits. A run killed while it waits has shown its prompts.
#include "tests/support/hang_guard.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

using testsupport::BinFolder;
using testsupport::TempFolder;

namespace {

// A program of build/bin started in a folder with pipes on standard input and output.
class WaitingRun {
public:
    WaitingRun(const std::string& program, const std::filesystem::path& folder) {
        // A program that has ended makes an answer a failed write, not a signal.
        signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        const std::string path = BinFolder() + program;
        child_ = fork();
        if (child_ == 0) {
            alarm(testsupport::HANG_GUARD_SECONDS);
            if (dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0 || dup2(out[1], 2) < 0 ||
                chdir(folder.c_str()) != 0)
                _exit(127);
            close(in[1]);
            close(out[0]);
            execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        answers_ = in[1];
        output_ = out[0];
    }
    ~WaitingRun() {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        close(answers_);
        close(output_);
    }

    // True when the output holds `text` within a bounded time; the answers stay open.
    bool Shows(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + testsupport::HANG_GUARD;
        while (shown_.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{output_, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, int(left.count())) <= 0)
                return false;
            char buffer[4096];
            const ssize_t got = read(output_, buffer, sizeof buffer);
            if (got <= 0)
                return false;
            shown_.append(buffer, std::size_t(got));
        }
        return true;
    }

    void Answer(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(write(answers_, text.data(), text.size()), ssize_t(text.size()));
    }

    const std::string& Shown() const { return shown_; }

private:
    pid_t child_ = -1;
    int answers_ = -1;
    int output_ = -1;
    std::string shown_;
};

TEST(WaitingPrompts, EachPromptIsShownWhileTheProgramWaitsForItsAnswer) {
    const struct {
        const char* program;
        const char* firstPrompt;
        const char* firstAnswer;
        const char* secondPrompt;
    } cases[] = {
        {"oltrane", "Please enter the input .cut file now:", "t.cut",
         "Gnuplot masks only? [y], or generate the mask[n]"},
        {"varnel2d", "==>Substrate material ? (silicon, gaas, gan, ...)", "",
         "==> x-size of substrate ? (1., 5., 10., ...<um>)"},
        {"varnel3d", "==>Substrate material ? (silicon, gaas, gan, ...)", "",
         "==> x-size of substrate ? (1., 5., 10., ...<um>)"},
        {"skellan", "[Step 1] Please input file name of 3D main input:", "temp.in",
         "[Step 2] please input segment number:"},
        {"pelmora", "Please enter x1 and x2", "0 1",
         "Please enter number of mesh points you wish to add"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        TempFolder folder;
        testsupport::WriteFile(folder / "temp.in", "init\n");
        WaitingRun run(c.program, folder.Path());
        ASSERT_TRUE(run.Shows(c.firstPrompt)) << run.Shown();
        run.Answer(c.firstAnswer);
        EXPECT_TRUE(run.Shows(c.secondPrompt)) << run.Shown();
    }
}

} // namespace

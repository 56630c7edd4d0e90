// pelmora never harms an earlier "tmp1dmesh.txt" it has not replaced with a complete one,
// nor the answer file it reads.
#include "tests/support/folder_entries.h"
#include "tests/support/guarded_run.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using testsupport::BinFolder;
using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::TempFolder;
using testsupport::WriteFile;

// Starts pelmora in `folder` with its answers from `answers` and its console output in
// `output`; an alarm ends a run that does not end by itself.
pid_t Start(const fs::path& folder, const fs::path& answers, const fs::path& output) {
    return testsupport::StartGuarded("pelmora", {}, folder, {.path = answers}, output);
}

int Finish(pid_t child) {
    return testsupport::FinishGuarded(child, "/dev/null").exitCode;
}

TEST(PelmoraEarlierMesh, AKilledRunLeavesTheEarlierOrTheCompleteMeshFile) {
    TempFolder folder, scratch;
    const std::string many = "0 1\n200000\n1\n0\n\n";
    WriteFile(scratch / "answers.txt", many);
    ASSERT_EQ(Finish(Start(folder.Path(), scratch / "answers.txt", scratch / "out.txt")), 0);
    const std::string complete = ReadFile(folder / "tmp1dmesh.txt");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Finish(Start(folder.Path(), scratch / "answers.txt", scratch / "out.txt")), 0);
    const auto duration = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(RunProgram("pelmora", {}, folder.Path(), "0 1\n4\n1\n0\n\n").exitCode, 0);
    const std::string earlier = ReadFile(folder / "tmp1dmesh.txt");

    int keptEarlier = 0;
    for (int k = 0; k < 30; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        const pid_t child = Start(folder.Path(), scratch / "answers.txt", scratch / "out.txt");
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(duration * k / 25);
        kill(child, SIGKILL);
        Finish(child);
        const std::string left = ReadFile(folder / "tmp1dmesh.txt");
        EXPECT_TRUE(left == earlier || left == complete) << left.size() << " bytes";
        if (left == earlier)
            ++keptEarlier;
        else
            WriteFile(folder / "tmp1dmesh.txt", earlier);
    }
    EXPECT_GT(keptEarlier, 0);
}

// The mesh file a link to, or a hard link of, the answer file: refused before anything is
// written, the answers as they were.
TEST(PelmoraEarlierMesh, TheAnswerFileIsNeverWrittenOver) {
    const std::string answers = "0 1\n4\n1\n0\n\n";
    for (const bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "hard link" : "link");
        TempFolder folder, scratch;
        WriteFile(folder / "mesh_ratio.txt", answers);
        if (hard)
            fs::create_hard_link(folder / "mesh_ratio.txt", folder / "tmp1dmesh.txt");
        else
            fs::create_symlink("mesh_ratio.txt", folder / "tmp1dmesh.txt");
        const pid_t child = Start(folder.Path(), folder / "mesh_ratio.txt", scratch / "out.txt");
        EXPECT_EQ(Finish(child), 1);
        const std::string output = ReadFile(scratch / "out.txt");
        EXPECT_NE(output.find("cannot write the file \"tmp1dmesh.txt\": it is the input file"),
                  std::string::npos)
            << output;
        EXPECT_EQ(ReadFile(folder / "mesh_ratio.txt"), answers);
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(folder / "tmp1dmesh.txt")), !hard);
        EXPECT_EQ(testsupport::EntriesIn(folder.Path()).size(), 2u);
    }
}

} // namespace

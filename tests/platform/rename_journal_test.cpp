// The journal of a run's renames: only the journals of ended runs of the running user are
// dealt with; a journal cut short is dropped; a file that is no journal stays as it is.
#include "platform/rename_journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class RenameJournalTest : public ::testing::Test {
protected:
    // create_directory returns false when the folder already exists, so the loop draws another
    // number until this test has a folder of its own, which the destructor may delete whole.
    RenameJournalTest() {
        std::random_device random;
        do {
            folder_ = fs::temp_directory_path() / ("tessary-journal-" + std::to_string(random()));
        } while (!fs::create_directory(folder_));
    }
    ~RenameJournalTest() override { fs::remove_all(folder_); }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    std::string Read(const std::string& name) {
        std::ifstream in(folder_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The set "a" and "b": earlier files under the names, new ones under temporaries.
    std::vector<platform::ResultRename> TwoResults() {
        std::vector<platform::ResultRename> renames;
        for (const std::string name : {"a", "b"}) {
            Write(name, "earlier " + name);
            Write(name + ".part", "new " + name);
            struct stat status {};
            // Device and inode are read from the temporary while it still has that name; a rename
            // within the folder keeps both, so they identify the new file under either name.
            stat((folder_ / (name + ".part")).c_str(), &status);
            renames.push_back({(folder_ / (name + ".part")).string(), (folder_ / name).string(),
                               status.st_dev, status.st_ino, name == "b"});
        }
        return renames;
    }
    std::string Journal(long process) {
        return platform::RenameJournalPath(folder_.string(), "prog", pid_t(process));
    }

    fs::path folder_;
};

// Gives the number of a process that has ended. The wait matters: an unreaped child would still
// hold its number and could pass for a live process. The child leaves by _exit so that it runs
// none of the test program's exit handlers.
long EndedProcess() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST_F(RenameJournalTest, OnlyJournalsOfEndedRunsAreDealtWith) {
    const auto renames = TwoResults();
    // A run that is still going: its renames are its own.
    ASSERT_EQ(platform::WriteRenameJournal(Journal(getppid()), renames), 0);
    EXPECT_TRUE(platform::FinishInterruptedRuns(folder_.string()).empty());
    EXPECT_EQ(Read("a"), "earlier a");
    EXPECT_TRUE(fs::exists(Journal(getppid())));
    // Taken away so that the calls below meet only journals named after ended processes.
    fs::remove(Journal(getppid()));

    const long ended = EndedProcess();
    Write(fs::path(Journal(ended)).filename().string() + ".part", "cut short");
    const std::string noJournal = fs::path(Journal(EndedProcess())).filename().string();
    Write(noJournal, "not a journal");
    EXPECT_TRUE(platform::FinishInterruptedRuns(folder_.string()).empty());
    EXPECT_FALSE(fs::exists(Journal(ended) + ".part"));
    EXPECT_EQ(Read(noJournal), "not a journal");
    EXPECT_EQ(Read("b"), "earlier b");

    ASSERT_EQ(platform::WriteRenameJournal(Journal(ended), renames), 0);
    // The file that is no journal still lies in the folder, so a size of one also shows that it is
    // not reported as a run.
    const auto runs = platform::FinishInterruptedRuns(folder_.string());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].completed);
    EXPECT_EQ(runs[0].program, "prog");
    EXPECT_EQ(Read("a"), "new a");
    EXPECT_EQ(Read("b"), "new b");
    EXPECT_FALSE(fs::exists(Journal(ended)));
}

TEST_F(RenameJournalTest, AJournalInAMovedFolderStillFinishesItsRenames) {
    const auto renames = TwoResults();
    const long ended = EndedProcess();
    ASSERT_EQ(platform::WriteRenameJournal(Journal(ended), renames), 0);
    // The journal was written with full paths in the old folder, which no longer exist once it is
    // renamed, so finishing has to work from the folder passed in.
    const fs::path moved = folder_.string() + "-moved";
    fs::rename(folder_, moved);
    const auto runs = platform::FinishInterruptedRuns(moved.string());
    // Moved back before the first assertion: a failing ASSERT leaves the test at once, and both
    // Read and the destructor go by folder_.
    fs::rename(moved, folder_);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].completed) << runs[0].reason;
    EXPECT_EQ(Read("a"), "new a");
    EXPECT_EQ(Read("b"), "new b");
}

} // namespace

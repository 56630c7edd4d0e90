#include "platform/folder_lock.h"
#include "tests/support/folder_holder.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FolderLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("folder_lock_test_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        testsupport::SetTestHook("TESSARY_TEST_LOCK_WAIT_MS", "300");
    }
    void TearDown() override {
        TearDownChildren();
        ::unsetenv("TESSARY_TEST_LOCK_WAIT_MS");
        fs::remove_all(folder_);
    }

    // A child process that runs `hold` and then waits to be killed; returns once `hold` ran.
    template <typename Hold> void ChildHolding(Hold hold) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            hold();
            const char byte = 1;
            (void)!::write(ready[1], &byte, 1);
            for (;;)
                ::pause();
        }
        char byte = 0;
        ::close(ready[1]);
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        children_.push_back(child);
    }

    void TearDownChildren() {
        for (const pid_t child : children_) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        children_.clear();
    }

    fs::path folder_;
    std::vector<pid_t> children_;
};

std::vector<std::string> Said(platform::FolderLocks& locks, const std::string& folder,
                              platform::FolderLocks::Kind kind, int& result) {
    std::vector<std::string> lines;
    std::size_t failed = 99;
    result = locks.Lock(
        {folder}, kind, [&](const std::string& line) { lines.push_back(line); }, failed);
    return lines;
}

TEST_F(FolderLockTest, SharedLocksMeetAndAnExclusiveOneWaitsWithAWordAndABound) {
    const std::string folder = folder_.string();
    ChildHolding([&] { testsupport::TakeFolderLock(folder, LOCK_SH); });

    platform::FolderLocks shared;
    int result = -1;
    EXPECT_TRUE(Said(shared, folder, platform::FolderLocks::Kind::Shared, result).empty());
    EXPECT_EQ(result, 0);
    shared.Release();

    platform::FolderLocks exclusive;
    const auto start = std::chrono::steady_clock::now();
    const auto lines = Said(exclusive, folder, platform::FolderLocks::Kind::Exclusive, result);
    EXPECT_EQ(result, ETIMEDOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Waiting for another run"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(folder + "/"), std::string::npos) << lines[0];
    EXPECT_NE(platform::FolderLockFailure(folder, result).find(folder + "/"), std::string::npos);

    // Once the holder has gone, the lock is had at once.
    TearDownChildren();
    EXPECT_TRUE(Said(exclusive, folder, platform::FolderLocks::Kind::Exclusive, result).empty());
    EXPECT_EQ(result, 0);
}

// Without waiting, a held folder gives EWOULDBLOCK at once, with nothing held and nothing
// said; a run's mark is told from no mark.
TEST_F(FolderLockTest, ALockWithoutWaitingAndTheMarkOfAnotherRun) {
    const std::string folder = folder_.string();
    EXPECT_EQ(platform::OtherRunIn(folder), platform::RunPresence::None);
    ChildHolding([&] {
        testsupport::TakeFolderLock(folder, LOCK_EX);
        platform::MarkRunIn(folder);
    });
    EXPECT_EQ(platform::OtherRunIn(folder), platform::RunPresence::Live);
    platform::FolderLocks locks;
    std::vector<std::string> lines;
    std::size_t failed = 99;
    EXPECT_EQ(locks.LockWithoutWaiting(
                  {folder}, platform::FolderLocks::Kind::Shared,
                  [&](const std::string& line) { lines.push_back(line); }, failed),
              EWOULDBLOCK);
    EXPECT_EQ(failed, 0u);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(platform::HeldFolderLockCount(), 0u);
    TearDownChildren();
    EXPECT_EQ(platform::OtherRunIn(folder), platform::RunPresence::None);
    EXPECT_EQ(locks.LockWithoutWaiting({folder}, platform::FolderLocks::Kind::Shared, {}, failed),
              0);
    EXPECT_EQ(platform::HeldFolderLockCount(), 1u);
}

TEST_F(FolderLockTest, AFolderThatCannotBeOpenedIsUsedWithoutItsLock) {
    platform::FolderLocks locks;
    int result = -1;
    const auto lines = Said(locks, (folder_ / "no such folder").string(),
                            platform::FolderLocks::Kind::Exclusive, result);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("going on without its lock"), std::string::npos) << lines[0];
}

TEST_F(FolderLockTest, OnlyTheLeftoverOfAnEndedRunInAnUnmarkedFolderMayGo) {
    const std::string folder = folder_.string();
    // A process that has surely ended: a child that was waited for.
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::string leaf = "zmesh.zst.oltrane-" + std::to_string(ended) + ".part";
    std::ofstream(folder_ / leaf) << "left";
    std::ofstream(folder_ / "live.part") << "live";
    fs::create_hard_link(folder_ / "live.part", folder_ / "linked.part");

    // A file of two names, and this process's own temporary, are never leftovers.
    EXPECT_FALSE(platform::IsEndedRunLeftover(folder, "linked.part", ended));
    EXPECT_FALSE(platform::IsEndedRunLeftover(folder, leaf, ::getpid()));

    // A live run marks the folder (whatever PID namespace it runs in): nothing is taken
    // for a leftover then.
    ChildHolding([&] { platform::MarkRunIn(folder); });
    EXPECT_TRUE(platform::AnotherRunIn(folder));
    EXPECT_FALSE(platform::RemoveEndedRunLeftover(folder, leaf, ended));
    EXPECT_TRUE(fs::exists(folder_ / leaf));

    // This process's own mark does not count.
    TearDownChildren();
    platform::MarkRunIn(folder);
    EXPECT_FALSE(platform::AnotherRunIn(folder));
    EXPECT_TRUE(platform::RemoveEndedRunLeftover(folder, leaf, ended));
    EXPECT_FALSE(fs::exists(folder_ / leaf));
    EXPECT_TRUE(fs::exists(folder_ / "linked.part"));

    // A mark that lives only as long as its owner.
    ChildHolding([&] { new platform::RunMark(folder); });
    EXPECT_TRUE(platform::AnotherRunIn(folder));
    TearDownChildren();
    EXPECT_FALSE(platform::AnotherRunIn(folder));
}

} // namespace

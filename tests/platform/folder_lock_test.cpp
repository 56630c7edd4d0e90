#include "platform/folder_lock.h"
#include "tests/support/folder_holder.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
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
    const std::string leaf = "zmesh.zst.oltrane-=q7w1e2r3t4.part";
    std::ofstream(folder_ / leaf) << "left";
    std::ofstream(folder_ / "live.part") << "live";
    fs::create_hard_link(folder_ / "live.part", folder_ / "linked.part");

    // A file of two names is never a leftover.
    EXPECT_FALSE(platform::IsEndedRunLeftover(folder, "linked.part"));

    // A live run marks the folder (whatever PID namespace it runs in): nothing is taken
    // for a leftover then.
    ChildHolding([&] { platform::MarkRunIn(folder); });
    EXPECT_TRUE(platform::AnotherRunIn(folder));
    EXPECT_FALSE(platform::RemoveEndedRunLeftover(platform::HeldFolder::Open(folder), leaf));
    EXPECT_TRUE(fs::exists(folder_ / leaf));

    // This process's own mark does not count.
    TearDownChildren();
    platform::MarkRunIn(folder);
    EXPECT_FALSE(platform::AnotherRunIn(folder));
    EXPECT_TRUE(platform::RemoveEndedRunLeftover(platform::HeldFolder::Open(folder), leaf));
    EXPECT_FALSE(fs::exists(folder_ / leaf));
    EXPECT_TRUE(fs::exists(folder_ / "linked.part"));

    // A mark that lives only as long as its owner.
    ChildHolding([&] { new platform::RunMark(folder); });
    EXPECT_TRUE(platform::AnotherRunIn(folder));
    TearDownChildren();
    EXPECT_FALSE(platform::AnotherRunIn(folder));
}

// A command that wrote nothing takes back the lock file made for it, unless another process
// uses it or it is no longer as made; a command that wrote, or one it is part of, keeps it.
// A lock file that was there before stays.
TEST_F(FolderLockTest, ALockFileMadeForACommandThatWroteNothingGoesAgain) {
    const std::string folder = folder_.string();
    const fs::path lockFile = folder_ / platform::kFolderLockFileName;
    struct Case {
        const char* name;
        std::function<void()> meanwhile; // after the lock, while the command runs
        bool kept;                       // the command wrote
        bool stays;
    };
    const std::vector<Case> cases = {
        {"refused", [] {}, false, false},
        {"written", [] {}, true, true},
        {"marked by another run", [&] { ChildHolding([&] { platform::MarkRunIn(folder); }); },
         false, true},
        {"held by another process",
         [&] { ChildHolding([&] { testsupport::TakeFolderLock(folder, LOCK_SH); }); }, false, true},
        {"written into", [&] { std::ofstream(lockFile) << "bytes"; }, false, true},
        {"given a second name", [&] { fs::create_hard_link(lockFile, folder_ / "second"); }, false,
         true},
        {"replaced",
         [&] {
             fs::remove(lockFile);
             std::ofstream(lockFile) << "";
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            platform::LockFilesMade made;
            {
                platform::FolderLocks locks;
                std::size_t failed = 0;
                ASSERT_EQ(locks.Lock({folder}, platform::FolderLocks::Kind::Exclusive, {}, failed),
                          0);
            }
            ASSERT_TRUE(fs::exists(lockFile));
            c.meanwhile();
            if (c.kept)
                made.Keep();
        }
        EXPECT_EQ(fs::exists(fs::symlink_status(lockFile)), c.stays);
        // A mark that stood on it still counts: the file stayed under it.
        if (std::string(c.name) == "marked by another run")
            EXPECT_EQ(platform::OtherRunIn(folder), platform::RunPresence::Live);
        TearDownChildren();
        fs::remove(folder_ / "second");
        fs::remove(lockFile);
    }

    // A lock file that was there before the command stays.
    {
        platform::FolderLocks locks;
        std::size_t failed = 0;
        ASSERT_EQ(locks.Lock({folder}, platform::FolderLocks::Kind::Exclusive, {}, failed), 0);
    }
    {
        const platform::LockFilesMade made;
        const platform::RunMark mark(folder);
    }
    EXPECT_TRUE(fs::exists(lockFile));
    fs::remove(lockFile);
    // One that the command made stays when a command that is part of it wrote.
    {
        const platform::LockFilesMade outer;
        { const platform::RunMark mark(folder); }
        platform::LockFilesMade inner;
        inner.Keep();
    }
    EXPECT_TRUE(fs::exists(lockFile));
}

// Ways in which the lock file's name loses the file a process locked.
struct LostName {
    const char* name;
    std::function<void(const fs::path& lockFile)> lose;
    bool regular; // the name holds a regular file again afterwards
};

std::vector<LostName> LostNames() {
    return {
        {"removed", [](const fs::path& file) { fs::remove(file); }, true},
        {"renamed away", [](const fs::path& file) { fs::rename(file, file.string() + ".old"); },
         true},
        {"replaced by another file",
         [](const fs::path& file) {
             std::ofstream(file.string() + ".new") << "";
             fs::rename(file.string() + ".new", file);
         },
         true},
        {"replaced by a folder",
         [](const fs::path& file) {
             fs::remove(file);
             fs::create_directory(file);
         },
         false},
        {"replaced by a link",
         [](const fs::path& file) {
             std::ofstream(file.string() + ".target") << "";
             fs::remove(file);
             fs::create_symlink(file.string() + ".target", file);
         },
         false},
    };
}

// A lock whose file has left the name knows it: it is taken again on the file the name holds
// now, which another process may hold, and never on anything but a regular file.
TEST_F(FolderLockTest, ALockWhoseFileLeftItsNameIsTakenAgainOnTheFileTheNameHolds) {
    const std::string folder = folder_.string();
    const fs::path lockFile = folder_ / platform::kFolderLockFileName;
    for (const LostName& lost : LostNames()) {
        SCOPED_TRACE(lost.name);
        platform::FolderLocks locks;
        std::size_t failed = 0;
        ASSERT_EQ(locks.Lock({folder}, platform::FolderLocks::Kind::Exclusive, {}, failed), 0);
        EXPECT_TRUE(locks.StillOnItsName());
        lost.lose(lockFile);
        EXPECT_FALSE(locks.StillOnItsName());
        EXPECT_EQ(locks.FolderOffItsName(), folder);
        std::string where;
        if (lost.regular) {
            // Another process holds the file the name holds now.
            ChildHolding([&] { testsupport::TakeFolderLock(folder, LOCK_EX); });
            EXPECT_EQ(locks.TakeAgainWhereMoved(where), EWOULDBLOCK);
            EXPECT_EQ(where, folder);
            EXPECT_EQ(platform::FolderLocks::KeepHeldLocksOf(folder), EWOULDBLOCK);
            TearDownChildren();
            EXPECT_EQ(platform::FolderLocks::KeepHeldLocksOf(folder), 0);
            EXPECT_TRUE(locks.StillOnItsName());
        } else {
            EXPECT_NE(locks.TakeAgainWhereMoved(where), 0);
            EXPECT_FALSE(locks.StillOnItsName());
        }
        locks.Release();
        fs::remove_all(lockFile);
    }
}

// A process that waits for a folder whose lock file leaves its name waits on the file the
// name holds now: here a fresh one, had at once.
TEST_F(FolderLockTest, AWaitFollowsTheNameToItsNewFile) {
    testsupport::SetTestHook("TESSARY_TEST_LOCK_WAIT_MS", "60000");
    const std::string folder = folder_.string();
    ChildHolding([&] { testsupport::TakeFolderLock(folder, LOCK_EX); });
    std::atomic<bool> waiting{false};
    int result = -1;
    std::thread waiter([&] {
        platform::FolderLocks locks;
        std::size_t failed = 0;
        result = locks.Lock(
            {folder}, platform::FolderLocks::Kind::Exclusive,
            [&](const std::string&) { waiting = true; }, failed);
    });
    while (!waiting)
        std::this_thread::yield();
    fs::rename(folder_ / platform::kFolderLockFileName, folder_ / "away");
    waiter.join();
    EXPECT_EQ(result, 0);
}

// A mark whose file has left the name is put again on the file the name holds, before this
// process answers whether another run is there; another process's mark there is seen.
TEST_F(FolderLockTest, MarksFollowTheNameToItsNewFile) {
    const std::string folder = folder_.string();
    const fs::path lockFile = folder_ / platform::kFolderLockFileName;
    platform::MarkRunIn(folder);
    fs::remove(lockFile);
    EXPECT_EQ(platform::OtherRunIn(folder), platform::RunPresence::None);
    // The mark stands on the new file: a probe of the file by another description sees it.
    const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 1;
    probe.l_len = 1;
    ASSERT_EQ(::fcntl(fd, F_OFD_GETLK, &probe), 0);
    ::close(fd);
    EXPECT_NE(probe.l_type, F_UNLCK);
    // Another process's mark on the new file is seen too.
    ChildHolding([&] { new platform::RunMark(folder); });
    EXPECT_EQ(platform::OtherRunIn(folder), platform::RunPresence::Live);
}

} // namespace

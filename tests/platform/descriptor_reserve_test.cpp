// Files held to be known leave the process a reserve of descriptors under any limit; a raise
// of the limit keeps errno and is the process's alone: a child starts with the limit the
// process was given. A file system whose server numbers its files is told apart.
#include "platform/held_file.h"
#include "platform/process_runner.h"
#include "platform/remote_file_system.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kHeld = 300;

// How many more descriptors the process can open now.
int FreeDescriptors() {
    std::vector<int> opened;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        opened.push_back(fd);
    for (const int fd : opened)
        ::close(fd);
    return static_cast<int>(opened.size());
}

// Under the limits `soft` and `hard`, a fresh process writes and holds kHeld files, as a run
// placing that many results does, and answers: 0 when the reserve stayed free, every file is
// still known for its own and errno stayed the caller's across every hold; 1, 2 or 3 for the
// first that failed, said on its standard error. With `childLimit`, a child started after the
// holds must also find the soft limit given (4).
int HoldMany(rlim_t soft, rlim_t hard, bool childLimit) {
    const struct rlimit limit { soft, hard };
    const fs::path folder = fs::temp_directory_path() / ("reserve-" + std::to_string(::getpid()));
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0 || !fs::create_directory(folder))
        return 5;
    const int before = FreeDescriptors();
    std::vector<platform::HeldFile> held;
    int answer = 0;
    for (int i = 0; i < kHeld && answer == 0; ++i) {
        const std::string path = (folder / std::to_string(i)).string();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        errno = EDOM;
        held.push_back(platform::HeldFile::Hold(fd));
        if (errno != EDOM) {
            std::fprintf(stderr, "hold %d left errno %d\n", i, errno);
            answer = 3;
        }
        ::close(fd);
    }
    const int after = FreeDescriptors();
    if (answer == 0 && after < std::min(before, 64)) {
        std::fprintf(stderr, "%d descriptors free before the holds, %d after\n", before, after);
        answer = 1;
    }
    for (int i = 0; i < kHeld && answer == 0; ++i)
        if (!held[i].StandsAt((folder / std::to_string(i)).string()))
            answer = 2;
    if (answer == 0 && childLimit) {
        const std::string said = (folder / "said").string();
        platform::RunChild({"/bin/sh", {"-c", "ulimit -Sn"}, "", said});
        const std::string limitSaid = testsupport::ReadFile(said);
        if (limitSaid != std::to_string(soft) + "\n") {
            std::fprintf(stderr, "the child started with %s", limitSaid.c_str());
            answer = 4;
        }
    }
    held.clear();
    fs::remove_all(folder);
    return answer;
}

// The limits are read at their first use: each case runs in a new run of this program.
TEST(DescriptorReserve, ManyHeldFilesLeaveRoomUnderAnyLimit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct rlimit now {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
    const rlim_t limits[][2] = {{16, 16}, {64, 64}, {200, 200}, {256, now.rlim_max}};
    for (const auto& [soft, hard] : limits) {
        if (hard > now.rlim_max)
            continue;
        SCOPED_TRACE(std::to_string(soft) + ":" + std::to_string(hard));
        EXPECT_EXIT(::_exit(HoldMany(soft, hard, false)), ::testing::ExitedWithCode(0), "");
    }
}

// Past the reserve, the soft limit is raised where the hard one allows; a child still
// starts with the limit the process was given.
TEST(DescriptorReserve, AChildStartsWithTheLimitGivenNotTheRaisedOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct rlimit now {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
    if (now.rlim_max < 256 + 64 + kHeld)
        GTEST_SKIP() << "the hard limit leaves no room for a raise";
    EXPECT_EXIT(::_exit(HoldMany(256, now.rlim_max, true)), ::testing::ExitedWithCode(0), "");
}

// With every descriptor taken by the process's other work, a file written is still held,
// known by its handle, and errno stays what the caller's last call left.
int HoldWithNoDescriptorLeft(rlim_t soft, rlim_t hard) {
    const struct rlimit limit { soft, hard };
    const fs::path path = fs::temp_directory_path() / ("full-" + std::to_string(::getpid()));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0 || fd < 0)
        return 5;
    std::vector<int> taken;
    for (int other; (other = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        taken.push_back(other);
    // A hold takes a number above the standard streams; the sanitizers' memory checks take
    // the lowest free ones, which standard input and output leave them.
    ::close(STDIN_FILENO);
    ::close(STDOUT_FILENO);
    errno = EDOM;
    const platform::HeldFile own = platform::HeldFile::Hold(fd);
    const int left = errno;
    for (const int other : taken)
        ::close(other);
    ::close(fd);
    const bool known = own.StandsAt(path.string());
    fs::remove(path);
    if (left != EDOM)
        std::fprintf(stderr, "the hold left errno %d\n", left);
    return left != EDOM ? 3 : known ? 0 : 2;
}

TEST(DescriptorReserve, AHoldWithNoDescriptorLeftKeepsErrno) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct rlimit now {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
    for (const rlim_t hard : {rlim_t{200}, now.rlim_max}) {
        SCOPED_TRACE("200:" + std::to_string(hard));
        EXPECT_EXIT(::_exit(HoldWithNoDescriptorLeft(200, hard)), ::testing::ExitedWithCode(0), "");
    }
}

TEST(RemoteFileSystem, ServersThatNumberFilesAreTold) {
    const struct {
        unsigned long type;
        bool remote;
    } cases[] = {
        {0x6969, true},      {0xFF534D42, true},  {0xFE534D42, true},  {0x517B, true},
        {0x65735546, true},  {0x01021997, true},  {0x00C36400, true},  {0x5346414F, true},
        {0xEF53, false},     {0x01021994, false}, {0x9123683E, false}, {0x58465342, false},
        {0x794C7630, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::IsRemoteFileSystemType(c.type), c.remote) << std::hex << c.type;
}

} // namespace

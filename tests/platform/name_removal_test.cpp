// The one rule for removing a name: a leftover found in a folder goes only when, held, it is a
// regular file of the running user with the names expected, and then only as that held file;
// a name the process gave its own file goes only while it still holds that file.
#include "platform/name_removal.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

constexpr uid_t OTHER_USER = 65534; // nobody

// Whether an entry stands at `path`, a link or a FIFO too.
bool Stands(const fs::path& path) {
    return fs::exists(fs::symlink_status(path));
}

TEST(NameRemoval, OnlyAUsersRegularFileOfTheNamesExpectedGoesAsALeftover) {
    struct Case {
        const char* what;
        std::function<bool(const fs::path&)> make; // false: the case cannot be made here
        nlink_t names;
        bool users; // IsUsersRegularFile
    };
    const Case cases[] = {
        {"a file of one name",
         [](const fs::path& at) {
             WriteFile(at, "left\n");
             return true;
         },
         1, true},
        {"a file of two names, one expected",
         [](const fs::path& at) {
             WriteFile(at.string() + ".other", "left\n");
             fs::create_hard_link(at.string() + ".other", at);
             return true;
         },
         1, false},
        {"a file of two names, two expected",
         [](const fs::path& at) {
             WriteFile(at.string() + ".other", "left\n");
             fs::create_hard_link(at.string() + ".other", at);
             return true;
         },
         2, true},
        {"a link to a file of the user",
         [](const fs::path& at) {
             WriteFile(at.string() + ".other", "left\n");
             fs::create_symlink(at.string() + ".other", at);
             return true;
         },
         1, false},
        {"a folder", [](const fs::path& at) { return fs::create_directory(at); }, 1, false},
        {"a FIFO", [](const fs::path& at) { return ::mkfifo(at.c_str(), 0600) == 0; }, 1, false},
        {"another user's file",
         [](const fs::path& at) {
             WriteFile(at, "theirs\n");
             return ::geteuid() == 0 && ::chown(at.c_str(), OTHER_USER, OTHER_USER) == 0;
         },
         1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const fs::path name = folder / "run.part";
        if (!c.make(name))
            continue; // another user needs root
        EXPECT_EQ(platform::IsUsersRegularFile(platform::HeldFile::HoldAt(name), c.names), c.users);
        EXPECT_EQ(platform::RemoveUsersLeftover(name, c.names), c.users ? 0 : EEXIST);
        EXPECT_EQ(Stands(name), !c.users);
        // What else the entry had, or led to, stays.
        if (Stands(name.string() + ".other")) {
            EXPECT_EQ(ReadFile(name.string() + ".other"), "left\n");
        }
    }
}

TEST(NameRemoval, ALeftoverGoesOnlyAsTheFileJudged) {
    TempFolder folder;
    const fs::path name = folder / "run.part";
    WriteFile(name, "left\n");
    const platform::HeldFile judged = platform::HeldFile::HoldAt(name);
    ASSERT_TRUE(platform::IsUsersRegularFile(judged));
    // Another file of the user takes the name between the judgment and the removal.
    WriteFile(folder / "new", "new\n");
    fs::rename(folder / "new", name);
    EXPECT_EQ(platform::RemoveNameOf(name, judged), EEXIST);
    EXPECT_EQ(ReadFile(name), "new\n");
    // Gone since: nothing to remove.
    fs::remove(name);
    EXPECT_EQ(platform::RemoveNameOf(name, judged), 0);
}

TEST(NameRemoval, AnOwnNameGoesOnlyWhileItHoldsTheFileMade) {
    TempFolder folder;
    const fs::path name = folder / ".tessary-lock"; // a name no rule of names removes
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const platform::HeldFile made = platform::HeldFile::Hold(fd);
    ::close(fd);
    EXPECT_EQ(platform::RemoveNameOf(name, made), EPERM);
    EXPECT_TRUE(Stands(name));
    // Another file at the name stays, in a signal handler's form too.
    WriteFile(folder / "new", "new\n");
    fs::rename(folder / "new", name);
    EXPECT_EQ(platform::RemoveOwnName(name, made), EEXIST);
    EXPECT_TRUE(platform::RemoveOwnNameInHandler(AT_FDCWD, name, made));
    EXPECT_EQ(ReadFile(name), "new\n");
    fs::remove(name);
    EXPECT_EQ(platform::RemoveOwnName(name, made), 0);
    EXPECT_TRUE(platform::RemoveOwnNameInHandler(AT_FDCWD, name, made));
}

TEST(NameRemoval, AnOwnNameThatHoldsTheFileMadeGoes) {
    TempFolder folder;
    for (const bool inHandler : {false, true}) {
        SCOPED_TRACE(inHandler ? "in a handler" : "outside a handler");
        const fs::path name = folder / ".tessary-lock";
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const platform::HeldFile made = platform::HeldFile::Hold(fd);
        ::close(fd);
        if (inHandler)
            EXPECT_TRUE(platform::RemoveOwnNameInHandler(AT_FDCWD, name, made));
        else
            EXPECT_EQ(platform::RemoveOwnName(name, made), 0);
        EXPECT_FALSE(Stands(name));
    }
}

TEST(NameRemoval, AnOwnFolderGoesWithoutFollowingALink) {
    TempFolder folder;
    fs::create_directory(folder / "kept");
    WriteFile(folder / "kept" / "data.txt", "keep me");
    fs::create_directory(folder / "scratch");
    fs::create_symlink(folder / "kept", folder / "scratch" / "link");
    platform::RemoveOwnFolder((folder / "scratch").string() + "/");
    EXPECT_FALSE(fs::exists(folder / "scratch"));
    EXPECT_EQ(ReadFile(folder / "kept" / "data.txt"), "keep me");
    // The folder's own name a link: the link goes, never the folder it names.
    fs::create_directory_symlink(folder / "kept", folder / "run1");
    platform::RemoveOwnFolder((folder / "run1").string() + "/");
    EXPECT_FALSE(Stands(folder / "run1"));
    EXPECT_EQ(ReadFile(folder / "kept" / "data.txt"), "keep me");
}

} // namespace

// The window's door for the files it writes and removes: copies and replacements keep the
// closure of their source or of the file they replace, names are removed and replaced as
// names (never the file a link points to), and the private folders a killed process left
// are swept by the next one only when that process has ended.
#include "platform/folder_lock.h"
#include "platform/fresh_file.h"
#include "platform/private_folder.h"
#include "tests/support/process_tree.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::EndedProcess;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// Sets the process's umask while it lives.
class Umask {
public:
    explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
    ~Umask() { ::umask(previous_); }

private:
    mode_t previous_;
};

TEST(FreshFile, ACopyOpensToNoOneItsSourceWasClosedToAndAReplacementKeepsTheEarlierMode) {
    const Umask mask(022); // a new file would be 0644
    TempFolder folder;
    const std::string source = (folder / "source.txt").string();
    const std::string copy = (folder / "copy.txt").string();
    for (const mode_t mode : {0600, 0640, 0644, 0400}) {
        SCOPED_TRACE(mode);
        fs::remove(source);
        fs::remove(copy);
        WriteFile(source, "secret\n");
        ASSERT_EQ(::chmod(source.c_str(), mode), 0);
        ASSERT_TRUE(platform::CopyToFreshFile(source, copy, false, 1 << 20));
        EXPECT_EQ(ModeOf(copy), mode & 0644);
        EXPECT_EQ(ReadFile(copy), "secret\n");
    }
    // A copy from a wider source over a narrower earlier file keeps the narrower.
    ASSERT_EQ(::chmod(source.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(copy.c_str(), 0600), 0);
    ASSERT_TRUE(platform::CopyToFreshFile(source, copy, true, 1 << 20));
    EXPECT_EQ(ModeOf(copy), 0600u);

    // A replacement written fresh keeps the earlier file's mode (a profile, a deck), wider
    // than the umask's or narrower, and its group.
    const std::string earlier = (folder / "earlier.ini").string();
    for (const mode_t mode : {0600, 0640, 0664, 0400}) {
        SCOPED_TRACE(mode);
        WriteFile(earlier, "old");
        ASSERT_EQ(::chmod(earlier.c_str(), mode), 0);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(earlier.c_str(), static_cast<uid_t>(-1), 4242), 0);
        }
        ASSERT_TRUE(platform::WriteFreshFile(earlier, "new"));
        struct stat status {};
        ASSERT_EQ(::stat(earlier.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode);
        if (::geteuid() == 0) {
            EXPECT_EQ(status.st_gid, 4242u);
        }
        EXPECT_EQ(ReadFile(earlier), "new");
        fs::remove(earlier);
    }
    // A link replaced as a name lends its target's mode to no one.
    const std::string outside = (folder / "outside.txt").string();
    WriteFile(outside, "theirs");
    ASSERT_EQ(::chmod(outside.c_str(), 0600), 0);
    fs::remove(earlier);
    fs::create_symlink(outside, earlier);
    ASSERT_TRUE(platform::WriteFreshFile(earlier, "new"));
    EXPECT_EQ(ModeOf(earlier), 0644u);
    EXPECT_EQ(ReadFile(outside), "theirs");

    // The source's group, or none of the group's rights.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(source.c_str(), static_cast<uid_t>(-1), 4242), 0);
        ASSERT_EQ(::chmod(source.c_str(), 0640), 0);
        fs::remove(copy);
        ASSERT_TRUE(platform::CopyToFreshFile(source, copy, false, 1 << 20));
        struct stat status {};
        ASSERT_EQ(::stat(copy.c_str(), &status), 0);
        EXPECT_EQ(status.st_gid, 4242u);
        EXPECT_EQ(status.st_mode & 07777, 0640u);
    }
}

TEST(FreshFile, ANameIsRemovedOrReplacedAsAName) {
    TempFolder folder;
    const fs::path target = folder / "thesis.tex";
    WriteFile(target, "my thesis\n");
    const fs::path link = folder / "zmesh.zst";
    fs::create_symlink(target, link);
    EXPECT_EQ(platform::RemoveWhatStandsAt(link.string()), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_EQ(ReadFile(target), "my thesis\n");
    EXPECT_EQ(platform::RemoveWhatStandsAt(link.string()), 0); // nothing there
    fs::create_directory(folder / "sub");
    EXPECT_EQ(platform::RemoveWhatStandsAt((folder / "sub").string()), EISDIR);
    EXPECT_TRUE(fs::is_directory(folder / "sub"));

    // A rename replaces a link as a name, keeps an earlier file's closure, refuses a folder.
    const fs::path deck = folder / "deck.msk";
    const auto rename = [&](const fs::path& to) {
        return platform::RenameName(platform::HeldFile::HoldAt(deck.string()), deck.string(),
                                    to.string());
    };
    WriteFile(deck, "new deck");
    fs::create_symlink(target, link);
    EXPECT_EQ(rename(link), 0);
    EXPECT_EQ(ReadFile(link), "new deck");
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(target), "my thesis\n");
    WriteFile(deck, "newer deck");
    ASSERT_EQ(::chmod(link.c_str(), 0600), 0);
    ASSERT_EQ(::chmod(deck.c_str(), 0644), 0);
    EXPECT_EQ(rename(link), 0);
    EXPECT_EQ(ModeOf(link), 0600u);
    WriteFile(deck, "deck");
    EXPECT_EQ(rename(folder / "sub"), EISDIR);
    EXPECT_EQ(ReadFile(deck), "deck");
}

// A rename acts only on the file held: one that took its name since, of the same bytes too,
// keeps its name and its mode, and the target stays as it was.
TEST(FreshFile, ARenameMovesOnlyTheFileHeld) {
    for (const bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "over an earlier file" : "to a free name");
        TempFolder folder;
        const fs::path deck = folder / "deck.msk", target = folder / "chip1.msk";
        if (earlier) {
            WriteFile(target, "earlier deck");
            ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
        }
        WriteFile(deck, "deck");
        const platform::HeldFile held = platform::HeldFile::HoldAt(deck.string());
        WriteFile(folder / "other", "deck");
        ASSERT_EQ(::chmod((folder / "other").c_str(), 0644), 0);
        fs::rename(folder / "other", deck);
        EXPECT_EQ(platform::RenameName(held, deck.string(), target.string()), EEXIST);
        EXPECT_EQ(ReadFile(deck), "deck");
        EXPECT_EQ(ModeOf(deck), 0644u);
        EXPECT_EQ(fs::exists(target), earlier);
        if (earlier)
            EXPECT_EQ(ReadFile(target), "earlier deck");
    }
}

// A file the window wrote and holds (an answer file while its run lives) is removed only while
// its name still holds that very file: whatever took the name meanwhile stays, a new file of
// the same bytes and times too, whose inode number cannot be the held file's.
TEST(RemoveNameOf, RemovesOnlyTheFileItsWriterHolds) {
    struct Case {
        const char* name;
        void (*meanwhile)(const fs::path& answers, const fs::path& folder);
        int removal;
        const char* left; // what the name holds afterwards; null: nothing
    };
    const Case cases[] = {
        {"nothing happened", [](const fs::path&, const fs::path&) {}, 0, nullptr},
        {"a new file of the same bytes and times",
         [](const fs::path& answers, const fs::path& folder) {
             fs::rename(answers, folder / "kept");
             WriteFile(answers, "answers\n");
             fs::last_write_time(answers, fs::last_write_time(folder / "kept"));
         },
         EEXIST, "answers\n"},
        {"a link to another file",
         [](const fs::path& answers, const fs::path& folder) {
             fs::remove(answers);
             WriteFile(folder / "notes", "notes\n");
             fs::create_symlink(folder / "notes", answers);
         },
         EEXIST, "notes\n"},
        {"renamed away",
         [](const fs::path& answers, const fs::path& folder) {
             fs::rename(answers, folder / "kept");
         },
         0, nullptr},
        {"removed", [](const fs::path& answers, const fs::path&) { fs::remove(answers); }, 0,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path answers = folder / "inp.txt";
        platform::HeldFile held;
        ASSERT_TRUE(platform::WriteFreshFile(answers.string(), "answers\n", nullptr, false, &held));
        EXPECT_TRUE(held.StandsAt(answers.string()));
        c.meanwhile(answers, folder.Path());
        EXPECT_EQ(platform::RemoveNameOf(answers.string(), held), c.removal);
        if (c.left == nullptr) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(answers)));
        } else {
            EXPECT_EQ(ReadFile(answers), c.left);
        }
        if (fs::exists(folder / "kept")) {
            EXPECT_EQ(ReadFile(folder / "kept"), "answers\n");
        }
        // A second removal takes nothing either.
        EXPECT_EQ(platform::RemoveNameOf(answers.string(), held), c.left != nullptr ? EEXIST : 0);
        EXPECT_EQ(fs::exists(fs::symlink_status(answers)), c.left != nullptr);
    }
}

// A file known without a descriptor (none was left to hold it) is removed and its inode freed;
// a new file that takes the same inode number, with the same bytes and times, is not the
// file held: its handle tells them apart, and it stays.
TEST(RemoveNameOf, ANewFileUnderTheFreedInodeNumberOfTheFileHeldStays) {
    constexpr int kSkipped = 77;
    TempFolder folder;
    const fs::path answers = folder / "inp.txt";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(answers.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 || ::write(fd, "answers\n", 8) != 8)
            ::_exit(3);
        // No descriptor above the file's own is left: the hold knows the file by its handle.
        const struct rlimit none { static_cast<rlim_t>(fd) + 1, static_cast<rlim_t>(fd) + 1 };
        ::setrlimit(RLIMIT_NOFILE, &none);
        // The sanitizers' memory checks take the lowest free numbers, which these leave them.
        ::close(STDIN_FILENO);
        ::close(STDOUT_FILENO);
        const platform::HeldFile held = platform::HeldFile::Hold(fd);
        struct stat written {};
        ::fstat(fd, &written);
        ::close(fd);
        ::unlink(answers.c_str());
        // New files until one takes the freed inode number (ext4 gives the lowest free one of
        // the folder's group); it then takes the name, with the held file's bytes and times.
        bool reused = false;
        for (int i = 0; i < 4000 && !reused; ++i) {
            const std::string name = (folder / ("new" + std::to_string(i))).string();
            const int made = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (made < 0)
                ::_exit(3);
            struct stat status {};
            reused = ::fstat(made, &status) == 0 && status.st_ino == written.st_ino &&
                     ::write(made, "answers\n", 8) == 8;
            ::close(made);
            if (reused) {
                const timespec times[2] = {written.st_atim, written.st_mtim};
                ::utimensat(AT_FDCWD, name.c_str(), times, 0);
                ::rename(name.c_str(), answers.c_str());
            }
        }
        if (!reused)
            ::_exit(kSkipped);
        const int removal = platform::RemoveNameOf(answers.string(), held);
        struct stat left {};
        // 0: judged right; 1: the wrong answer; 2: the new file removed.
        ::_exit(::lstat(answers.c_str(), &left) != 0 ? 2 : removal != EEXIST ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kSkipped)
        GTEST_SKIP() << "no new file took the freed inode number here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A side file never put in place goes with its object, while its temporary name still holds
// the very file made: a file another process put there since stays.
TEST(FreshFile, AnUnplacedFileRemovesItsOwnTemporaryOnly) {
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "another process's file at the temporary name" : "its own file");
        TempFolder folder;
        std::string temporary;
        {
            platform::FreshFile file((folder / "log.txt").string());
            ASSERT_TRUE(file.Create());
            ASSERT_TRUE(file.Write("log\n"));
            temporary = file.Temporary();
            if (taken) {
                fs::remove(temporary);
                WriteFile(temporary, "another's\n");
            }
        }
        EXPECT_EQ(fs::exists(temporary), taken);
        if (taken) {
            EXPECT_EQ(ReadFile(temporary), "another's\n");
        }
        EXPECT_FALSE(fs::exists(folder / "log.txt"));
    }
}

// The window writes no name through: a link at a name it writes, removes or renames onto
// goes as a name whatever it leads to (a device, a FIFO, its own descriptor), and a FIFO at
// the name itself is refused with the reason, the FIFO left as it was.
TEST(FreshFile, ALinkToADeviceFifoOrOwnDescriptorGoesAsANameAFifoIsRefused) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0666), 0);
    WriteFile(folder / "own", "own\n");
    const int own = ::open((folder / "own").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(own, 0);
    const fs::path name = folder / "temp.in";
    for (const std::string target : {std::string("/dev/null"), (folder / "fifo").string(),
                                     "/proc/self/fd/" + std::to_string(own)}) {
        SCOPED_TRACE(target);
        fs::create_symlink(target, name);
        std::string why;
        EXPECT_TRUE(platform::WriteFreshFile(name.string(), "deck\n", &why)) << why;
        EXPECT_EQ(ReadFile(name), "deck\n");
        fs::remove(name);
        fs::create_symlink(target, name);
        EXPECT_EQ(platform::RemoveWhatStandsAt(name.string()), 0);
        EXPECT_FALSE(fs::exists(fs::symlink_status(name)));
    }
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(folder / "fifo")));
    EXPECT_EQ(ReadFile(folder / "own"), "own\n");
    ::close(own);

    std::string why;
    EXPECT_FALSE(platform::WriteFreshFile((folder / "fifo").string(), "deck\n", &why));
    EXPECT_EQ(why, "it is a FIFO, device or socket, which is never replaced");
    EXPECT_EQ(platform::RemoveWhatStandsAt((folder / "fifo").string()), EPERM);
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(folder / "fifo")));
}

TEST(PrivateFolder, NamesItsProcessAndGoesWithItsObject) {
    std::string path;
    {
        const platform::PrivateFolder folder("import");
        path = folder.Path();
        ASSERT_FALSE(path.empty()) << folder.Error();
        EXPECT_NE(path.find("/tessary-import-" + std::to_string(::getpid()) + "-"),
                  std::string::npos);
        WriteFile(path + "chip_polygon.txt", "text");
        // A live folder is never a leftover, even to a sweep of this process.
        platform::SweepEndedPrivateFolders(fs::path(path).parent_path().parent_path(), "import");
        EXPECT_EQ(ReadFile(path + "chip_polygon.txt"), "text");
    }
    EXPECT_FALSE(fs::exists(path));
}

// What a killed window left is swept by the narrow rule: a real folder of the user's, once
// marked (its lock file is there), that no live process marks now, whatever number its
// name carries; everything else stays.
TEST(PrivateFolder, TheSweepRemovesOnlyTheFoldersThatNoLiveProcessMarks) {
    TempFolder temporary;
    const std::string ended = std::to_string(EndedProcess());
    const pid_t live = ::fork();
    if (live == 0) {
        ::pause();
        ::_exit(0);
    }
    auto folderOf = [&](const std::string& name, bool marked = true) {
        fs::create_directory(temporary / name);
        WriteFile(temporary / name / "chip_polygon.txt", "a whole conversion");
        if (marked)
            platform::RunMark{(temporary / name).string()}; // put, and let go
        return temporary / name;
    };
    const fs::path leftover = folderOf("tessary-import-" + ended + "-a1b2c3");
    // A live process's number: a process on another machine, or in another PID namespace,
    // may have left it.
    const fs::path ofNumberInUse = folderOf("tessary-import-" + std::to_string(live) + "-a1b2c3");
    const fs::path own = folderOf("tessary-import-" + std::to_string(::getpid()) + "-a1b2c3");
    // Marked by a live process, whatever the number in its name.
    const fs::path marked = folderOf("tessary-import-" + ended + "-d4e5f6");
    const platform::RunMark mark(marked.string());
    // Made a moment ago, not yet marked.
    const fs::path young = folderOf("tessary-import-" + ended + "-m3n4o5", false);
    const fs::path otherPurpose = folderOf("tessary-cartavel-" + ended + "-a1b2c3");
    const fs::path oldName = folderOf("tessary-import-a1b2c3");
    const fs::path userFolder = folderOf("notes");
    const fs::path link = temporary / ("tessary-import-" + ended + "-g7h8i9");
    fs::create_directory_symlink(userFolder, link);
    WriteFile(temporary / ("tessary-import-" + ended + "-j0k1l2"), "a file");

    EXPECT_EQ(platform::SweepEndedPrivateFolders(temporary.Text(), "import"), 2);
    ::kill(live, SIGKILL);
    ::waitpid(live, nullptr, 0);
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_FALSE(fs::exists(ofNumberInUse));
    for (const fs::path& kept : {own, marked, young, otherPurpose, oldName, userFolder})
        EXPECT_EQ(ReadFile(kept / "chip_polygon.txt"), "a whole conversion") << kept;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(temporary / ("tessary-import-" + ended + "-j0k1l2")), "a file");
}

} // namespace

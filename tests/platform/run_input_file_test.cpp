// A file the window puts under a name a child run fixes (a child's answer file): it
// goes only where nothing stands; whatever stands there is refused with who may remove it,
// and stays as it was; only what a killed process of the running user left there is
// replaced, never while that process lives.
#include "platform/run_input_file.h"
#include "tests/support/folder_entries.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

constexpr uid_t OTHER_USER = 65534;

std::string NameOf(uid_t uid) {
    const passwd* entry = ::getpwuid(uid);
    return entry != nullptr ? entry->pw_name : "user " + std::to_string(uid);
}

testsupport::Entries Entries(const fs::path& folder) {
    return testsupport::EntriesIn(folder, {.modes = true, .inodes = true});
}

// A child process that puts "old" under `path` with a RunInputFile and then waits; it has
// placed it when this returns.
pid_t PlaceInChild(const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        platform::RunInputFile file(path);
        const char placed = file.Place("old") ? 'y' : 'n';
        (void)!::write(ready[1], &placed, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char placed = 'n';
    (void)!::read(ready[0], &placed, 1);
    ::close(ready[0]);
    return placed == 'y' ? child : -1;
}

void Kill(pid_t child) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

} // namespace

// Whatever stands under the name is refused and stays byte for byte, in an ordinary and in a
// sticky folder; the refusal says what it is, whose, and who may remove it there.
TEST(RunInputFile, AnythingStandingAtTheNameIsRefusedAndSaysWhoMayRemoveIt) {
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string says;
        bool needsRoot = false;
    };
    TempFolder outside;
    WriteFile(outside / "private.txt", "secret\n");
    ASSERT_EQ(::chmod((outside / "private.txt").c_str(), 0600), 0);
    const std::vector<Case> cases = {
        {"the user's own file", [](const fs::path& at) { WriteFile(at, "my notes\n"); },
         "a file of yours"},
        {"the user's file with a second name of its own",
         [](const fs::path& at) {
             WriteFile(at, "my notes\n");
             fs::create_hard_link(at, at.parent_path() / "notes.txt");
         },
         "a file of yours"},
        {"a link to a private file",
         [&](const fs::path& at) { fs::create_symlink(outside / "private.txt", at); },
         "a symbolic link of yours"},
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); },
         "a FIFO of yours"},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }, "a folder of yours"},
        {"another user's file",
         [](const fs::path& at) {
             WriteFile(at, "theirs\n");
             ASSERT_EQ(::chown(at.c_str(), OTHER_USER, OTHER_USER), 0);
         },
         "a file of " + NameOf(OTHER_USER), true},
    };
    for (const bool sticky : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (sticky ? ", sticky folder" : ""));
            if (c.needsRoot && !root)
                continue;
            TempFolder folder;
            if (sticky) {
                ASSERT_EQ(::chmod(folder.Text().c_str(), 01777), 0);
            }
            const fs::path at = folder / "inp.txt";
            c.make(at);
            const auto before = Entries(folder.Path());

            platform::RunInputFile file(at.string());
            EXPECT_FALSE(file.Place("answers\r\n"));
            const std::string refusal = file.Refusal();
            EXPECT_TRUE(refusal.starts_with("a file of that name is there already, " + c.says +
                                            ", which is no leftover of a window of yours"))
                << refusal;
            // The user may remove it, in a sticky folder too: it is theirs, or they own the
            // folder or are root.
            EXPECT_TRUE(refusal.ends_with(": the window never overwrites it; remove it"))
                << refusal;
            EXPECT_EQ(Entries(folder.Path()), before);
            file.Remove();
            EXPECT_EQ(Entries(folder.Path()), before);
        }
    }
}

// In a sticky folder of another user, the refusal names the file's owner and the folder's,
// and tells a user who is neither that they may not remove it.
TEST(RunInputFile, InAStickyFolderOfAnotherOnlyTheOwnersOrRootMayRemoveIt) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's sticky folder needs the superuser to make it";
    TempFolder root;
    const fs::path folder = root / "shared";
    fs::create_directory(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    WriteFile(folder / "inp.txt", "left by root\n");
    const auto before = Entries(folder);
    // Judged by another user, in a process of its own.
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        if (::setgid(OTHER_USER) != 0 || ::setuid(OTHER_USER) != 0)
            ::_exit(2);
        platform::RunInputFile file((folder / "inp.txt").string());
        const std::string refusal = file.Place("answers\r\n") ? "" : file.Refusal();
        (void)!::write(out[1], refusal.data(), refusal.size());
        ::_exit(0);
    }
    ::close(out[1]);
    const std::string refusal = testsupport::ReadToEnd(out[0]);
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(refusal, "a file of that name is there already, a file of root, which is no "
                       "leftover of a window of yours: the window never overwrites it; in this "
                       "sticky folder only root can remove it: ask them to");
    EXPECT_EQ(Entries(folder), before);
}

// The file placed has a second name while it stands, and a lock its process holds: another
// process never replaces it then. Once that process was killed, the pair it left is replaced,
// and the new file's names go when it is removed.
TEST(RunInputFile, OnlyWhatAKilledProcessLeftIsReplaced) {
    TempFolder folder;
    const std::string path = (folder / "inp.txt").string();
    const pid_t child = PlaceInChild(path);
    ASSERT_GT(child, 0);
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(testsupport::NamesIn(folder.Path()).size(), 2u);
    const auto before = Entries(folder.Path());

    platform::RunInputFile file(path);
    EXPECT_FALSE(file.Place("new"));
    EXPECT_TRUE(file.Refusal().starts_with("a file of that name is there already, put there by "
                                           "a window of yours for a run that may still be at "
                                           "work in the folder"))
        << file.Refusal();
    EXPECT_EQ(Entries(folder.Path()), before);

    Kill(child);
    ASSERT_TRUE(file.Place("new")) << file.Refusal();
    EXPECT_EQ(ReadFile(path), "new");
    // The leftover's two names went: the new file has two of its own.
    EXPECT_EQ(testsupport::NamesIn(folder.Path()).size(), 2u);
    file.Remove();
    EXPECT_TRUE(testsupport::NamesIn(folder.Path()).empty());

    // A pair that lost its second name, or whose second name was replaced, is no leftover.
    const pid_t second = PlaceInChild(path);
    ASSERT_GT(second, 0);
    Kill(second);
    for (const auto& name : testsupport::NamesIn(folder.Path()))
        if (name != "inp.txt") {
            fs::remove(folder / name);
            WriteFile(folder / name, "old");
        }
    const auto replaced = Entries(folder.Path());
    EXPECT_FALSE(file.Place("new"));
    EXPECT_TRUE(file.Refusal().starts_with(
        "a file of that name is there already, a file of yours, which is no leftover"))
        << file.Refusal();
    EXPECT_EQ(Entries(folder.Path()), replaced);
}

// A file kept after its run stands under its own name alone, with no lock: a plain file of
// the user's. A replaceable name's next Place replaces it; a free name's refuses it as the
// user's file.
TEST(RunInputFile, AKeptFileStandsUnderItsOwnNameAlone) {
    for (const auto rule : {platform::RunInputName::Free, platform::RunInputName::Replaceable}) {
        const bool replaces = rule == platform::RunInputName::Replaceable;
        SCOPED_TRACE(replaces ? "replaceable" : "free");
        TempFolder folder;
        const std::string path = (folder / "skellan_input.txt").string();
        platform::RunInputFile kept(path, rule);
        ASSERT_TRUE(kept.Place("first")) << kept.Refusal();
        kept.EndRun(true);
        EXPECT_EQ(kept.Descriptor(), -1);
        EXPECT_EQ(testsupport::NamesIn(folder.Path()), std::set<std::string>{"skellan_input.txt"});
        EXPECT_EQ(fs::hard_link_count(path), 1u);
        EXPECT_EQ(ReadFile(path), "first");

        platform::RunInputFile next(path, rule);
        EXPECT_EQ(platform::RunInputNameRefusal(path, rule).empty(), replaces);
        EXPECT_EQ(next.Place("second"), replaces) << next.Refusal();
        EXPECT_EQ(ReadFile(path), replaces ? "second" : "first");
        next.EndRun(false);
        EXPECT_EQ(testsupport::NamesIn(folder.Path()).empty(), replaces);
    }
}

// A replaceable name takes the place of what stands there as a name, by the fresh-file rule:
// a regular file keeps its mode, a link goes and what it leads to stays; a folder or FIFO is
// refused and stays. Whatever was replaced, the file placed goes as placed after a failed run.
TEST(RunInputFile, AReplaceableNameIsReplacedAsAName) {
    TempFolder outside;
    WriteFile(outside / "private.txt", "secret\n");
    const struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool replaced;
        mode_t kept = 0; // the mode the file placed takes from the file it replaced
    } cases[] = {
        {"the user's file of mode 0640",
         [](const fs::path& at) {
             WriteFile(at, "earlier answers\n");
             ASSERT_EQ(::chmod(at.c_str(), 0640), 0);
         },
         true, 0640},
        {"a link to a private file",
         [&](const fs::path& at) { fs::create_symlink(outside / "private.txt", at); }, true},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }, false},
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path at = folder / "screen_input_3d.txt";
        c.make(at);
        const auto before = Entries(folder.Path());
        platform::RunInputFile file(at.string(), platform::RunInputName::Replaceable);
        EXPECT_EQ(
            platform::RunInputNameRefusal(at.string(), platform::RunInputName::Replaceable).empty(),
            c.replaced);
        EXPECT_EQ(file.Place("answers\r\n"), c.replaced) << file.Refusal();
        EXPECT_EQ(ReadFile(outside / "private.txt"), "secret\n");
        if (!c.replaced) {
            EXPECT_FALSE(file.Refusal().empty());
            EXPECT_EQ(Entries(folder.Path()), before);
            continue;
        }
        EXPECT_EQ(ReadFile(at), "answers\r\n");
        EXPECT_EQ(testsupport::NamesIn(folder.Path()).size(), 1u);
        struct stat status {};
        ASSERT_EQ(::lstat(at.c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        if (c.kept != 0) {
            EXPECT_EQ(status.st_mode & 07777, c.kept);
        }
        file.EndRun(false);
        EXPECT_TRUE(testsupport::NamesIn(folder.Path()).empty());
    }
}

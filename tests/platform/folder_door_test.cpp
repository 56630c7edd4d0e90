/*
 * Checks MakeFolder against real temporary folders: a base path that the caller vouches for, and a
 * relative path below it that is made name by name. The base may be a link but must exist; below
 * it, links, other files and another user's folders are refused. Each refusal is checked by its
 * text, which starts with the path of the name that failed, and mostly also by what was left
 * unmade on disk.
 */
#include "platform/folder_door.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::FolderUse;
using platform::MakeFolder;
using testsupport::TempFolder;
using testsupport::WriteFile;

TEST(FolderDoor, MakesMissingFoldersAndTakesTheUsersOwn) {
    TempFolder root;
    fs::create_directory(root / "real");
    fs::create_directory_symlink(root / "real", root / "chosen"); // the caller's own folder
    const auto made = MakeFolder((root / "chosen").string(), "a/b/");
    // The path comes back in the caller's spelling, with the link unresolved, and ends in one
    // slash whether or not the request did.
    EXPECT_EQ(made.path, (root / "chosen").string() + "/a/b/");
    EXPECT_TRUE(fs::is_directory(root / "real" / "a" / "b"));
    EXPECT_EQ(MakeFolder(root.Text(), "real/a").path, root.Text() + "real/a/");
    // The same folder was accepted just above by the default use; MakeNew turns its existence into
    // EEXIST.
    const auto again = MakeFolder(root.Text(), "real/a", FolderUse::MakeNew);
    EXPECT_FALSE(again.Made());
    EXPECT_EQ(again.code, EEXIST);
    // Refused for the name alone, although "real/.." would lead only back to the root.
    EXPECT_EQ(MakeFolder(root.Text(), "real/../x").error,
              root.Text() + "real/..: a folder's name may not lead out of its folder");
    // Just the relative part is ever made, so a missing base is an error and stays missing.
    EXPECT_FALSE(MakeFolder(root.Text() + "missing", "x").Made());
    EXPECT_FALSE(fs::exists(root / "missing"));
}

// Whatever stands at a folder's name, at the last name or one above it, is named, and
// nothing is made through a link.
TEST(FolderDoor, WhatStandsAtTheNameIsNamedAndNoLinkIsFollowed) {
    const struct {
        const char* planted;
        const char* why;
    } cases[] = {
        {"link", "a link stands at the name, not a folder; please remove or rename it"},
        {"dangling", "a link stands at the name, not a folder; please remove or rename it"},
        {"file", "a file stands at the name, not a folder; please remove or rename it"},
        {"fifo", "a FIFO stands at the name, not a folder; please remove or rename it"},
    };
    for (const auto& c : cases)
        for (const std::string relative : {"x", "x/y"})
            for (const FolderUse use : {FolderUse::TakeExisting, FolderUse::MakeNew}) {
                TempFolder root;
                fs::create_directory(root / "elsewhere");
                const fs::path name = root / "x";
                const std::string planted = c.planted;
                if (planted == "link")
                    fs::create_directory_symlink(root / "elsewhere", name);
                else if (planted == "dangling")
                    fs::create_directory_symlink(root / "elsewhere" / "gone", name);
                else if (planted == "file")
                    WriteFile(name, "a file\n");
                else
                    ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
                const auto made = MakeFolder(root.Text(), relative, use);
                // MakeNew applies to the last name only. For "x" the planted entry gives EEXIST;
                // for "x/y" it stands where a parent is needed, so the error says what it is, as
                // with TakeExisting.
                const bool taken = use == FolderUse::MakeNew && relative == "x";
                EXPECT_EQ(made.error, name.string() + ": " + (taken ? "the name is taken" : c.why))
                    << c.planted << " " << relative;
                EXPECT_EQ(made.code == EEXIST, taken);
                // Had the link been followed, "x/y" would have left a "y" in here.
                EXPECT_TRUE(fs::is_empty(root / "elsewhere")) << c.planted << " " << relative;
                EXPECT_FALSE(fs::exists(root / "elsewhere" / "gone"));
            }
}

TEST(FolderDoor, AnotherUsersFolderIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's folder needs the superuser to make it";
    TempFolder root;
    fs::create_directory(root / "theirs");
    if (::chown((root / "theirs").c_str(), 65534, 65534) != 0)
        GTEST_SKIP() << "no other user to give a folder to: " << std::strerror(errno);
    // The superuser could write here whatever the permission bits say, so the refusal must come
    // from the owner check.
    EXPECT_EQ(MakeFolder(root.Text(), "theirs/mine").error,
              root.Text() + "theirs: it is another user's folder");
    EXPECT_TRUE(fs::is_empty(root / "theirs"));
}

} // namespace

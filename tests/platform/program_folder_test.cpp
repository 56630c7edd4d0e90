/*
 * Checks that the reported program folder ends in a slash, so a sibling's path is that folder plus
 * its name, and that hiding /proc changes nothing.
 */
#include "platform/program_folder.h"
#include "tests/support/guarded_run.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;

TEST(ProgramFolder, IsTheFolderOfTheRunningTestAndFindsItsSiblings) {
    const std::string folder = GetExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(folder + "platform_tests"));
    EXPECT_EQ(SiblingProgram("record_start"), folder + "record_start");
    EXPECT_TRUE(std::filesystem::exists(SiblingProgram("record_start")));
}

// Where /proc is missing the folder comes from the path the program was started by.
TEST(ProgramFolder, IsFoundWithoutProc) {
    const std::string folder = GetExecutableFolder();
    // Empty means the check could not run here, which skips the test; false means the folder
    // differed.
    const std::optional<bool> found =
        testsupport::CheckWithoutProc([&] { return GetExecutableFolder() == folder; });
    if (!found)
        GTEST_SKIP() << "/proc cannot be hidden here (no mount namespace)";
    EXPECT_TRUE(*found);
}

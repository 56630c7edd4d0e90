#include "platform/program_folder.h"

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

#include "platform/profile.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>

using platform::Profile;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

TEST(Profile, WritesAndReadsBackKeepingOtherKeys) {
    TempFolder folder;
    const std::string path = (folder / "sub/Tessary.ini").string();
    {
        Profile profile(path);
        EXPECT_EQ(profile.GetString("Window size", "Rect", "none"), "none");
        EXPECT_TRUE(profile.WriteString("Window size", "Rect", "0010 0020 0800 0600"));
        EXPECT_TRUE(profile.WriteInt("Window size", "max", 1));
        EXPECT_TRUE(profile.WriteInt("Misc", "No warning on broken link", 1));
    }
    Profile again(path);
    EXPECT_EQ(again.GetString("Window size", "Rect"), "0010 0020 0800 0600");
    EXPECT_EQ(again.GetInt("Window size", "max", 0), 1);
    EXPECT_TRUE(again.WriteString("Window size", "max", "0"));
    EXPECT_EQ(Profile(path).GetInt("Misc", "No warning on broken link", 0), 1);
    EXPECT_EQ(Profile(path).GetInt("Window size", "max", 7), 0);
}

TEST(Profile, WriteKeepsKeysThatAnotherProfileWroteMeanwhile) {
    TempFolder folder;
    const std::string path = (folder / "Tessary.ini").string();
    Profile first(path);
    Profile second(path);
    EXPECT_TRUE(second.WriteString("Settings", "macPath", "/x/macros"));
    EXPECT_TRUE(first.WriteInt("Window size", "max", 1));
    Profile after(path);
    EXPECT_EQ(after.GetString("Settings", "macPath"), "/x/macros");
    EXPECT_EQ(after.GetInt("Window size", "max", 0), 1);
}

TEST(Profile, DamagedFileReadsWhatIsValid) {
    TempFolder folder;
    const auto path = folder / "Tessary.ini";
    WriteFile(path,
              std::string("\0\xff garbage\r\n=x\r\n[Misc]\r\nkey=1\r\n[unterminated\nkey2\n", 40));
    Profile profile(path.string());
    EXPECT_EQ(profile.GetInt("Misc", "key", 0), 1);
    EXPECT_EQ(profile.GetInt("Misc", "nothing", 5), 5);
}

TEST(Profile, StandardPathFollowsXdgConfigHomeElseHome) {
    TempFolder folder;
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
    EXPECT_EQ(Profile::DefaultPath(), folder.Path().string() + "/Tessary/Tessary.ini");
    Profile profile;
    profile.WriteString("Settings", "macPath", "a b");
    EXPECT_EQ(ReadFile(folder / "Tessary/Tessary.ini"), "[Settings]\nmacPath=a b\n");

    for (const char* unset : std::initializer_list<const char*>{"", nullptr}) {
        if (unset)
            setenv("XDG_CONFIG_HOME", unset, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        setenv("HOME", "/home/someone", 1);
        EXPECT_EQ(Profile::DefaultPath(), "/home/someone/.config/Tessary/Tessary.ini");
    }
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
}

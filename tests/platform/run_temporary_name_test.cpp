// The console programs' temporary names, made by their output routines and read back by the
// window: what one side makes, the other takes apart into the same name, program and run.
#include "platform/run_temporary_name.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(RunTemporaryName, WhatIsMadeIsReadBackAndNothingElse) {
    unsigned long serial = 0;
    const std::string longName = std::string(NAME_MAX - 17, 'a') + "\xC3\xA9" + "bcdefgh.dat";
    const struct {
        std::string finalName;
        bool shortened;
        std::string leaf, stem;
    } cases[] = {
        {"/p/zmesh.zst", false, "zmesh.zst.oltrane-=k3x9q0z7a1.part", "zmesh.zst"},
        {"layer1.dat", true, "layer1.dat~1.oltrane-=k3x9q0z7a1.part", "layer1.dat~1"},
        {"a.b.c", false, "a.b.c.oltrane-=k3x9q0z7a1.part", "a.b.c"},
    };
    for (const auto& c : cases) {
        const std::string made = platform::MakeRunTemporaryName(c.finalName, "oltrane",
                                                                "=k3x9q0z7a1", c.shortened, serial);
        EXPECT_TRUE(made.ends_with("/" + c.leaf) || made == c.leaf) << made;
        platform::RunTemporaryParts parts;
        ASSERT_TRUE(platform::ParseRunTemporaryName(c.leaf, parts)) << c.leaf;
        EXPECT_EQ(parts.stem, c.stem);
        EXPECT_EQ(parts.program, "oltrane");
        EXPECT_EQ(parts.token, "=k3x9q0z7a1");
    }
    // A name too long for one folder entry is cut short, never inside a character.
    const std::string made = platform::MakeRunTemporaryName("/p/" + longName, "trovik",
                                                            platform::RunToken(), false, serial);
    const std::string leaf = made.substr(3);
    EXPECT_LE(leaf.size(), std::size_t(NAME_MAX));
    EXPECT_TRUE(leaf.ends_with("~2.trovik-" + platform::RunToken() + ".part")) << leaf;
    EXPECT_NE(static_cast<unsigned char>(leaf[leaf.find('~') - 1]), 0xC3);
    platform::RunTemporaryParts parts;
    ASSERT_TRUE(platform::ParseRunTemporaryName(leaf, parts));
    EXPECT_EQ(parts.program, "trovik");
    EXPECT_EQ(parts.token, platform::RunToken());
    for (const char* other : {"zmesh.zst.part", "zmesh.zst.oltrane-X.part", ".oltrane-12.part",
                              "zmesh.zst.olt-rane-12.part", "zmesh.zst.oltrane-12.part.bak",
                              "zmesh.zst.-12.part", "zmesh.zst.oltrane-.part"})
        EXPECT_FALSE(platform::ParseRunTemporaryName(other, parts)) << other;
}

// A name is a run's temporary only with a token no user gives, this build's. A user's file
// named like one is never taken for one, nor is a number in the token's place, as earlier
// builds put their process ids there: a user gives numbers too.
TEST(RunTemporaryName, OnlyARunsTokenMakesATemporary) {
    const std::string own = platform::RunToken();
    ASSERT_EQ(own.size(), 11u);
    EXPECT_EQ(own[0], '=');
    const struct {
        std::string leaf;
        bool temporary; // else a user's file
    } cases[] = {
        // Ended runs of this build.
        {"zmesh.zst.oltrane-" + own + ".part", true},
        {"out.txt.trovik-=0123456789.part", true},
        {"layer1.dat~3.oltrane-=abcdefghij.part", true},
        // A user's files.
        {"zmesh.zst.oltrane-1.part", false},
        {"zmesh.zst.oltrane-4321.part", false},
        {"zmesh.zst.oltrane-4194304.part", false},
        {"report.txt.trovik-2024.part", false},
        {"out.txt.trovik-0.part", false},
        {"out.txt.trovik-00.part", false},
        {"out.txt.trovik-0042.part", false},
        {"out.txt.trovik-4194305.part", false},
        {"out.txt.trovik-12345678.part", false},
        {"out.txt.trovik-backup0001.part", false},
        {"out.txt.trovik-k3x9q0z7a1.part", false},
        {"out.txt.trovik-0123456789.part", false},
        {"out.txt.trovik-=backup0001x.part", false},
        {"out.txt.trovik-=Backup0001.part", false},
        {"out.txt.trovik-=backup01.part", false},
        {"out.txt.trovik-==backup0001.part", false},
    };
    for (const auto& c : cases) {
        const std::size_t dash = c.leaf.rfind('-');
        const std::string word = c.leaf.substr(dash + 1, c.leaf.size() - dash - 1 - 5);
        EXPECT_EQ(platform::IsRunToken(word), c.temporary) << word;
        platform::RunTemporaryParts parts;
        EXPECT_EQ(platform::ParseRunTemporaryName(c.leaf, parts), c.temporary) << c.leaf;
        if (c.temporary) {
            EXPECT_EQ(parts.token, word) << c.leaf;
        }
    }
}

} // namespace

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
        {"/p/zmesh.zst", false, "zmesh.zst.oltrane-k3x9q0z7a1.part", "zmesh.zst"},
        {"layer1.dat", true, "layer1.dat~1.oltrane-k3x9q0z7a1.part", "layer1.dat~1"},
        {"a.b.c", false, "a.b.c.oltrane-k3x9q0z7a1.part", "a.b.c"},
    };
    for (const auto& c : cases) {
        const std::string made = platform::MakeRunTemporaryName(c.finalName, "oltrane",
                                                                "k3x9q0z7a1", c.shortened, serial);
        EXPECT_TRUE(made.ends_with("/" + c.leaf) || made == c.leaf) << made;
        platform::RunTemporaryParts parts;
        ASSERT_TRUE(platform::ParseRunTemporaryName(c.leaf, parts)) << c.leaf;
        EXPECT_EQ(parts.stem, c.stem);
        EXPECT_EQ(parts.program, "oltrane");
        EXPECT_EQ(parts.token, "k3x9q0z7a1");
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
    // An earlier build's name, with a process id, is read as a token too.
    ASSERT_TRUE(platform::ParseRunTemporaryName("zmesh.zst.oltrane-4321.part", parts));
    EXPECT_EQ(parts.token, "4321");
    for (const char* other : {"zmesh.zst.part", "zmesh.zst.oltrane-X.part", ".oltrane-12.part",
                              "zmesh.zst.olt-rane-12.part", "zmesh.zst.oltrane-12345678901.part",
                              "zmesh.zst.oltrane-k3x9q0.part", "zmesh.zst.oltrane-12.part.bak",
                              "zmesh.zst.-12.part", "zmesh.zst.oltrane-.part"})
        EXPECT_FALSE(platform::ParseRunTemporaryName(other, parts)) << other;
}

} // namespace

/*
 * Parses one statement and checks that its first word becomes the name.
 */
#include "app/model/command_base.h"

#include <gtest/gtest.h>

TEST(Smoke, ParsesStatement) {
    Zentri::Command::CCommandBase statement("deposit material=oxide thick=0.1", "=");
    EXPECT_EQ(statement.GetName(), "deposit");
}

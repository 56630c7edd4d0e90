#include "app/document/multiple_cut.h"

#include "app/model/command_base.h"

#include <gtest/gtest.h>

TEST(MultipleCut, ReadsItsFieldsAndFallsBackForUnusableOnes) {
    CMultipleCut cut;
    EXPECT_EQ(cut.ToText(), "multiple_cuts mesh_count=10 ratio=1 shift=0 from=0 to=1 ");
    cut.ReadCommand(Zentri::Command::CCommandBase(
        "# multiple_cuts FROM=2 to=0 Mesh_Count=x ratio=1.2 shift=-1", "="));
    EXPECT_EQ(cut.from, "2");
    EXPECT_EQ(cut.to, "1.0");
    EXPECT_EQ(cut.meshCount, "10");
    EXPECT_EQ(cut.ratio, "1.2");
    EXPECT_EQ(cut.shift, "-1");
    EXPECT_EQ(cut.ToText(), "multiple_cuts mesh_count=10 ratio=1.2 shift=-1 from=2 to=1.0 ");
}

/*
 * Checks how a CMultipleCut reads its statement, replaces values it cannot use and writes itself
 * back as text. ReadCommand applies the defaults while reading; fields set directly keep their
 * text until ApplyDefaults is called.
 */
#include "app/document/cutfile/multiple_cut.h"

#include "app/model/command_base.h"

#include <gtest/gtest.h>

TEST(MultipleCut, ReadsItsFieldsAndFallsBackForUnusableOnes) {
    CMultipleCut cut;
    EXPECT_EQ(cut.ToText(), "multiple_cuts mesh_count=10 ratio=1 shift=0 from=0 to=1 ");
    // Parameter names match in any case and the leading "#" is accepted. The count "x" falls back
    // to 10 and the end 0 to "1.0", while a shift of -1 is kept.
    cut.ReadCommand(Zentri::Command::CCommandBase(
        "# multiple_cuts FROM=2 to=0 Mesh_Count=x ratio=1.2 shift=-1", "="));
    EXPECT_EQ(cut.from, "2");
    EXPECT_EQ(cut.to, "1.0");
    EXPECT_EQ(cut.meshCount, "10");
    EXPECT_EQ(cut.ratio, "1.2");
    EXPECT_EQ(cut.shift, "-1");
    EXPECT_EQ(cut.ToText(), "multiple_cuts mesh_count=10 ratio=1.2 shift=-1 from=2 to=1.0 ");
}

TEST(MultipleCut, DefaultsReplaceOnlyUnusableCountsRatiosAndEnds) {
    CMultipleCut cut;
    cut.ReadCommand(
        Zentri::Command::CCommandBase("multiple_cuts from=2 to=-1 mesh_count=0 ratio=-1.2", "="));
    EXPECT_EQ(cut.from, "2");
    EXPECT_EQ(cut.to, "1.0");
    EXPECT_EQ(cut.meshCount, "10");
    EXPECT_EQ(cut.ratio, "1.0");
    EXPECT_EQ(cut.shift, "0");

    // What a panel hands over is stored as typed; the defaults then mend what is unusable.
    cut.from = "abc";
    cut.to = "";
    cut.meshCount = "5x";
    // This is not zero but too close to it to serve as a ratio, so it is replaced. The start, the
    // shift and the count "5x" stay as typed.
    cut.ratio = "1e-11";
    cut.shift = "";
    cut.ApplyDefaults();
    EXPECT_EQ(cut.from, "abc");
    EXPECT_EQ(cut.to, "1.0");
    EXPECT_EQ(cut.meshCount, "5x");
    EXPECT_EQ(cut.ratio, "1.0");
    EXPECT_EQ(cut.shift, "");
}

TEST(MultipleCut, TextOfEmptyFieldsIsTheStatementModelsText) {
    CMultipleCut cut;
    cut.shift = "";
    cut.from = "  ";
    // An empty value leaves its parameter out; the blank after it stays.
    EXPECT_EQ(cut.ToText(), "multiple_cuts mesh_count=10 ratio=1   to=1 ");
    // The same statement built by hand, with its parameters in the order ToText writes them, so
    // that even the blanks must agree.
    Zentri::Command::CCommandBase statement;
    statement.SetName("multiple_cuts");
    statement.AddParameter<std::string>("mesh_count", "10", "=", true);
    statement.AddParameter<std::string>("ratio", "1", "=", true);
    statement.AddParameter<std::string>("shift", "", "=", true);
    statement.AddParameter<std::string>("from", "  ", "=", true);
    statement.AddParameter<std::string>("to", "1", "=", true);
    EXPECT_EQ(cut.ToText(), statement.Format(false));
}

#include "app/document/cutfile/add_cuts.h"
#include "app/document/cutfile/multiple_cut.h"
#include "app/document/cutfile/multiple_cuts.h"
#include "platform/message_box.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

CMultipleCut Entry(const char* from, const char* to, const char* count, const char* ratio,
                   const char* shift) {
    CMultipleCut entry;
    entry.from = from;
    entry.to = to;
    entry.meshCount = count;
    entry.ratio = ratio;
    entry.shift = shift;
    return entry;
}

TEST(GenerateMultipleCuts, RealPelmoraOnTheWorkedExamples) {
    struct Case {
        CMultipleCut entry;
        std::vector<float> expected;
    } cases[] = {
        {Entry("0", "1", "4", "1", "0"), {0.25f, 0.5f, 0.75f}},
        {Entry("0", "7", "3", "2", "0"), {1.0f, 3.0f}},
        {Entry("0", "10", "5", "-2", "0"), {1.0f, 3.0f, 7.0f, 9.0f}},
        {Entry("0", "1", "1", "1", "0"), {}},
    };
    for (const Case& c : cases) {
        TempFolder project;
        CAddCuts cuts;
        cuts.positions = {42.0f};
        GenerateMultipleCuts(project.Text(), TESSARY_BIN_DIR, c.entry, cuts);
        ASSERT_EQ(cuts.positions.size(), c.expected.size()) << c.entry.ToText();
        for (std::size_t k = 0; k < c.expected.size(); ++k)
            EXPECT_NEAR(cuts.positions[k], c.expected[k], 1e-6);
    }
    TempFolder project;
    CAddCuts cuts;
    GenerateMultipleCuts(project.Text(), TESSARY_BIN_DIR, Entry("0", "1", "10", "1", "0"), cuts);
    EXPECT_EQ(ReadFile(project / "mesh_ratio.txt"), "0 1\r\n10\r\n1\r\n0\r\n\r\n\r\n");
    EXPECT_EQ(cuts.positions.size(), 9u);
}

TEST(GenerateMultipleCuts, NeverTakesAStaleOrShortResult) {
    TempFolder project;
    CAddCuts cuts;
    // A count of 0, one that is no number and one beyond the planes the converter plans are
    // refused before pelmora runs, with the bound; an earlier result is not read.
    platform::ScriptedMessages messages;
    for (const char* count : {"0", "x", "100000000"}) {
        WriteFile(project / "tmp1dmesh.txt", "-1\r\n");
        GenerateMultipleCuts(project.Text(), TESSARY_BIN_DIR, Entry("0", "1", count, "1", "0"),
                             cuts);
        EXPECT_TRUE(cuts.positions.empty()) << count;
        EXPECT_EQ(ReadFile(project / "tmp1dmesh.txt"), "-1\r\n") << count;
        EXPECT_FALSE(std::filesystem::exists(project / "mesh_ratio.txt")) << count;
    }
    ASSERT_EQ(messages.Texts().size(), 3u);
    EXPECT_EQ(messages.Texts()[2],
              "number of mesh points must be a whole number from 1 to 9996, not 100000000: each "
              "point becomes a cut plane, and the converter plans at most 9996.");
    // A missing program leaves the list empty, and an old result is not read.
    WriteFile(project / "tmp1dmesh.txt", "2\r\n0.5\r\n0.7\r\n");
    cuts.positions = {1.0f};
    GenerateMultipleCuts(project.Text(), project.Text(), Entry("0", "1", "3", "1", "0"), cuts);
    EXPECT_TRUE(cuts.positions.empty());
    // A result shorter than its count gives nothing.
    WriteFile(project / "pelmora", "#!/bin/sh\nprintf '2\\r\\n0.5\\r\\n' > tmp1dmesh.txt\n");
    std::filesystem::permissions(project / "pelmora", std::filesystem::perms::owner_all);
    GenerateMultipleCuts(project.Text(), project.Text(), Entry("0", "1", "3", "1", "0"), cuts);
    EXPECT_EQ(ReadFile(project / "tmp1dmesh.txt"), "2\r\n0.5\r\n");
    EXPECT_TRUE(cuts.positions.empty());
}

// A pelmora that did its job but exited 1 (the real one, then a failing status) has failed:
// its positions are not added and the failure is shown with its reason. Answers that
// cannot be written are named with the system's reason, and nothing runs.
TEST(GenerateMultipleCuts, AFailedRunOrUnwrittenAnswersAddNothingAndSayWhy) {
    TempFolder project;
    platform::ScriptedMessages messages;
    WriteFile(project / "pelmora",
              "#!/bin/sh\n\"" + std::string(TESSARY_BIN_DIR) + "pelmora\"\nexit 1\n");
    std::filesystem::permissions(project / "pelmora", std::filesystem::perms::owner_all);
    CAddCuts cuts;
    GenerateMultipleCuts(project.Text(), project.Text(), Entry("0", "1", "4", "1", "0"), cuts);
    EXPECT_TRUE(cuts.positions.empty());
    EXPECT_TRUE(std::filesystem::exists(project / "tmp1dmesh.txt")); // the real run wrote it
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_TRUE(messages.Texts()[0].starts_with(
        "The pelmora.exe runs incorrectly,please check and run again!\n\nThe last lines of " +
        project.Text() + "pelmora.log:\n"))
        << messages.Texts()[0];
    EXPECT_TRUE(messages.Texts()[0].ends_with("\npelmora exited with status 1"))
        << messages.Texts()[0];

    std::filesystem::remove(project / "mesh_ratio.txt");
    std::filesystem::create_directory(project / "mesh_ratio.txt");
    std::filesystem::remove(project / "tmp1dmesh.txt");
    GenerateMultipleCuts(project.Text(), project.Text(), Entry("0", "1", "4", "1", "0"), cuts);
    EXPECT_TRUE(cuts.positions.empty());
    EXPECT_FALSE(std::filesystem::exists(project / "tmp1dmesh.txt"));
    EXPECT_EQ(messages.Texts().back(),
              "Can not create file " + project.Text() + "mesh_ratio.txt: it is a folder");
}

} // namespace

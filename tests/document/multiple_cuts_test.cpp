/*
 * Checks how the positions of several cuts are worked out by running pelmora in a private folder
 * and reading its result. An entry is first tested by MultipleCutProblem; if it is refused, or if
 * the run or its result fails, the list of positions ends up empty. Some tests use the real
 * program, others a small shell script under its name that leaves a mark or fails on purpose. In
 * each case the project folder must stay as it was.
 */
#include "app/document/cutfile/add_cuts.h"
#include "app/document/cutfile/multiple_cut.h"
#include "app/document/cutfile/multiple_cuts.h"
#include "platform/message_box.h"
#include "tests/support/folder_entries.h"
#include "tests/support/test_files.h"

#include <cstdlib>

#include <gtest/gtest.h>

using testsupport::EntriesIn;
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

// The real pelmora, its answers read as it reads them ("1d0" is 1): the positions come back
// and the project folder gets none of pelmora's files.
TEST(GenerateMultipleCuts, RealPelmoraOnTheWorkedExamples) {
    // The count is the number of intervals, and only the points between the ends come back, so a
    // count of 1 gives none. With ratio 2 over 0 to 7, the intervals 1, 2 and 4 put points at 1
    // and 3. With ratio -2 over 0 to 10, they grow to the middle and shrink again, 1, 2, 4, 2, 1,
    // giving 1, 3, 7 and 9.
    struct Case {
        CMultipleCut entry;
        std::vector<float> expected;
    } cases[] = {
        {Entry("0", "1", "4", "1", "0"), {0.25f, 0.5f, 0.75f}},
        {Entry("0", "7", "3", "2", "0"), {1.0f, 3.0f}},
        {Entry("0", "10", "5", "-2", "0"), {1.0f, 3.0f, 7.0f, 9.0f}},
        {Entry("0", "1", "1", "1", "0"), {}},
        {Entry(" 0d0", "1D0 ", "4", "1d0", "0.0"), {0.25f, 0.5f, 0.75f}},
    };
    for (const Case& c : cases) {
        TempFolder project;
        CAddCuts cuts;
        // An old position is put in first to show that the result replaces the list and is not
        // added to it.
        cuts.positions = {42.0f};
        GenerateMultipleCuts(project.Text(), TESSARY_BIN_DIR, c.entry, cuts);
        ASSERT_EQ(cuts.positions.size(), c.expected.size()) << c.entry.ToText();
        for (std::size_t k = 0; k < c.expected.size(); ++k)
            EXPECT_NEAR(cuts.positions[k], c.expected[k], 1e-6);
        EXPECT_TRUE(EntriesIn(project.Path()).empty()) << c.entry.ToText();
    }
}

// What pelmora refuses, and what the project cannot keep, is refused with pelmora's own
// reason before it runs: nothing is added and the project folder stays as it was.
TEST(GenerateMultipleCuts, RefusesWhatPelmoraRefusesBeforeItRuns) {
    TempFolder project;
    TempFolder programs;
    // The script only creates "pelmora.ran" beside itself, so that file's absence proves the
    // program was not started.
    WriteFile(programs / "pelmora", "#!/bin/sh\ntouch \"$0.ran\"\n");
    std::filesystem::permissions(programs / "pelmora", std::filesystem::perms::owner_all);
    // Values are compared as numbers and not as text, so "2" and "2d0" are the same position.
    // 1e300 is a valid double but beyond the range of a float, which is how positions are kept.
    const struct {
        CMultipleCut entry;
        const char* field;
        const char* message;
    } cases[] = {
        {Entry("0", "1", "4", "0", "0"), "ratio",
         "ratio: the mesh ratio \"0\" can not be used; enter a ratio other than 0 and -1."},
        {Entry("0", "1", "4", " -1. ", "0"), "ratio",
         "ratio: the mesh ratio \"-1.\" can not be used; enter a ratio other than 0 and -1."},
        {Entry("0", "1", "4", "-2", "0.7"), "shift of the center point",
         "shift of the center point: the shift \"0.7\" moves the center point outside x1..x2; "
         "with a negative ratio it must lie between -0.5 and 0.5."},
        {Entry("2", "2d0", "4", "1", "0"), "to",
         "to: x1 and x2 are the same position; no mesh point can be added."},
        {Entry("0", "1e300", "4", "1", "0"), "to",
         "to must be from -3.40282e+38 to 3.40282e+38, not 1e+300: the project keeps a cut "
         "position as a single-precision number."},
        {Entry("0", "1", "4", "1,5", "0"), "ratio", "ratio must be a number, not \"1,5\"."},
        {Entry("0", "1", "0", "1", "0"), "number of mesh points",
         "number of mesh points must be a whole number from 1 to 9996, not 0: each point "
         "becomes a cut plane, and the converter plans at most 9996."},
        {Entry("0", "1", "100000000", "1", "0"), "number of mesh points",
         "number of mesh points must be a whole number from 1 to 9996, not 100000000: each "
         "point becomes a cut plane, and the converter plans at most 9996."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.ToText());
        std::string field;
        // The check gives the message and, separately, the field it concerns; GenerateMultipleCuts
        // must then show that same message, once.
        EXPECT_EQ(MultipleCutProblem(c.entry, &field), c.message);
        EXPECT_EQ(field, c.field);
        platform::ScriptedMessages messages;
        CAddCuts cuts;
        cuts.positions = {1.0f};
        GenerateMultipleCuts(project.Text(), programs.Text(), c.entry, cuts);
        EXPECT_TRUE(cuts.positions.empty());
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.message});
        EXPECT_FALSE(std::filesystem::exists(programs / "pelmora.ran"));
        EXPECT_TRUE(EntriesIn(project.Path()).empty());
    }
}

// A missing program, or a result shorter than its count, gives nothing; a result in the
// project folder is never read.
TEST(GenerateMultipleCuts, NeverTakesAStaleOrShortResult) {
    TempFolder project;
    CAddCuts cuts;
    platform::ScriptedMessages messages;
    // A count of 3 gives two positions, so this old result would look exactly right if it were
    // read.
    WriteFile(project / "tmp1dmesh.txt", "2\r\n0.5\r\n0.7\r\n");
    cuts.positions = {1.0f};
    // The project folder also serves as the program folder here, and it holds no pelmora yet, so
    // the run cannot start.
    GenerateMultipleCuts(project.Text(), project.Text(), Entry("0", "1", "3", "1", "0"), cuts);
    EXPECT_TRUE(cuts.positions.empty());
    // The script announces two positions but writes one. Its output goes to its own working
    // folder, so the old file in the project must still read the same afterwards.
    WriteFile(project / "pelmora", "#!/bin/sh\nprintf '2\\r\\n0.5\\r\\n' > tmp1dmesh.txt\n");
    std::filesystem::permissions(project / "pelmora", std::filesystem::perms::owner_all);
    GenerateMultipleCuts(project.Text(), project.Text(), Entry("0", "1", "3", "1", "0"), cuts);
    EXPECT_TRUE(cuts.positions.empty());
    EXPECT_EQ(ReadFile(project / "tmp1dmesh.txt"), "2\r\n0.5\r\n0.7\r\n");
}

// A pelmora that did its job but exited 1 (the real one, then a failing status) has failed:
// its positions are not added and the failure is shown with its reason and the end of its
// log. A private folder that cannot be made is named with the reason, and nothing runs.
TEST(GenerateMultipleCuts, AFailedRunOrNoPrivateFolderAddNothingAndSayWhy) {
    TempFolder project;
    TempFolder programs;
    platform::ScriptedMessages messages;
    // The script leaves its mark, runs the real program so that a good result exists, and then
    // exits with 1. The exit status alone must be enough to reject the positions.
    WriteFile(programs / "pelmora", "#!/bin/sh\ntouch \"$0.ran\"\n\"" +
                                        std::string(TESSARY_BIN_DIR) + "pelmora\"\nexit 1\n");
    std::filesystem::permissions(programs / "pelmora", std::filesystem::perms::owner_all);
    CAddCuts cuts;
    GenerateMultipleCuts(project.Text(), programs.Text(), Entry("0", "1", "4", "1", "0"), cuts);
    EXPECT_TRUE(cuts.positions.empty());
    EXPECT_TRUE(EntriesIn(project.Path()).empty());
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_TRUE(messages.Texts()[0].starts_with(
        "The pelmora.exe runs incorrectly,please check and run again!\n\nThe last lines of "))
        << messages.Texts()[0];
    EXPECT_TRUE(messages.Texts()[0].ends_with("\npelmora exited with status 1"))
        << messages.Texts()[0];

    // The mark of the first run has to go, or the check below could not tell whether the program
    // ran again.
    std::filesystem::remove(programs / "pelmora.ran");
    const std::string temporary = (project / "no-such-folder").string();
    const char* const kept = std::getenv("TMPDIR");
    // The text is copied because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::string keptText = kept != nullptr ? kept : "";
    // The temporary folder now points to a place that does not exist, so no private folder can be
    // made in it.
    setenv("TMPDIR", temporary.c_str(), 1);
    GenerateMultipleCuts(project.Text(), programs.Text(), Entry("0", "1", "4", "1", "0"), cuts);
    // The variable is put back before any check, so later tests see the old value; one that was
    // not set is removed again, not left empty.
    kept != nullptr ? setenv("TMPDIR", keptText.c_str(), 1) : unsetenv("TMPDIR");
    EXPECT_TRUE(cuts.positions.empty());
    EXPECT_FALSE(std::filesystem::exists(programs / "pelmora.ran"));
    // Both runs share one list of messages, so the second failure is at index 1.
    ASSERT_EQ(messages.Texts().size(), 2u);
    EXPECT_TRUE(messages.Texts()[1].starts_with("pelmora was not run: ")) << messages.Texts()[1];
}

} // namespace

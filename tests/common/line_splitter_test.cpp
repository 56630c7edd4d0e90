/*
 * Checks how CHSEP888 cuts an input line into words of a caller's table, filled from index
 * `first`, with `last` handed back as the index of the final word. Plain cases go through Split,
 * which copies the filled range into a vector; checks on the continuation flag, on leftover words
 * and on the longer overload call the routine directly. Fatal input ends the process, so those
 * cases run as death tests in a temporary folder, where fort.16 can be read afterwards.
 */
#include "tools/common/line_splitter.h"

#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

std::vector<std::string> Split(const std::string& line, int first = 1, int limit = WORD_LIMIT_299) {
    WordTable words;
    int last = -1;
    int continuation = 0;
    CHSEP888(line, words, limit, first, last, continuation);
    std::vector<std::string> result;
    // A line without words hands back `last` = `first` - 1, so the loop does not run and the
    // result is empty.
    for (int i = first; i <= last; ++i)
        result.push_back(words[i]);
    return result;
}

struct SplitCase {
    std::string line;
    std::vector<std::string> words;
};

// Neighbouring separators count as one: `a = (1, 2)` gives a, 1 and 2 with no empty words between.
// A slash and a tab are ordinary characters here, so `x/y` stays whole.
TEST(LineSplitterTest, SplitsAtSeparatorsAndStopsAtMarks) {
    const std::vector<SplitCase> cases = {
        {"gdstxt_file mypolygon.txt", {"gdstxt_file", "mypolygon.txt"}},
        {"unit_factor=1.0", {"unit_factor", "1.0"}},
        {"a = (1, 2)", {"a", "1", "2"}},
        {"[x]{y},z", {"x", "y", "z"}},
        {"x/y", {"x/y"}},
        {"a\tb c", {"a\tb", "c"}},
        {"layer 5 $ comment", {"layer", "5"}},
        // Text before the comment mark in the same word is kept.
        {"layer 5$comment", {"layer", "5"}},
        {"unit_factor 1.0$ um", {"unit_factor", "1.0"}},
        {"$ all comment", {}},
        {"   leading blanks", {"leading", "blanks"}},
        {"insert_control layer=3 &&", {"insert_control", "layer", "3"}},
        {"a && rest is not read", {"a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Split(c.line), c.words) << c.line;
}

TEST(LineSplitterTest, ContinuationFlagAndBlankLines) {
    WordTable words;
    int last = -1;
    int continuation = 0;
    CHSEP888("insert_control layer=3 &&", words, 299, 1, last, continuation);
    EXPECT_EQ(continuation, 1);
    EXPECT_EQ(last, 3);
    // The next line continues after the words gathered so far.
    CHSEP888("side=in", words, 299, last + 1, last, continuation);
    EXPECT_EQ(continuation, 0);
    // `last` is an index in the table, not a count for this line: three words were there already,
    // so side goes to 4 and in to 5.
    EXPECT_EQ(last, 5);
    EXPECT_EQ(words[1], "insert_control");
    EXPECT_EQ(words[5], "in");

    // A blank line gives no words, leaves the flag and clears the table from `first` on.
    continuation = 1;
    CHSEP888("   ", words, 299, 1, last, continuation);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(continuation, 1);
    EXPECT_EQ(words[1], "");
}

TEST(LineSplitterTest, EveryLineClearsTheWordsOfTheLineBefore) {
    WordTable words;
    int last = 0;
    int continuation = 0;
    CHSEP888("begin one two three", words, 299, 1, last, continuation);
    CHSEP888("x", words, 299, 1, last, continuation);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(words[2], "");
    EXPECT_EQ(words[3], "");
}

TEST(LineSplitterTest, WordsAreCutTo68CharactersUnlessAskedOtherwise) {
    const std::string longWord(70, 'w');
    EXPECT_EQ(Split("a " + longWord), (std::vector<std::string>{"a", std::string(68, 'w')}));
    WordTable words;
    int last = 0;
    int continuation = 0;
    const std::string line = "gdstxt_file " + std::string(300, 'p');
    // The text has 12 + 300 = 312 characters and the length given is 313, one more; the width of
    // 10000 takes the place of the usual cut at 68.
    CHSEP888(line, static_cast<int>(line.size()) + 1, words, 10000, 299, 1, last, continuation);
    EXPECT_EQ(words[2], std::string(300, 'p'));
}

std::string Words(int count) {
    std::string line;
    for (int i = 0; i < count; ++i)
        line += "w ";
    return line;
}

TEST(LineSplitterTest, WordLimitAndLineLengthBoundaries) {
    // 299 words of two characters take 598 places, well under 888, so only the word limit is at
    // work.
    EXPECT_EQ(Split(Words(299)).size(), 299u);
    // Starting at index 2, 298 words end at index 299, the limit itself.
    EXPECT_EQ(Split(Words(298), 2).size(), 298u);
    // 887 characters and a separator at position 888 is a full line.
    EXPECT_EQ(Split(std::string(887, 'a') + " ").size(), 1u);
}

using LineSplitterDeathTest = ::testing::Test;

// Runs the splitter on the line in a fresh folder (in the death-test child) so that the
// fort.16 it may write can be looked at.
void SplitIn(const std::filesystem::path& folder, const std::string& line, int limit = 299) {
    // Abort ends the child by a signal, which ExitedWithCode(1) does not accept, so a failed
    // change of folder cannot pass as the expected stop.
    if (chdir(folder.c_str()) != 0)
        std::abort();
    Split(line, 1, limit);
}

TEST_F(LineSplitterDeathTest, FatalErrorsStopWithTheirMessages) {
    testsupport::TempFolder folder;

    EXPECT_EXIT(SplitIn(folder.Path(), std::string(888, 'a')), testing::ExitedWithCode(1), "");
    const std::string fort16 = testsupport::ReadFile(folder / "fort.16");
    // Finding the text at position 0 makes this a starts-with check; what follows the echoed line
    // is left open.
    EXPECT_EQ(
        fort16.rfind(" error: input statements too long:\r\n " + std::string(888, 'a') + "\r\n", 0),
        0u);

    EXPECT_EXIT(SplitIn(folder.Path(), Words(300)), testing::ExitedWithCode(1), "");
    // The whole file is compared, so nothing may remain of the message from the run before: this
    // stop starts fort.16 afresh.
    EXPECT_EQ(testsupport::ReadFile(folder / "fort.16"),
              " error: too many parameters on one line.\r\n"
              " error: too many parameters on one line.\r\n");

    // Removed so that the last check can tell that the two stops on a misplaced && write no
    // fort.16.
    std::filesystem::remove(folder / "fort.16");
    EXPECT_EXIT(SplitIn(folder.Path(), "layer=3&&"), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(SplitIn(folder.Path(), "&& at the start"), testing::ExitedWithCode(1), "");
    EXPECT_FALSE(std::filesystem::exists(folder / "fort.16"));
}

TEST_F(LineSplitterDeathTest, ALineOfAMillionCharactersStopsCleanly) {
    testsupport::TempFolder folder;
    EXPECT_EXIT(SplitIn(folder.Path(), std::string(1000000, 'x')), testing::ExitedWithCode(1), "");
}

} // namespace

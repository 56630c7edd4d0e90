// Free-format reads: values across lines, separators, quotes and null values.
#include "tools/common/free_format_input.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Values = std::vector<std::optional<std::string>>;

// Blank lines, with or without a carriage return, are passed over before a value. Two values come
// from " 0  7 extra" and the rest of that line is dropped. Quotes keep the blank and slash of 'a
// b/c', and a doubled quote inside quotes stands for one.
TEST(FreeFormatInput, TakesValuesFromLinesAndDiscardsTheRest) {
    std::istringstream in("\n   \r\n 0  7 extra\r\n\n5,\n 'a b/c' rest\n\"x\"\"y\", z\n");
    FreeFormatInput input(in);
    EXPECT_EQ(input.ReadValues(2), (Values{"0", "7"}));
    EXPECT_EQ(input.ReadValues(1), (Values{"5"}));
    EXPECT_EQ(input.ReadValues(1), (Values{"a b/c"}));
    EXPECT_EQ(input.ReadValues(2), (Values{"x\"y", "z"}));
    EXPECT_THROW(input.ReadValues(1), FreeFormatEndOfInput);
}

// The second value is found past a blank line, on "-2 3"; the 3 left over goes with its line, so
// ReadLine starts at "next".
TEST(FreeFormatInput, ValuesMissingOnALineComeFromTheNext) {
    std::istringstream in("1.5\n\n-2 3\nnext\n");
    FreeFormatInput input(in);
    EXPECT_EQ(input.ReadValues(2), (Values{"1.5", "-2"}));
    EXPECT_EQ(input.ReadLine(), "next");
    EXPECT_THROW(input.ReadLine(), FreeFormatEndOfInput);
}

// A slash ends the record: in "7,/ 8" the second value is null and the 8 is never read. In
// "abc/def" it also ends the unquoted value.
TEST(FreeFormatInput, LeadingCommaOrSlashGivesNullValues) {
    std::istringstream in(" , 5\n/ 6\n7,/ 8\nabc/def\n");
    FreeFormatInput input(in);
    EXPECT_EQ(input.ReadValues(1), (Values{std::nullopt}));
    EXPECT_EQ(input.ReadValues(1), (Values{std::nullopt}));
    EXPECT_EQ(input.ReadValues(2), (Values{"7", std::nullopt}));
    EXPECT_EQ(input.ReadValues(1), (Values{"abc"}));
}

// Blank lines before a value are skipped, but a reader awaiting one gives up after a bounded
// run of them; a value or a line read whole restarts the count.
TEST(FreeFormatInput, AnEndlessRunOfBlankLinesIsNoAnswer) {
    const int limit = FreeFormatInput::BLANK_LINE_LIMIT;
    // One block holds limit - 1 blank lines, alternately empty and of white space, so a single
    // block is still within the limit.
    std::string blanks;
    for (int i = 1; i < limit; ++i)
        blanks += i % 2 ? "\n" : " \t\r\n";
    // Each of the first three blocks is followed by an answer. After "name" come a block, one more
    // blank line and two further blocks, which takes the run past the limit.
    std::istringstream in(blanks + "1\n" + blanks + "2 " + "\n" + blanks + "name\n" + blanks +
                          "\n" + blanks + blanks);
    FreeFormatInput input(in);
    EXPECT_EQ(input.ReadValues(1), (Values{"1"}));
    EXPECT_EQ(input.ReadValues(1), (Values{"2"}));
    EXPECT_EQ(input.ReadNonBlankLine(), "name");
    try {
        input.ReadValues(1);
        ADD_FAILURE() << "the blank lines gave a value";
    } catch (const FreeFormatNoAnswer& error) {
        EXPECT_NE(std::string(error.what()).find("no answer"), std::string::npos);
    }
    std::istringstream onlyBlanks(blanks + blanks);
    EXPECT_THROW(FreeFormatInput(onlyBlanks).ReadNonBlankLine(), FreeFormatNoAnswer);
}

TEST(FreeFormatInput, ReadsLinesOfAnyLength) {
    const std::string longValue(5000, 'q');
    std::istringstream in(longValue + " tail\r\n");
    FreeFormatInput input(in);
    EXPECT_EQ(input.ReadValues(1), (Values{longValue}));
}

} // namespace

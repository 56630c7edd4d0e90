// Free-format reads: values across lines, separators, quotes and null values.
#include "tools/common/free_format_input.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Values = std::vector<std::optional<std::string>>;

TEST(FreeFormatInput, TakesValuesFromLinesAndDiscardsTheRest) {
    std::istringstream in("\n   \r\n 0  7 extra\r\n\n5,\n 'a b/c' rest\n\"x\"\"y\", z\n");
    FreeFormatInput input(in);
    EXPECT_EQ(input.ReadValues(2), (Values{"0", "7"}));
    EXPECT_EQ(input.ReadValues(1), (Values{"5"}));
    EXPECT_EQ(input.ReadValues(1), (Values{"a b/c"}));
    EXPECT_EQ(input.ReadValues(2), (Values{"x\"y", "z"}));
    EXPECT_THROW(input.ReadValues(1), FreeFormatEndOfInput);
}

TEST(FreeFormatInput, ValuesMissingOnALineComeFromTheNext) {
    std::istringstream in("1.5\n\n-2 3\nnext\n");
    FreeFormatInput input(in);
    EXPECT_EQ(input.ReadValues(2), (Values{"1.5", "-2"}));
    EXPECT_EQ(input.ReadLine(), "next");
    EXPECT_THROW(input.ReadLine(), FreeFormatEndOfInput);
}

TEST(FreeFormatInput, LeadingCommaOrSlashGivesNullValues) {
    std::istringstream in(" , 5\n/ 6\n7,/ 8\nabc/def\n");
    FreeFormatInput input(in);
    EXPECT_EQ(input.ReadValues(1), (Values{std::nullopt}));
    EXPECT_EQ(input.ReadValues(1), (Values{std::nullopt}));
    EXPECT_EQ(input.ReadValues(2), (Values{"7", std::nullopt}));
    EXPECT_EQ(input.ReadValues(1), (Values{"abc"}));
}

TEST(FreeFormatInput, ReadsLinesOfAnyLength) {
    const std::string longValue(5000, 'q');
    std::istringstream in(longValue + " tail\r\n");
    FreeFormatInput input(in);
    EXPECT_EQ(input.ReadValues(1), (Values{longValue}));
}

} // namespace

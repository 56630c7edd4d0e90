// Free-format reads: values across lines, separators, quotes, null values and the
// number conversions.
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

TEST(FreeFormatNumbers, Integers) {
    EXPECT_EQ(ParseFreeFormatInteger("007"), 7);
    EXPECT_EQ(ParseFreeFormatInteger("+7"), 7);
    EXPECT_EQ(ParseFreeFormatInteger("-12"), -12);
    for (const char* bad : {"", "-", "7.0", "1e3", "x", "2147483648", "99999999999999999999"})
        EXPECT_EQ(ParseFreeFormatInteger(bad), std::nullopt) << bad;
}

TEST(FreeFormatNumbers, Reals) {
    EXPECT_EQ(ParseFreeFormatReal("1"), 1.0);
    EXPECT_EQ(ParseFreeFormatReal("-.5"), -0.5);
    EXPECT_EQ(ParseFreeFormatReal("5."), 5.0);
    EXPECT_EQ(ParseFreeFormatReal("1.5E+01"), 15.0);
    EXPECT_EQ(ParseFreeFormatReal("2d-1"), 0.2);
    EXPECT_EQ(ParseFreeFormatReal("3.0+2"), 300.0);
    for (const char* bad : {"", ".", "+", "1e", "1.2.3", "abc", "inf", "nan", "0x10", "1e999"})
        EXPECT_EQ(ParseFreeFormatReal(bad), std::nullopt) << bad;
}

} // namespace

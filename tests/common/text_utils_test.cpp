/*
 * Exercises the fixed-width text helpers, the shortest text of a double that reads back unchanged,
 * and the reading of numbers and lists in the manner of a Fortran free-format read. The helpers
 * count character positions from 1. The shortest text is compared with a printf loop over chosen
 * edge values and random ones, while the other routines are checked against tables or single
 * examples.
 */
#include "tools/common/list_directed.h"
#include "tools/common/text_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The count returned is the length of the text left after the leading blanks are gone, 0 for a
// blank text.
TEST(TextUtilsTest, Chsq20MovesTheTextLeft) {
    std::string text = "   12.5";
    int n = -1;
    CHSQ20(text, n);
    EXPECT_EQ(text, "12.5");
    EXPECT_EQ(n, 4);
    std::string blank = "   ";
    CHSQ20(blank, n);
    EXPECT_EQ(n, 0);
}

// Zeros go only from the end of a fraction, and the point stays: "2.0000000" becomes "2.". Without
// a point, as in "100", or with an exponent, as in "2.50E+00", the zeros carry value and must
// remain. Trailing blanks go too.
TEST(TextUtilsTest, MytrimRemovesOnlyTrailingDecimalZeros) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"12.500000", "12.5"},  {"10.250000", "10.25"},   {"2.0000000", "2."},
        {"0.0000000", "0."},    {"100", "100"},           {"0", "0"},
        {"1.5e+10", "1.5e+10"}, {"2.50E+00", "2.50E+00"}, {"-3.10  ", "-3.1"},
    };
    for (const auto& [in, out] : cases) {
        std::string text = in;
        MYTRIM(text);
        EXPECT_EQ(text, out) << in;
    }
}

TEST(TextUtilsTest, SmallTextHelpers) {
    std::string number = "1.5E-03E";
    // The count limits the change to the first 7 characters, so the E in place 8 stays a capital.
    CHNUMBER_BIGE(number, 7);
    EXPECT_EQ(number, "1.5e-03E");
    CHNUMBER_BIGE(number, 0);
    EXPECT_EQ(number, "1.5e-03E");

    // Both positions are inclusive, and the result is two characters wide: a start of 0 or a
    // reversed range gives blanks, and a place past the end is filled with one.
    EXPECT_EQ(SUBCHAR2("abcdefg", 0, 2), "  ");
    EXPECT_EQ(SUBCHAR2("abcdefg", 5, 6), "ef");
    EXPECT_EQ(SUBCHAR2("abcdefg", 7, 8), "g ");
    EXPECT_EQ(SUBCHAR2("abcdefg", 4, 3), "  ");

    int position = 0;
    FIRST_NONBLANK("     ", 5, position);
    // A blank text also gives 1, so the position alone does not tell it from text that starts at
    // once.
    EXPECT_EQ(position, 1);
    FIRST_NONBLANK("   x", 4, position);
    EXPECT_EQ(position, 4);

    EXPECT_TRUE(SAME_TEXT("void  ", "void"));
    EXPECT_FALSE(SAME_TEXT(" void", "void"));
    EXPECT_EQ(FIXED_TEXT("abcdef  ", 3), "abc");

    EXPECT_EQ(SHORTEST_REAL_TEXT(2.5), "2.5");
    EXPECT_EQ(SHORTEST_REAL_TEXT(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(SHORTEST_REAL_TEXT(-250.0), "-250");
}

// The reference: "%.*g" from 6 digits up until the text reads back as the value.
std::string PrintfShortest(double value) {
    char buffer[64];
    // 17 significant digits are enough for any finite double to read back exactly. A NaN never
    // equals itself, so it runs through the whole loop, but its text does not depend on the
    // digits.
    for (int digits = 6; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value)
            break;
    }
    return buffer;
}

TEST(TextUtilsTest, ShortestRealTextIsWhatPrintfWritesForEveryKindOfValue) {
    std::vector<double> values{0.0,
                               -0.0,
                               1e-320,
                               5e-324,
                               2.2250738585072014e-308,
                               1.7976931348623157e308,
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(),
                               123456.5,
                               1234567.0,
                               0.0001,
                               0.00001,
                               1e16,
                               9.5367431640625e-07};
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> layout(-1e6, 1e6);
    for (int i = 0; i < 20000; ++i) {
        // Random bit patterns reach the whole exponent range, with subnormals and NaNs, which a
        // uniform distribution over numbers would hardly touch.
        const std::uint64_t bits = random();
        double any = 0;
        std::memcpy(&any, &bits, sizeof any);
        values.push_back(any);
        values.push_back(layout(random));
        values.push_back(std::round(layout(random) * 1000) / 1000); // layout grid values
    }
    // Texts are compared, not numbers, so NaN and the sign of zero are checked as well.
    for (double v : values)
        ASSERT_EQ(SHORTEST_REAL_TEXT(v), PrintfShortest(v)) << std::hexfloat << v;
}

TEST(ListDirectedTest, ReadsRealsAndIntegersLikeAFreeFormatRead) {
    struct RealCase {
        std::string text;
        bool ok;
        double value;
    };
    // A blank or comma ends the number, so "3 4" reads as 3, and d marks an exponent as e does:
    // "1.d2" is 100. Names such as NaN, hexadecimal, an exponent without digits and overflow are
    // refused, although strtod accepts several of them.
    const std::vector<RealCase> reals = {
        {"1.", true, 1.0},         {"0.5", true, 0.5},       {"1e-3", true, 0.001},
        {"2", true, 2.0},          {"  -250", true, -250.0}, {"1.d2", true, 100.0},
        {"1.5E+10", true, 1.5e10}, {".5", true, 0.5},        {"3 4", true, 3.0},
        {"7,8", true, 7.0},        {"NaN", false, 0},        {"inf", false, 0},
        {"1e999", false, 0},       {"abc", false, 0},        {"", false, 0},
        {"1.0x", false, 0},        {"0x10", false, 0},       {"1e", false, 0},
        {".", false, 0},           {"/air", false, 0},
    };
    for (const auto& c : reals) {
        double value = -1.0;
        EXPECT_EQ(READ_LIST_REAL(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }

    struct IntCase {
        std::string text;
        bool ok;
        int value;
    };
    // 2147483647 is the largest 32-bit int; one more must be refused, not wrapped.
    const std::vector<IntCase> integers = {
        {"5", true, 5},           {" -3", true, -3},
        {"+7", true, 7},          {"2147483647", true, 2147483647},
        {"2147483648", false, 0}, {"5.0", false, 0},
        {"", false, 0},           {"x", false, 0},
        {"-", false, 0},
    };
    for (const auto& c : integers) {
        int value = -1;
        EXPECT_EQ(READ_LIST_INTEGER(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(ListDirectedTest, ListItemsSplitAtBlanksCommasAndStopAtASlash) {
    EXPECT_EQ(LIST_ITEMS("  1.5 2,3\t4 / 5"), (std::vector<std::string>{"1.5", "2", "3", "4"}));
    EXPECT_TRUE(LIST_ITEMS("   ").empty());
}

} // namespace

/*
 * Pins the edge cases of the basic string helpers: trimming, case, splitting, prefixes, number
 * reading and writing, and float comparison. The reading functions store their result in a
 * variable passed to them and leave it alone when nothing can be read, so those tests reuse one
 * variable and the order of their lines matters.
 */
#include "app/model/string_utils.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

TEST(Trim, RemovesTheSixBlankCharactersOnly) {
    EXPECT_EQ(Trim(" \t\r\n\v\f"), "");
    // The byte A0 is a no-break space in Latin-1, but it is not among the six blanks and stays.
    EXPECT_EQ(Trim("\xa0x\xa0"), "\xa0x\xa0");
    EXPECT_EQ(Trim("  a b \r"), "a b");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
}

TEST(Case, LowersAsciiOnly) {
    EXPECT_EQ(ToLower("OxIDE\xc4"), "oxide\xc4");
    EXPECT_TRUE(EqualsNoCase("Oxide", "OXIDE"));
    // Only case is ignored; a blank at the end still makes the texts differ.
    EXPECT_FALSE(EqualsNoCase("oxide", "oxide "));
}

TEST(Split, NeverGivesEmptyTokens) {
    EXPECT_EQ(SplitString("a,,b,", ","), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(SplitString("", ",").empty());
    EXPECT_TRUE(SplitString(",,,", ",").empty());
    EXPECT_EQ(SplitString("1\t2\v3", " \t\v\n\r\f"), (std::vector<std::string>{"1", "2", "3"}));
}

TEST(PrefixSuffix, Cases) {
    EXPECT_TRUE(StartsWith("#fabrion_cmd_layer2", "#fabrion_cmd_layer"));
    EXPECT_TRUE(StartsWith("abc", ""));
    EXPECT_FALSE(StartsWith("ab", "abc"));
    EXPECT_FALSE(EndsWith("ab", "abc"));
    EXPECT_FALSE(EndsWith("a", "&&"));
    EXPECT_TRUE(EndsWith("x &&", "&&"));
    EXPECT_TRUE(EndsWith("abc", ""));
    // The ending has to stand at the end; finding it elsewhere in the text is not enough.
    EXPECT_FALSE(EndsWith("&&x", "&&"));
}

TEST(Number, Pattern) {
    // Empty text, a lone sign and a lone dot pass, so true does not mean that there is a value to
    // read. Once an exponent is begun it needs a digit, so 1e and 1e+ fail below.
    for (const char* yes : {"", "-", "+", ".", "12", "-1.5", ".5", "3.", "2.5E-3", "1e10"})
        EXPECT_TRUE(IsNumber(yes)) << yes;
    for (const char* no : {"1.2.3", "x", "1,5", "abc", "1e", "a1", "1e+", "--1"})
        EXPECT_FALSE(IsNumber(no)) << no;
    EXPECT_TRUE(IsNumber(std::string(200000, '7'))); // no deep recursion on long texts
}

TEST(Number, ReadingsKeepTheTargetWhenNothingIsRead) {
    int n = 7;
    StringToInt("abc", n);
    EXPECT_EQ(n, 7);
    // The number is beyond the range of a 32-bit int, so it counts as not read and n keeps its 7.
    StringToInt("99999999999", n);
    EXPECT_EQ(n, 7);
    StringToInt("12abc", n);
    EXPECT_EQ(n, 12);
    // Reading stops at the dot, as it stops at the letters in 12abc, so the fraction is dropped
    // and not rounded.
    StringToInt("3.9", n);
    EXPECT_EQ(n, 3);
    double d = 1;
    StringToDouble(" 2.5e-3 ", d);
    EXPECT_DOUBLE_EQ(d, 0.0025);
    StringToDouble("   ", d);
    EXPECT_DOUBLE_EQ(d, 0.0025);
    float f = 0;
    StringToFloat("1.5e3", f);
    EXPECT_FLOAT_EQ(f, 1500.0f);
    std::string word = "keep";
    StringToWord("  oxide silicon", word);
    EXPECT_EQ(word, "oxide");
    // Text made of blanks alone holds no word, so the earlier result stays; callers can set a
    // default beforehand.
    StringToWord(" \t ", word);
    EXPECT_EQ(word, "oxide");
    char c = 'k';
    StringToChar("  xy", c);
    EXPECT_EQ(c, 'x');
    StringToChar("", c);
    EXPECT_EQ(c, 'x');
}

TEST(Number, TextForms) {
    EXPECT_EQ(IntToString(-42), "-42");
    EXPECT_EQ(DoubleToString(0.1), "0.1");
    EXPECT_EQ(DoubleToString(100000), "100000");
    // Six significant digits are written, so a value does not always survive a trip through text:
    // 1234.5678 comes back as 1234.57.
    EXPECT_EQ(DoubleToString(1234.5678), "1234.57");
    EXPECT_EQ(StringToString("a b"), "a b");
    EXPECT_EQ(CharsToString("x"), "x");
    EXPECT_EQ(CharsToString(nullptr), "");
    EXPECT_EQ(NarrowToWide("abc"), L"abc");
    // The byte 80 is taken as the signed value -128 and widened to 16 bits, which gives FF80 and
    // not 0080.
    EXPECT_EQ(static_cast<unsigned>(NarrowToWide("\x80")[0]), 0xFF80u);
}

TEST(AlmostEqualTest, AbsoluteAndDistanceTests) {
    // Passing either test is enough. These two floats are about 8 representable steps apart, more
    // than the 4 allowed, but their difference of 0.000001 is within the absolute limit.
    EXPECT_TRUE(AlmostEqual(1.0f, 1.000001f, 0.00001f, 4));
    EXPECT_FALSE(AlmostEqual(1.0f, -1.0f, 0.00001f, 4));
    EXPECT_TRUE(AlmostEqual(1000.0f, 1000.0001f, 0.00001f, 4));
    EXPECT_FALSE(AlmostEqual(1000.0f, 1000.1f, 0.00001f, 4));
    EXPECT_TRUE(AlmostEqual(0.0f, -0.0f, 0, 0));
    const float big = std::numeric_limits<float>::max();
    // The difference of these values overflows a float, and their distance of about 4.28 billion
    // steps overflows a 32-bit int; neither may turn into a small number that passes.
    EXPECT_FALSE(AlmostEqual(big, -big, 0, 4));
}

} // namespace

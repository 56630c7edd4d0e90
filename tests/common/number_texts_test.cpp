/*
 * Pins down the exact texts, blanks included, that numbers get in fixed-point, exponent, integer
 * and trimmed forms. Hand-written cases cover the layouts and the points where one form gives way
 * to another. A closing sweep then compares GeneralEdit and ExponentEdit3 with texts rebuilt from
 * printf's digits and exponent, over chosen, random and near-tie values.
 */
#include "tools/common/number_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <limits>

namespace {

// The digit count is of significant digits, so the decimals shrink as the number grows: 12.5 gets
// six, 12345678 gets none but keeps its point. The four blanks stand where the exponent would be,
// and count towards the width of 16.
TEST(NumberTexts, GeneralEditWritesFixedPointWithFourTrailingBlanks) {
    EXPECT_EQ(GeneralEdit(12.5, 16, 8), "   12.500000    ");
    EXPECT_EQ(GeneralEdit(0.5, 16, 8), "  0.50000000    ");
    EXPECT_EQ(GeneralEdit(2, 16, 8), "   2.0000000    ");
    EXPECT_EQ(GeneralEdit(0, 16, 8), "   0.0000000    ");
    EXPECT_EQ(GeneralEdit(12345678, 16, 8), "   12345678.    ");
    EXPECT_EQ(GeneralEdit(-1.25, 16, 8), "  -1.2500000    ");
}

TEST(NumberTexts, GeneralEditSwitchesToExponentOutsideItsRange) {
    EXPECT_EQ(GeneralEdit(0.05, 16, 8), "  0.50000000E-01");
    EXPECT_EQ(GeneralEdit(2.5e8, 16, 8), "  0.25000000E+09");
    EXPECT_EQ(GeneralEdit(-2.5e8, 16, 8), " -0.25000000E+09");
    // Rounding to eight digits decides the form: 0.099999999999 rounds up to 0.1.
    EXPECT_EQ(GeneralEdit(0.099999999999, 16, 8), "  0.10000000    ");
    EXPECT_EQ(GeneralEdit(99999999.7, 16, 8), "  0.10000000E+09");
}

TEST(NumberTexts, ExponentEdits) {
    EXPECT_EQ(ExponentEdit(0, 16, 8), "  0.00000000E+00");
    EXPECT_EQ(ExponentEdit(10, 16, 8), "  0.10000000E+02");
    EXPECT_EQ(ExponentEdit(1e21, 14, 6), "  0.100000E+22");
    // The value is 0.15 x 10^-119; an exponent of three digits drops the E, so the text stays as
    // long as with two.
    EXPECT_EQ(ExponentEdit(1.5e-120, 14, 6), "  0.150000-119");
    EXPECT_EQ(ExponentEdit3(1.5, 21, 12), "  0.150000000000E+001");
    EXPECT_EQ(ExponentEdit3(-2.5e-3, 21, 12), " -0.250000000000E-002");
}

TEST(NumberTexts, IntegerEdits) {
    EXPECT_EQ(IntegerEdit(1, 4), "   1");
    EXPECT_EQ(IntegerEdit(12345, 4), "12345"); // never asterisks
    EXPECT_EQ(FreeFormatInteger(7), "           7");
    EXPECT_EQ(IntegerText(-3), "-3");
    EXPECT_EQ(IntegerText(12), "12");
}

// The two texts differ only in the case of the exponent letter. Fixed-point texts lose their
// trailing zeros but keep the point, so 150 becomes `150.`; exponent forms keep their zeros.
TEST(NumberTexts, NumberAndPositionTextsOfTheTable) {
    struct Case {
        double value;
        const char* number;
        const char* position;
    };
    const Case cases[] = {
        {0.5, "0.5", "0.5"},
        {2, "2.", "2."},
        {150, "150.", "150."},
        {0, "0.", "0."},
        {-1.25, "-1.25", "-1.25"},
        {12.3456789, "12.345679", "12.345679"},
        {12345.678, "12345.678", "12345.678"},
        {0.05, "0.50000000e-01", "0.50000000E-01"},
        {123456789, "0.12345679e+09", "0.12345679E+09"},
        {1e9, "0.10000000e+10", "0.10000000E+10"},
        {1e-11, "0.10000000e-10", "0.10000000E-10"},
        {-15, "-15.", "-15."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberText(c.value), c.number) << c.value;
        EXPECT_EQ(PositionText(c.value), c.position) << c.value;
    }
}

TEST(NumberTexts, ConcentrationTexts) {
    EXPECT_EQ(ConcentrationText(1e21), "0.100000e+22");
    EXPECT_EQ(ConcentrationText(5e19), "0.500000e+20");
    EXPECT_EQ(ConcentrationText(0), "0.000000e+00");
}

TEST(NumberTexts, NonFiniteValuesGiveAWordNotGarbage) {
    EXPECT_EQ(NumberText(std::numeric_limits<double>::quiet_NaN()), "NaN");
    // The word is set against the right edge of the full width, without the four trailing blanks
    // of a fixed-point number.
    EXPECT_EQ(GeneralEdit(-std::numeric_limits<double>::infinity(), 16, 8), "       -Infinity");
}

TEST(NumberTexts, TrimTrailingZerosKeepsExponentsAndAFirstZero) {
    EXPECT_EQ(TrimTrailingZeros("  100.00  "), "100.");
    EXPECT_EQ(TrimTrailingZeros("0.10000000E+10"), "0.10000000E+10");
    EXPECT_EQ(TrimTrailingZeros("000"), "0");
}

// printf's texts of the value: "%.*e" with `digits` significant digits, split into its
// digits and decimal exponent, and "%#.*f".
struct PrintfTexts {
    std::string digits;
    int exponent = 0;
    // The value must be finite, since the scan below stops only at the `e` of the printed text.
    // For 0.05 and 8 digits printf gives 5.0000000e-02, hence digits 50000000 and exponent -2.
    PrintfTexts(double value, int significant) {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1, std::fabs(value));
        for (const char* c = buffer; *c != 'e'; ++c)
            if (*c != '.')
                digits += *c;
        exponent = std::atoi(std::strchr(buffer, 'e') + 1);
    }
    static std::string Fixed(double value, int decimals) {
        char buffer[400];
        // The # flag keeps the point even with no decimals, as in `12345678.`.
        std::snprintf(buffer, sizeof buffer, "%#.*f", decimals, value);
        return buffer;
    }
};

std::string Justified(const std::string& text, int width) {
    // Text longer than the width is returned whole; without the max a negative count would turn
    // into a huge size.
    return std::string(std::max(0, width - static_cast<int>(text.size())), ' ') + text;
}

TEST(NumberTexts, EditsRoundAsPrintfDoes) {
    // The fixed seed gives the same bits in each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> layout(-2e3, 2e3);
    std::vector<double> values{0.5, 0.05, 9.9999999e7, 99999999.5, 0.099999999, 1e-300, 2.5e300};
    for (int i = 0; i < 20000; ++i) {
        // Random bits read as a double reach the whole exponent range, very small and very large
        // values included; NaN, infinity and zero among them are dropped.
        const std::uint64_t bits = random();
        double any = 0;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any) && any != 0)
            values.push_back(any);
        values.push_back(layout(random));
        // A value such as 1234.56785 has nine digits ending in 5, so cutting it to eight shows any
        // difference in rounding.
        values.push_back(std::round(layout(random) * 2e4) / 2e4); // ties at the 8th digit
    }
    for (double v : values) {
        for (int digits : {6, 8}) {
            const PrintfTexts printed(v, digits);
            // printf writes d.ddd x 10^n, the edits write 0.dddd x 10^(n+1).
            const int exponent = printed.exponent + 1;
            const std::string sign = v < 0 ? "-" : "";
            char three[16];
            std::snprintf(three, sizeof three, "%+04d", exponent);
            ASSERT_EQ(ExponentEdit3(v, 40, digits),
                      Justified(sign + "0." + printed.digits + "E" + three, 40))
                << v;
            // The exponent is the one after rounding: 0.099999999 becomes 0.1 at six digits and is
            // checked as fixed point, but at eight digits it stays below 0.1 and is skipped. For
            // 12.5 at eight digits the exponent is 1, which leaves 8 - 1 - 1 = 6 decimals.
            if (printed.exponent >= -1 && printed.exponent < digits)
                ASSERT_EQ(GeneralEdit(v, 16, digits),
                          Justified(PrintfTexts::Fixed(v, digits - printed.exponent - 1), 12) +
                              "    ")
                    << v;
        }
    }
}

} // namespace

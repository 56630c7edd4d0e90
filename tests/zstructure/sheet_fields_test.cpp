/*
 * Checks the text side of the property sheets: which characters a number list may hold, how
 * numbers and lists turn into text and back, how single fields and ranges are read, and where a
 * sheet opens. Refused input is reported through message boxes, which a scripted recorder catches
 * so that their texts can be compared. Formatting and parsing are tested as a pair, because what a
 * sheet shows is what it stores on OK.
 */
#include "app/zstructure/sheet_fields.h"
#include "app/zstructure/sheet_position.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

// The check goes by characters and does not parse a number, so an empty text and a list with
// blanks pass as well.
TEST(NumberText, AcceptsDigitsPointsExponentsBlanksAndPlus) {
    for (const char* text : {"", "0.5 1.5", "1e17", "2E+3", "  +4. "}) {
        platform::ScriptedMessages messages;
        EXPECT_TRUE(PassesNumberText(text)) << text;
        EXPECT_TRUE(messages.Texts().empty()) << text;
    }
}

// Checking stops at the first refused character: "1,5 x" names the comma and not the x. A minus is
// refused in an exponent too.
TEST(NumberText, NamesTheFirstRefusedCharacterAndTheWholeText) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"0.5 -1", "char:- is not a digit in string:0.5 -1"},
        {"1_5", "char:_ is not a digit in string:1_5"},
        {"1,5 x", "char:, is not a digit in string:1,5 x"},
        {"1e-3", "char:- is not a digit in string:1e-3"},
    };
    for (const auto& c : cases) {
        platform::ScriptedMessages messages;
        EXPECT_FALSE(PassesNumberText(c.text)) << c.text;
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.message});
    }
}

TEST(DensifyText, ListsBecomeShortTextsAndTextsBecomeLists) {
    EXPECT_EQ(DensifyText({0.5, 2}), "0.5 2");
    EXPECT_EQ(DensifyText({}), "");
    EXPECT_EQ(DensifyText({0.125, 10, 3.25}), "0.125 10 3.25");
    // Blanks around and between the numbers give no extra positions.
    EXPECT_EQ(DensifyPositions("  0.5 1.5  "), (std::vector<double>{0.5, 1.5}));
    EXPECT_EQ(DensifyPositions("0.5  1.5"), (std::vector<double>{0.5, 1.5}));
    EXPECT_EQ(DensifyPositions(""), std::vector<double>{});
    EXPECT_EQ(DensifyPositions("+2 1e1"), (std::vector<double>{2, 10}));
}

TEST(ShortNumberText, TrailingZerosGoInFixedAndExponentForms) {
    EXPECT_EQ(ShortNumberText(0.25), "0.25");
    EXPECT_EQ(ShortNumberText(3.0), "3");
    // In the exponent form the zeros go but the point stays, giving "1.e+17"; the fixed form drops
    // the point as well, giving "3".
    EXPECT_EQ(ShortNumberText(1e17, true), "1.e+17");
    EXPECT_EQ(ShortNumberText(2.5e16, true), "2.5e+16");
    // A value the fixed form would show as another keeps its digits: OK stores what is shown.
    EXPECT_EQ(ShortNumberText(5e-7), "5e-07");
    // Six decimals would give 0.123457, which reads back as another number, so all seven digits
    // are shown.
    EXPECT_EQ(ShortNumberText(0.1234567), "0.1234567");
    EXPECT_EQ(DensifyPositions(DensifyText({5e-7, 1.0000001})),
              (std::vector<double>{5e-7, 1.0000001}));
}

TEST(NumberFields, WholeNumbersAreReadAndEverythingElseRefused) {
    platform::ScriptedMessages messages;
    // Starts with a value unlike the inputs, and a refused text must leave the target as it was.
    double real = 7;
    EXPECT_TRUE(ReadNumberField(" 2.5 ", real));
    EXPECT_EQ(real, 2.5);
    EXPECT_FALSE(ReadNumberField("2.5x", real));
    EXPECT_FALSE(ReadNumberField("", real));
    EXPECT_EQ(real, 2.5);
    int whole = 3;
    EXPECT_TRUE(ReadNumberField("12", whole));
    EXPECT_EQ(whole, 12);
    EXPECT_FALSE(ReadNumberField("1.5", whole));
    // A whole number, but larger than a 32-bit int can hold, so it is refused with the integer
    // message.
    EXPECT_FALSE(ReadNumberField("99999999999", whole));
    EXPECT_EQ(whole, 12);
    float single = 1;
    // Valid as a double but beyond the range of float, so the type of the target decides.
    EXPECT_FALSE(ReadNumberField("1e300", single));
    EXPECT_TRUE(ReadNumberField("1e14", single));
    EXPECT_FLOAT_EQ(single, 1e14f);
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"Please enter a number.", "Please enter a number.",
                                        "Please enter an integer.", "Please enter an integer.",
                                        "Please enter a number."}));
}

// The message follows the argument type, "an integer" for int and "a number" for double, and shows
// the limits without trailing zeros.
TEST(NumberFields, RangeChecksIncludeTheirEnds) {
    platform::ScriptedMessages messages;
    EXPECT_TRUE(CheckRange(1, 1, 100));
    EXPECT_TRUE(CheckRange(100, 1, 100));
    EXPECT_FALSE(CheckRange(0, 1, 100));
    EXPECT_TRUE(CheckRange(10000.0, 0.0, 10000.0));
    EXPECT_FALSE(CheckRange(10000.5, 0.0, 10000.0));
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"Please enter an integer between 1 and 100.",
                                        "Please enter a number between 0 and 10000."}));
}

TEST(SheetPosition, StoredCornerIsKeptOnTheScreenAndAbsentOneMeetsTheRightEdge) {
    const CScreenRect screen{0, 0, 1600, 1200};
    // The members are left, top, width and height: the right-edge position is 1600 - 500 = 1100,
    // and the lowest top is 1200 - 400 = 800.
    const CScreenRect sheet{100, 50, 500, 400};
    const struct {
        const char* stored;
        int x, y;
    } cases[] = {
        {"", 1100, 50},            // right edge on the screen's, top kept
        {"garbage", 1100, 50},     // as if nothing were stored
        {"300, 200", 300, 200},    // taken as stored
        {"300,200", 300, 200},     // the scan skips blanks only where the format has them
        {"5000, 3000", 1100, 800}, // off to the right and below: moved back
        {"-900, -40", 0, 0},       // off to the left and above
    };
    for (const auto& c : cases) {
        const CScreenPoint corner = SheetOpeningCorner(c.stored, sheet, screen);
        EXPECT_EQ(corner.x, c.x) << c.stored;
        EXPECT_EQ(corner.y, c.y) << c.stored;
    }
    // A sheet larger than the screen shows its left-top corner.
    const CScreenPoint big = SheetOpeningCorner("10, 10", {0, 0, 2000, 1500}, screen);
    EXPECT_EQ(big.x, 0);
    EXPECT_EQ(big.y, 0);
    // Formatting and parsing keep negative positions; moving a sheet back onto the screen is left
    // to SheetOpeningCorner.
    EXPECT_EQ(FormatSheetPosition(-3, 250), "-3, 250");
    ASSERT_TRUE(ParseSheetPosition(FormatSheetPosition(-3, 250)));
    EXPECT_EQ(ParseSheetPosition("-3, 250")->x, -3);
}

/*
 * Checks the path, text and table helpers of the model by comparing fixed inputs with expected
 * results. Tests that need real files or folders make them in a TempFolder of their own, so they
 * share nothing on disk. TrimNumberZeros, WrapModulo and GetTextLine change the variable they are
 * given, so for these the variable is checked after the call, along with any returned value. The
 * table test at the end pins sizes and single entries by index, which catches an entry that was
 * added, dropped or moved.
 */
#include "app/model/file_utils.h"
#include "app/model/program_constants.h"
#include "app/model/step_tables.h"
#include "app/model/text_helpers.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

// File names are appended straight to folder.Text(), so that text has to end with a separator.
TEST(FileExistsTest, FilesAndPatternsButNotFolders) {
    TempFolder folder;
    WriteFile(folder / "mask1.msk", "x");
    // This folder is the one entry that sub* matches, so the false result for that pattern shows
    // that a pattern must hit a file, not just a name.
    std::filesystem::create_directory(folder / "sub.msk.d");
    EXPECT_TRUE(FileExists(folder.Text() + "mask1.msk"));
    EXPECT_FALSE(FileExists(folder.Text() + "mask2.msk"));
    EXPECT_FALSE(FileExists(folder.Text()));
    EXPECT_FALSE(FileExists(folder.Text() + "sub.msk.d"));
    EXPECT_TRUE(FileExists(folder.Text() + "*.msk"));
    // The file on disk is mask1.msk in lower case, so patterns are matched without regard to case.
    EXPECT_TRUE(FileExists(folder.Text() + "*.MSK"));
    EXPECT_TRUE(FileExists(folder.Text() + "mask?.msk"));
    EXPECT_FALSE(FileExists(folder.Text() + "*.gds"));
    EXPECT_FALSE(FileExists(folder.Text() + "sub*"));
    EXPECT_FALSE(FileExists(""));
}

TEST(Paths, ParentFolder) {
    // Text without a separator comes back whole, so a caller cannot take an empty result as the
    // sign of a bare name.
    EXPECT_EQ(GetParentFolder("name"), "name");
    EXPECT_EQ(GetParentFolder("/p/q/file.cut"), "/p/q/");
    // A separator at the end is passed over before the search for the parent, so /p/q/ goes up to
    // /p/ instead of staying where it is.
    EXPECT_EQ(GetParentFolder("/p/q/"), "/p/");
    EXPECT_EQ(GetParentFolder("C:\\p\\q\\"), "C:\\p\\");
    EXPECT_EQ(GetParentFolder(""), "");
}

TEST(Paths, JoinPath) {
    // An empty folder gives an empty path, not the bare file name.
    EXPECT_EQ(JoinPath("", "a.txt"), "");
    EXPECT_EQ(JoinPath("/p", "a.txt"), "/p/a.txt");
    EXPECT_EQ(JoinPath("/p/", "a.txt"), "/p/a.txt");
    // A closing backslash counts as a separator too, so no slash is put after it.
    EXPECT_EQ(JoinPath("C:\\p\\", "a.txt"), "C:\\p\\a.txt");
}

TEST(Paths, SplitPathKeepsLongNames) {
    std::string folder, name, extension;
    // A folder of 302 characters and a name of 400 show that no part is cut to a fixed length.
    const std::string longFolder = "/" + std::string(300, 'f') + "/";
    const std::string longName = std::string(400, 'n');
    SplitPath(longFolder + longName + ".cut", folder, name, extension);
    EXPECT_EQ(folder, longFolder);
    EXPECT_EQ(name, longName);
    EXPECT_EQ(extension, ".cut");
    // The dot belongs to the folder dir.v2/, so it must not start an extension; the dot is looked
    // for after the last separator.
    SplitPath("dir.v2/file", folder, name, extension);
    EXPECT_EQ(folder, "dir.v2/");
    EXPECT_EQ(name, "file");
    EXPECT_EQ(extension, "");
    // The last dot splits the name, so chip.tar.gds keeps chip.tar as its base name.
    EXPECT_EQ(GetFileBaseName("C:\\x\\chip.tar.gds"), "chip.tar");
    EXPECT_EQ(GetFileFolder("/a/b.c"), "/a/");
}

TEST(Tokenizer, TokensAndRemainder) {
    // Separators before a token are skipped, but those after it stay: once "a" is taken from
    // ",,a,,b", the remainder is ",,b".
    CStringTokenizer tokenizer(",,a,,b", ",");
    EXPECT_EQ(tokenizer.NextToken(), "a");
    EXPECT_EQ(tokenizer.GetRemainder(), ",,b");
    EXPECT_TRUE(tokenizer.HasMoreText());
    EXPECT_EQ(tokenizer.NextToken(), "b");
    // Past the last token the result is empty. As runs of separators never give an empty token
    // here, an empty result marks the end.
    EXPECT_EQ(tokenizer.NextToken(), "");
    EXPECT_FALSE(tokenizer.HasMoreText());
    EXPECT_EQ(CStringTokenizer("1\t2\v3", BLANK_CHARACTERS).GetAllTokens().size(), 3u);
}

TEST(TextHelpers, TrimBlanksAndPlainNumbers) {
    EXPECT_EQ(TrimBlanks("\t  x y \r\n"), "x y");
    EXPECT_EQ(TrimBlanks("   "), "");
    EXPECT_TRUE(IsPlainNumber(" 12.5 "));
    EXPECT_FALSE(IsPlainNumber("-1"));
    EXPECT_FALSE(IsPlainNumber("1e5"));
    // Empty text passes, so a caller that needs a value has to test for emptiness as well. Signs
    // and exponents are refused here, while IsNumber accepts both.
    EXPECT_TRUE(IsPlainNumber(""));
}

TEST(TextHelpers, TrimNumberZeros) {
    // Zeros are cut from the end of the fraction, never from the whole part or the exponent: 10.0
    // gives 10 and 1.5e+10 stays. Without an exponent a bare dot goes too, so 2.000 gives 2;
    // before an exponent the dot stays, so 2.000e-5 gives 2.e-5. A capital E comes back in lower
    // case when zeros are cut.
    const std::vector<std::pair<std::string, std::string>> cases = {{" 3.1400 ", "3.14"},
                                                                    {"5", "5"},
                                                                    {"5e3", "5e3"},
                                                                    {"7.0E+02", "7.e+02"},
                                                                    {"1.500e+003", "1.5e+003"},
                                                                    {"2.000e-5", "2.e-5"},
                                                                    {"1.500", "1.5"},
                                                                    {"2.000", "2"},
                                                                    {"2.", "2"},
                                                                    {"10.0", "10"},
                                                                    {"1.5e+10", "1.5e+10"},
                                                                    {"", ""}};
    for (const auto& [input, expected] : cases) {
        std::string text = input;
        TrimNumberZeros(text);
        EXPECT_EQ(text, expected) << input;
    }
}

TEST(TextHelpers, WrapModulo) {
    double angle = 370;
    // The wrapped value is both returned and stored in the argument: 370 - 360 = 10, and below,
    // -30 + 360 = 330.
    EXPECT_DOUBLE_EQ(WrapModulo(angle, 360), 10);
    EXPECT_DOUBLE_EQ(angle, 10);
    angle = -30;
    EXPECT_DOUBLE_EQ(WrapModulo(angle, 360), 330);
    angle = 1e300;
    WrapModulo(angle, 360); // quotient beyond an int: no undefined conversion
    // Such a value is left as it is, so a result below the modulus is not guaranteed for huge
    // input.
    EXPECT_DOUBLE_EQ(angle, 1e300);
}

TEST(TextHelpers, CreateFolder) {
    TempFolder folder;
    EXPECT_TRUE(CreateFolder(folder.Text() + "Preview"));
    // False also comes back when the folder already exists, so it does not mean that the folder is
    // absent.
    EXPECT_FALSE(CreateFolder(folder.Text() + "Preview"));
    // The parent has to exist, as missing levels are not created on the way.
    EXPECT_FALSE(CreateFolder(folder.Text() + "missing/child"));
}

TEST(TextHelpers, ExeAncestorFolders) {
    const std::string own = GetExeAncestorFolder(0);
    EXPECT_TRUE(own.ends_with("/"));
    // Level 0 is the folder of the running program, so this holds only while the test program is
    // built under the name model_tests.
    EXPECT_TRUE(std::filesystem::exists(own + "model_tests"));
    EXPECT_EQ(GetExeAncestorFolder(1), GetParentFolder(own));
}

TEST(TextHelpers, GetTextLine) {
    const std::string text = "a\r\n\r\nb";
    // The index names the line to read and moves on by one after a successful read, so repeated
    // calls walk through the text.
    int line = 0;
    EXPECT_EQ(GetTextLine(text, line), "a");
    // A blank line comes back as its line break, which tells it apart from the empty result past
    // the end.
    EXPECT_EQ(GetTextLine(text, line), "\r\n");
    EXPECT_EQ(GetTextLine(text, line), "b");
    EXPECT_EQ(line, 3);
    EXPECT_EQ(GetTextLine(text, line), "");
    // Past the end the index stays put, so a loop can stop on the empty result without
    // overshooting.
    EXPECT_EQ(line, 3);
    // Starting from -1 also reads the first line, but leaves the index at 0, so the next call with
    // the same text would read that line again.
    line = -1;
    EXPECT_EQ(GetTextLine(text, line), "a");
    EXPECT_EQ(line, 0);
    // A carriage return without a line feed does not end a line.
    EXPECT_EQ(GetTextLine("x\ry\nz", line), "x\ry");
    line = -1;
    EXPECT_EQ(GetTextLine("", line), "");
    EXPECT_EQ(line, -1);
}

TEST(Constants, Tables) {
    EXPECT_EQ(BLANK_CHARACTERS.size(), 6u);
    EXPECT_EQ(REFUSED_NAME_CHARACTERS.size(), 27u);
    // The entries are compared as whole strings, and none of these five signs, common in paths and
    // file names, may be among them.
    for (const char* allowed : {"-", "_", ".", "/", ":"})
        EXPECT_EQ(
            std::count(REFUSED_NAME_CHARACTERS.begin(), REFUSED_NAME_CHARACTERS.end(), allowed), 0)
            << allowed;
    EXPECT_EQ(MESH_GRID_TITLES[1], "Double-click here to edit mesh");
    EXPECT_EQ(DEPOSIT_DEFAULTS[0][0], "deposit");
    EXPECT_EQ(DEPOSIT_DEFAULTS[1][5], "2");
    EXPECT_EQ(IMPLANT_DEFAULTS[1][3], "1e12");
    EXPECT_EQ(INTERFACE_LABEL_DEFAULTS[1][3], "0.");
    EXPECT_EQ(STEP_COLUMN_TITLE_ROWS[2][4], "    Dopant    ");
    // The title count of row 3 gives its last used index, so the count table and the title table
    // have to change together.
    EXPECT_EQ(STEP_COLUMN_TITLE_ROWS[3][STEP_COLUMN_TITLE_COUNTS[3] - 1], "polyline");
    EXPECT_EQ(ZSEG_WORK_BLOCK.reservedRect[2], 200);
    EXPECT_EQ(ZSEG_WORK_FACE.selectedBlock, -1);
}

} // namespace

// varnel2d: the dialogue, geoX.in with its copy geo1.in and the setup project file for the
// answers, and the stops, which leave no file (fort.16 only after a line-splitter stop).
#include "tests/setup/setup_run.h"

#include <gtest/gtest.h>

namespace {

using namespace setuptest;
using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::TempFolder;
using testsupport::WithCrLf;
using testsupport::WriteFile;

const std::string CONFIRM_2D = ConfirmPrompt("(.in, geoX.in)");
// A full run asks 13 questions: the eleven of BlockPrompts(), then the base name, then the
// confirmation. Answers are not echoed, so this one text is the expected output of every deck
// case, whatever it answers.
const std::string DIALOGUE_2D =
    Banner("Varnel2d", "2D") + BlockPrompts() + BASE_NAME_PROMPT + CONFIRM_2D;

// What varnel2d prints up to and including the question of answer `count`.
std::string DialogueUpTo(std::size_t count) {
    // Up to eleven, the count picks that many block questions; the base name is question 12 and
    // the confirmation 13. The template argument is spelled out because std::min cannot deduce one
    // type from a std::size_t and the int 11.
    std::string text = Banner("Varnel2d", "2D") + BlockPrompts(std::min<std::size_t>(count, 11));
    if (count >= 12)
        text += BASE_NAME_PROMPT;
    if (count >= 13)
        text += CONFIRM_2D;
    return text;
}

// No answer appears in this text: the deck is included under its fixed name geo1.in, so the same
// contents are expected for all cases and only the name of the setup file changes.
const std::string SETUP_DECK_2D = "#mater_define material_label=NiSi macro_name=nisi\n"
                                  "#define @Lgate 0.1\n"
                                  "#define @Ndose 1.e14\n"
                                  "include file=geo1.in\n"
                                  "#restart file=12_etch_si.str\n"
                                  "init boron conc=1.0e15\n"
                                  "structure outf=00_sub.str\n"
                                  "# process command starts from here\n"
                                  "  \n"
                                  "quit\n";

// x-size 5, ten points, ratio 5: densify positions 1 and 2.5, or 0 (the edge) and 2.5.
const std::string RATIO5_X = "line x loc=   0.00000     spacing=  0.735294     tag=lft\n"
                             "line x loc=   1.00000     spacing=  0.147059    \n"
                             "line x loc=   1.75000     spacing=  0.735294    \n"
                             "line x loc=   2.50000     spacing=  0.147059    \n"
                             "line x loc=   5.00000     spacing=  0.735294     tag=rht\n";
const std::string RATIO5_EDGE_X = "line x loc=   0.00000     spacing=  0.147059     tag=lft\n"
                                  "line x loc=   2.50000     spacing=  0.147059    \n"
                                  "line x loc=   5.00000     spacing=  0.735294     tag=rht\n";
// The same with the single position 1.
const std::string RATIO5_ONE_X = "line x loc=   0.00000     spacing=  0.681818     tag=lft\n"
                                 "line x loc=   1.00000     spacing=  0.136364    \n"
                                 "line x loc=   5.00000     spacing=  0.681818     tag=rht\n";
// The box spans the full width and runs from the answered 0.5 to the thickness 5. ntimes stays 2
// for an answered count of 1 as well as 3.
const std::string ELIMINATION = "elimin y.dir xlo=   0.00000     xhi=   5.00000     "
                                "ylo=  0.500000     yhi=   5.00000     ntimes=2";

struct DeckCase {
    std::string name;
    // Must hold at least 13 lines, or the run stops for want of input.
    std::string answers; // LF lines
    std::string deck;    // geoX.in and geo1.in, LF lines
    // The name an empty base name gives; cases that answer question 12 set their own.
    std::string setupFile = "untitled.in";
};

// GoogleTest finds this overload through the namespace of DeckCase and prints the case name
// instead of the raw bytes of the struct.
void PrintTo(const DeckCase& c, std::ostream* os) {
    *os << c.name;
}

class Varnel2dDeck : public testing::TestWithParam<DeckCase> {};

// The answers in LF and in CR LF give the same dialogue and the same files.
TEST_P(Varnel2dDeck, WritesTheDeckItsCopyAndTheSetupFile) {
    const DeckCase& c = GetParam();
    for (const std::string& answers : {c.answers, WithCrLf(c.answers)}) {
        // A new folder for each pass, so files of the LF pass cannot satisfy the checks of the CR
        // LF pass.
        TempFolder folder;
        const auto run = RunProgram("varnel2d", {}, folder.Path(), answers);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, DIALOGUE_2D);
        // An exact set: a temporary file left behind fails the test too.
        EXPECT_EQ(testsupport::NamesIn(folder.Path()),
                  (std::set<std::string>{"geoX.in", "geo1.in", c.setupFile}));
        // The files are expected with CR LF for both kinds of answers, while the console text
        // above keeps LF.
        EXPECT_EQ(ReadFile(folder / "geoX.in"), WithCrLf(c.deck));
        EXPECT_EQ(ReadFile(folder / "geo1.in"), WithCrLf(c.deck));
        EXPECT_EQ(ReadFile(folder / c.setupFile), WithCrLf(SETUP_DECK_2D));
    }
}

// The 13 answers are, in order: material, x-size, thickness; point count, ratio and densify list
// for x, then the same three for y; elimination start and count; base name and confirmation. An
// empty line takes the default. The y case has thickness 2 and 4 points, so the mean is 0.5; with
// ratio 0.25 and two positions, c * 3.5 / 5 = 0.5 gives 0.714286 and c / 4 = 0.178571. The lambda
// makes the case name part of the test name, so it must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Answers, Varnel2dDeck,
    testing::Values(
        DeckCase{"ThirteenEmptyLines", Repeat("\n", 13), DEFAULT_DECK},
        DeckCase{"FurtherLinesAreNotRead", Repeat("\n", 13) + "nmos\n5\n", DEFAULT_DECK},
        DeckCase{"RatioFiveWithDensifyPositions", "\n5\n5\n10\n0.2\n1 2.5\n" + Repeat("\n", 7),
                 Deck(RATIO5_X, DEFAULT_Y)},
        DeckCase{"DensifyPositionOnTheEdge", "\n5\n5\n10\n0.2\n0 2.5\n" + Repeat("\n", 7),
                 Deck(RATIO5_EDGE_X, DEFAULT_Y)},
        DeckCase{"DensifyBeyondTheSizeIsDropped",
                 "\n5\n5\n10\n0.2\n0, 2.5 9 -1\n" + Repeat("\n", 7),
                 Deck(RATIO5_EDGE_X, DEFAULT_Y)},
        // Brackets and "=" separate too, and an exponent may be written with D.
        DeckCase{"DensifyListWithBracketsAndFortranExponents",
                 "\n5\n5\n10\n0.2\n[1d0=0.25D1]\n" + Repeat("\n", 7), Deck(RATIO5_X, DEFAULT_Y)},
        // The shared line splitter keeps a word that runs into the comment mark.
        DeckCase{"DensifyListEndsAtDollar", "\n5\n5\n10\n0.2\n1 2.5$ 4\n" + Repeat("\n", 7),
                 Deck(RATIO5_X, DEFAULT_Y)},
        DeckCase{"DensifyListEndsAtContinuationMark",
                 "\n5\n5\n10\n0.2\n1 && 2.5\n" + Repeat("\n", 7), Deck(RATIO5_ONE_X, DEFAULT_Y)},
        DeckCase{"YMeshWithBottomEdgeDensified", "\n\n2\n\n\n\n4\n0.25\n0.5=2\n\n\n\n\n",
                 Deck(DEFAULT_X, "line y loc=   0.00000     spacing=  0.714286     tag=top\n"
                                 "line y loc=  0.500000     spacing=  0.178571    \n"
                                 "line y loc=   2.00000     spacing=  0.178571     tag=bot\n")},
        DeckCase{"EliminationOnce", Repeat("\n", 9) + "0.5\n1\n\n\n",
                 Deck(DEFAULT_X, DEFAULT_Y, ELIMINATION)},
        DeckCase{"EliminationThriceWritesTheSameLine", Repeat("\n", 9) + "0.5, 9\n3 x\n\n\n",
                 Deck(DEFAULT_X, DEFAULT_Y, ELIMINATION)},
        DeckCase{"MaterialKeepsLeadingBlanks", "  gaas  \n" + Repeat("\n", 12),
                 Deck(DEFAULT_X, DEFAULT_Y, "", "  gaas")},
        DeckCase{"NamedProject", Repeat("\n", 11) + "nmos\nanything\n", DEFAULT_DECK, "nmos.in"},
        DeckCase{"ProjectNameKeepsLeadingBlanks", Repeat("\n", 11) + "  my dev  \n\n", DEFAULT_DECK,
                 "  my dev.in"},
        DeckCase{"LongProjectNameIsNotCut", Repeat("\n", 11) + std::string(100, 'n') + "\n\n",
                 DEFAULT_DECK, std::string(100, 'n') + ".in"}),
    [](const testing::TestParamInfo<DeckCase>& info) { return info.param.name; });

TEST(Varnel2d, ReplacesTheFilesOfAnEarlierRun) {
    TempFolder folder;
    // All three names exist beforehand with a text that no run writes, so a file left alone shows
    // up in the comparisons.
    for (const char* name : {"geoX.in", "geo1.in", "nmos.in"})
        WriteFile(folder / name, "old");
    // The last two answers end in CR LF after eleven with LF; a CR kept in the name would put the
    // setup file elsewhere than nmos.in.
    const auto run = RunProgram("varnel2d", {}, folder.Path(), Repeat("\n", 11) + "nmos\r\n\r\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadFile(folder / "geoX.in"), WithCrLf(DEFAULT_DECK));
    EXPECT_EQ(ReadFile(folder / "geo1.in"), WithCrLf(DEFAULT_DECK));
    EXPECT_EQ(ReadFile(folder / "nmos.in"), WithCrLf(SETUP_DECK_2D));
}

TEST(Varnel2d, LongLinesAreReadWhole) {
    TempFolder folder;
    const std::string material(1000000, 'm');
    // If a line were cut at some buffer size, its rest would be taken as the next answer and shift
    // the later ones. The 5 before the million blanks equals the default width, which is why
    // DEFAULT_X still fits.
    const std::string answers =
        material + "\n5" + std::string(1000000, ' ') + "\n" + Repeat("\n", 11);
    const auto run = RunProgram("varnel2d", {}, folder.Path(), answers);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadFile(folder / "geoX.in"), WithCrLf(Deck(DEFAULT_X, DEFAULT_Y, "", material)));
}

struct StopCase {
    std::string name;
    std::string answers;
    // Some faults are found only after the last answer: a base name that collides with a deck
    // stops the run at 13, one with a slash already at 12.
    std::size_t answersRead; // the answer that stops the run, counted from 1
    std::string message;     // printed after the question of that answer
    bool fort16 = false;     // the line splitter's stops write fort.16
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class Varnel2dStop : public testing::TestWithParam<StopCase> {};

TEST_P(Varnel2dStop, EndsWithStatusOneAndWritesNothing) {
    const StopCase& c = GetParam();
    TempFolder folder;
    const auto run = RunProgram("varnel2d", {}, folder.Path(), c.answers);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, DialogueUpTo(c.answersRead) + c.message);
    EXPECT_EQ(testsupport::NamesIn(folder.Path()),
              c.fort16 ? std::set<std::string>{"fort.16"} : std::set<std::string>{});
}

const std::string ENDED = " Error: the input ended before all answers were given.\n";
const std::string NO_RATIO = " Error: the mesh spacing ratio must be greater than 0.\n";
const std::string NO_POINTS = " Error: the number of mesh points must be at least 1.\n";
// A slash would lead into another folder, as in "../nmos", and a NUL would end the name early in
// system calls.
const std::string BAD_NAME = " Error: the file base name may not hold \"/\" or a NUL character.\n";
const std::string TOO_MANY = " error: too many parameters on one line.\n"
                             " error: too many parameters on one line.\n";

// Strings with a NUL are built with an explicit length, because a plain literal would end at the
// NUL; the length has to change with the text. 1e-320 fits a double, but its reciprocal 1e320
// exceeds the largest one, about 1.8e308. In DeckNumberBeyondTheLargest each answer is finite, yet
// a coarse spacing worked out as for RATIO5_X would be about 1.7e308 * 5 / 3 = 2.8e308; this stop
// comes only after answer 13.
INSTANTIATE_TEST_SUITE_P(
    Answers, Varnel2dStop,
    testing::Values(
        StopCase{"EmptyInput", "", 1, ENDED},
        StopCase{"EndOfInputAtTheConfirmation", Repeat("\n", 12), 13, ENDED},
        StopCase{"SizeIsAWord", "\nabc\n", 2, " Error: \"abc\" is not a number.\n"},
        StopCase{"SizeWithNul", std::string("\n5\0\n", 4), 2,
                 std::string(" Error: \"5\0\" is not a number.\n", 30)},
        StopCase{"ThicknessNan", "\n\nnan\n", 3, " Error: \"nan\" is not a number.\n"},
        StopCase{"SizeZero", "\n0\n", 2,
                 " Error: the x-size of the substrate must be greater than 0.\n"},
        StopCase{"ThicknessNegative", "\n\n-5\n", 3,
                 " Error: the thickness of the substrate must be greater than 0.\n"},
        StopCase{"CountWithADecimalPoint", "\n\n\n5.\n", 4,
                 " Error: \"5.\" is not a whole number.\n"},
        StopCase{"CountZero", "\n\n\n0\n", 4, NO_POINTS},
        StopCase{"CountNegative", Repeat("\n", 6) + "-3\n", 7, NO_POINTS},
        StopCase{"RatioInf", "\n\n\n\ninf\n", 5, " Error: \"inf\" is not a number.\n"},
        StopCase{"RatioZero", "\n\n\n\n0\n", 5, NO_RATIO},
        StopCase{"RatioNegative", Repeat("\n", 7) + "-0.3\n", 8, NO_RATIO},
        StopCase{"RatioWhoseReciprocalOverflows", "\n\n\n\n1e-320\n", 5,
                 " Error: the mesh spacing ratio is too small.\n"},
        StopCase{"DensifyWord", "\n\n\n\n\n1 two\n", 6, " Error: \"two\" is not a number.\n"},
        // A tab belongs to a word: "1<tab>2" is no number, never the position 1 alone.
        StopCase{"DensifyWordWithATab", "\n\n\n\n\n1\t2\n", 6,
                 " Error: \"1\t2\" is not a number.\n"},
        StopCase{"ContinuationWithoutBlank", "\n\n\n\n\n1 2&&\n", 6,
                 " =====>Input string error:\n continuation character && must be preceded\n"
                 " by a blank space.\n"},
        StopCase{"TooManyDensifyWords", "\n\n\n\n\n" + Repeat("1 ", 300) + "\n", 6, TOO_MANY, true},
        StopCase{"DensifyLineTooLong", Repeat("\n", 8) + std::string(1000000, '1') + "\n", 9,
                 " error: input statements too long:\n " + std::string(888, '1') + "\n", true},
        StopCase{"EliminationCountWithADecimalPoint", Repeat("\n", 10) + "2.\n", 11,
                 " Error: \"2.\" is not a whole number.\n"},
        StopCase{"BaseNameWithSlash", Repeat("\n", 11) + "../nmos\n\n", 12, BAD_NAME},
        StopCase{"BaseNameWithNul", Repeat("\n", 11) + std::string("a\0b\n\n", 5), 12, BAD_NAME},
        StopCase{"BaseNameOfTheDeckCopy", Repeat("\n", 11) + "geo1\n\n", 13,
                 " Error: the file base name \"geo1\" would give the setup file the name of a "
                 "geometry deck.\n"},
        StopCase{"DeckNumberBeyondTheLargest",
                 "\n1.7e308\n\n1\n1e-300\n1e308 1.5e308\n" + Repeat("\n", 7), 13,
                 " Sorry, the geometry deck would hold a number that is not finite:\n"
                 " check the width, the substrate thickness and the mesh settings\n"},
        StopCase{"BaseNameOfTheDeck", Repeat("\n", 11) + "geoX  \n\n", 13,
                 " Error: the file base name \"geoX\" would give the setup file the name of a "
                 "geometry deck.\n"}),
    [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

TEST(Varnel2d, EndOfInputAtEveryQuestionWritesNothing) {
    // With `given` answers the run reaches question given + 1 and stops there: 0 shows the banner
    // and the first question, 12 the confirmation. Thirteen would complete the run. The lines are
    // CR LF, so a lone CR has to count as an empty answer.
    for (std::size_t given = 0; given < 13; ++given) {
        TempFolder folder;
        const auto run = RunProgram("varnel2d", {}, folder.Path(), Repeat("\r\n", given));
        EXPECT_EQ(run.exitCode, 1) << given;
        EXPECT_EQ(run.output, DialogueUpTo(given + 1) + ENDED) << given;
        EXPECT_TRUE(testsupport::NamesIn(folder.Path()).empty()) << given;
    }
}

// The main program takes geoX.in as the sign of success: a setup file that cannot be
// written leaves none.
TEST(Varnel2d, SetupFileThatCannotBeWrittenLeavesNoDeck) {
    TempFolder folder;
    // A folder of that name makes writing the setup file fail with the system's text "Is a
    // directory".
    std::filesystem::create_directory(folder / "nmos.in");
    const auto run = RunProgram("varnel2d", {}, folder.Path(), Repeat("\n", 11) + "nmos\n\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output,
              DIALOGUE_2D + " Error: cannot write the file \"nmos.in\": Is a directory\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "geoX.in"));
    // The folder nmos.in itself stays in the list, so the names are searched for .part instead of
    // expecting an empty folder.
    for (const std::string& name : testsupport::NamesIn(folder.Path()))
        EXPECT_EQ(name.find(".part"), std::string::npos) << name;
}

} // namespace

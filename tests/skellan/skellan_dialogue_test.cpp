// skellan's dialogue: prompts, name normalisation, the segment check against "zmesh.zst"
// and every message on the answer that triggers it.
#include "tests/skellan/skellan_run.h"

#include <gtest/gtest.h>

namespace {

using namespace skellantest;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

// One LF line; the extracted deck holds it as "init" with CR LF.
const std::string MINIMAL_DECK = "init\n";
constexpr const char* ABORTING = "Program is aborting...";

struct DialogueCase {
    std::string name;
    std::string answers;
    std::string console;         // the whole console output
    std::string zmesh = "three"; // "three" (segments 1 to 3), "none" (no file) or the text
};

void PrintTo(const DialogueCase& c, std::ostream* os) {
    *os << c.name;
}

class SkellanDialogue : public testing::TestWithParam<DialogueCase> {};

TEST_P(SkellanDialogue, PrintsItsMessagesAndStops) {
    const DialogueCase& c = GetParam();
    TempFolder folder;
    // Written for every case, so only the answers and zmesh.zst decide where the run stops.
    WriteFile(folder / "temp.in", MINIMAL_DECK);
    // The two words are reserved values of the field. An empty string is neither of them, so
    // ZmeshEmpty gets a file of zero bytes, which draws another message than a missing file.
    if (c.zmesh == "three")
        WriteFile(folder / "zmesh.zst", ZmeshText(3));
    else if (c.zmesh != "none")
        WriteFile(folder / "zmesh.zst", c.zmesh);
    const auto run = RunSkellan(folder, c.answers);
    // The whole output is compared, so nothing may be printed after the message of the stop.
    EXPECT_EQ(run.output, c.console);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "main_2d.in"));
}

// CHECKED after STEP1 means that the deck name was accepted; the stops at the segment and at the
// output name begin with this text.
std::string UpToStep2() {
    return Console({STEP1, CHECKED, STEP2});
}

// Not built with ABORTING, because this message writes "program" with a small p.
const std::string SEGMENT_NOT_FOUND = Console(
    {"The segment you want to extract doesn't exist in this 3D input.", "program is aborting..."});
const std::string NOT_POSITIVE = Console({"Please input a positive integer.", ABORTING});

INSTANTIATE_TEST_SUITE_P(
    Stops, SkellanDialogue,
    testing::Values(
        DialogueCase{"InputEmpty", ",\n",
                     Console({STEP1, "Error: input is empty. Program is aborting..."})},
        DialogueCase{"InputStartsWithDot", ".in\n",
                     Console({STEP1, "Error: filename is wrong. Program is aborting..."})},
        DialogueCase{"InputMissing", "deck\n",
                     Console({STEP1, "Error: \"deck.in\" does not exist. Program is aborting..."})},
        DialogueCase{"InputShortName", "a\n",
                     Console({STEP1, "Error: \"a.in\" does not exist. Program is aborting..."})},
        DialogueCase{"InputEndsWithDot", "x.\n",
                     Console({STEP1, "Error: \"x.in\" does not exist. Program is aborting..."})},
        DialogueCase{"InputKeepsLetterCase", "TEMP.IN\n",
                     Console({STEP1, "Error: \"TEMP.IN\" does not exist. Program is aborting..."})},
        DialogueCase{"SegmentBlank", "temp.in\n ,\n",
                     UpToStep2() + Console({"Please don't input a blank line.", ABORTING})},
        DialogueCase{"SegmentWithSign", "temp.in\n+7\n", UpToStep2() + NOT_POSITIVE},
        DialogueCase{"SegmentNegative", "temp.in\n-1\n", UpToStep2() + NOT_POSITIVE},
        DialogueCase{"SegmentWithPoint", "temp.in\n7.0\n", UpToStep2() + NOT_POSITIVE},
        DialogueCase{"SegmentZero", "temp.in\n000\n", UpToStep2() + NOT_POSITIVE},
        DialogueCase{"SegmentLeadingZerosNotFound", "temp.in\n007\n",
                     UpToStep2() + SEGMENT_NOT_FOUND},
        DialogueCase{"ZmeshMissing", "temp.in\n1\n",
                     UpToStep2() + Console({"\"zmesh.zst\" does not exist, this file is necessary "
                                            "for 3D main input.",
                                            ABORTING}),
                     "none"},
        DialogueCase{"ZmeshEmpty", "temp.in\n1\n",
                     UpToStep2() +
                         Console({"\"zmesh.zst\" has wrong contents. Program is aborting..."}),
                     ""},
        DialogueCase{"ZmeshWithoutSegments", "temp.in\n1\n", UpToStep2() + SEGMENT_NOT_FOUND,
                     "begin_zst\nend_zst\n"},
        DialogueCase{"ZmeshCommentsDoNotCount", "temp.in\n7\n", UpToStep2() + SEGMENT_NOT_FOUND,
                     "$ zseg_num=7\n  # zseg_num=7\n\t$ zseg_num=7\n \t#zseg_num=7\n"
                     "zplanes=1 zseg_num=1\n"},
        DialogueCase{"ZmeshBadFormatAfterAMatch", "temp.in\n1\n",
                     UpToStep2() + Console({"\"zmesh.zst\" has wrong format in line   12. "
                                            "Program is aborting..."}),
                     "zseg_num=1\n\n\n\n\n\n\n\n\n\n\nload_mesh zseg_num: 2\n"},
        DialogueCase{"ZmeshValueNotANumber", "temp.in\n1\n",
                     UpToStep2() + Console({"Error: can not read the zseg_num of line 1 of "
                                            "\"zmesh.zst\" as an integer: \"x\".",
                                            ABORTING}),
                     "zseg_num= x\n"},
        DialogueCase{"OutputEmpty", "temp.in\n1\n''\n",
                     UpToStep2() + Console({CHECKED, STEP3,
                                            "Error: output filename is empty. Program is "
                                            "aborting..."})},
        DialogueCase{"OutputStartsWithDot", "temp.in\n1\n.x\n",
                     UpToStep2() + Console({CHECKED, STEP3,
                                            "Error: output filename is wrong. Program is "
                                            "aborting..."})},
        DialogueCase{"OutputSameAsInputIgnoringCase", "temp.in\n1\nTEMP.in\n",
                     UpToStep2() + Console({CHECKED, STEP3,
                                            "Error: output filename is same as input filename, "
                                            "input file can not be overwritten!"})},
        DialogueCase{"OutputSameAsInputWarnsFirst", "temp.in\n1\ntemp\n",
                     UpToStep2() + Console({CHECKED, STEP3,
                                            "Warning: \"temp.in\" exists, program will overwrite "
                                            "it!",
                                            "Error: output filename is same as input filename, "
                                            "input file can not be overwritten!"})},
        DialogueCase{
            "EndOfInputAtStep1", "\n\n",
            Console({STEP1, "Error: the input ended before an answer was given.", ABORTING})},
        DialogueCase{"EndOfInputAtStep2", "temp.in\n",
                     UpToStep2() +
                         Console({"Error: the input ended before an answer was given.", ABORTING})},
        DialogueCase{"EndOfInputAtStep3", "temp.in\n1\n   \n",
                     UpToStep2() + Console({CHECKED, STEP3,
                                            "Error: the input ended before an answer was given.",
                                            ABORTING})}),
    [](const testing::TestParamInfo<DialogueCase>& info) { return info.param.name; });

struct NamingCase {
    std::string answers;
    std::string outputName;
};

TEST(SkellanDialogue, NormalisesNamesAndReadsTheSegmentsFirstWord) {
    // Blank lines before an answer are skipped, so the first case answers "temp", "003" and "OUT",
    // and 003 is segment 3. Of a segment answer only the first word counts: '2 8' is 2 and "1, 2"
    // is 1. An extension already there keeps its letters (Main_2d.IN); a missing one or a lone dot
    // becomes .in, as ab.in and z.in show. "ignored" follows the third answer and changes nothing.
    for (const NamingCase& c : {NamingCase{"\n\ntemp\n\n003\nOUT\n", "OUT.in"},
                                NamingCase{"temp.in\n'2 8'\nMain_2d.IN\n", "Main_2d.IN"},
                                NamingCase{"  temp.in \t\n1, 2\nab\nignored\n", "ab.in"},
                                NamingCase{"temp.in\n3\nz.\n", "z.in"}}) {
        TempFolder folder;
        WriteFile(folder / "temp.in", MINIMAL_DECK);
        WriteFile(folder / "zmesh.zst", ZmeshText(3));
        const auto run = RunSkellan(folder, c.answers);
        // CHECKED follows STEP3 without a warning, because no output of that name exists in the
        // new folder.
        EXPECT_EQ(run.output, Console({STEP1, CHECKED, STEP2, CHECKED, STEP3, CHECKED,
                                       SuccessLine(c.outputName)}))
            << c.answers;
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(ReadFile(folder / c.outputName), "init\r\n");
    }
}

// A name answer is the whole line: blanks, commas and folders belong to the name.
TEST(SkellanDialogue, NamesAreReadWhole) {
    // Blanks and tabs around a name are dropped, those inside it stay. A quoted name ends at its
    // closing quote and the rest of the line is dropped, so "quoted, name" rest gives quoted,
    // name.in. The .in is added to the last part of a path: a,b/c becomes a,b/c.in.
    const struct {
        std::string answers, outputName;
    } cases[] = {{"my deck.in\n1\nmy out.in\n", "my out.in"},
                 {"  my deck.in \t\n1\nsub/out.in\n", "sub/out.in"},
                 {"'my deck.in'\n1\n\"quoted, name\" rest\n", "quoted, name.in"},
                 {"my deck\n1\na,b/c\n", "a,b/c.in"}};
    for (const auto& c : cases) {
        TempFolder folder;
        WriteFile(folder / "my deck.in", MINIMAL_DECK);
        WriteFile(folder / "zmesh.zst", ZmeshText(1));
        // Two of the outputs lie in folders, which have to exist beforehand: a missing output
        // folder stops the run, as the case nodir/out.in below shows.
        std::filesystem::create_directory(folder / "sub");
        std::filesystem::create_directory(folder / "a,b");
        const auto run = RunSkellan(folder, c.answers);
        EXPECT_EQ(run.output, Console({STEP1, CHECKED, STEP2, CHECKED, STEP3, CHECKED,
                                       SuccessLine(c.outputName)}))
            << c.answers;
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(ReadFile(folder / c.outputName), "init\r\n");
    }
}

// A folder where a deck is read or written, or a missing folder of the output, stops the
// run before any deck is written.
TEST(SkellanDialogue, FoldersInPlaceOfDecksStopTheRun) {
    // `folder` is the name under which a folder is made where the run expects a file, or empty for
    // none. The first case stops at step 1 and the last two at step 3. The include file and the
    // plane deck geo1.in, named by inf=geo and segment 1, are reported only after the CHECKED that
    // accepts the output name.
    const struct {
        std::string deck, answers, folder, lastLines;
    } cases[] = {
        {"init\n", "decks\n1\nout.in\n", "decks.in",
         Console({STEP1, "Error: \"decks.in\" is a folder, not a file. Program is aborting..."})},
        {"include file=m.msk\n", "temp.in\n1\nout.in\n", "m.msk",
         Console({CHECKED,
                  "Error: \"m.msk\" is included in the 3D main input, but is a folder, not a file.",
                  ABORTING})},
        {"3d_mesh inf=geo\n", "temp.in\n1\nout.in\n", "geo1.in",
         Console({CHECKED, "Error: \"geo1.in\" is a folder, not a file.", ABORTING})},
        {"init\n", "temp.in\n1\nout.in\n", "out.in",
         Console({STEP3, "Error: output filename \"out.in\" is a folder. Program is aborting..."})},
        {"init\n", "temp.in\n1\nnodir/out.in\n", "",
         Console({STEP3, "Error: the folder of output filename \"nodir/out.in\" does not exist. "
                         "Program is aborting..."})},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        WriteFile(folder / "temp.in", c.deck);
        WriteFile(folder / "zmesh.zst", ZmeshText(1));
        if (!c.folder.empty())
            std::filesystem::create_directory(folder / c.folder);
        const auto run = RunSkellan(folder, c.answers);
        EXPECT_EQ(run.exitCode, 1) << c.answers;
        // Only the end is compared, as the cases stop at different steps.
        EXPECT_TRUE(run.output.ends_with(c.lastLines)) << run.output;
        // Not exists(): in one case out.in is the folder made above and is still there after the
        // run.
        EXPECT_FALSE(std::filesystem::is_regular_file(folder / "out.in"));
        EXPECT_FALSE(std::filesystem::exists(folder / "out.in.part"));
        // The missing folder must not be created, nor the output name cut at its slash, which
        // would give nodir.in.
        EXPECT_FALSE(std::filesystem::exists(folder / "nodir"));
        EXPECT_FALSE(std::filesystem::exists(folder / "nodir.in"));
    }
}

// True when the text is well-formed UTF-8 (no stray or missing continuation bytes).
bool IsUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        // char may be signed; 0xE3 would then be negative and pass the test for values below 0x80.
        const unsigned char lead = static_cast<unsigned char>(text[i++]);
        // The number of continuation bytes the lead byte calls for, or -1 if it cannot lead: 0x80
        // to 0xBF are continuation bytes, 0xC0 and 0xC1 would only spell ASCII in two bytes, and
        // from 0xF5 on the character would lie beyond U+10FFFF. For example, 0xE3 calls for 2.
        const int more = lead < 0x80                   ? 0
                         : lead >= 0xC2 && lead < 0xE0 ? 1
                         : lead >= 0xE0 && lead < 0xF0 ? 2
                         : lead >= 0xF0 && lead < 0xF5 ? 3
                                                       : -1;
        // i already stands behind the lead byte and is at most text.size(), so the subtraction
        // cannot wrap. A character cut off at the end of the text is caught here, before the loop
        // would read past it.
        if (more < 0 || text.size() - i < std::size_t(more))
            return false;
        // Continuation bytes have the top bits 10: 0x90 & 0xC0 is 0x80, while an ASCII letter such
        // as 0x41 gives 0x40 and fails.
        for (int k = 0; k < more; ++k)
            if ((static_cast<unsigned char>(text[i++]) & 0xC0) != 0x80)
                return false;
    }
    return true;
}

// The main window shows skellan's log as UTF-8: the brackets around the deck name must be
// UTF-8 too.
TEST(SkellanDialogue, ConsoleOutputIsUtf8) {
    TempFolder folder;
    WriteFile(folder / "temp.in", MINIMAL_DECK);
    WriteFile(folder / "zmesh.zst", ZmeshText(1));
    // An existing output adds the overwrite warning, so that line is tested for UTF-8 as well.
    WriteFile(folder / "main_2d.in", "old\r\n");
    const auto run = RunSkellan(folder, "temp.in\n1\nmain_2d.in\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(IsUtf8(run.output)) << run.output;
    // The brackets are given as bytes, so the test does not depend on the encoding of the source.
    // A hex escape takes in all hex digits that follow it: here the m and the blank end it, but a
    // deck name starting with a digit or with a to f would need the literal split in front of it.
    EXPECT_TRUE(run.output.ends_with("\xE3\x80\x90main_2d.in\xE3\x80\x91 has been generated "
                                     "successfully!\r\n"));
}

// A run that ends before its deck has its name never says the deck was generated.
TEST(SkellanDialogue, SuccessIsToldOnlyOnceTheDeckHasItsName) {
    TempFolder folder;
    WriteFile(folder / "temp.in", MINIMAL_DECK);
    WriteFile(folder / "zmesh.zst", ZmeshText(1));
    // The hook is an environment variable, so it is set before skellan starts and removed right
    // after the run, ahead of the checks. Left in place, it would also reach the runs of later
    // tests in this process.
    testsupport::SetTestHook("TESSARY_TEST_KILL_AT_RENAME", "1");
    const auto run = RunSkellan(folder, "temp.in\n1\nmain_2d.in\n");
    unsetenv("TESSARY_TEST_KILL_AT_RENAME");
    EXPECT_NE(run.exitCode, 0);
    // All three steps are passed and yet SuccessLine is missing: it may be printed only after the
    // rename.
    EXPECT_EQ(run.output, Console({STEP1, CHECKED, STEP2, CHECKED, STEP3, CHECKED}));
    EXPECT_FALSE(std::filesystem::exists(folder / "main_2d.in"));
}

TEST(SkellanDialogue, OutputThatIsTheInputByAnotherPathIsRefused) {
    TempFolder folder;
    WriteFile(folder / "temp.in", MINIMAL_DECK);
    WriteFile(folder / "zmesh.zst", ZmeshText(1));
    // The system resolves "sub/../temp.in" only if sub exists.
    std::filesystem::create_directory(folder / "sub");
    // The two names differ as text and still mean one file, so comparing the strings alone would
    // not stop this run.
    const auto run = RunSkellan(folder, "temp.in\n1\n'sub/../temp.in'\n");
    EXPECT_EQ(run.output, Console({STEP1, CHECKED, STEP2, CHECKED, STEP3,
                                   "Warning: \"sub/../temp.in\" exists, program will overwrite it!",
                                   "Error: output filename is same as input filename, input file "
                                   "can not be overwritten!"}));
    // The input must still have its LF line; an extracted deck would have CR LF.
    EXPECT_EQ(ReadFile(folder / "temp.in"), MINIMAL_DECK);
}

TEST(SkellanDialogue, ZmeshSegmentNumberMayStandBehindBlanks) {
    TempFolder folder;
    WriteFile(folder / "temp.in", MINIMAL_DECK);
    // Segment 7 is the only one in the file, so the numbers need not start at 1. The blanks around
    // the equals sign, the && behind the number and the CR LF line ends must not disturb reading
    // it.
    WriteFile(folder / "zmesh.zst",
              testsupport::WithCrLf("begin_zst\n  zplanes=1 zseg_num  =   7 &&\n"));
    const auto run = RunSkellan(folder, "temp.in\n7\nmain_2d.in\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(folder / "main_2d.in"));
}

TEST(SkellanDialogue, ExistingOutputIsWarnedAboutAndReplaced) {
    TempFolder folder;
    WriteFile(folder / "temp.in", MINIMAL_DECK);
    WriteFile(folder / "zmesh.zst", ZmeshText(1));
    // Longer than the new deck, so any remains of the old text would show in the comparison below.
    WriteFile(folder / "main_2d.in", "old\r\nlines\r\n");
    const auto run = RunSkellan(folder, "temp.in\n1\nmain_2d.in\n");
    EXPECT_EQ(run.output, Console({STEP1, CHECKED, STEP2, CHECKED, STEP3,
                                   "Warning: \"main_2d.in\" exists, program will overwrite it!",
                                   CHECKED, SuccessLine("main_2d.in")}));
    EXPECT_EQ(ReadFile(folder / "main_2d.in"), "init\r\n");
}

} // namespace

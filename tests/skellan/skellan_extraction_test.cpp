// skellan's 2D deck: the checked-in project extracted segment by segment (LF and CR LF),
// and the rewrite rules and their errors on small decks.
#include "tests/skellan/skellan_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace skellantest;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WithCrLf;
using testsupport::WriteFile;

// Last console line of the failing runs below, where it stands together with exit code 1.
constexpr const char* ABORTING = "Program is aborting...";

// Joins the path as plain text and adds no separator between its parts, so name starts right below
// the fixtures folder and may hold a subfolder, as in "deck/temp.in".
std::string Fixture(const std::string& name) {
    return ReadFile(testsupport::FixtureFolder() + "skellan/fixtures/" + name);
}

// The parameter pairs the segment to extract with a flag that says whether the input files are
// written with CR LF line ends.
class SkellanProject : public testing::TestWithParam<std::tuple<int, bool>> {};

// Runs skellan on a fresh copy of the checked-in deck and compares console, exit code and written
// file in full. The same expected file serves both values of crlf, so the line ends of the input
// must not show in the output.
TEST_P(SkellanProject, WritesTheSegmentsDeck) {
    const auto [segment, crlf] = GetParam();
    TempFolder folder;
    for (const char* name :
         {"temp.in", "zmesh.zst", "geo1.in", "geo2.in", "geo3.in", "mos_mask1.msk"}) {
        const std::string text = Fixture(std::string("deck/") + name);
        WriteFile(folder / name, crlf ? WithCrLf(text) : text);
    }
    // The answers follow the order of the prompts: main input, segment number, output name. One
    // more empty line follows here, which the other tests do not send.
    const auto run = RunSkellan(folder, "temp.in\n" + std::to_string(segment) + "\nmain_2d.in\n\n");
    // The folder is new, so no overwrite warning may stand between STEP3 and its CHECKED line; the
    // error cases further down do expect one.
    EXPECT_EQ(run.output,
              Console({STEP1, CHECKED, STEP2, CHECKED, STEP3, CHECKED, SuccessLine("main_2d.in")}));
    EXPECT_EQ(run.exitCode, 0);
    // The expected decks are turned into CR LF before the comparison, because skellan ends its
    // lines that way even when the input has bare LF.
    EXPECT_EQ(ReadFile(folder / "main_2d.in"),
              WithCrLf(Fixture("expected/segment" + std::to_string(segment) + ".in")));
    // A leftover .part file would mean that the run ended without clearing away its unfinished
    // output.
    EXPECT_FALSE(std::filesystem::exists(folder / "main_2d.in.part"));
}

// Three segments times two kinds of line ends give six runs.
INSTANTIATE_TEST_SUITE_P(Segments, SkellanProject,
                         testing::Combine(testing::Values(1, 2, 3), testing::Bool()));

// A project with ten segments, a geometry deck per segment and the given files.
struct SmallProject {
    // Public so that a test can add files before the run, or look for what is left after it.
    TempFolder folder;

    // The given files are written last, so one that bears a default name replaces the default. The
    // empty geometry cases rely on this when they pass their own geo2.in.
    explicit SmallProject(const std::string& deck,
                          std::initializer_list<std::pair<std::string, std::string>> files = {}) {
        WriteFile(folder / "temp.in", deck);
        // Ten segments let a case ask for segment 10, which shows that numbers are compared whole:
        // a test on the first digit alone would mix up 1 and 10.
        WriteFile(folder / "zmesh.zst", ZmeshText(10));
        // Each geometry deck names its own segment, so the inserted line tells which file was
        // read: segment 7 must bring in "region g7".
        for (int i = 1; i <= 10; ++i)
            WriteFile(folder / ("geo" + std::to_string(i) + ".in"),
                      "region g" + std::to_string(i) + "\n");
        for (const auto& [name, text] : files)
            WriteFile(folder / name, text);
    }

    // Runs segment `segment`; the deck written, or "(none)".
    std::string Extract(int segment, testsupport::ProgramRun* runOut = nullptr) {
        // The output name is fixed to out.in. A test that wants another name calls RunSkellan
        // itself.
        auto run = RunSkellan(folder, "temp.in\n" + std::to_string(segment) + "\nout.in\n");
        if (runOut)
            *runOut = run;
        const auto path = folder / "out.in";
        // When the run fails but out.in was there before, this returns the earlier text, which is
        // how the error tests see that it was kept. "(none)" keeps a missing file apart from an
        // empty one.
        return std::filesystem::exists(path) ? ReadFile(path) : "(none)";
    }
};

struct RuleCase {
    // Becomes part of the test's name in GoogleTest, so it may hold only letters, digits and
    // underscores and must differ from the other names in its list.
    std::string name;
    std::string deck;
    int segment;
    std::string expected; // LF lines of the 2D deck
};

// GoogleTest finds this by argument-dependent lookup and prints the short name in place of the
// whole case, whose decks can run to thousands of characters.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

// In the foreach cases the segment is tested against the loop's values. "1 to 5 step 2" yields 1,
// 3 and 5: segment 3 keeps the body, while for segment 2 the body is commented out. "5 to 1 step
// -2" yields the same values downwards, so 3 is met and 4 is missed. Without a step the loop
// counts by one. In a body that applies, a seg option is dropped whatever its value: for segment
// 3, "etch seg=1 thick=0.2" still becomes "etch thick=0.2".
class SkellanRules : public testing::TestWithParam<RuleCase> {};

TEST_P(SkellanRules, RewritesTheDeck) {
    const RuleCase& c = GetParam();
    // Each line of the mask deck is judged by its own segm, even after a "&&" continuation.
    // Segment 10 takes only "mask thick=1". Segment 1 takes "etch" from the second line and "
    // depth=2 x" from the last one, although the line before that belongs to segment 2 and is left
    // out, as is the comment.
    SmallProject project(c.deck, {{"m.msk", "mask segm=10 thick=1\netch segm=1\n$ comment\n"
                                            "etch segm=2 &&\n  depth=2 segm=1 x\n"}});
    testsupport::ProgramRun run;
    // The console output is attached to a failure, since a wrong deck often comes with a message
    // there.
    EXPECT_EQ(project.Extract(c.segment, &run), WithCrLf(c.expected)) << run.output;
    EXPECT_EQ(run.exitCode, 0);
}

// Two of these around " seg=4 " make a line of 3007 characters, which must come through uncut.
const std::string LONG_TEXT(1500, 'x');

// Outside a loop, SegOptions shows the choice for segment 2. A line with seg=2 is kept as a "#"
// comment and followed by a copy without the option, so "etch seg=2" leaves "etch " with its
// blank. A line with seg=3 leaves only the comment. "seg=a" is no number, so that line is copied
// as it is. Lines that begin with "$" are rewritten too, lines that already begin with "#" are
// not. Keywords match in lower case only: "MODE quasi3d" and "Include" pass unchanged.
INSTANTIATE_TEST_SUITE_P(
    Rules, SkellanRules,
    testing::Values(
        RuleCase{"ModeLines", "mode quasi3d\nmode 2d\n  model three\nMODE quasi3d\nmode cylinder\n",
                 1, "#mode quasi3d\nmode 2d\n#  model three\nMODE quasi3d\n#mode cylinder\n"},
        RuleCase{"GeometryOfTheSegment", "  3d_mesh   inf =  geo  x\n", 7,
                 "#  3d_mesh   inf =  geo  x\n#Insert: 2D substrate definition\nregion g7\n"
                 "#Insert: done.\n"},
        RuleCase{"IncludeOfSegment10", "include file=m.msk\nInclude file=m.msk\n", 10,
                 "#include file=m.msk\n#Insert: include information\nmask thick=1\n"
                 "#Insert: done.\nInclude file=m.msk\n"},
        RuleCase{"IncludeOfSegment1", "include file=m.msk\n", 1,
                 "#include file=m.msk\n#Insert: include information\netch\n  depth=2 x\n"
                 "#Insert: done.\n"},
        RuleCase{"SegOptions",
                 "#etch seg=1\netch\n  etch seg=2 thick=0.1\netch segm = 2 thick=0.1\n"
                 "etch seg=a\netch seg=2\n$ etch seg=2 time=5\netch seg=3 t=1\n",
                 2,
                 "#etch seg=1\netch\n#  etch seg=2 thick=0.1\n  etch thick=0.1\n"
                 "#etch segm = 2 thick=0.1\netch thick=0.1\netch seg=a\n#etch seg=2\netch \n"
                 "#$ etch seg=2 time=5\n$ etch time=5\n#etch seg=3 t=1\n"},
        RuleCase{"SegWordWithoutOptionIsCopied", "$ three segments here\ninit\n", 2,
                 "$ three segments here\ninit\n"},
        RuleCase{"LongLinesStayWhole",
                 LONG_TEXT + " seg=4 " + LONG_TEXT + "\nmode quasi " + LONG_TEXT + "\n", 4,
                 "#" + LONG_TEXT + " seg=4 " + LONG_TEXT + "\n" + LONG_TEXT + " " + LONG_TEXT +
                     "\n#mode quasi " + LONG_TEXT + "\n"},
        RuleCase{"ForeachApplies",
                 "foreach (1 to 5 step 2)\netch seg=1 thick=0.2\ndiffuse time=10\nend\n", 3,
                 "#Change 'foreach': start...\n#foreach (1 to 5 step 2)\n#etch seg=1 thick=0.2\n"
                 "etch thick=0.2\ndiffuse time=10\n#end\n#Change 'foreach': done!\n"},
        RuleCase{"ForeachDoesNotApply",
                 "foreach (1 to 5 step 2)\netch seg=1 thick=0.2\ndiffuse time=10\nend\nafter\n", 2,
                 "#Change 'foreach': start...\n#foreach (1 to 5 step 2)\n#etch seg=1 thick=0.2\n"
                 "#diffuse time=10\n#end\n#Change 'foreach': done!\nafter\n"},
        RuleCase{"ForeachDownwards", "foreach 5 to 1 step -2\nx\nend_loop\n", 3,
                 "#Change 'foreach': start...\n#foreach 5 to 1 step -2\nx\n#end_loop\n"
                 "#Change 'foreach': done!\n"},
        RuleCase{"ForeachDownwardsMisses", "foreach 5 to 1 step -2\nx\nend\n", 4,
                 "#Change 'foreach': start...\n#foreach 5 to 1 step -2\n#x\n#end\n"
                 "#Change 'foreach': done!\n"},
        RuleCase{"ForeachSingleValue", "foreach (2 to 2 step 1)\nx\nend\n", 2,
                 "#Change 'foreach': start...\n#foreach (2 to 2 step 1)\nx\n#end\n"
                 "#Change 'foreach': done!\n"},
        RuleCase{"ForeachParenthesisAfterTheToValue", "foreach (1 to 3)\nx\nend\n", 3,
                 "#Change 'foreach': start...\n#foreach (1 to 3)\nx\n#end\n"
                 "#Change 'foreach': done!\n"}),
    [](const testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

// An empty body is only worth a message: segment 2 lies within 1 to 3, the deck is still written,
// and the message comes before the success line. A plain TEST can share the suite name, because
// GoogleTest registers the parameterised suite as Rules/SkellanRules.
TEST(SkellanRules, EmptyForeachBodyIsReported) {
    SmallProject project("foreach (1 to 3)\nend\n");
    testsupport::ProgramRun run;
    EXPECT_EQ(project.Extract(2, &run),
              WithCrLf("#Change 'foreach': start...\n#foreach (1 to 3)\n#end\n"
                       "#Change 'foreach': done!\n"));
    EXPECT_EQ(run.output, Console({STEP1, CHECKED, STEP2, CHECKED, STEP3, CHECKED,
                                   "Message: there's no content inside 'foreach' section.",
                                   SuccessLine("out.in")}));
}

// An input that must stop the run for segment 2, with the exact lines it prints after the three
// steps.
struct ErrorCase {
    std::string name;
    std::string deck;
    std::vector<std::string> lines; // the console lines after the dialogue
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class SkellanErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(SkellanErrors, StopWithoutAFinishedDeck) {
    const ErrorCase& c = GetParam();
    SmallProject project(c.deck);
    // Written before the run, so that Extract returns this text unless skellan has touched the
    // file. It is also the cause of the overwrite warning expected below.
    WriteFile(project.folder / "out.in", "older deck\r\n");
    testsupport::ProgramRun run;
    EXPECT_EQ(project.Extract(2, &run), "older deck\r\n"); // the earlier deck stays
    std::string expected =
        Console({STEP1, CHECKED, STEP2, CHECKED, STEP3,
                 "Warning: \"out.in\" exists, program will overwrite it!", CHECKED});
    // Console takes an initializer list, which cannot be made from a vector, so the case's lines
    // are added one at a time with the same line ends.
    for (const auto& line : c.lines)
        expected += line + "\r\n";
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(project.folder / "out.in.part"));
}

// The line after this one repeats the loop header without its outer blanks.
const std::string WRONG = "Error: 'foreach' command has wrong format:";

// File names are built from the inf value, the segment and ".in": "nogeo" gives nogeo2.in, and a
// missing inf gives just 2.in. A loop header needs two words before "to", so "foreach (1 to 3)" is
// read while "foreach(1 to 3)" is refused. "5 to 1" fails for want of a negative step. Inside a
// loop a seg without a value or without "=" stops the run, whereas outside one the word may stand
// in a line that is simply copied.
INSTANTIATE_TEST_SUITE_P(
    Stops, SkellanErrors,
    testing::Values(
        ErrorCase{"GeometryMissing",
                  "3d_mesh inf=nogeo\n",
                  {"Error: \"nogeo2.in\" does not exist.", ABORTING}},
        ErrorCase{
            "MeshStatementWithoutInf", "3d_mesh\n", {"Error: \"2.in\" does not exist.", ABORTING}},
        ErrorCase{"IncludedDeckMissing",
                  "include file=gone.msk\n",
                  {"Error: \"gone.msk\" is included in the 3D main input, but does not exist.",
                   ABORTING}},
        ErrorCase{"IncludeWithoutFile",
                  "include\n",
                  {"Error: \"\" is included in the 3D main input, but does not exist.", ABORTING}},
        ErrorCase{"ForeachWithoutEnd",
                  "init\nforeach (1 to 3)\nx\n",
                  {"Error: 'foreach' command has no corresponding 'end' command!", ABORTING}},
        ErrorCase{
            "NestedForeach",
            "foreach (1 to 3\nforeach (1 to 2)\nend\n",
            {"Error: 'foreach' loop can not include other inside 'foreach' loops!", ABORTING}},
        ErrorCase{
            "HeaderWithoutTo",
            "  foreach (1 , 3)  \nx\nend\n",
            {"Error: 'foreach' command has no key word of 'to':", "foreach (1 , 3)", ABORTING}},
        ErrorCase{"HeaderOneWordBeforeTo",
                  "foreach(1 to 3)\nx\nend\n",
                  {WRONG, "foreach(1 to 3)", ABORTING}},
        ErrorCase{"HeaderParenthesisInside",
                  "foreach 1(2 to 3)\nx\nend\n",
                  {WRONG, "foreach 1(2 to 3)", ABORTING}},
        ErrorCase{"HeaderFromNotDigits",
                  "foreach (a to 3)\nx\nend\n",
                  {WRONG, "foreach (a to 3)", ABORTING}},
        ErrorCase{"HeaderToNotDigits",
                  "foreach (1 to x3 step 1)\nx\nend\n",
                  {WRONG, "foreach (1 to x3 step 1)", ABORTING}},
        ErrorCase{"HeaderStepCharacters",
                  "foreach (1 to 3 step 2x)\nx\nend\n",
                  {WRONG, "foreach (1 to 3 step 2x)", ABORTING}},
        ErrorCase{
            "StepZero",
            "foreach (1 to 3 step 0)\nx\nend\n",
            {"Error: 'step' in 'foreach' can not be zero:", "foreach (1 to 3 step 0)", ABORTING}},
        ErrorCase{"WrongOrder",
                  "foreach 5 to 1\nx\nend\n",
                  {"Error: loop relationship in 'foreach' is wrong:", "foreach 5 to 1", ABORTING}},
        ErrorCase{"BodySegWithoutValue",
                  "foreach (1 to 3)\netch seg=   \nend\n",
                  {"Error: format wrong:", "etch seg=", ABORTING}},
        ErrorCase{"BodySegWithoutEquals",
                  "foreach (1 to 3)\netch seg 2\nend\n",
                  {"Error: format wrong:", "etch seg 2", ABORTING}}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

// The mask deck is stricter than the main deck, where a seg value that is not a number is copied
// unchanged. No out.in exists beforehand, so "(none)" proves that none was created.
TEST(SkellanErrors, MaskDeckSegmValueMustBeAnInteger) {
    SmallProject project("include file=m.msk\n", {{"m.msk", "etch segm=x1\n"}});
    testsupport::ProgramRun run;
    EXPECT_EQ(project.Extract(2, &run), "(none)");
    EXPECT_NE(run.output.find("Error: can not read the segm value in \"m.msk\" as an integer: "
                              "\"x1\".\r\nProgram is aborting...\r\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.exitCode, 1);
}

// Feeds tables far larger than the other tests do, to show that neither the segment list nor the
// loop body is cut at a fixed size.
TEST(SkellanTables, ZmeshAndForeachBodyGrowWithTheInput) {
    TempFolder folder;
    // The loop yields 5990 and 5999, as the next value, 6008, is past the end. Segment 5999 is
    // therefore met only if the step is counted from the first value.
    std::string deck = "foreach (5990 to 6000 step 9)\n";
    std::string expectedBody;
    for (int i = 0; i < 1500; ++i) {
        deck += "line " + std::to_string(i) + "\n";
        // The body holds no seg option, so its 1500 lines must come out unchanged and in order.
        expectedBody += "line " + std::to_string(i) + "\n";
    }
    WriteFile(folder / "temp.in", deck + "end\n");
    WriteFile(folder / "zmesh.zst", ZmeshText(6000)); // more than 24000 lines
    const auto run = RunSkellan(folder, "temp.in\n5999\nout.in\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadFile(folder / "out.in"),
              WithCrLf("#Change 'foreach': start...\n#foreach (5990 to 6000 step 9)\n" +
                       expectedBody + "#end\n#Change 'foreach': done!\n"));
}

} // namespace

namespace {

// A 3D main input or a geometry deck that holds nothing but blank lines, comments and
// "quit" gives no 2D deck: the run stops naming it and what it lacks, and the earlier deck
// stays.
TEST(SkellanEmptyInputs, StopBeforeTheEarlierDeckIsReplaced) {
    // The part of the message shared by both kinds of empty input; the file name goes before it
    // and the consequence after it.
    const std::string nothing = " holds no statement, only blank lines, comments or quit: ";
    // In the last two rows the main deck does hold a statement, so the stop can only come from the
    // geometry deck of segment 2.
    const struct {
        std::string name, deck, geo2;
        std::string said;
    } cases[] = {
        {"empty deck", "", "region g2\n",
         "Error: \"temp.in\"" + nothing + "there is no 3D main input to extract a 2D deck from."},
        {"blank deck", "\n  \r\n\t\n", "region g2\n",
         "Error: \"temp.in\"" + nothing + "there is no 3D main input to extract a 2D deck from."},
        {"comments only", "# a deck\n  #mode quasi3d\n", "region g2\n",
         "Error: \"temp.in\"" + nothing + "there is no 3D main input to extract a 2D deck from."},
        {"quit only", "quit\n", "region g2\n",
         "Error: \"temp.in\"" + nothing + "there is no 3D main input to extract a 2D deck from."},
        {"comments and quit", "# a deck\n\t quit  \nquit\n", "region g2\n",
         "Error: \"temp.in\"" + nothing + "there is no 3D main input to extract a 2D deck from."},
        {"empty geometry", "3d_mesh inf=geo\n", "",
         "Error: \"geo2.in\"" + nothing + "segment 2 would have no 2D substrate definition."},
        {"blank geometry", "3d_mesh inf=geo\n", " \r\n# none\n",
         "Error: \"geo2.in\"" + nothing + "segment 2 would have no 2D substrate definition."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmallProject project(c.deck, {{"geo2.in", c.geo2}, {"out.in", "older deck\r\n"}});
        testsupport::ProgramRun run;
        EXPECT_EQ(project.Extract(2, &run), "older deck\r\n");
        EXPECT_EQ(run.exitCode, 1);
        // Only the end is compared, because the dialogue and the overwrite warning come first.
        EXPECT_TRUE(run.output.ends_with(Console({c.said, ABORTING}))) << run.output;
        // The word comes from the success line, which must not appear in a run that stopped.
        EXPECT_EQ(run.output.find("successfully"), std::string::npos);
    }
}

// The lines skellan passes over as saying nothing, as its reader of zmesh.zst passes over
// them, and "quit": a main deck of any mix of them (each pair in both orders, and all at
// once with CR LF) stops the run, and the earlier deck stays; one real statement among
// them is a deck again.
TEST(SkellanEmptyInputs, CommentsBlanksTabsAndQuitInEveryMixAreNoDeck) {
    // Twelve kinds give 144 ordered pairs, each kind with itself included. The deck that joins
    // them all makes 145 runs.
    const std::string kinds[] = {"$ a comment",
                                 "$",
                                 "  $mode quasi3d",
                                 "\t$ tabbed",
                                 "# a comment",
                                 "\t #x",
                                 "",
                                 "   ",
                                 "\t",
                                 " \t ",
                                 "quit",
                                 "\t quit  "};
    std::vector<std::string> decks;
    std::string all;
    for (const std::string& first : kinds) {
        // This deck gets CR LF while the pairs use LF, so both line ends are covered.
        all += first + "\r\n";
        for (const std::string& second : kinds)
            decks.push_back(first + "\n" + second + "\n");
    }
    decks.push_back(all);
    const std::string said = "Error: \"temp.in\" holds no statement, only blank lines, comments "
                             "or quit: there is no 3D main input to extract a 2D deck from.";
    for (const std::string& deck : decks) {
        // PrintToString escapes tabs and line ends, so a failing deck can be told from the others
        // in the log.
        SCOPED_TRACE(testing::PrintToString(deck));
        SmallProject project(deck, {{"plane2.in", "older deck\r\n"}});
        const auto run = RunSkellan(project.folder, "temp.in\n2\nplane2.in\n");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.output.ends_with(Console({said, ABORTING}))) << run.output;
        EXPECT_EQ(ReadFile(project.folder / "plane2.in"), "older deck\r\n");
    }

    // The added statement is the only difference from the last deck of the loop, so it alone must
    // turn the failure into a success.
    SmallProject project(all + "init material=si\n", {{"plane2.in", "older deck\r\n"}});
    const auto run = RunSkellan(project.folder, "temp.in\n2\nplane2.in\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The passed-over lines are still copied once there is a deck. Trailing spaces go but tabs
    // stay: "   " becomes an empty line, " \t " becomes " \t", and "\t quit  " loses its last two
    // spaces. The commented "$mode quasi3d" gets no "#" in front.
    EXPECT_EQ(ReadFile(project.folder / "plane2.in"), WithCrLf("$ a comment\n$\n  $mode quasi3d\n"
                                                               "\t$ tabbed\n# a comment\n\t #x\n"
                                                               "\n\n\t\n \t\nquit\n\t quit\n"
                                                               "init material=si\n"));
}

} // namespace

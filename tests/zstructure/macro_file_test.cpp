// The macro-file parser on self-written macro files: header, comments, blocks,
// variables, continuations, malformed blocks, CR LF and hostile input.
#include "app/zstructure/macro_file.h"

#include "app/model/program_constants.h"

#include "app/document/cutfile/file_choice.h"
#include "app/document/korvex_app.h"
#include "app/zstructure/zst_files.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

using testsupport::TempFolder;
using testsupport::WriteFile;

// A complete header, which the parser needs before it takes any block: a line in front that is
// passed over, an opening separator, a comment line and a closing separator. A test that adds its
// own body can start directly with a comment or a block.
const std::string HEADER = "text before the header\n"
                           "$********************************\n"
                           "$ Macros of the parser's tests\n"
                           "$********************************\n";

// Writes the text to "test.mac", replacing that of an earlier call, and parses it with a new
// library object, so no statement carries over from one text to the next. The path has to be set
// before Load.
std::vector<CStatement> ReadMacros(const TempFolder& folder, const std::string& text) {
    WriteFile(folder / "test.mac", text);
    CMacFileInfo library;
    library.SetPath((folder / "test.mac").string());
    library.Load();
    return library.GetStatements();
}

// The two lists run in parallel, with one entry per statement that the parser should keep, in file
// order. A dropped block has no entry in either.
struct ParseCase {
    const char* title;
    std::string body; // after HEADER
    std::vector<std::string> callLines;
    std::vector<std::string> names;
};

// Variables are numbered by first appearance over the function lines of a block. In the first case
// the line after begin_macro is not examined, the doping and trap names are left out, and the
// second b and a are repeats, while A differs from a by case: a, temper, b and A become var1 to
// var4. The suffix "_old_style" shows in the name but not in the call line.
std::vector<ParseCase> ParseCases() {
    // In the second case wavelength takes number 1 without a var1 entry, so x becomes var2; both
    // appear as var_symbol1 and var_symbol2, and temper is left out.
    return {
        {"old style: exclusions, first appearance, case, continuation, unexamined first line",
         "$****\n$ silicon\nbegin_macro\nfunction skipped(z)\n"
         "function f(a, temper, doping_n, &&  \n   b, Total_Doping, Net_Doping_x, trap_1)\n"
         "function g(b, A, a)\nend_macro silicon trailing words\n",
         {"$  load_macro name=silicon mater=#m var1=#a var2=#temper var3=#b var4=#A"},
         {"silicon_old_style"}},
        {"free style: wavelength keeps its number, temper is no variable",
         "$****\n$ [free-style] layer\nbegin_active_layer qw\nbody\n"
         "function f(wavelength, x, temper)\nend_active_layer qw\n",
         {"$  get_active_layer name=qw mater=#m var2=#x var_symbol1=wavelength var_symbol2=x"},
         {"qw"}},
        {"old style with wavelength",
         "$****\nbegin_macro\nbody\nfunction f(wavelength,x)\nend_macro w\n",
         {"$  load_macro name=w mater=#m var2=#x"},
         {"w_old_style"}},
        {"var_symbol in the comment makes a free-style block",
         "$====\n$ uses var_symbol\nbegin_macro\nbody\nfunction f(a)\nend_macro s\n",
         {"$  load_macro name=s mater=#m var1=#a var_symbol1=a"},
         {"s"}},
        {"Free-Style: no var_symbol entries, temper counts, but no old-style suffix",
         "$****\n$ Free-Style\nbegin_macro\nbody\nfunction f(temper)\nend_macro cap\n",
         {"$  load_macro name=cap mater=#m var1=#temper"},
         {"cap"}},
        {"begin line directly followed by an end line",
         "$****\nbegin_macro\nend_macro first\nfunction f(a)\nend_macro second\n",
         {"$  load_macro name=second mater=#m var1=#a"},
         {"second_old_style"}},
        {"end_active_layer ends a bulk block; end_macro ends an active-layer block",
         "begin_macro\nbody\nend_active_layer bulk\nbegin_active_layer\nbody\nend_macro layer\n",
         {"$  load_macro name=bulk mater=#m", "$  get_active_layer name=layer mater=#m"},
         {"bulk_old_style", "layer_old_style"}},
        {"dollar lines after no separator are no comment",
         "$ stray free-style line\nbegin_macro\nbody\nend_macro plain\n",
         {"$  load_macro name=plain mater=#m"},
         {"plain_old_style"}},
        {"a later comment block replaces one that no block took",
         "$****\n$ free-style\nsome other line\n$****\n$ second\nbegin_macro\nbody\nend_macro "
         "two\n",
         {"$  load_macro name=two mater=#m"},
         {"two_old_style"}},
        {"a comment block directly continued by another is one comment",
         "$****\n$ free-style\n$****\n$ second\nbegin_macro\nbody\nend_macro cont\n",
         {"$  load_macro name=cont mater=#m"},
         {"cont"}},
        {"short lines neither end a comment nor start anything",
         "$****\n$ free-style\nxy\nabc\n$ more\nbegin_macro\nbody\nend_macro short\n",
         {"$  load_macro name=short mater=#m"},
         {"short"}},
        {"a comment is taken by one block only",
         "$****\n$ free-style\nbegin_macro\nbody\nend_macro one\nbegin_macro\nbody\nend_macro "
         "two\n",
         {"$  load_macro name=one mater=#m", "$  load_macro name=two mater=#m"},
         {"one", "two_old_style"}},
        {"empty declarations declare nothing",
         "begin_macro\nbody\nfunction f()\nfunction g(a,,b,)\nfunction(\nend_macro e\n",
         {"$  load_macro name=e mater=#m var1=#a var2=#b"},
         {"e_old_style"}},
        {"malformed blocks are dropped: no name, a name the call line cannot carry, no end",
         "begin_macro\nbody\nend_macro\nbegin_macro\nbody\nend_macro #\n"
         "begin_macro\nbody\nend_macro ok\nbegin_macro\nbody\nfunction f(a)\n",
         {"$  load_macro name=ok mater=#m"},
         {"ok_old_style"}},
        {"&& at the end of the file",
         "begin_macro\nbody\nend_macro a\nbegin_macro &&",
         {"$  load_macro name=a mater=#m"},
         {"a_old_style"}},
    };
}

TEST(MacroFile, ParsesBlocksWithLfAndCrLf) {
    TempFolder folder;
    for (const ParseCase& c : ParseCases()) {
        // Both line endings must give the same statements, so one set of expected values serves
        // for the two runs.
        for (bool crlf : {false, true}) {
            SCOPED_TRACE(std::string(c.title) + (crlf ? " (CR LF)" : " (LF)"));
            const std::string text = HEADER + c.body;
            const auto statements = ReadMacros(folder, crlf ? testsupport::WithCrLf(text) : text);
            std::vector<std::string> callLines;
            std::vector<std::string> names;
            // The statements are turned into two plain lists first, so a missing or surplus block
            // shows up as a readable difference and no index can run past the end.
            for (const CStatement& s : statements) {
                callLines.push_back(s.GetCallLine());
                names.push_back(s.GetName());
            }
            EXPECT_EQ(callLines, c.callLines);
            EXPECT_EQ(names, c.names);
        }
    }
}

// The input mixes indented lines, trailing blanks, a short line "xy" inside the comment and an
// empty line inside the block, to show what the stored texts keep of them.
TEST(MacroFile, KeepsCommentBlockTextTokensAndParameters) {
    TempFolder folder;
    const auto statements =
        ReadMacros(folder, HEADER + "$******\n  $ free-style gaas  \nxy\n$ ******\nbegin_macro  \n"
                                    "  first line\n\n  function f(a, b)  \nend_macro x\n");
    // Stops the test here if the block was not kept, because the next line takes the first
    // statement.
    ASSERT_EQ(statements.size(), 1u);
    const CStatement& s = statements[0];
    // Lines are trimmed at both ends and stored with CR LF although the file has LF. The short
    // line "xy" is left out of the comment.
    EXPECT_EQ(s.GetComment(), "$******\r\n$ free-style gaas\r\n$ ******\r\n");
    // Unlike the short line in the comment, the empty line of the block is kept.
    EXPECT_EQ(s.GetBlockText(),
              "begin_macro\r\nfirst line\r\n\r\nfunction f(a, b)\r\nend_macro x\r\n");
    EXPECT_EQ(s.GetKeyword(), "load_macro");
    std::vector<std::string> tokens;
    for (int i = 0; i < s.GetTokenCount(); ++i)
        tokens.push_back(s.GetToken(i));
    // Neither "mater" nor the # signs of the call line are among the tokens. The names a and b
    // occur twice, once as variables and once as symbols.
    EXPECT_EQ(tokens, (std::vector<std::string>{"load_macro", "name", "=", "x", "var1", "=", "a",
                                                "var2", "=", "b", "var_symbol1", "=", "a",
                                                "var_symbol2", "=", "b"}));
    ASSERT_EQ(s.GetParameterCount(), 10);
    EXPECT_EQ(s.GetVariableCount(), 2);
    EXPECT_EQ(s.GetParameterKey(1), "var2");
    EXPECT_EQ(s.GetParameterValue(0), "a");
    // The two variables have the indexes 0 and 1. Index 2 throws, even though the parameter count
    // is 10.
    EXPECT_EQ(s.GetParameterValue(1), "b");
    EXPECT_THROW(s.GetParameterValue(2), std::invalid_argument);
    // There are 16 tokens, so 15 is the last valid index and 16 is the first that throws.
    EXPECT_THROW(s.GetToken(16), std::invalid_argument);
    // A statement made from nothing has no keyword to return and no name to replace, and both
    // calls throw instead of giving an empty result.
    EXPECT_THROW(CStatement().GetKeyword(), std::invalid_argument);
    EXPECT_THROW(CStatement().SetName("x"), std::invalid_argument);
}

TEST(MacroFile, NeedsACompleteHeader) {
    TempFolder folder;
    // A body that gives one statement after a complete header, so the count of 1 at the end shows
    // that the header was recognised.
    const std::string body = "$****\nbegin_macro\nbody\nend_macro m\n";
    // Without a separator line the block counts as text before the header and gives nothing.
    EXPECT_TRUE(
        ReadMacros(folder, "no separator at all\nbegin_macro\nbody\nend_macro m\n").empty());
    // Here the header is opened but no second separator closes it, so the block is still not read.
    EXPECT_TRUE(ReadMacros(folder, "$*****\n$ header without its end\nbegin_macro\nbody\n"
                                   "end_macro m\n")
                    .empty());
    // Two characters are too short for the opening separator; "$ =" is too short too.
    EXPECT_EQ(ReadMacros(folder, "$*\n$ =\n$ = header\nrest\n$ ==\n" + body).size(), 1u);
}

TEST(MacroFile, SurvivesHostileInput) {
    TempFolder folder;
    // The fixed seed makes the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    // The bytes cover the whole range from 0 to 255, so the text contains NUL characters and line
    // breaks at random places.
    std::string garbage;
    for (int i = 0; i < 200000; ++i)
        garbage += static_cast<char>(random() % 256);
    // 1 << 20 is 1048576 characters without a line break, which makes a single name or line of a
    // megabyte.
    const std::string longName(1 << 20, 'n');
    const std::string longLine(1 << 20, '&');
    // The inputs bring the garbage and the long lines to different states of the parser: before
    // the header, after it, inside a block, in a parameter list and in a comment.
    const std::vector<std::string> inputs = {
        garbage,
        HEADER + garbage,
        HEADER + "begin_macro\n" + garbage,
        HEADER + "begin_macro\nbody\nfunction f(" + longLine + ")\nend_macro " + longName + "\n",
        HEADER + longLine + "\n" + longLine,
        HEADER + "$****\n" + longLine,
        HEADER + "begin_macro\nbody\nend_macro ( ) =\n",
        "",
    };
    // The statements are ignored on purpose: the test is that each call returns, and an exception
    // or a crash would fail it.
    for (const std::string& input : inputs)
        ReadMacros(folder, input);
    // The name must arrive whole, not cut to some buffer size, while the word after it is dropped.
    const auto statements =
        ReadMacros(folder, HEADER + "begin_macro\nbody\nend_macro " + longName + " x\n");
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_EQ(statements[0].GetName(), longName + "_old_style");
}

TEST(MacroFile, WellFormedStatements) {
    // Each call line is paired with the expected verdict. A colon may stand inside a value, as in
    // "var1=a:b", but cannot take the place of the equals sign, as in "var1:a".
    const std::vector<std::pair<std::string, bool>> cases = {
        {"load_macro name=x", true},         {"load_macro name=x var1=a:b", true},
        {"load_macro name x", false},        {"load_macro name=x var1", false},
        {"load_macro name=x var1=-", false}, {"load_macro name=x var1=`", false},
        {"load_macro name=x var1:a", false}, {"- name=x", false},
        {"load_macro name=a(b", false},
    };
    for (const auto& [callLine, wellFormed] : cases) {
        CStatement statement(callLine);
        // The call line has to be split into tokens, with the refused characters given, before its
        // form is judged.
        statement.Tokenize(REFUSED_NAME_CHARACTERS);
        EXPECT_EQ(statement.IsWellFormed(), wellFormed) << callLine;
    }
}

// Plays the three ways the question can end: No, Yes with the file choice cancelled, and Yes with
// another file picked.
TEST(MacroFile, MissingFileAsksForAnother) {
    TempFolder folder;
    const std::string missing = folder.Text() + "missing.mac";
    const std::string other = folder.Text() + "picked/other.mac";
    std::filesystem::create_directory(folder / "picked");
    WriteFile(other, HEADER + "begin_macro\nbody\nend_macro picked\n");
    // Points the application's profile into the scratch folder, because a picked file leaves its
    // folder in the profile.
    GetTessaryApp().SetProfilePath(folder.Text() + "Tessary.ini");

    {
        platform::ScriptedMessages messages({platform::IDNO});
        // A usable file is ready although the answer is No. If the loader asked for one anyway,
        // the macro would be loaded and the request recorded, and both checks below would fail.
        ScriptedFileChoices choices({other});
        CMacFileInfo library{GetTessaryApp().GetProfilePath()};
        library.SetPath(missing);
        library.Load();
        EXPECT_TRUE(library.GetStatements().empty());
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"Can't Find " + missing + ",Search and load it?"});
        EXPECT_EQ(messages.Requests()[0].kind, platform::MessageKind::YesNo);
        EXPECT_TRUE(choices.Requests().empty());
    }
    {
        platform::ScriptedMessages messages({platform::IDYES});
        // An empty choice stands for a cancelled dialog: the loader asks once and ends with an
        // empty library.
        ScriptedFileChoices choices({std::nullopt});
        CMacFileInfo library{GetTessaryApp().GetProfilePath()};
        library.SetPath(missing);
        library.Load();
        EXPECT_TRUE(library.GetStatements().empty());
        EXPECT_EQ(choices.Requests().size(), 1u);
    }
    {
        platform::ScriptedMessages messages({platform::IDYES});
        ScriptedFileChoices choices({other});
        CMacFileInfo library{GetTessaryApp().GetProfilePath()};
        library.SetPath(missing);
        library.Load();
        ASSERT_EQ(library.GetStatements().size(), 1u);
        EXPECT_EQ(library.GetStatements()[0].GetName(), "picked_old_style");
        // The library takes over the picked path in place of the missing one.
        EXPECT_EQ(library.GetPath(), other);
        ASSERT_EQ(choices.Requests().size(), 1u);
        EXPECT_EQ(choices.Requests()[0].kind, FileChoiceKind::Open);
        EXPECT_EQ(choices.Requests()[0].filter, "Macro Files (*.mac)|*.mac|All Files (*.*)|*.*||");
        // The profile receives the folder of the picked file, with the slash at its end, and not
        // the path of the file itself.
        EXPECT_EQ(platform::Profile(folder.Text() + "Tessary.ini").GetString("Settings", "macPath"),
                  folder.Text() + "picked/");
    }
    // The application object is shared by the tests of this program, so the path is cleared for
    // those that run later.
    GetTessaryApp().SetProfilePath({});
}

// A macro file and a geometry deck whose lines cannot be read (an I/O error, an endless line)
// are refused with a message: no macro of the file, no size of the deck is taken.
TEST(MacroFile, AFileWhoseLinesCannotBeReadGivesNothing) {
    // The two sources fail in different ways: reading /proc/self/mem from its start gives an I/O
    // error, and /dev/zero delivers zero bytes without end and without a line break.
    for (const char* source : {"/proc/self/mem", "/dev/zero"}) {
        SCOPED_TRACE(source);
        TempFolder folder;
        // The links give the sources ordinary file names, which the messages can then be searched
        // for.
        std::filesystem::create_symlink(source, folder / "test.mac");
        std::filesystem::create_symlink(source, folder / "geo1.in");
        platform::ScriptedMessages messages;
        CMacFileInfo library;
        // A statement already in the library before the load. The count of 1 afterwards shows that
        // the failed load added nothing and did not empty the library.
        library.AddStatementText("function kept(a)", "");
        library.SetPath((folder / "test.mac").string());
        library.Load();
        EXPECT_EQ(library.GetStatements().size(), 1u);
        CDataBlock block;
        // The size 7 and the name "kept" mark the block; both must be unchanged after the refused
        // import.
        block.geometry.xSize = 7;
        block.material.bulkName = "kept";
        ImportSegmentGeometry(block, (folder / "geo1.in").string());
        EXPECT_EQ(block.geometry.xSize, 7);
        EXPECT_EQ(block.material.bulkName, "kept");
        const auto texts = messages.Texts();
        // One message from each of the two readers, in the order of the calls. The count is
        // asserted first because both entries are indexed below.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_NE(texts[0].find("test.mac"), std::string::npos) << texts[0];
        EXPECT_NE(texts[1].find("geo1.in"), std::string::npos) << texts[1];
    }
}

} // namespace

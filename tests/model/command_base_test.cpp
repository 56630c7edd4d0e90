/*
 * Parses statement texts into a name, a kind and a list of parameters, and checks how they are
 * written back. The central rule is that an unmodified statement returns its source text exactly,
 * while a modified one is rebuilt from its name and parameters with normalised spacing. Tests
 * therefore trigger the rebuild through a setter or SetModified(true) and compare the result
 * literally. Further tests cover wrapping, comment placement, lookups, copying and malformed
 * input, where rebuilt text must itself survive another parse.
 */
#include "app/model/command_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Zentri::Command;

namespace {

// The source texts of a statement's parameters, in list order.
std::vector<std::string> ParameterTexts(const CCommandBase& statement) {
    // The list hands out interface pointers, and the unchecked cast to reach GetText is valid only
    // while each element really is a CCommandParameter.
    std::vector<std::string> texts;
    for (const ICommandParameter* parameter : statement)
        texts.push_back(static_cast<const CCommandParameter*>(parameter)->GetText());
    return texts;
}

// One example: the source text and what parsing must give. The kind is 1 for an ordinary statement
// and 2 when the first non-blank character is a hash sign.
struct ParseCase {
    std::string text;
    int kind;
    std::string name;
    std::vector<std::string> parameters;
};

class StatementParse : public testing::TestWithParam<ParseCase> {};

// Both Format modes are compared with the source, because wrapping must not touch a statement that
// nobody has modified.
TEST_P(StatementParse, GivesNameKindAndParametersAndWritesSourceBack) {
    const ParseCase& c = GetParam();
    CCommandBase statement(c.text, "=");
    EXPECT_EQ(statement.GetKind(), c.kind);
    EXPECT_EQ(statement.GetName(), c.name);
    EXPECT_EQ(ParameterTexts(statement), c.parameters);
    EXPECT_FALSE(statement.IsModified());
    EXPECT_EQ(statement.Format(false), c.text);
    EXPECT_EQ(statement.Format(true), c.text);
}

// The expected lists follow source order with one exception: a bare word directly before an inline
// comment is listed after the comment and its line end, so "etch oxide # dry run" gives the
// comment, "\n", then oxide. A finished pair such as a=1 stays ahead of the comment. Brackets hold
// a group together even when unclosed, quotes do not, and a joining && outside a comment leaves no
// parameter behind. The lambda names cases by index because test names may not contain the
// punctuation found in the texts.
INSTANTIATE_TEST_SUITE_P(
    Examples, StatementParse,
    testing::Values(
        ParseCase{
            "deposit material=oxide thick=0.1", 1, "deposit", {"material=oxide", "thick=0.1"}},
        ParseCase{"set x = 1", 1, "set", {"x = 1"}}, ParseCase{"set a b=1", 1, "set", {"a", "b=1"}},
        ParseCase{"set x=[1 2 3]", 1, "set", {"x=[1 2 3]"}},
        ParseCase{"set x = ( 1, 2 )", 1, "set", {"x = ( 1, 2 )"}},
        ParseCase{"set x=(1 2", 1, "set", {"x=(1 2"}},
        ParseCase{"etch oxide # dry run", 1, "etch", {"# dry run", "\n", "oxide"}},
        ParseCase{"etch # dry run", 1, "etch", {"# dry run", "\n"}},
        ParseCase{"deposit a=1 # note &&\nb=2", 1, "deposit", {"a=1", "# note &&", "\n", "b=2"}},
        ParseCase{"deposit dry # was x=1 &&\nthick=0.1",
                  1,
                  "deposit",
                  {"# was x=1 &&", "\n", "dry", "thick=0.1"}},
        ParseCase{
            "deposit material=oxide &&\nthick=0.1", 1, "deposit", {"material=oxide", "thick=0.1"}},
        ParseCase{"# process deck", 2, "process", {"deck"}},
        ParseCase{"#fabrion_cmd_layer1 deposit thick=0.1",
                  2,
                  "fabrion_cmd_layer1",
                  {"deposit", "thick=0.1"}},
        ParseCase{"  # note", 2, "#", {"note"}},
        ParseCase{"set flag (1 2) y=3", 1, "set", {"flag (1 2)", "y=3"}},
        ParseCase{"say \"a b\"", 1, "say", {"\"a", "b\""}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Statement, EmptyAndBlankTextsHaveNoNameAndWriteThemselvesBack) {
    // A blank text is still kept as source, so Format returns the same blanks even though Parse
    // reports false for it.
    for (const std::string text : {"", "   ", "\t \r"}) {
        CCommandBase statement(text, "=");
        EXPECT_EQ(statement.GetKind(), STATEMENT_ORDINARY);
        EXPECT_EQ(statement.GetName(), "");
        EXPECT_EQ(statement.GetParameterCount(), 0u);
        EXPECT_EQ(statement.Format(false), text);
        EXPECT_FALSE(statement.Parse(text));
    }
}

TEST(Statement, ModifiedStatementIsRebuiltWithOneBlankAfterEachParameter) {
    CCommandBase statement("deposit x=1", "=");
    statement.AddParameter(std::string("y=2"));
    // The blank after the last parameter belongs to the rebuilt form, so its presence also shows
    // that the source text was not reused.
    EXPECT_EQ(statement.Format(false), "deposit x=1 y=2 ");

    CCommandBase group("set  x = [1   2 3]   flag", "=");
    // Setting the flag alone is enough to force a rebuild; no content has to change. Runs of
    // blanks collapse, the blanks around the equals sign go, and each group value is followed by
    // one blank, which leaves "3 ]" at the end.
    group.SetModified(true);
    EXPECT_EQ(group.Format(false), "set x= [1 2 3 ] flag ");
}

TEST(Statement, SetValueAndSetNameShowInTheWrittenText) {
    CCommandBase statement("z_structure  uniform_zseg_from=1 zseg_num=3", "=");
    // The lookup ignores case, but the parameter keeps its own spelling: zseg_num is written, not
    // the ZSEG_NUM used to find it.
    EXPECT_TRUE(statement.SetValue<std::string>("ZSEG_NUM", "4", 0));
    EXPECT_EQ(statement.Format(false), "z_structure uniform_zseg_from=1 zseg_num=4 ");

    CCommandBase renamed("deposit  thick=0.1", "=");
    renamed.SetName("etch");
    EXPECT_EQ(renamed.Format(false), "etch thick=0.1 ");

    CCommandBase throughParameter("mask  segm=2 thick=1", "=");
    // The change is made on the parameter, not through the statement, and must still lead to a
    // rebuild. Otherwise Format would return the old source with segm=2.
    throughParameter.GetParameter(0)->SetValue("5", 0);
    EXPECT_EQ(throughParameter.Format(false), "mask segm=5 thick=1 ");

    CCommandBase added("substrate  mater=silicon", "=");
    added.AddIntParameter("hori_mesh", 10, "=", true);
    EXPECT_EQ(added.Format(false), "substrate mater=silicon hori_mesh=10 ");
}

// Storing an equal value or name succeeds without marking the statement as modified, so the three
// blanks of the source survive. A false result is kept for a name that is not found, not for a
// value that did not change.
TEST(Statement, SettingTheSameValueKeepsTheSourceText) {
    CCommandBase statement("mask   segm=2", "=");
    EXPECT_TRUE(statement.SetValue<std::string>("segm", "2", 0));
    statement.SetName("mask");
    EXPECT_FALSE(statement.IsModified());
    EXPECT_EQ(statement.Format(false), "mask   segm=2");
    EXPECT_FALSE(statement.SetValue<std::string>("absent", "1", 0));
}

TEST(Statement, InlineCommentOfAModifiedStatementIsWrittenLast) {
    // In the parameter list the comment stands before oxide, yet the rebuilt text puts it last. A
    // comment runs to the end of its line, so a parameter written after it would be read as part
    // of the comment.
    CCommandBase single("etch oxide # dry run", "=");
    single.SetModified(true);
    const std::string written = single.Format(false);
    EXPECT_EQ(written, "etch oxide # dry run");

    CCommandBase continued("deposit a=1 # note &&\nb=2", "=");
    continued.SetValue<std::string>("b", "3", 0);
    // The rebuilt statement fits on one line, so the && that ended the comment is dropped along
    // with the line break.
    EXPECT_EQ(continued.Format(false), "deposit a=1 b=3 # note");

    // Re-reading the rebuilt text gives the same parameters and the same text again.
    CCommandBase reread(continued.Format(false), "=");
    EXPECT_EQ(reread.GetParameterText("b"), "b=3");
    EXPECT_EQ(reread.GetParameterText("a"), "a=1");
    reread.SetModified(true);
    EXPECT_EQ(reread.Format(false), "deposit a=1 b=3 # note");

    // A separator inside the comment does not join the flag before it with the next line.
    CCommandBase flag("deposit dry # was x=1 &&\nthick=0.1", "=");
    flag.SetValue<std::string>("thick", "0.2", 0);
    EXPECT_EQ(flag.Format(false), "deposit dry thick=0.2 # was x=1");

    // Several comments are gathered at the end in their original order, each without its joining
    // mark, and the parameters from all three lines come before them.
    CCommandBase two("cmd a=1 # one &&\nb=2 # two &&\nc=3", "=");
    two.SetValue<std::string>("c", "4", 0);
    EXPECT_EQ(two.Format(false), "cmd a=1 b=2 c=4 # one # two");
}

TEST(Statement, ModifiedCommentLineStaysAComment) {
    // The hash sign is not part of the name, which is "process", so the rebuild has to put it back
    // from the statement kind. It does so without the blank that stood in the source.
    CCommandBase comment("# process deck", "=");
    comment.AddParameter(std::string("more"));
    EXPECT_EQ(comment.Format(false), "#process deck more ");
}

// Twelve parameters are more than one line can hold, so the wrapped text must break at least once.
// The loop then cuts it at line breaks and checks each line, including the last one, which has no
// joining mark.
TEST(Statement, WrapBreaksBeforeAParameterThatReaches80Columns) {
    CCommandBase statement;
    statement.SetName("deposit");
    for (int i = 0; i < 12; ++i)
        statement.AddTextParameter("parameter" + std::to_string(i), "value", "=", true);
    const std::string wrapped = statement.Format(true);
    std::size_t start = 0;
    int lines = 0;
    while (start <= wrapped.size()) {
        std::size_t end = wrapped.find('\n', start);
        // For the last line end is npos, and passing npos as the length makes substr take the
        // whole remainder.
        std::string line = wrapped.substr(start, end == std::string::npos ? end : end - start);
        // A line may fill 79 columns, and the joining mark with its two blanks adds four more,
        // giving 83 at most.
        EXPECT_LT(line.size(), 84u) << line;
        if (end != std::string::npos) {
            // Every line but the last must carry the mark, since without it a reader would start a
            // new statement at the next line.
            EXPECT_TRUE(line.ends_with("  &&")) << line;
        }
        EXPECT_FALSE(line.starts_with(" ")) << line;
        ++lines;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    EXPECT_GT(lines, 1);
    EXPECT_EQ(statement.Format(false).find('\n'), std::string::npos);

    // The first parameter is checked too: a long one breaks right after the name.
    CCommandBase longFirst;
    longFirst.SetName("x");
    longFirst.AddTextParameter("a", std::string(80, 'v'), "=", true);
    // The parameter has 82 characters and cannot fit on a line whatever is done. It still moves to
    // a line of its own and is not split.
    EXPECT_EQ(longFirst.Format(true), "x  &&\na=" + std::string(80, 'v') + " ");
}

TEST(Statement, WrapBreaksExactlyWhenTheLineWouldReach80Columns) {
    // The name "d" and its blank take 2 columns; a parameter of 77 characters brings the
    // line to 79 and stays on it, one of 78 would reach 80 and starts a new line.
    const std::string v75 = "a=" + std::string(75, 'v'), v76 = "a=" + std::string(76, 'v');
    // Each entry holds the first parameter and the wrapped text expected once b=1 follows. In the
    // first two cases b=1 moves to a new line too, because the line before it is already 77
    // characters or longer; the third stays far below the limit and does not break.
    const std::pair<std::string, std::string> cases[] = {
        {v75, "d " + v75 + "  &&\nb=1 "},
        {v76, "d  &&\n" + v76 + "  &&\nb=1 "},
        {"a=1", "d a=1 b=1 "},
    };
    for (const auto& [first, expected] : cases) {
        CCommandBase statement;
        statement.SetName("d");
        statement.AddParameter(first);
        statement.AddParameter(std::string("b=1"));
        EXPECT_EQ(statement.Format(true), expected) << first.size();
        EXPECT_EQ(statement.Format(false), "d " + first + " b=1 ");
    }
}

// Moving c to position 0 shifts a and b back without changing their relative order, and both the
// written text and the index lookups follow the new order. An unknown name is refused.
TEST(Statement, ExplicitOrderMovesAParameterAndStays) {
    CCommandBase statement("cmd  a=1 b=2 c=3", "=");
    EXPECT_TRUE(statement.SetParameterOrder("c", 0));
    EXPECT_EQ(statement.Format(false), "cmd c=3 a=1 b=2 ");
    EXPECT_EQ(statement.GetParameterNameAt(0), "c");
    EXPECT_FALSE(statement.SetParameterOrder("none", 0));
}

TEST(Statement, LookupsIgnoreCaseAndRangeChecks) {
    CCommandBase statement("deposit thick=0.1 x=1 material=oxide", "=");
    EXPECT_EQ(statement.FindParameter("X"), 1);
    EXPECT_EQ(statement.FindParameter(""), -1);
    EXPECT_EQ(statement.FindParameterIt("none"), statement.end());
    double thick = 0;
    EXPECT_TRUE(statement.GetValue(thick, "THICK", 0));
    EXPECT_DOUBLE_EQ(thick, 0.1);
    std::string material;
    EXPECT_TRUE(statement.GetValue(material, "material", 0));
    EXPECT_EQ(material, "oxide");
    // Lookup by name reports false both for a missing value index and for a missing parameter.
    EXPECT_FALSE(statement.GetValue(material, "material", 1));
    EXPECT_FALSE(statement.GetValue(material, "absent", 0));

    float value = 7.0f;
    EXPECT_FALSE(statement.GetValueAt(value, 5, 0));
    // Lookup by position is more lenient: parameter 0 exists, so the call returns true although it
    // has no value 4, and the variable keeps its 7. Only a parameter index out of range, as in the
    // call before, gives false. Callers must preset the variable.
    EXPECT_TRUE(statement.GetValueAt(value, 0, 4));
    EXPECT_FLOAT_EQ(value, 7.0f);
    EXPECT_TRUE(statement.GetValueAt(value, 1, 0));
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_EQ(statement.GetValueTextAt(2, 0), "oxide");
    // Text lookups outside the range give an empty string, while GetParameter gives a null pointer
    // that has to be tested before use.
    EXPECT_EQ(statement.GetParameterNameAt(-1), "");
    EXPECT_EQ(statement.GetParameterTextAt(9), "");
    EXPECT_EQ(statement.GetParameter(3), nullptr);
}

TEST(Statement, CopiesKeepContentAndStateButNotTheSeparator) {
    CCommandBase source("cmd a/1", "/");
    ASSERT_EQ(source.GetSeparator(), "/");
    CCommandBase copy(source);
    // The copy falls back to the default separator. Its text is still right because an unmodified
    // statement is written from the source text, not put together with the separator.
    EXPECT_EQ(copy.GetSeparator(), "=");
    EXPECT_EQ(copy.Format(false), "cmd a/1");
    EXPECT_EQ(copy.GetParameterCount(), source.GetParameterCount());

    CCommandBase assigned("other b=2", "=");
    assigned = source;
    EXPECT_EQ(assigned.GetName(), "cmd");
    // Assignment takes over the unmodified state as well, although the target has just changed its
    // content.
    EXPECT_FALSE(assigned.IsModified());

    std::unique_ptr<CCommandBase> clone(source.Clone());
    EXPECT_EQ(clone->Format(false), "cmd a/1");
}

// RemoveParameter takes the entry out of the list without deleting it. The pointer must be fetched
// beforehand, as the call returns only the position that follows the removed entry; here that is
// the new first parameter, b.
TEST(Statement, RemovedParameterBelongsToTheCaller) {
    CCommandBase statement("cmd  a=1 b=2", "=");
    std::unique_ptr<ICommandParameter> removed(statement.GetParameter(0));
    auto next = statement.RemoveParameter(statement.begin());
    EXPECT_EQ(next, statement.begin());
    EXPECT_EQ(removed->GetName(), "a");
    EXPECT_EQ(statement.Format(false), "cmd b=2 ");
}

// The output is written only when the text is a comment, and input and output may be the same
// string. Exactly one character is dropped, not the comment sign as such: " # x" loses its leading
// blank and keeps the hash.
TEST(Statement, IsCommentTextDropsTheFirstCharacter) {
    std::string out = "unchanged";
    EXPECT_FALSE(IsCommentText("deposit", out, "#"));
    EXPECT_EQ(out, "unchanged");
    EXPECT_TRUE(IsCommentText("#abc", out, "#"));
    EXPECT_EQ(out, "abc");
    std::string same = " # x";
    EXPECT_TRUE(IsCommentText(same, same, "#"));
    EXPECT_EQ(same, "# x");
}

// Malformed text of every sort parses without a crash or a hang and, while unchanged,
// writes back byte for byte.
TEST(StatementBadInput, MalformedTextRoundTrips) {
    // The list mixes unclosed and surplus brackets, stray joining marks, comments cut short, and
    // bytes outside ASCII. Strings with a zero byte are built with an explicit length, since a
    // plain literal would end at that byte.
    std::vector<std::string> texts = {"x=[1 2 [3 4",
                                      "]]]{{{(((",
                                      "&&",
                                      "a && &&",
                                      "cmd = = = =",
                                      "cmd #",
                                      "#",
                                      "cmd # a\n#\n",
                                      "cmd a=1 # c\n",
                                      "cmd (x # y\n z)",
                                      "cmd a= # c\nb",
                                      "cmd a # b\nb=1",
                                      "= x",
                                      ",,,&&&",
                                      "cmd [",
                                      std::string("cmd a\0b=1", 9),
                                      std::string(1, '\0'),
                                      "\xff\xfe x=\x80"};
    texts.push_back("cmd " + std::string(100000, 'a'));
    // Twenty thousand groups are opened and none is closed, which puts both nesting depth and
    // running time under load.
    std::string many = "cmd";
    for (int i = 0; i < 20000; ++i)
        many += " x=[" + std::to_string(i);
    texts.push_back(many);
    std::string comments = "cmd";
    for (int i = 0; i < 5000; ++i)
        comments += " a # c" + std::to_string(i) + "\n";
    texts.push_back(comments);

    for (const std::string& text : texts) {
        CCommandBase statement(text, "=");
        EXPECT_EQ(statement.Format(false), text);
        // The first check used the stored source. Setting the flag now sends the same parameters
        // through the rebuild with wrapping on, and the result has to be readable text that again
        // returns itself unchanged. It need not equal the original.
        statement.SetModified(true);
        const std::string rebuilt = statement.Format(true); // must not crash
        CCommandBase reread(rebuilt, "=");
        EXPECT_EQ(reread.Format(false), rebuilt);
    }
}

// The word b occurs first inside the comment and then as a real parameter name. The parser must
// locate the later token at its own position, not at the first match in the text.
TEST(StatementBadInput, CommentWordsAreNotTakenForLaterTokens) {
    CCommandBase statement("etch a # b\nb=1", "=");
    EXPECT_EQ(statement.GetParameterText("b"), "b=1");
    CCommandBase other("cmd x=1 # b\nb=2", "=");
    EXPECT_EQ(other.GetParameterText("b"), "b=2");
}

} // namespace

namespace {

// A statement without parameters follows the same rule as the others: unchanged "init" comes back
// without a trailing blank, whereas a name set by hand is written from the name and gets one. A
// blank source with no name stays as it was.
TEST(Statement, NameWithoutParametersIsWrittenWhenTheTextDoesNotShowIt) {
    CCommandBase built;
    built.SetName("init");
    EXPECT_EQ(built.Format(false), "init ");

    CCommandBase renamed("init", "=");
    EXPECT_EQ(renamed.Format(false), "init");
    renamed.SetName("start");
    EXPECT_EQ(renamed.Format(false), "start ");

    CCommandBase blanks("   ", "=");
    EXPECT_EQ(blanks.Format(false), "   ");
}

} // namespace

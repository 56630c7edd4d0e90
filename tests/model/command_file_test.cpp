/*
 * Loads whole decks into a list of statements and writes them back, using temporary files or
 * string streams as input. Lines ending in && are joined into one statement when the constructor
 * or Read takes the text in, while Load keeps one statement per line. Output through
 * WriteStatements uses CR LF line ends and otherwise the statement's own text, so an unmodified CR
 * LF deck comes back byte for byte. Other tests cover failed loads, long paths, copying of mixed
 * statement classes and command search.
 */
#include "app/model/command_actions.h"
#include "app/model/command_file.h"
#include "app/model/input_3d.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

using namespace Zentri::Command;
using testsupport::TempFolder;
using testsupport::WithCrLf;
using testsupport::WriteFile;

namespace {

// The dynamic class of a statement.
const std::type_info& DynamicType(const CCommandBase* statement) {
    // The pointer is dereferenced because typeid looks up the runtime class only for a polymorphic
    // object; applied to the pointer it would give the pointer type. A null pointer would make it
    // throw.
    return typeid(*statement);
}

// Fifteen lines make twelve statements: implant spans three lines and the second deposit two, and
// each empty line counts as a statement of its own. One && stands inside a comment and joins all
// the same.
const std::string DECK = "# quasi-3D process deck\n"
                         "mode quasi3d\n"
                         "\n"
                         "3d_mesh inf=geo\n"
                         "deposit material=oxide thick=0.1 # thin oxide\n"
                         "etch oxide # dry run\n"
                         "implant dopant=boron energy=100 &&\n"
                         "dose=1e12 tilt=7 &&\n"
                         "rotation=[0 90 180 270]\n"
                         "profile x = ( 1, 2, 3 ) y={4 5}\n"
                         "deposit a=1 # note &&\n"
                         "b=2\n"
                         "\n"
                         "include file=mask1.msk\n"
                         "end_process\n";

// What the statements write.
std::string Written(CCommandFileBase& file) {
    std::ostringstream out;
    file.WriteStatements(out);
    return out.str();
}

std::vector<std::string> Texts(CCommandFileBase& file) {
    std::vector<std::string> texts;
    for (CCommandBase* statement : file)
        texts.push_back(statement->Format(false));
    return texts;
}

TEST(DeckFile, CrLfDeckLoadsAndWritesByteIdentical) {
    TempFolder folder;
    const auto path = folder / "deck.in";
    WriteFile(path, WithCrLf(DECK));
    CCommandFile file(path.string());
    EXPECT_EQ(file.size(), 12u);
    EXPECT_EQ(file[6]->GetName(), "implant");
    // Asking for a parameter's text gives the normalised form with a blank before the closing
    // bracket. The file is still written with the source spelling, since reading a parameter does
    // not modify its statement.
    EXPECT_EQ(file[6]->GetParameterText("rotation"), "rotation= [0 90 180 270 ]");
    EXPECT_EQ(Written(file), WithCrLf(DECK));
    // GetText uses plain LF between lines, unlike the CR LF that WriteStatements puts out.
    EXPECT_EQ(file.GetText(), DECK);
}

TEST(DeckFile, LfDeckIsWrittenWithCrLf) {
    TempFolder folder;
    WriteFile(folder / "deck.in", DECK);
    CCommandFile file((folder / "deck.in").string());
    EXPECT_EQ(Written(file), WithCrLf(DECK));
}

TEST(DeckFile, JoiningReader) {
    struct Case {
        std::string input;
        std::vector<std::string> statements;
    };
    // Blanks at the start of a line and after the joining mark are removed, as is the carriage
    // return. A line end closes a line and does not open another, so "\n\n" gives two empty
    // statements and an empty input gives none.
    const std::vector<Case> cases = {
        {"a &&\nb &&\nc\n", {"a &&\nb &&\nc"}},
        {"  deposit material=oxide &&   \n   thick=0.1\ndiffuse time=20",
         {"deposit material=oxide &&\nthick=0.1", "diffuse time=20"}},
        {"}\nx\n", {"}", "x"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"", {}},
        {"\n\n", {"", ""}},
        {"a\nlast &&\n", {"a", "last &&"}}, // a last continued statement is kept
        {"&&\n&&", {"&&\n&&"}},
    };
    for (const Case& c : cases) {
        CCommandFileBase file;
        std::istringstream in(c.input);
        file.Read(in);
        EXPECT_EQ(Texts(file), c.statements) << c.input;
    }
}

TEST(DeckFile, LastContinuedStatementIsWrittenBack) {
    TempFolder folder;
    WriteFile(folder / "d.in", "a=1\nz_structure x=1 &&\n");
    CCommandFile file((folder / "d.in").string());
    ASSERT_EQ(file.size(), 2u);
    EXPECT_EQ(Written(file), "a=1\r\nz_structure x=1 &&\r\n");
}

// The same file gives one statement through the constructor and two through Load, which replaces
// the list and leaves the && in the text of the first. The two ways of reading are not
// interchangeable.
TEST(DeckFile, ReloadingThroughLoadKeepsOneStatementPerLine) {
    TempFolder folder;
    WriteFile(folder / "d.in", "a &&\nb\n");
    CCommandFile file((folder / "d.in").string());
    EXPECT_EQ(file.size(), 1u);
    ASSERT_TRUE(file.Load());
    EXPECT_EQ(Texts(file), (std::vector<std::string>{"a &&", "b"}));
}

// Each failed Load must leave the existing list alone, whether the path is empty, missing or names
// a folder. The constructor has no result to return, so a missing file shows only as an empty
// list.
TEST(DeckFile, MissingOrUnreadableFilesKeepTheStatements) {
    TempFolder folder;
    CCommandFile file;
    file.push_back(new CCommandBase("keep me", "="));
    EXPECT_FALSE(file.Load()); // no path
    file.SetPath((folder / "missing.in").string());
    EXPECT_FALSE(file.Load());
    file.SetPath(folder.Text());
    EXPECT_FALSE(file.Load()); // a folder
    EXPECT_EQ(Texts(file), (std::vector<std::string>{"keep me"}));
    CCommandFile fromMissing((folder / "missing.in").string());
    EXPECT_TRUE(fromMissing.empty());
}

TEST(DeckFile, LongPathsAreNotTruncated) {
    TempFolder folder;
    std::string path = folder.Text();
    for (int i = 0; i < 3; ++i) {
        path += std::string(100, 'd') + std::to_string(i) + "/";
        std::filesystem::create_directory(path);
    }
    path += std::string(200, 'f') + ".in";
    // Three folder levels of 102 characters and a file name of 203 add up to 509 before the
    // temporary folder is counted, so the guard holds wherever that folder lies.
    ASSERT_GT(path.size(), 500u);
    WriteFile(path, "init\r\n");
    CCommandFile reread(path);
    EXPECT_EQ(Texts(reread), (std::vector<std::string>{"init"}));
}

TEST(DeckFile, BadBytesAndHugeLinesRoundTrip) {
    TempFolder folder;
    // The length 7 keeps the zero byte in the first line; without it the string would end after
    // the letter a.
    std::string content = std::string("a\0b=1\r\n", 7) + "x=[1 2\r\n" + std::string(100000, 'q') +
                          "\r\n&&\r\n# c &&\r\n]]]\r\n";
    WriteFile(folder / "bad.in", content);
    CCommandFile file((folder / "bad.in").string());
    EXPECT_EQ(Written(file), content);
}

TEST(DeckFile, CopiesKeepEveryStatementClass) {
    CCommandFile file;
    file.SetPath("/p/deck.in");
    file.push_back(new CCommandBase("plain x=1", "="));
    file.push_back(new CCommandEtch("etch oxide segm=1"));
    file.push_back(new CCommandActionEtch("etch InP"));
    file.push_back(new CCommandActionChangeMaterial("change_material a /b"));
    file.push_back(Create3DInput("deposit material=oxide"));
    // A null entry is accepted in the list but not copied, so six entries become five. GetText has
    // to pass over it as well, because it is later called on the original list.
    file.push_back(nullptr);

    CCommandFile copy(file);
    ASSERT_EQ(copy.size(), 5u);
    EXPECT_EQ(copy.GetPath(), "/p/deck.in");
    EXPECT_EQ(DynamicType(copy[0]), typeid(CCommandBase));
    EXPECT_EQ(DynamicType(copy[1]), typeid(CCommandEtch));
    EXPECT_EQ(DynamicType(copy[2]), typeid(CCommandActionEtch));
    EXPECT_EQ(DynamicType(copy[3]), typeid(CCommandActionChangeMaterial));
    EXPECT_EQ(DynamicType(copy[4]), typeid(C3DInputDeposit));
    EXPECT_EQ(copy.GetText(), file.GetText());

    CCommandFile assigned;
    assigned.push_back(new CCommandBase("old", "="));
    // The old statement is replaced, not added to: the count is five, not six.
    assigned = file;
    EXPECT_EQ(assigned.size(), 5u);
    // The reference names the same object, so the assignment below reaches the operator with
    // itself as source. Clearing the list before copying would lose all five statements.
    const auto& self = assigned;
    assigned = self; // assigning a list to itself leaves it unchanged
    EXPECT_EQ(assigned.size(), 5u);
}

// The search respects case, unlike parameter lookup, and skips the upper-case first line. It
// includes the position it starts from, so going on needs found + 1, and running out gives end().
TEST(DeckFile, FindCommandIsExact) {
    std::istringstream in("GDSTXT_FILE a\ngdstxt_file b\nx\ngdstxt_file c\n");
    CCommandFile file;
    file.Read(in);
    auto found = file.FindCommand(file.begin(), "gdstxt_file");
    ASSERT_NE(found, file.end());
    EXPECT_EQ((*found)->GetParameterNameAt(0), "b");
    found = file.FindCommand(found + 1, "gdstxt_file");
    ASSERT_NE(found, file.end());
    EXPECT_EQ((*found)->GetParameterNameAt(0), "c");
    EXPECT_EQ(file.FindCommand(found + 1, "gdstxt_file"), file.end());
}

} // namespace

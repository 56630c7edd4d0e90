// Filling the view's macro library: the two macro files in order, the built-in contact
// macros, lookups by name, the name lists and the missing-file stop.
#include "app/zstructure/contact_macros.h"
#include "app/zstructure/macro_library.h"

#include "app/document/korvex_app.h"
#include "app/model/program_constants.h"
#include "platform/message_box.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

namespace {

using testsupport::TempFolder;
using testsupport::WriteFile;

// Stands in front of each macro file as a comment block of its own. It does not become part of the
// first macro's comment: the test below finds just the "$*****" and "$ first dup" lines there.
const std::string HEADER = "$*****\n$ header\n$*****\n";

// Puts a macro "dup" into both files so that order and lookup can be told apart: the first has
// function f with three arguments, the second has no function line. One file has CRLF line ends,
// the other plain line feeds. Of the macros here "well" alone carries a "free-style" comment, and
// its name alone is stored without "_old_style".
void WriteMacroFiles(const TempFolder& folder) {
    WriteFile(folder / "veritane.mac",
              testsupport::WithCrLf(HEADER + "$*****\n$ first dup\nbegin_macro\nbody\n"
                                             "function f(a, b, c)\nend_macro dup\n"
                                             "$*****\n$ free-style\nbegin_active_layer\nbody\n"
                                             "end_active_layer well\n"
                                             "begin_macro\nbody\nend_macro bad(name\n"));
    WriteFile(folder / "more.mac", HEADER + "$*****\n$ second dup\nbegin_macro\nbody\n"
                                            "end_macro dup\nbegin_macro\nbody\nend_macro si\n");
}

std::vector<std::string> Names(const CMacFileFunc& library) {
    std::vector<std::string> names;
    for (const CStatement& s : library.GetStatements())
        names.push_back(s.GetName());
    return names;
}

// Builds the text expected as the comment of contact macro n. The two variants of a number differ
// in the "[free-style]" line, which goes with the name that has no suffix.
std::string ContactComment(int n, bool freeStyle) {
    return "/************************************************ \r\n"
           " Contact macro\r\n"
           " contact_type: 0 is ohmic, 1 is schottky\r\n" +
           std::string(freeStyle ? "   [free-style] \r\n" : "") + "load_macro macro_name=contact_" +
           std::to_string(n) +
           " mater=#m  \r\n"
           "************************************************/ \r\n";
}

TEST(MacroLibrary, LoadsBothFilesThenTheContactMacros) {
    TempFolder folder;
    WriteMacroFiles(folder);
    CMacFileInfo library;
    ASSERT_TRUE(LoadMacroLibrary(library, folder.Text()));

    std::vector<std::string> expected = {"dup_old_style", "well", "bad_old_style", "dup_old_style",
                                         "si_old_style"};
    for (int n = 1; n <= 9; ++n) {
        expected.push_back("contact_" + std::to_string(n) + "_old_style");
        expected.push_back("contact_" + std::to_string(n));
    }
    EXPECT_EQ(Names(library), expected);

    for (std::size_t i = 5; i < library.GetStatements().size(); ++i) {
        const CStatement& contact = library.GetStatements()[i];
        // The contact macros follow the five file macros in pairs: indices 5 and 6 give n = 1,
        // index 22 gives 17 / 2 + 1 = 9. The old-style one has the odd index.
        const int n = static_cast<int>(i - 5) / 2 + 1;
        EXPECT_EQ(contact.GetTokenCount(), 4);
        EXPECT_EQ(contact.GetToken(1), "macro_name");
        EXPECT_EQ(contact.GetVariableCount(), 0);
        EXPECT_EQ(contact.GetBlockText(), "");
        EXPECT_EQ(contact.GetComment(), ContactComment(n, i % 2 == 0));
        EXPECT_TRUE(contact.IsWellFormed());
    }

    // The first of two equal names is found: the one of veritane.mac.
    CStatement found;
    ASSERT_TRUE(library.FindStatement("dup_old_style", found));
    EXPECT_EQ(found.GetComment(), "$*****\r\n$ first dup\r\n");
    // The three are a, b and c of the first "dup"; the second one has no function line, so the
    // count also shows which of them was used.
    EXPECT_EQ(library.GetVariableCount("dup_old_style"), 3);
    EXPECT_EQ(library.GetVariableCount("contact_4"), 0);
    // An unknown name gives 0 just as a macro without variables does, so a caller cannot tell the
    // two apart by the count.
    EXPECT_EQ(library.GetVariableCount("nothing"), 0);
    EXPECT_FALSE(library.FindStatement("dup", found));
    // A name with a character of the name table is stored and found, but is no list entry.
    EXPECT_TRUE(library.FindStatement("bad_old_style", found));
    EXPECT_FALSE(found.IsWellFormed());

    const MacroNameLists lists = BuildMacroNameLists(library);
    std::vector<std::string> bulk = {"dup_old_style", "dup_old_style", "si_old_style"};
    // Skips the five file macros and takes the 18 contact names, which all belong to the bulk
    // list. The list keeps both "dup" entries, while "well" goes to the active-layer list.
    bulk.insert(bulk.end(), expected.begin() + 5, expected.end());
    EXPECT_EQ(lists.bulk, bulk);
    EXPECT_EQ(lists.activeLayer, std::vector<std::string>{"well"});
}

TEST(MacroLibrary, MissingMacroFileStopsBeforeReading) {
    TempFolder folder;
    for (const char* present : {"", "veritane.mac", "more.mac"}) {
        SCOPED_TRACE(present);
        // The folder is shared by the three rounds, so the file of the round before has to go
        // first.
        std::filesystem::remove(folder / "veritane.mac");
        std::filesystem::remove(folder / "more.mac");
        if (*present)
            WriteFile(folder / present, HEADER + "begin_macro\nbody\nend_macro m\n");
        platform::ScriptedMessages messages;
        CMacFileInfo library;
        EXPECT_FALSE(LoadMacroLibrary(library, folder.Text()));
        // Holds for the round with veritane.mac present too: both files are looked for before
        // either is read.
        EXPECT_TRUE(library.GetStatements().empty());
        const std::string missing =
            std::string(present) == "veritane.mac" ? "more.mac" : "veritane.mac";
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{folder.Text() + missing + " is not exist"});
    }
}

TEST(MacroLibrary, FolderIsTheInstallRootUnlessSet) {
    GetTessaryApp().SetExeDir("/opt/tessary dir/bin/");
    EXPECT_EQ(MacroLibraryFolder(GetTessaryApp()), "/opt/tessary dir/");
    // The setting wins over the install root and gets its closing slash added, while "x" below is
    // passed over and the root is used again.
    MACRO_LIBRARY_FOLDER = "/macros";
    EXPECT_EQ(MacroLibraryFolder(GetTessaryApp()), "/macros/");
    MACRO_LIBRARY_FOLDER = "x";
    EXPECT_EQ(MacroLibraryFolder(GetTessaryApp()), "/opt/tessary dir/");
    MACRO_LIBRARY_FOLDER.clear();
    GetTessaryApp().SetExeDir({});
}

TEST(MacroLibrary, AppendingWalksTheWholeOtherLibrary) {
    CUsrMacro contacts;
    contacts.BuildContactMacro(3);
    CStatement first;
    contacts.GetLibrary().ResetCursor();
    // A contact macro has two statements, so two reads take the cursor to the end. Appending must
    // still copy both, and a second append adds them again without dropping duplicates.
    contacts.GetLibrary().GetNextStatement(first);
    contacts.GetLibrary().GetNextStatement(first);
    CMacFileInfo library;
    library.AppendStatements(contacts.GetLibrary());
    library.AppendStatements(contacts.GetLibrary());
    EXPECT_EQ(Names(library), (std::vector<std::string>{"contact_3_old_style", "contact_3",
                                                        "contact_3_old_style", "contact_3"}));
    // Building another contact macro replaces the library's content instead of adding to it.
    contacts.BuildContactMacro(5);
    EXPECT_EQ(Names(contacts.GetLibrary()),
              (std::vector<std::string>{"contact_5_old_style", "contact_5"}));
}

} // namespace

/*
 * Checks how material names are read from a key file: the text of each case is written to a
 * temporary file, read back through CFabrionKeyFile and compared as a list. Only declarations
 * inside the deposit card count, and failing to open a file is kept apart from finding no names in
 * it.
 */
#include "app/document/fabrion_key_file.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

// The folder object must outlive the read, so the names are collected before it goes out of scope.
// Callers that care whether the file could be opened pass a flag.
std::vector<std::string> NamesOf(const std::string& text, bool* opened = nullptr) {
    TempFolder folder;
    WriteFile(folder / "fabrion.key", text);
    std::vector<std::string> names;
    bool ok = CFabrionKeyFile((folder / "fabrion.key").string()).ReadMaterialNames(names);
    if (opened)
        *opened = ok;
    return names;
}

} // namespace

TEST(FabrionKeyFile, ReadsDeclarationsOfTheDepositBlock) {
    using Names = std::vector<std::string>;
    struct Case {
        std::string text;
        Names names;
    };
    // Puts the card at offset 250 of a single long line, so finding it must not depend on a short
    // line or an early position.
    const std::string padding(250, 'x');
    // A name is everything between "boolean " and the semicolon, spaces included, hence " poly "
    // and the empty name. A declaration without a semicolon, like the last x, is dropped.
    const Case cases[] = {
        {"card deposit {\n  boolean silicon;\n  boolean oxide;\n}\n", {"silicon", "oxide"}},
        {"card deposit{boolean silicon;boolean oxide;}", {"silicon", "oxide"}},
        {"card deposit {\r\n boolean  poly ;\r\n}\r\n", {" poly "}},
        {"card etch { boolean nitride; }\ncard deposit { boolean gaas; }\n boolean after;",
         {"gaas"}},
        {padding + "card deposit { boolean a; boolean b; }", {"a", "b"}},
        {"card deposit { boolean ; boolean x }", {""}},
        {"card deposit { no declarations }", {}},
        {"boolean silicon;", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamesOf(c.text), c.names) << c.text;
}

// The preset entry shows that a failed open does not clear the caller's list. An empty file does
// open, and yields no names.
TEST(FabrionKeyFile, MissingFileIsReportedAndLeavesListUntouched) {
    std::vector<std::string> names{"kept"};
    EXPECT_FALSE(CFabrionKeyFile("/nonexistent/fabrion.key").ReadMaterialNames(names));
    EXPECT_EQ(names, std::vector<std::string>{"kept"});

    bool opened = false;
    EXPECT_TRUE(NamesOf("", &opened).empty());
    EXPECT_TRUE(opened);
}

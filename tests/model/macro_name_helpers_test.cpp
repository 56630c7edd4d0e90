// The void macro names and the quoting and splitting helpers of the macro and mesh dialogs.
#include "app/model/text_helpers.h"

#include <gtest/gtest.h>

TEST(MacroNames, VoidNamesAndTheirLongAndShortForms) {
    // Anything that starts with void counts, and so do the empty name and x. The word has to stand
    // at the start and be complete, which is why avoid and vo fail below.
    for (const char* name : {"", "x", "void", "void macro", "voidx"})
        EXPECT_TRUE(IsVoidMacroName(name)) << name;
    for (const char* name : {"avoid", "silicon", "vo"})
        EXPECT_FALSE(IsVoidMacroName(name)) << name;

    // Only the leading part is exchanged; an ending such as _old_style is carried over in both
    // directions.
    const struct {
        std::string shortName, longName;
    } pairs[] = {{"void", "void macro"}, {"void_old_style", "void macro_old_style"}};
    for (const auto& pair : pairs) {
        std::string name = pair.shortName;
        ToLongVoidName(name);
        EXPECT_EQ(name, pair.longName);
        ToShortVoidName(name);
        EXPECT_EQ(name, pair.shortName);
    }
    std::string name = "void";
    ToShortVoidName(name);
    EXPECT_EQ(name, "void");
    // A name already in the long form stays as it is, so repeating the call does not add a second
    // macro.
    name = "void macro";
    ToLongVoidName(name);
    EXPECT_EQ(name, "void macro");
    name = "silicon";
    ToLongVoidName(name);
    EXPECT_EQ(name, "silicon");
}

TEST(QuoteText, QuotesOnlyWhatIsMissing) {
    // Each end is looked at by itself, so text with one quote gets just the other. With
    // onlyIfBlank set, text without a blank stays bare. Empty text is left empty whatever the flag
    // says.
    const struct {
        std::string text;
        bool onlyIfBlank;
        std::string quoted;
    } cases[] = {
        {"nmos", true, "nmos"},
        {"my folder/varnel2d", true, "\"my folder/varnel2d\""},
        {"\"my folder", true, "\"my folder\""},
        {"a b\"", true, "\"a b\""},
        {"", true, ""},
        {"", false, ""},
        {"nmos", false, "\"nmos\""},
        {"\"nmos\"", false, "\"nmos\""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        QuoteText(text, c.onlyIfBlank);
        EXPECT_EQ(text, c.quoted) << c.text;
        // The first call changed the text in place, so it is set back before the second function
        // gets the same case.
        text = c.text;
        QuoteIfContainsBlank(text, c.onlyIfBlank);
        EXPECT_EQ(text, c.quoted) << c.text;
    }
}

// A separator closes the piece before it, so one at the end adds no empty piece: "a,b," gives two,
// "," gives one empty piece and "" none. Empty pieces in the middle are kept, unlike with
// SplitString.
TEST(SplitAtChar, EverySeparatorEndsAPiece) {
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(SplitAtChar("a,b", ','), (Pieces{"a", "b"}));
    EXPECT_EQ(SplitAtChar("a,,b", ','), (Pieces{"a", "", "b"}));
    EXPECT_EQ(SplitAtChar("a,b,", ','), (Pieces{"a", "b"}));
    EXPECT_EQ(SplitAtChar(",a", ','), (Pieces{"", "a"}));
    EXPECT_EQ(SplitAtChar(",", ','), (Pieces{""}));
    EXPECT_EQ(SplitAtChar("", ','), Pieces{});
}

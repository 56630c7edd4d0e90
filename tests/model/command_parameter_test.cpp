/*
 * Splits the text of single parameters into a name and values and checks how values are
 * classified, stored, compared and written. CCommandParameter offers typed access by index and two
 * text forms, the source and a normalised one, while CParameterValue is the list of value texts
 * that can be used on its own. Values are held as text and read as numbers only on request or when
 * two of them are compared. Several tests pin down results for empty text and indexes out of
 * range.
 */
#include "app/model/command_parameter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Zentri::Command;

namespace {

// The whole text has to fit a class: "1e" has an exponent without digits and "a1" mixes letters
// with a digit, so both are VALUE_OTHER. Empty text counts as VALUE_NUMBER, which callers must
// allow for.
TEST(ValueClass, ClassifiesWholeTexts) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"12", VALUE_INTEGER}, {"-1.5e3", VALUE_NUMBER}, {"1.5", VALUE_NUMBER},
        {"", VALUE_NUMBER},    {"oxide", VALUE_LETTERS}, {"n+poly", VALUE_OTHER},
        {"a1", VALUE_OTHER},   {"1e", VALUE_OTHER}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ClassifyValueText(text), expected) << text;
}

// The field named pretty is what Format(true) must give; Format(false) must give back the text
// itself.
struct ParameterCase {
    std::string text;
    int kind;
    std::string name;
    std::vector<std::string> values;
    bool hasSeparator;
    std::string pretty;
};

class ParameterParse : public testing::TestWithParam<ParameterCase> {};

TEST_P(ParameterParse, GivesNameValuesAndPrettyForm) {
    const ParameterCase& c = GetParam();
    CCommandParameter parameter(c.text, "=");
    EXPECT_EQ(parameter.GetKind(), c.kind);
    EXPECT_EQ(parameter.GetName(), c.name);
    std::vector<std::string> values;
    for (int i = 0; i < parameter.GetValueCount(); ++i)
        values.push_back(parameter.GetValueRef(i));
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(parameter.HasSeparator(), c.hasSeparator);
    EXPECT_EQ(parameter.Format(true), c.pretty);
    EXPECT_EQ(parameter.Format(false), c.text);
}

// A word without a separator serves as its own value, so "dry" has the value dry. "x=" with
// nothing behind it is treated the same way and even reports that it has no separator. Comments
// and line ends have neither name nor values, and a line end is written as nothing in the
// normalised form.
INSTANTIATE_TEST_SUITE_P(
    Examples, ParameterParse,
    testing::Values(
        ParameterCase{"material=oxide", 4, "material", {"oxide"}, true, "material=oxide"},
        ParameterCase{"x = 1", 4, "x", {"1"}, true, "x=1"},
        ParameterCase{"x = [1, 2, 3]", 4, "x", {"1", "2", "3"}, true, "x= [1 2 3 ]"},
        ParameterCase{"x=[1 2 3]", 4, "x", {"1", "2", "3"}, true, "x= [1 2 3 ]"},
        ParameterCase{"dry", 4, "dry", {"dry"}, false, "dry"},
        ParameterCase{"x=", 4, "x", {"x"}, false, "x"},
        ParameterCase{"# comment", 1, "", {}, true, "# comment"},
        ParameterCase{"\n", 2, "", {}, true, ""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Parameter, SlashSeparatorAndEmptyValuesFormat) {
    CCommandParameter slash;
    slash.SetName("oxide");
    slash.SetSeparator("/");
    slash.AddValue("silicon");
    EXPECT_EQ(slash.Format(true), "oxide /silicon");

    CCommandParameter emptyValue("thick=1", "=");
    EXPECT_TRUE(emptyValue.SetValue(std::string(" "), 0));
    // SetValue accepts a blank value, but the normalised form then drops the whole parameter, name
    // included. One empty value among several has the same effect, as the group below shows.
    EXPECT_EQ(emptyValue.Format(true), "");

    CCommandParameter oneEmptyOfMany("x=[1 2]", "=");
    oneEmptyOfMany.SetValue(std::string(""), 1);
    EXPECT_EQ(oneEmptyOfMany.Format(true), "");
}

// Setting a name starts the parameter afresh: values, attached value lists and order are gone, and
// the separator becomes " = " with blanks. A caller has to set the name first and everything else
// afterwards.
TEST(Parameter, SetNameDiscardsValuesOrderAndSeparator) {
    CCommandParameter parameter("a/b", "=");
    parameter.SetOrder(3);
    parameter.AddValueList(new CParameterValue());
    parameter.SetName("fresh");
    EXPECT_EQ(parameter.GetValueCount(), 0);
    EXPECT_EQ(parameter.GetOrder(), -1);
    EXPECT_EQ(parameter.GetSeparator(), " = ");
    EXPECT_EQ(parameter.GetValueListCount(), 0);
    EXPECT_EQ(parameter.GetName(), "fresh");
}

// The separator that comes first in the text wins, so the slash beats the later equals sign. Text
// without one gives an empty string, but empty text gives the default "=".
TEST(Parameter, ExtractSeparator) {
    CCommandParameter parameter;
    EXPECT_EQ(parameter.ExtractSeparator("a/b=c"), "/");
    EXPECT_EQ(parameter.ExtractSeparator("abc"), "");
    EXPECT_EQ(parameter.ExtractSeparator(""), "=");
}

TEST(Parameter, TypedValuesAndCopies) {
    CCommandParameter parameter("x=[3.9 oxide 2.5e-3]", "=");
    int number = -1;
    // Reading a fractional value as an integer cuts it off: 3.9 gives 3, not 4.
    EXPECT_TRUE(parameter.GetValue(number, 0));
    EXPECT_EQ(number, 3);
    double real = 0;
    EXPECT_TRUE(parameter.GetValue(real, 2));
    EXPECT_DOUBLE_EQ(real, 0.0025);
    // True means only that the index exists. The word oxide cannot be read as a number, so the
    // variable keeps the value from the call before, and callers cannot detect this from the
    // result.
    EXPECT_TRUE(parameter.GetValue(real, 1)); // no number: unchanged, still true
    EXPECT_DOUBLE_EQ(real, 0.0025);
    EXPECT_FALSE(parameter.GetValue(real, 3));
    // The list has three values, so writing at index 4 extends it to five and fills index 3 with
    // empty text.
    EXPECT_TRUE(parameter.SetValue(7, 4));
    EXPECT_EQ(parameter.GetValueCount(), 5);
    EXPECT_EQ(parameter.GetValueRef(3), "");
    EXPECT_EQ(parameter.GetValueText(4), "7");

    parameter.SetOrder(2);
    parameter.AddValueList(new CParameterValue());
    // Copying carries over the order, the source text and the attached value list, not just the
    // name and values that decide equality.
    CCommandParameter copy(&parameter);
    EXPECT_TRUE(copy.Equals(&parameter));
    EXPECT_EQ(copy.GetOrder(), 2);
    EXPECT_EQ(copy.GetText(), parameter.GetText());
    EXPECT_EQ(copy.GetValueListCount(), 1);
    std::unique_ptr<ICommandParameter> clone(parameter.Clone());
    EXPECT_FALSE(static_cast<CCommandParameter*>(clone.get())->NotEquals(&parameter));
}

// Setting index 3 of an empty list creates four entries, the first three empty. Erasing beyond the
// end changes nothing, while erasing index 0 moves the rest forward, so "5" goes from 3 to 2. A
// negative index is refused when setting and reads as empty text.
TEST(ValueList, SetGrowsAtAndEraseTolerateBadIndexes) {
    CParameterValue list;
    EXPECT_TRUE(list.Set("5", 3));
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.At(0), "");
    EXPECT_EQ(list.At(3), "5");
    EXPECT_EQ(list.At(7), "");
    EXPECT_EQ(list.At(-1), "");
    list.Erase(7);
    EXPECT_EQ(list.Count(), 4);
    list.Erase(0);
    EXPECT_EQ(list.At(2), "5");
    EXPECT_FALSE(list.Set("x", -1));
    EXPECT_EQ(list.GetFirstValueType(), VALUE_NUMBER); // the empty text
}

// Numbers match by value, so "1.0" finds "1" and "2.5" finds "2.50"; other texts must match
// exactly, including case. Empty text is classed as a number elsewhere, yet here it matches only
// another empty text and not "0".
TEST(ValueList, FindComparesNumbersOnlyWhenBothAreNumbers) {
    CParameterValue list;
    for (const char* value : {"oxide", "ABC", "", "1", "2.50"})
        list.Add(value);
    EXPECT_EQ(list.Find("1.0"), 3);
    EXPECT_EQ(list.Find("2.5"), 4);
    EXPECT_EQ(list.Find("abc"), -1);
    EXPECT_EQ(list.Find("0"), -1); // neither 'oxide' nor '' reads as the number 0
    EXPECT_EQ(list.Find(""), 2);
    EXPECT_EQ(list.Find("oxide"), 0);
    EXPECT_EQ(CParameterValue().Find("1"), -1);
}

TEST(ValueList, Equality) {
    auto listOf = [](std::vector<std::string> values) {
        CParameterValue list;
        for (const auto& v : values)
            list.Add(v);
        return list;
    };
    // Equality compares values in pairs with the same number rule as Find, and length and order
    // must agree too.
    EXPECT_TRUE(listOf({"1"}).Equals(listOf({"1.0"})));
    EXPECT_FALSE(listOf({"a"}).Equals(listOf({"A"})));
    EXPECT_FALSE(listOf({"1", "2"}).Equals(listOf({"2", "1"})));
    EXPECT_FALSE(listOf({"0"}).Equals(listOf({"oxide"})));
    EXPECT_FALSE(listOf({"1"}).Equals(listOf({"1", "1"})));
    CParameterValue otherKind = listOf({"1"});
    // The kind of the list takes part in the comparison, so equal values alone are not enough.
    otherKind.SetKind(1);
    EXPECT_FALSE(listOf({"1"}).Equals(otherKind));
}

// Names are compared with case here, although a statement finds its parameters without regard to
// it. Values still compare as numbers, so 1 equals 1.0, and a null pointer is simply unequal.
TEST(Parameter, EqualityNeedsSameKindAndExactName) {
    CCommandParameter a("thick=1", "="), b("thick=1.0", "="), c("THICK=1", "=");
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_FALSE(a.Equals(&c));
    EXPECT_FALSE(a.Equals(nullptr));
}

} // namespace

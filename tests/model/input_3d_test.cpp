/*
 * Follows simulation steps from their text to their object and back. Create3DInput picks a class
 * from the start of the text; Format and GetDeckText then return the text as read, or rebuild it
 * from the parameters once the step is marked modified. Clone and CopyFrom carry the content to
 * another step. C3DInputList holds raw step pointers: copying a list clones its steps, while
 * moving it hands the same objects over.
 */
#include "app/model/input_3d.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using namespace Zentri::Command;

namespace {

// The dynamic class of a statement.
const std::type_info& DynamicType(const CCommandBase* statement) {
    // The pointer has to be dereferenced, since typeid of the pointer itself would be the same for
    // every step. A null pointer makes typeid throw std::bad_typeid.
    return typeid(*statement);
}

TEST(StepFactory, PicksTheKindByLowerCasePrefix) {
    // A matching start is enough, so etching gives an etch step and structure a struct step.
    // Blanks in front are not skipped, so an indented deposit falls to C3DInputOther, as do empty
    // text and interface_label, although that has a class of its own.
    const std::vector<std::pair<std::string, const std::type_info*>> cases = {
        {"deposit material=silicon", &typeid(C3DInputDeposit)},
        {"DEPOSIT material=silicon", &typeid(C3DInputDeposit)},
        {"implant dopant=boron", &typeid(C3DInputImplant)},
        {"include file=a.msk", &typeid(C3DInputInclude)},
        {"diffuse time=20", &typeid(C3DInputDiffuse)},
        {"etching", &typeid(C3DInputEtch)},
        {"structure", &typeid(C3DInputStruct)},
        {"   deposit material=silicon", &typeid(C3DInputOther)},
        {"interface_label a=1", &typeid(C3DInputOther)},
        {"", &typeid(C3DInputOther)},
    };
    for (const auto& [text, kind] : cases) {
        // The factory returns a raw pointer that the caller has to free, hence the unique_ptr here
        // and around the clone.
        std::unique_ptr<C3DInput> step(Create3DInput(text));
        EXPECT_EQ(DynamicType(step.get()), *kind) << text;
        // Lower case serves for picking the class alone; the text comes back with its capitals and
        // leading blanks.
        EXPECT_EQ(step->Format(false), text);
        std::unique_ptr<C3DInput> clone(step->Clone());
        EXPECT_EQ(DynamicType(clone.get()), *kind) << text;
    }
}

TEST(StepFactory, DeckTextKeepsTheNameAsWritten) {
    std::unique_ptr<C3DInput> step(Create3DInput("DEPOSIT material=silicon"));
    EXPECT_EQ(step->GetName(), "DEPOSIT");
    EXPECT_EQ(step->GetDeckText(), "DEPOSIT material=silicon");
}

TEST(Steps, OnlyOtherStepsWrapTheirDeckText) {
    std::string parameters;
    // Each parameter adds 17 characters, 136 in all, which is too long for one wrapped line.
    for (int i = 0; i < 8; ++i)
        parameters += " parameter" + std::to_string(i) + "=value";
    std::unique_ptr<C3DInput> deposit(Create3DInput("deposit" + parameters));
    std::unique_ptr<C3DInput> other(Create3DInput("other" + parameters));
    // Without the modified mark the steps would give back the text they were read from, and no
    // wrapping would be seen.
    deposit->SetModified(true);
    other->SetModified(true);
    EXPECT_EQ(deposit->GetDeckText().find('\n'), std::string::npos);
    const std::string wrapped = other->GetDeckText();
    ASSERT_NE(wrapped.find(" &&\n"), std::string::npos);
    // The line feed is the fourth character of the continuation mark, so this proves that the
    // first break in the text belongs to a mark and no bare break comes before it.
    EXPECT_EQ(wrapped.find('\n'), wrapped.find(" &&\n") + 3);
    // A position below 84 leaves at most 83 characters on the first line, 80 of them before the
    // mark.
    EXPECT_LT(wrapped.find('\n'), 84u);
}

TEST(Steps, ResetKeepsTheStepAndParseResults) {
    C3DInputDiffuse step("diffuse time=20 temp=800");
    step.Reset();
    EXPECT_EQ(step.Format(false), "diffuse time=20 temp=800");
    EXPECT_EQ(step.GetParameterCount(), 2u);

    C3DInputOther other;
    // Whether empty text is accepted depends on the class: C3DInputOther takes it, C3DInputEtch
    // reports failure.
    EXPECT_TRUE(other.Parse(""));
    C3DInputEtch etch;
    EXPECT_FALSE(etch.Parse(""));
}

TEST(Steps, CopyFromReplacesTheParameters) {
    C3DInputDeposit step("deposit a=1 b=2");
    C3DInputDeposit other("deposit c=3");
    // The old parameters are dropped, not merged: two become one.
    step.CopyFrom(other);
    EXPECT_EQ(step.GetParameterCount(), 1u);
    EXPECT_EQ(step.Format(false), "deposit c=3");
}

TEST(Steps, EditorBuiltStepWritesItsParameters) {
    C3DInputInterfaceLabel step;
    step.SetName("interface_label");
    step.AddTextParameter("mater1", "silicon", "=", true);
    step.AddTextParameter("mater2", "gas", "=", true);
    // This step was never parsed, so even Format(false) builds the text from the name and the
    // parameters in the order they were added. Each parameter is followed by a blank, including
    // the last.
    EXPECT_EQ(step.Format(false), "interface_label mater1=silicon mater2=gas ");
}

TEST(StepList, DefaultsAreAppended) {
    C3DInputList list;
    list.steps.push_back(Create3DInput("deposit x=1"));
    AddDefault3DInputs(list);
    // One step was there before and four defaults follow it, so default i sits at index i + 1.
    ASSERT_EQ(list.steps.size(), 5u);
    const std::vector<std::string> expected = {"mode quasi3d", "3d_mesh inf=geo",
                                               "#restart file=xxxx.str", "init"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(DynamicType(list.steps[i + 1]), typeid(C3DInputOther));
        EXPECT_EQ(list.steps[i + 1]->Format(false), expected[i]);
    }
    // The leading # makes this step a comment by kind, although its class is C3DInputOther like
    // that of the other defaults.
    EXPECT_EQ(list.steps[3]->GetKind(), STATEMENT_COMMENT);
}

TEST(StepList, CopiesCloneStepsAndDropNullEntries) {
    C3DInputList list;
    list.beforeMaskStep = 1;
    list.file.SetPath("/p/a.in");
    list.steps.push_back(Create3DInput("etch oxide"));
    // A null entry is allowed in a list but is not carried into a copy, so indexes behind it
    // shift: the mode step moves from 2 to 1.
    list.steps.push_back(nullptr);
    list.steps.push_back(Create3DInput("mode quasi3d"));

    C3DInputList copy(list);
    ASSERT_EQ(copy.steps.size(), 2u);
    // A different address shows that the step was cloned, so changing one list's step leaves the
    // other list alone.
    EXPECT_NE(copy.steps[0], list.steps[0]);
    EXPECT_EQ(DynamicType(copy.steps[0]), typeid(C3DInputEtch));
    EXPECT_EQ(copy.beforeMaskStep, 1);
    EXPECT_EQ(copy.file.GetPath(), "/p/a.in");

    C3DInputList assigned;
    assigned.steps.push_back(Create3DInput("init"));
    // Assignment replaces what the target held: its init step goes and the two non-null steps of
    // the source take its place.
    assigned = list;
    EXPECT_EQ(assigned.steps.size(), 2u);
    const auto& self = assigned;
    assigned = self; // assigning a list to itself leaves it unchanged
    EXPECT_EQ(assigned.steps.size(), 2u);
    assigned.Clear();
    EXPECT_TRUE(assigned.steps.empty());
}

} // namespace

namespace {

TEST(StepList, MovesHandOverTheSteps) {
    std::vector<C3DInputList> lists(1);
    AddDefault3DInputs(lists[0]);
    C3DInput* first = lists[0].steps[0];
    // A vector moves its elements on reallocation only if their move constructor is noexcept or
    // they cannot be copied. Were noexcept lost on this copyable list, the steps would be cloned
    // and the address check below would fail.
    lists.resize(50); // reallocation moves the lists
    EXPECT_EQ(lists[0].steps[0], first);
    C3DInputList moved = std::move(lists[0]);
    EXPECT_EQ(moved.steps.size(), 4u);
    lists[1] = std::move(moved);
    // The same address after reallocation, move construction and move assignment shows that no
    // step was cloned on the way.
    EXPECT_EQ(lists[1].steps[0], first);
}

} // namespace

/*
 * Builds etch and material-change statements from single lines of text and checks the names,
 * values and text they give back. Each test constructs an action, which parses in its constructor,
 * then reads it through the shared CCommandBase interface and compares two written forms,
 * GetActionText and Format(false). Later tests reuse one object to show that parsing and merging
 * add to the parameters already held. The last one clones through base pointers and checks that
 * the derived class survives.
 */
#include "app/model/command_actions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Zentri::Command;

namespace {

std::vector<std::string> Names(const CCommandBase& statement) {
    std::vector<std::string> names;
    for (const ICommandParameter* parameter : statement)
        names.push_back(parameter->GetName());
    return names;
}

TEST(ChangeMaterial, PairsMaterialsByPosition) {
    CCommandActionChangeMaterial action("change_material oxide nitride /silicon /poly");
    EXPECT_EQ(Names(action), (std::vector<std::string>{"oxide", "nitride"}));
    EXPECT_EQ(action.GetValueTextAt(0, 0), "silicon");
    EXPECT_EQ(action.GetValueTextAt(1, 0), "poly");
    // The two written forms order the words differently. GetActionText lists the old materials
    // first and then the new ones, with three blanks between words, while Format(false) writes
    // each pair together and ends with a blank.
    EXPECT_EQ(action.GetActionText(), "change_material oxide   nitride   /silicon   /poly");
    EXPECT_EQ(action.Format(false), "change_material oxide /silicon nitride /poly ");
}

TEST(ChangeMaterial, OneMaterialHasASlashPrettyForm) {
    CCommandActionChangeMaterial action("change_material oxide /silicon");
    ASSERT_EQ(action.GetParameterCount(), 1u);
    EXPECT_EQ(action.GetParameterTextAt(0), "oxide /silicon");
}

// The count includes the command name: a name plus n old and n new materials is always odd. Here
// the four words leave three materials, which cannot be halved, so the name is kept and no pair is
// made.
TEST(ChangeMaterial, AnEvenWordCountGivesNoParameters) {
    CCommandActionChangeMaterial action("change_material oxide nitride /silicon");
    EXPECT_EQ(action.GetName(), "change_material");
    EXPECT_EQ(action.GetParameterCount(), 0u);
}

TEST(ChangeMaterial, NameIsRecognisedIgnoringCase) {
    CCommandActionChangeMaterial action("CHANGE_MATERIAL a /b");
    EXPECT_EQ(action.GetName(), "CHANGE_MATERIAL");
    EXPECT_EQ(action.GetValueTextAt(0, 0), "b");
}

TEST(ChangeMaterial, ActionTextKeepsBlanksWhenTheFirstValueIsMissing) {
    CCommandActionChangeMaterial action("change_material a b /c /d");
    EXPECT_EQ(action.GetActionText(), "change_material a   b   /c   /d");
    action.GetParameter(0)->GetValues()->Clear();
    // The emptied value takes its slash with it but keeps its place. The blanks on both sides
    // remain, so six stand between b and /d.
    EXPECT_EQ(action.GetActionText(), "change_material a   b      /d");
}

TEST(Actions, CommentLineIsOneCommentParameter) {
    CCommandActionEtch etch("# etch InP");
    CCommandActionChangeMaterial change("# etch InP");
    for (CCommandBase* action : std::vector<CCommandBase*>{&etch, &change}) {
        EXPECT_EQ(action->GetKind(), STATEMENT_COMMENT);
        ASSERT_EQ(action->GetParameterCount(), 1u);
        EXPECT_EQ(action->GetParameter(0)->GetKind(), PARAMETER_COMMENT);
        EXPECT_EQ(action->Format(false), "# etch InP");
    }
}

TEST(EtchAction, MaterialsAreFlagsAndMergeAddsMissingOnes) {
    CCommandActionEtch action("etch InP");
    CCommandActionEtch other("etch GaAs InP");
    EXPECT_EQ(Names(other), (std::vector<std::string>{"GaAs", "InP"}));
    // InP is in both lists and keeps its first position; GaAs is the one name appended.
    action.MergeParameters(other);
    EXPECT_EQ(Names(action), (std::vector<std::string>{"InP", "GaAs"}));
    EXPECT_EQ(action.Format(false), "etch InP GaAs ");
}

TEST(EtchAction, ParsingAgainAppends) {
    CCommandActionEtch action("etch InP");
    EXPECT_TRUE(action.Parse("etch GaAs"));
    EXPECT_EQ(Names(action), (std::vector<std::string>{"InP", "GaAs"}));
    // Text holding nothing but blanks and commas counts as empty, so Parse reports false.
    EXPECT_FALSE(action.Parse(""));
    EXPECT_FALSE(action.Parse(" ,, "));
}

TEST(EtchAction, EqualsSignJoinsWithTheFollowingToken) {
    CCommandActionEtch action("etch depth=0.5 oxide");
    // The word after the value is taken in as well: oxide does not become a second parameter.
    ASSERT_EQ(action.GetParameterCount(), 1u);
    EXPECT_EQ(action.GetParameterNameAt(0), "depth");
}

// The option is already gone after construction, both from the parameter list and from the written
// text, which is therefore not the source text.
TEST(EtchWithoutSegment, DropsTheSegmentOption) {
    CCommandEtch etch("etch oxide segm=3");
    EXPECT_EQ(etch.Format(false), "etch oxide ");
    EXPECT_EQ(Names(etch), (std::vector<std::string>{"oxide"}));
}

TEST(Actions, ClonesKeepTheirClass) {
    CCommandActionEtch etch("etch InP");
    CCommandActionChangeMaterial change("change_material a /b");
    CCommandEtch maskEtch("etch oxide segm=1");
    std::unique_ptr<CCommandBase> a(etch.Clone()), b(change.Clone()), c(maskEtch.Clone());
    EXPECT_NE(dynamic_cast<CCommandActionEtch*>(a.get()), nullptr);
    EXPECT_NE(dynamic_cast<CCommandActionChangeMaterial*>(b.get()), nullptr);
    EXPECT_NE(dynamic_cast<CCommandEtch*>(c.get()), nullptr);
    EXPECT_EQ(static_cast<CCommandActionChangeMaterial*>(b.get())->GetActionText(),
              "change_material a   /b");
}

} // namespace

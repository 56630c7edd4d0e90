/*
 * Checks that a CMaskLayer survives the trip between its text line and its list of steps. Steps
 * come from parsing a line or from the builder calls, FindStep looks them up by kind and by
 * material or side, and FormatLayerLine writes them back. Settings that do not fit on the layer
 * line live in a step's optional action statement and come out through GetControlLines, while the
 * mask thickness has a statement of its own.
 */
#include "app/document/cutfile/mask_layer.h"

#include "app/model/command_base.h"

#include <gtest/gtest.h>

namespace {

std::string Reformatted(const std::string& line) {
    return CMaskLayer(line).FormatLayerLine();
}

} // namespace

TEST(MaskLayer, NewLayerFormatsWithDefaults) {
    CMaskLayer layer;
    // A layer number of -1 stands for "not numbered", and the polarity starts as n.
    EXPECT_EQ(layer.FormatLayerLine(), "-1 n ");
    EXPECT_EQ(layer.GetStepType(), "general");
    EXPECT_FALSE(layer.used);
}

TEST(MaskLayer, LayerLinesReadBackIntoTheStepsThatWroteThem) {
    // The first text is parsed, the second is what must be written for it, and `steps` counts the
    // steps in between. For change_material the old materials come first and the new ones follow
    // in the same order, each with a slash: "silicon oxide  /air /poly" pairs silicon with air and
    // oxide with poly.
    const struct {
        const char* line;
        const char* written;
        size_t steps;
    } cases[] = {
        {"insert 1 n ", "insert 1 n ", 1},
        {"insert 2 p", "insert 2 p ", 1},
        {"3 p change_material silicon oxide  /air /poly",
         "3 p change_material silicon oxide  /air /poly", 2},
        {"5 n etch  InP  Cu ", "5 n etch  InP  Cu ", 2},
        {"1  p  change_material  silicon   /air", "1 p change_material silicon  /air", 1},
        {"4 n change_material silicon /air oxide", "4 n ", 0}, // odd count: no step
        {"5 p ", "5 p ", 0},
    };
    for (const auto& c : cases) {
        CMaskLayer layer(c.line);
        // A layer counts as used once its line was read, even if no step came out of it.
        EXPECT_TRUE(layer.used) << c.line;
        EXPECT_EQ(layer.steps.size(), c.steps) << c.line;
        EXPECT_EQ(layer.FormatLayerLine(), c.written) << c.line;
        // Written text must be a fixed point: reading and writing it again may not change it, or a
        // file would drift with each save.
        EXPECT_EQ(Reformatted(layer.FormatLayerLine()), c.written) << c.line;
    }
}

TEST(MaskLayer, ParsedLayerHasNumberPolarityAndKinds) {
    CMaskLayer layer("3 p change_material oxide nitride  /poly /silicon");
    EXPECT_EQ(layer.layerNumber, 3);
    EXPECT_EQ(layer.polarity, 'p');
    EXPECT_EQ(layer.GetStepType(), "change_material");
    ASSERT_NE(layer.FindStep("change_material", "nitride"), nullptr);
    // Nitride is second among the old materials, so it gets the second new one, and the value is
    // held without its slash.
    EXPECT_EQ(layer.FindStep("change_material", "nitride")->statement->GetValueTextAt(0, 0),
              "silicon");

    CMaskLayer notNumbered("x p etch InP");
    EXPECT_EQ(notNumbered.layerNumber, -1);
    CMaskLayer empty("");
    EXPECT_FALSE(empty.used);
}

TEST(MaskLayer, ChangeMaterialAndEtchTogetherKeepEveryStep) {
    CMaskLayer layer;
    layer.layerNumber = 6;
    layer.AddActionStep("change_material", "oxide", "air", "", "", "", "");
    layer.AddActionStep("etch", "InP", "", "", "", "", "");
    // The two change_material steps are added with an etch step between them, but the line gathers
    // them under one keyword. What must survive is each step and its pairing, not the order of
    // adding.
    layer.AddActionStep("change_material", "nitride", "poly", "", "", "", "");
    const std::string line = layer.FormatLayerLine();
    EXPECT_EQ(line, "6 n change_material oxide nitride  /air /poly etch  InP ");

    CMaskLayer read(line);
    ASSERT_EQ(read.steps.size(), 3u);
    ASSERT_NE(read.FindStep("change_material", "oxide"), nullptr);
    EXPECT_EQ(read.FindStep("change_material", "oxide")->statement->GetValueTextAt(0, 0), "air");
    EXPECT_EQ(read.FindStep("change_material", "nitride")->statement->GetValueTextAt(0, 0), "poly");
    EXPECT_NE(read.FindStep("etch", "InP"), nullptr);
    EXPECT_EQ(read.FormatLayerLine(), line);
}

TEST(MaskLayer, FormatMaskThickFallsBackToTheDefault) {
    CMaskLayer layer("3 n");
    // No thickness was set, so the caller's default is written; once the layer has its own value,
    // that one wins.
    EXPECT_EQ(layer.FormatMaskThick(1.5f), "mask_thick 1.5 layer=3");
    layer.thickness = 0.5f;
    EXPECT_EQ(layer.FormatMaskThick(1.5f), "mask_thick 0.5 layer=3");
}

TEST(MaskLayer, InsertStepsAreFoundBySide) {
    CMaskLayer layer("2 p");
    layer.SetInsert(true);
    // Switching insert on twice must not add a second step.
    layer.SetInsert(true);
    ASSERT_EQ(layer.steps.size(), 1u);
    EXPECT_EQ(layer.FindStep("insert", "in"), nullptr);
    EXPECT_NE(layer.FindStep("insert", ""), nullptr);

    layer.CreateInsertStep("in", "0.5", "1", "3");
    ASSERT_EQ(layer.steps.size(), 2u);
    EXPECT_EQ(layer.FindStep("insert", "in"), layer.steps[1].get());
    // A plain insert step is found under the empty side, and adding one for side "in" leaves it in
    // place.
    EXPECT_EQ(layer.FindStep("insert", ""), layer.steps[0].get());
    EXPECT_EQ(layer.GetStepType(), "general");

    std::vector<std::string> lines;
    layer.GetControlLines(lines);
    ASSERT_EQ(lines.size(), 1u);
    // The plain insert step gives no control line. The sided one puts all its settings on a single
    // line, unlike the action steps below, which give one line per setting.
    EXPECT_EQ(lines[0], "insert_control layer=2 side=in range=0.5 spacing_ratio=1 polyline=3 ");

    // Switching insert off removes every insert step, the sided one included.
    layer.SetInsert(false);
    EXPECT_TRUE(layer.steps.empty());
    EXPECT_FALSE(layer.HasInsert());

    layer.CreateInsertStep("out", "", "", "");
    EXPECT_EQ(layer.FindStep("insert", ""), nullptr);
    EXPECT_TRUE(layer.HasInsert());
    // The side is not part of the layer line; a sided step alone is enough for the "insert"
    // prefix.
    EXPECT_EQ(layer.FormatLayerLine(), "insert 2 p ");
}

TEST(MaskLayer, BuildersNeedALayerNumberAndAKnownKind) {
    CMaskLayer unnumbered;
    EXPECT_EQ(unnumbered.CreateInsertStep("in", "", "", ""), nullptr);
    EXPECT_EQ(unnumbered.AddActionStep("etch", "Cu", "", "", "", "", ""), nullptr);
    CMaskLayer layer("4 n");
    EXPECT_EQ(layer.AddActionStep("deposit", "Cu", "", "", "", "", ""), nullptr);
    EXPECT_TRUE(layer.steps.empty());
}

TEST(MaskLayer, ActionStepsGetAControlStatementOnlyWithSettings) {
    CMaskLayer layer("5 n");
    CMaskLayerStep* plain = layer.AddActionStep("etch", "Cu", "", "", "", "", "");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->action, nullptr);
    CMaskLayerStep* deep = layer.AddActionStep("etch", "InP", "", "", "0.2", "", "");
    ASSERT_NE(deep->action, nullptr);
    EXPECT_EQ(deep->action->GetName(), "etch_control");
    // The three parameters are layer, mater and depth; settings passed as empty strings are left
    // out.
    EXPECT_EQ(deep->action->GetParameterCount(), 3u);

    // The old entry shows that GetControlLines replaces the list's contents and does not append to
    // them.
    std::vector<std::string> lines{"stale"};
    layer.GetControlLines(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"etch_control layer=5 mater=InP depth=0.2\n"}));
}

TEST(MaskLayer, ControlLinesGiveOneLinePerSetting) {
    CMaskLayer layer("5 n change_material silicon /air");
    layer.steps[0]->SetAction(
        "change_material_control layer=5 mater=silicon dopant=boron conc=1.e21");
    // The second statement adds depth, but its dopant=x does not replace the boron given first.
    // The lines below also put depth first, although it was set last.
    layer.steps[0]->SetAction("change_material_control layer=5 mater=silicon depth=0.25 dopant=x");
    std::vector<std::string> lines;
    layer.GetControlLines(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "change_material_control layer=5 mater=silicon depth=0.25\n",
                         "change_material_control layer=5 mater=silicon dopant=boron\n",
                         "change_material_control layer=5 mater=silicon conc=1.e21\n"}));

    CMaskLayer noLayer("6 n etch Cu");
    // This statement has no layer parameter, so it gives no control line even though the layer
    // itself is number 6.
    noLayer.steps[0]->SetAction("etch_control mater=Cu depth=1");
    lines = {"stale"};
    noLayer.GetControlLines(lines);
    EXPECT_TRUE(lines.empty());
}

TEST(MaskLayer, CopiesAreDeep) {
    CMaskLayer layer("5 n etch InP");
    layer.thickness = 0.7f;
    CMaskLayer copy(layer);
    // Steps and their statements are held by pointer, so a copy that shared them would let this
    // change reach the original layer.
    copy.steps[0]->SetAction("etch_control layer=5 mater=InP depth=1");
    copy.AddActionStep("etch", "Cu", "", "", "", "", "");
    EXPECT_EQ(layer.steps.size(), 1u);
    EXPECT_EQ(layer.steps[0]->action, nullptr);
    EXPECT_EQ(copy.thickness, 0.7f);
    CMaskLayer assigned;
    assigned = copy;
    EXPECT_EQ(assigned.FormatLayerLine(), "5 n etch  InP  Cu ");
    EXPECT_NE(assigned.steps[0]->action.get(), copy.steps[0]->action.get());
}

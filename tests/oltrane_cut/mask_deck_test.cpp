/*
 * Checks the text lines that a layer's action words and slots turn into: the process steps and the
 * mask statement. The helpers build a layer, derive its thickness texts and pass both on, since
 * the routines need the two together. The number of openings chooses the form of a step: with
 * openings the material is etched beside the mask and the resist removed afterwards, without them
 * the step is dry and has no resist to remove.
 */
#include "tools/oltrane/mask_deck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oltrane {
namespace {

using Lines = std::vector<std::string>;

LayerSteps Layer(std::vector<std::string> words, int change, int slots) {
    LayerSteps layer;
    layer.ACTION = std::move(words);
    // The list is padded to 39 words with void, so a layer given no words reads as void.
    layer.ACTION.resize(39, "void");
    layer.JCHANGE_FLAG = change;
    layer.slots.resize(slots);
    return layer;
}

Lines Steps(const LayerSteps& layer, int npair, int segment = 2) {
    return PROCESS_STEP_STATEMENTS(segment, layer, PHOTORES_ETCH_CHANGEMATER_THICK(layer), npair);
}

TEST(MaskDeck, ProcessStepExamples) {
    const auto etch = Layer({"etch", "InP"}, 0, 1);
    EXPECT_EQ(Steps(etch, 1),
              (Lines{"etch segm=2 InP avoidmask depth=1.5", "etch segm=2 photoresist all", " "}));
    EXPECT_EQ(Steps(etch, 0), (Lines{"etch dry segm=2 InP thick=1.5", " "}));

    auto change = Layer({"change_material", "silicon", "/air"}, 1, 1);
    change.slots[0].ETCH_THICK = 0.22;
    EXPECT_EQ(Steps(change, 1), (Lines{"change_material segm=2 silicon /air avoidmask depth=0.22",
                                       "etch segm=2 photoresist all", " "}));
    change.slots[0].ETCH_DOPANT = "boron";
    change.slots[0].concentrationGiven = true;
    change.slots[0].ETCH_CONC = 1e21;
    EXPECT_EQ(
        Steps(change, 0),
        (Lines{"change_material dry segm=2 silicon /air thick=0.22 boron conc=0.100000e+22", " "}));
    // A dopant without a concentration never writes an undefined value.
    change.slots[0].concentrationGiven = false;
    EXPECT_EQ(Steps(change, 0)[0], "change_material dry segm=2 silicon /air thick=0.22 boron");

    // The word any is dropped from the line, so the etch names no material.
    EXPECT_EQ(Steps(Layer({"etch", "any"}, 0, 1), 1),
              (Lines{"etch segm=2 avoidmask depth=1.5", "etch segm=2 photoresist all", " "}));
}

TEST(MaskDeck, LayersWithoutSlots) {
    EXPECT_EQ(Steps(Layer({}, 0, 0), 1), (Lines{" "}));
    // Without slots there is nothing to change, but with an opening the resist still has to come
    // off.
    EXPECT_EQ(Steps(Layer({"change_material"}, 1, 0), 1),
              (Lines{"etch segm=2 photoresist all", " "}));
    EXPECT_EQ(Steps(Layer({"change_material"}, 1, 0), 0), (Lines{" "}));
}

TEST(MaskDeck, SlotsNeverReadPastTheActionWords) {
    // A change flag on an etch line keeps the unhalved count: the pairs run out of words.
    auto layer = Layer({"etch", "a", "b", "c"}, 1, 30);
    // The flag, not the word etch, makes these change_material lines. Slot n uses words 2n - 1 and
    // 2n, counted from 0, so slot 19 takes 37 and 38, the last two. The other two lines are the
    // resist removal and the blank.
    const auto lines = Steps(layer, 1);
    EXPECT_EQ(lines.front(), "change_material segm=2 a b avoidmask depth=1.5");
    EXPECT_EQ(lines.size(), 19u + 2u); // slots 1 .. 19 fit into 39 words
}

TEST(MaskDeck, MaskStatementWithOpeningsAndAngles) {
    auto layer = Layer({"etch", "a", "b"}, 0, 2);
    layer.PR_THICK = 0.5;
    layer.slots[0].JFLG_ANGLE_ETCH_CNT = 1;
    layer.slots[0].ETCH_ANGLE = 10;
    layer.slots[1].JFLG_ANGLE_ETCH_CNT = 1;
    layer.slots[1].ETCH_ANGLE = 30;
    const auto texts = PHOTORES_ETCH_CHANGEMATER_THICK(layer);
    // Both openings get the same angle, taken from the last slot that has one: 30, not 10.
    EXPECT_EQ(MASK_STATEMENT(3, layer, texts, {-2.5, 1.25, 4, 6.5}, 2),
              "mask segm=3 thick=0.5 x1.from=-2.5 x1.to=1.25 x1.left.theta=30. "
              "x1.right.theta=30. x2.from=4. x2.to=6.5 x2.left.theta=30. x2.right.theta=30.");
    // The texts are not built again after this change; the angles are read from the layer itself.
    layer.slots[1].ETCH_ANGLE = 0.0005; // too small: the last angle above 0.001 wins
    EXPECT_EQ(MASK_STATEMENT(3, layer, texts, {0, 0.05}, 1),
              "mask segm=3 thick=0.5 x1.from=0. x1.to=0.50000000e-01 x1.left.theta=10. "
              "x1.right.theta=10.");
    layer.slots[0].ETCH_ANGLE = 0;
    EXPECT_EQ(MASK_STATEMENT(12, layer, texts, {0, 1}, 1),
              "mask segm=12 thick=0.5 x1.from=0. x1.to=1.");
    EXPECT_EQ(MASK_STATEMENT(3, layer, texts, {}, 0), "");
}

TEST(MaskDeck, ManyOpeningsAreNeverCut) {
    const auto layer = Layer({}, 0, 0);
    std::vector<double> ends;
    for (int k = 0; k < 2400; ++k)
        ends.push_back(k);
    const auto statement =
        MASK_STATEMENT(1, layer, PHOTORES_ETCH_CHANGEMATER_THICK(layer), ends, 1200);
    // Opening k uses ends 2k - 2 and 2k - 1, so number 1200 takes the last two values, 2398 and
    // 2399.
    EXPECT_NE(statement.find(" x1200.from=2398. x1200.to=2399."), std::string::npos);
}

} // namespace
} // namespace oltrane

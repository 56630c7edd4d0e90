/*
 * Builds the text statements of one layer's mask deck from its settings and openings. The
 * thickness texts are made first and passed to both statement builders, which must get the same
 * layer they were made from. NPAIR steers both: with no opening there is no mask statement, and
 * the process steps take their dry form. Nothing is written to a file here; the caller gets
 * strings.
 */
#include "tools/oltrane/mask_deck.h"

#include "tools/common/number_texts.h"

#include <cmath>

namespace oltrane {

ThicknessTexts PHOTORES_ETCH_CHANGEMATER_THICK(const LayerSteps& layer) {
    ThicknessTexts texts;
    texts.CH_PR_THICK = NumberText(layer.PR_THICK);
    // One text per slot in slot order, because PROCESS_STEP_STATEMENTS looks the depth up by the
    // slot's own index.
    for (const auto& slot : layer.slots)
        texts.CH_TTA.push_back(NumberText(slot.ETCH_THICK));
    return texts;
}

std::string MASK_STATEMENT(int ICL, const LayerSteps& layer, const ThicknessTexts& texts,
                           const std::vector<double>& XXMASK, int NPAIR) {
    if (NPAIR < 1)
        return {};
    // The last slot with an angle of magnitude above 0.001 gives the side-wall angle.
    std::string angle;
    // There is no early exit, so later slots override earlier ones: angles 5, 0 and 8 give 8,
    // while 5 and 0 give 5.
    for (const auto& slot : layer.slots)
        if (slot.JFLG_ANGLE_ETCH_CNT == 1 && std::fabs(slot.ETCH_ANGLE) > 0.001)
            angle = NumberText(slot.ETCH_ANGLE);
    std::string statement = "mask segm=" + IntegerText(ICL) + " thick=" + texts.CH_PR_THICK;
    for (int k = 1; k <= NPAIR; ++k) {
        const std::string x = " x" + IntegerText(k);
        // Opening k takes the 0-based entries 2k-2 and 2k-1, so opening 2 reads XXMASK[2] and
        // XXMASK[3]; XXMASK must hold at least 2 * NPAIR values.
        statement += x + ".from=" + NumberText(XXMASK[2 * k - 2]) + x +
                     ".to=" + NumberText(XXMASK[2 * k - 1]);
        if (!angle.empty())
            statement += x + ".left.theta=" + angle + x + ".right.theta=" + angle;
    }
    return statement;
}

namespace {

// Word k (1-based) of the layer's action words.
const std::string& Word(const LayerSteps& layer, std::size_t k) {
    return layer.ACTION[k - 1];
}

// " name", or nothing for the material "any".
std::string Material(const std::string& name) {
    return name == "any" ? std::string() : " " + name;
}

} // namespace

std::string DOPANT_TEXT(const MaterialSlot& slot) {
    if (slot.ETCH_DOPANT == "void")
        return {};
    if (!slot.concentrationGiven)
        return " " + slot.ETCH_DOPANT;
    return " " + slot.ETCH_DOPANT + " conc=" + ConcentrationText(slot.ETCH_CONC);
}

std::vector<std::string> PROCESS_STEP_STATEMENTS(int ICL, const LayerSteps& layer,
                                                 const ThicknessTexts& texts, int NPAIR) {
    std::vector<std::string> lines;
    const std::string n = IntegerText(ICL);
    const bool change = layer.JCHANGE_FLAG == 1;
    const bool masked = NPAIR >= 1;
    for (std::size_t k = 1; k <= layer.slots.size(); ++k) {
        const auto& slot = layer.slots[k - 1];
        const std::string& d = texts.CH_TTA[k - 1];
        if (change) {
            // Word 1 is the action, then each slot takes a from/to pair: slot 1 reads words 2 and
            // 3, slot 2 words 4 and 5. With three words slot 2 would need word 5, so the loop ends
            // there.
            if (2 * k + 1 > layer.ACTION.size())
                break; // the slot's material pair lies beyond the action words
            const std::string f = Material(Word(layer, 2 * k));
            const std::string& t = Word(layer, 2 * k + 1);
            lines.push_back(
                (masked ? "change_material segm=" + n + f + " " + t + " avoidmask depth=" + d
                        : "change_material dry segm=" + n + f + " " + t + " thick=" + d) +
                DOPANT_TEXT(slot));
        } else {
            // An etch slot takes a single material word, so three action words serve two slots.
            if (k + 1 > layer.ACTION.size())
                break;
            const std::string m = Material(Word(layer, k + 1));
            lines.push_back(masked ? "etch segm=" + n + m + " avoidmask depth=" + d
                                   : "etch dry segm=" + n + m + " thick=" + d);
        }
    }
    // Resist is stripped only where a mask was laid down. An etch layer without slots gets no
    // strip, but a change_material layer gets one even then.
    if (masked && (change || !layer.slots.empty()))
        lines.push_back("etch segm=" + n + " photoresist all");
    lines.push_back(" ");
    return lines;
}

} // namespace oltrane

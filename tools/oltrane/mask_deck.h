// The statements of a layer's mask deck: the mask statement of a segment with its openings
// and the process steps that follow it.
#pragma once

#include <string>
#include <vector>

namespace oltrane {

// One material slot of a layer's action.
struct MaterialSlot {
    double ETCH_THICK = 1.5;          // depth
    std::string ETCH_DOPANT = "void"; // dopant name, "void" when none
    bool concentrationGiven = false;  // a "conc=" was given for the slot
    double ETCH_CONC = 0;
    int JFLG_ANGLE_ETCH_CNT = 0; // 1 once an angle was given
    double ETCH_ANGLE = 0;       // side-wall angle, degrees
};

// What a layer's deck needs of the control data; names without trailing blanks.
struct LayerSteps {
    int JLAY = 0;
    double PR_THICK = 0.5;           // photoresist thickness
    std::vector<std::string> ACTION; // the words after the polarity; ACTION[0] the action
    int JCHANGE_FLAG = 0;            // 1: change-material forms, 0: etch forms
    std::vector<MaterialSlot> slots; // NUM_ETCH_MATER slots
};

// The photoresist thickness text and the depth text of every slot, always from the
// layer's own values.
struct ThicknessTexts {
    std::string CH_PR_THICK;
    std::vector<std::string> CH_TTA;
};
ThicknessTexts PHOTORES_ETCH_CHANGEMATER_THICK(const LayerSteps& layer);

// "mask segm=..." with every opening (XXMASK in pairs); empty when there is none.
std::string MASK_STATEMENT(int ICL, const LayerSteps& layer, const ThicknessTexts& texts,
                           const std::vector<double>& XXMASK, int NPAIR);

// " dopant conc=..." of a change_material slot with a dopant, " dopant" when it was given
// no concentration, nothing without a dopant.
std::string DOPANT_TEXT(const MaterialSlot& slot);

// The process-step statements of segment ICL and the single-blank line that ends the
// segment's block.
std::vector<std::string> PROCESS_STEP_STATEMENTS(int ICL, const LayerSteps& layer,
                                                 const ThicknessTexts& texts, int NPAIR);

} // namespace oltrane

// etch_control and change_material_control: depth, dopant, sidewall angle and
// concentration of one material slot of a layer's etch or change_material action.
#include "tools/oltrane/console.h"
#include "tools/oltrane/control_keywords.h"
#include "tools/oltrane/module_data.h"

#include <string>

namespace {

// A material word of the layer list names the material `mater`; the filling material of
// a change_material pair may be named with or without its leading "/".
bool NamesMaterial(const std::string& word, const std::string& mater) {
    return word == mater || (word.size() > 1 && word[0] == '/' && word.substr(1) == mater);
}

// The slot of layer L that holds the material, 0 when none does; the last matching slot
// wins. A change_material action has one slot per pair of material and filling material:
// the slot of the pair that changes the material comes first (the main program names a
// pair by its changed material), and only where no pair changes it does a filling
// material name its slot, so that "oxide /nitride silicon /oxide" keeps oxide's values on
// the first pair.
int MaterialSlot(int layer, const std::string& mater) {
    using namespace XYCUTCM;
    const bool pairs = ACTION.Get(1, layer) == "change_material";
    int slot = 0, fillingSlot = 0;
    for (int k = 1; k <= NUM_ETCH_MATER.Get(layer); ++k) {
        if (NamesMaterial(ETCH_MATER_LAYER.Get(pairs ? 2 * k - 1 : k, layer), mater))
            slot = k;
        else if (pairs && NamesMaterial(ETCH_MATER_LAYER.Get(2 * k, layer), mater))
            fillingSlot = k;
    }
    return slot != 0 ? slot : fillingSlot;
}

// The statement addresses the slot of its layer (layer=, 1 by default) whose material is
// mater= (slot 1 without mater=), wherever the two keys stand on the line; the values it
// gives replace those of that slot and leave the others.
void SlotControl(ControlPass& pass, const std::string& keyword) {
    using namespace XYCUTCM;
    NEED_LAYER_TABLES(pass, keyword);
    SPLIT_LINE(pass);
    int layer = 1;
    const std::string* mater = nullptr;
    for (int i = 2; i <= pass.N; ++i) {
        if (pass.CHWK[i] == "layer")
            layer = INT_WORD(pass, i + 1);
        else if (pass.CHWK[i] == "mater")
            mater = &TEXT_WORD(pass, i + 1);
    }
    CHECK_TABLE_LAYER(pass, layer);

    int slot = 1;
    if (mater) {
        slot = MaterialSlot(layer, *mater);
        if (slot == 0) {
            SAY("Warning: layer " + std::to_string(layer) + " has no material " + *mater +
                " in its etch or change_material action;");
            SAY("line " + std::to_string(pass.lineNumber) + " of " + pass.fileName +
                " is ignored: " + pass.wholeLine);
            return;
        }
    }

    for (int i = 2; i <= pass.N; ++i) {
        const std::string& key = pass.CHWK[i];
        if (key == "depth") {
            CUT_CONTROL::TT_ET_THICK = REAL_WORD(pass, i + 1);
            ETCH_THICK(slot, layer) = CUT_CONTROL::TT_ET_THICK;
        } else if (key == "dopant") {
            ETCH_DOPANT(slot, layer) = TEXT_WORD(pass, i + 1);
        } else if (key == "angle") {
            ETCH_ANGLE(slot, layer) = REAL_WORD(pass, i + 1);
            JFLG_ANGLE_ETCH_CNT(slot, layer) = 1;
        } else if (key == "conc") {
            ETCH_CONC(slot, layer) = REAL_WORD(pass, i + 1);
        }
    }
}

} // namespace

void KW_ETCH_CONTROL(ControlPass& pass) {
    SlotControl(pass, "etch_control");
}

void KW_CHANGE_MATERIAL_CONTROL(ControlPass& pass) {
    SlotControl(pass, "change_material_control");
}

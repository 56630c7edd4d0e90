// unit_factor, virtual_zspace, mask_thick and the retired etch_depth.
#include "platform/control_values.h"
#include "tools/oltrane/console.h"
#include "tools/oltrane/control_keywords.h"
#include "tools/oltrane/converter_stop.h"
#include "tools/oltrane/module_data.h"

void KW_UNIT_FACTOR(ControlPass& pass) {
    SPLIT_LINE(pass);
    CUT_CONTROL::UNIT_FACTOR = REAL_WORD(pass, 2);
    // Records that the value came from the control file, which the number alone cannot show.
    CUT_CONTROL::UNIT_FACTOR_GIVEN = true;
}

void KW_VIRTUAL_ZSPACE(ControlPass& pass) {
    SPLIT_LINE(pass);
    const double space = REAL_WORD(pass, 2);
    // Checked before the store, so a refused spacing never reaches the module data.
    if (const std::string refusal = platform::VirtualZSpaceRefusal(space); !refusal.empty())
        CONTROL_FILE_ERROR(pass, refusal);
    CUT_CONTROL::VIRTUAL_ZSPACE = space;
}

void KW_MASK_THICK(ControlPass& pass) {
    // PR_THICK gets its size from gdstxt_file, so that line has to come first.
    NEED_LAYER_TABLES(pass, "mask_thick");
    SPLIT_LINE(pass);
    const double thickness = REAL_WORD(pass, 2);
    CUT_CONTROL::MASK_THICK = thickness;
    // "mask_thick 0.8" splits into two words and resets every layer to 0.8, earlier single-layer
    // values included; "mask_thick 0.8 layer=3" changes layer 3 alone.
    if (pass.N == 2) {
        XYCUTCM::PR_THICK.Reset(XYCUTCM::MAX_LAYER + 1, thickness);
    } else if (pass.CHWK[3] == "layer") {
        const int layer = INT_WORD(pass, 4);
        CHECK_TABLE_LAYER(pass, layer);
        XYCUTCM::PR_THICK(layer) = thickness;
    } else {
        SAY("Sorry, mask_depth format wrong");
        SAY("the format should be");
        SAY("etch_thick <thick> layer=xx");
        STOP_MEM();
    }
}

// Keeps its place in the keyword index so that an old control file stops with advice; without an
// entry the line would be passed over silently.
void KW_ETCH_DEPTH(ControlPass&) {
    SAY("Sorry, etch_depth command outdated");
    SAY("Please use etch_control instead. e.g.,");
    SAY("outdated: etch_depth 0.5 ...");
    SAY("new: etch_control depth=0.5 ...");
    STOP_MEM();
}

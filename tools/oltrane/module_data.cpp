/*
 * Creates and releases the shared XYCUTCM tables and reports a bad table index. ALLOC_XYCUTCM
 * sizes the tables and gives them their starting values, which for several differ from those in
 * their declarations; DEALLOC_XYCUTCM empties them again. ALLOCATED records which of the two ran
 * last.
 */
#include "tools/oltrane/module_data.h"

#include "tools/oltrane/console.h"
#include "tools/oltrane/converter_stop.h"

#include <string>

namespace oltrane {
void TABLE_INDEX_ERROR(long index) {
    // The message goes out before STOP_MEM is called, so the offending index is on record.
    SAY("Internal error: table index " + std::to_string(index) + " out of range");
    STOP_MEM();
}
} // namespace oltrane

void ALLOC_XYCUTCM(int maxLayer, int maxPol, int /*maxPntPol*/, int maxPnt) {
    using namespace XYCUTCM;
    MAX_LAYER = maxLayer;
    MAX_POL = maxPol;
    MAX_PNT = maxPnt;
    // Layer 0 has its own entry, so maxLayer 5 gives 6 entries; a negative maxLayer gives none.
    const int layers = maxLayer >= 0 ? maxLayer + 1 : 0;
    XLONG.Reset(maxPnt, 0.0);
    YLONG.Reset(maxPnt, 0.0);
    ISLONG.Reset(maxPnt, 0);
    KPT_P_LAY.Reset(maxPol, 1);
    NSS_P_LAY.Reset(maxPol, 1);
    GNUFILE.Reset(0, "void");
    NUM_PNT.Reset(maxPol, 0);
    JHOLE_FLAG.Reset(maxPol, 0);
    NUM_POL.Reset(layers, 0);
    FLAY_ST.Reset(layers, "void");
    PR_THICK.Reset(layers, 0.5);
    ETCH_THICK.Reset(39, -9999.0);
    // Every slot gets a defined value, not only the last one.
    ETCH_ANGLE.Reset(39, -9999.0);
    ETCH_CONC.Reset(39, -9999.0);
    JFLG_ANGLE_ETCH_CNT.Reset(39, 0);
    NUM_ETCH_MATER.Reset(layers, 0);
    ETCH_MATER_LAYER.Reset(39, "void");
    ETCH_DOPANT.Reset(39, "void");
    JCHANGE_FLAG.Reset(layers, 0);
    JPOSLAY.Reset(layers, 0);
    ACTION.Reset(39, "void");
    LDONE.Reset(layers, 0);
    ALLOCATED = true;
}

void DEALLOC_XYCUTCM() {
    using namespace XYCUTCM;
    XLONG.Release();
    YLONG.Release();
    ISLONG.Release();
    KPT_P_LAY.Release();
    NSS_P_LAY.Release();
    GNUFILE.Release();
    NUM_PNT.Release();
    JHOLE_FLAG.Release();
    NUM_POL.Release();
    FLAY_ST.Release();
    PR_THICK.Release();
    ETCH_THICK.Release();
    ETCH_ANGLE.Release();
    ETCH_CONC.Release();
    JFLG_ANGLE_ETCH_CNT.Release();
    NUM_ETCH_MATER.Release();
    ETCH_MATER_LAYER.Release();
    ETCH_DOPANT.Release();
    JCHANGE_FLAG.Release();
    JPOSLAY.Release();
    ACTION.Release();
    LDONE.Release();
    // Only the flag is reset: MAX_LAYER, MAX_POL and MAX_PNT keep their last sizes, so they do not
    // tell whether the tables exist.
    ALLOCATED = false;
}

// Putting the converter's keyword settings back between control files read in one process
// (the tests and the fuzz target).
#pragma once

#include "tools/oltrane/module_data.h"

namespace keywordtests {

// Puts the keyword settings back to their values at program start, so that one test's
// control file does not leak into the next when the tests share a process.
inline void ResetControlModuleData() {
    using oltrane::Table;
    namespace CC = CUT_CONTROL;
    CC::JCUT_DIR = 0;
    CC::XRANGE = {0.0, 0.0};
    CC::YRANGE = {0.0, 0.0};
    CC::ADD_CUT = Table<double>{1, 0.0};
    CC::NUM_ADD_CUT = 0;
    CC::INSERT_LAY = Table<int>{0, 0};
    CC::NUM_INSERT_LAY = 0;
    CC::NUM_LAY_READ = 0;
    CC::UNIT_FACTOR_GIVEN = false;
    CC::JNO_AUTOCUT = 0;
    CC::JTAPER_CONNECT = 0;
    CC::JTAPER_LEFT = 1;
    CC::JTAPER_RIGHT = 1;
    CC::JMIXCOORD = 0;
    CC::START_LEFT_XY = {0.0, 0.0};
    CC::INIT_CUT_ANGLE = 0.0;
    CC::JRING_SIMPLE = 0;
    CC::LINE_IN = Table<int>{0, 0};
    CC::LINE_OUT = Table<int>{0, 0};
    CC::RANGE_IN = Table<double>{0, 0.1};
    CC::RANGE_OUT = Table<double>{0, 0.1};
    CC::RATIO_IN = Table<double>{0, 1.0};
    CC::RATIO_OUT = Table<double>{0, 1.0};
    CC::JDO_SUBSTR = 0;
    CC::SUB_THICK = 10.0;
    CC::SUB_MATER = "silicon";
    CC::NUM_HORI_MESH = 30;
    CC::NUM_VERT_MESH = 20;
    CC::HORI_SIZE_RATIO = 3.0;
    CC::VERT_SIZE_RATIO = 3.0;
    CC::XDENS = Table<double>{1, 0.0};
    CC::NUM_XDENS = 0;
    CC::YDENS = Table<double>{1, 0.0};
    CC::NUM_YDENS = 0;
    CC::ELIM_BELOW = 0.5;
    CC::JFLG_ELIM = 0;
    CC::TT_ET_THICK = 1.5;

    MIXCM::TOT_SEC = Table<double>{1, 0.0};
    MIXCM::RMIN_SEC = Table<double>{1, 0.0};
    MIXCM::CX_INP_SEC = Table<double>{1, -9999.0};
    MIXCM::CY_INP_SEC = Table<double>{1, -9999.0};
    MIXCM::RA1_SEC = Table<double>{1, 0.0};
    MIXCM::RA2_SEC = Table<double>{1, 0.0};
    MIXCM::RB1_SEC = Table<double>{1, 1.5};
    MIXCM::RB2_SEC = Table<double>{1, 1.5};
    MIXCM::LINE_A_SEC = Table<int>{1, 0};
    MIXCM::LINE_B_SEC = Table<int>{1, 0};
    MIXCM::NUM_SEC = 0;
    MIXCM::JCYL = Table<int>{1, 0};
    MIXCM::ISEC_CMD = Table<int>{1, 0};
    MIXCM::AT_CMD = Table<double>{1, 0.0};
    MIXCM::NUM_CMD = 0;

    SSIDECM::JSAME_LAY = Table<int>{1, 0};
    SSIDECM::JSAME_POLY = Table<int>{1, 0};
    SSIDECM::JSAME_SIDE = Table<int>{1, -9999};
    SSIDECM::SAME_TAG = Table<std::string>{1, "mytag"};
    SSIDECM::NUM_SAME = 0;
}

} // namespace keywordtests

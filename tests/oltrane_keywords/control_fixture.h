// Reading control files in-process into the converter's module data, and running the
// built converter on them.
#pragma once

#include "tests/support/test_files.h"
#include "tools/oltrane/control_keywords.h"
#include "tools/oltrane/module_data.h"

#include <string>
#include <vector>

namespace keywordtests {

// One square per layer, in the comma form of the polygon text.
inline std::string SquaresOnLayers(int lastLayer) {
    std::string text;
    for (int layer = 1; layer <= lastLayer; ++layer)
        text += "polygon, 4, " + std::to_string(layer) + "\n0 0\n10 0\n10 10\n0 10\n\n";
    return text;
}

// Entries 1..count of a module table.
template <class T> inline std::vector<T> Entries(oltrane::Table<T>& table, int count) {
    std::vector<T> values;
    for (int i = 1; i <= count; ++i)
        values.push_back(table(i));
    return values;
}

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

// A scratch project: a polygon file with one square on each of layers 1..lastLayer.
class ControlProject {
public:
    explicit ControlProject(int lastLayer = 6) {
        testsupport::WriteFile(folder_ / "poly.txt", SquaresOnLayers(lastLayer));
    }

    // The lines that name the polygon file (by its full path) and the unit factor.
    std::string Header() const {
        return "gdstxt_file " + (folder_ / "poly.txt").string() + "\nunit_factor=1.\n";
    }

    // Pre-scans and reads the control text as the converter's pass does.
    void Read(const std::string& controlText) {
        const auto path = (folder_ / "test.cut").string();
        testsupport::WriteFile(path, controlText);
        ControlPass pass;
        READ_CONTROL_FILE(path, pass);
    }

    // Runs the built converter on the control text, views only (the answers "test.cut",
    // "y" and empty lines).
    testsupport::ProgramRun Run(const std::string& controlText) {
        testsupport::WriteFile(folder_ / "test.cut", controlText);
        return testsupport::RunProgram("oltrane", {}, folder_.Path(), "test.cut\ny\n\n\n\n\n\n");
    }

    const testsupport::TempFolder& Folder() const { return folder_; }

private:
    testsupport::TempFolder folder_;
};

} // namespace keywordtests

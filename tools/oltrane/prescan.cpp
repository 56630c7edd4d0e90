#include "tools/oltrane/prescan.h"

#include "tools/common/output_file.h"
#include "tools/oltrane/control_pass.h"
#include "tools/oltrane/layer_list.h"
#include "tools/oltrane/module_data.h"

namespace {

void ScanModifyData(ControlPass& pass) {
    SPLIT_LINE(pass);
    for (int j = 2; j <= pass.N; ++j) {
        if (pass.CHWK[j] == "overlap_tol")
            CUT_CONTROL::OVERLAP_TOL = REAL_WORD(pass, j + 1);
        else if (pass.CHWK[j] == "min_space")
            CUT_CONTROL::MIN_SPACE = REAL_WORD(pass, j + 1);
    }
}

void ScanInsideHole(ControlPass& pass) {
    SPLIT_LINE(pass);
    bool anyLayer = false;
    for (int j = 2; j <= pass.N; ++j) {
        if (pass.CHWK[j] == "layer") {
            anyLayer = true;
            int layer = INT_WORD(pass, j + 1);
            CHECK_LAYER_NUMBER(pass, layer);
            CUT_CONTROL::INSIDEHOLE(layer) = 1;
        }
    }
    if (!anyLayer)
        for (int layer = 0; layer <= 999; ++layer)
            CUT_CONTROL::INSIDEHOLE(layer) = 1;
}

void ScanLayerBlock(ControlPass& pass) {
    LayerLine layerLine;
    while (READ_LAYER_LINE(pass, layerLine)) {
        ++CUT_CONTROL::NUM_LAY_READ;
        CUT_CONTROL::LAY_READ(CUT_CONTROL::NUM_LAY_READ) = layerLine.layer;
    }
}

// Every polygon file that a gdstxt_file line names is one of the run's inputs from the
// start: a diagnostic that a later line causes, before the polygon file is read, is refused
// at a name that leads to it (a link at fort.16, say), as every output is.
void NoteNamedInputs(platform::InputStream& file, const std::string& fileName) {
    ControlPass pass;
    START_CONTROL_PASS(pass, file, fileName);
    while (READ_CONTROL_LINE(pass)) {
        if (!pass.wholeLineCut && LINE_STARTS_WITH(pass.LINE888, "gdstxt_file")) {
            const std::string name = CONTROL_FILE_NAME(pass.wholeLine, "gdstxt_file");
            if (!name.empty())
                NOTE_INPUT_FILE(name);
        }
    }
}

} // namespace

void QUICK_SCAN_CUTFILE(platform::InputStream& file, const std::string& fileName) {
    NoteNamedInputs(file, fileName);
    CUT_CONTROL::NUM_LAY_READ = 0;
    ControlPass pass;
    START_CONTROL_PASS(pass, file, fileName);
    while (READ_CONTROL_LINE(pass)) {
        if (LINE_STARTS_WITH(pass.LINE888, "modify_data"))
            ScanModifyData(pass);
        else if (LINE_STARTS_WITH(pass.LINE888, "insidehole"))
            ScanInsideHole(pass);
        else if (LINE_STARTS_WITH(pass.LINE888, "begin_layer"))
            ScanLayerBlock(pass);
    }
}

void OKLAYER(int layer, int n, oltrane::Table<int>& list, int& found) {
    found = 0;
    for (int k = 1; k <= n; ++k)
        if (list(k) == layer)
            found = 1;
}

// gdstxt_file, mask_outfile and the begin_layer block: the polygon file with the sizing of
// the per-layer tables, the base name of the mask decks and the layer list.
#include "tools/oltrane/console.h"
#include "tools/oltrane/control_keywords.h"
#include "tools/oltrane/layer_list.h"
#include "tools/oltrane/module_data.h"
#include "tools/oltrane/polygon_reader.h"

#include <algorithm>
#include <fstream>

namespace {

// The file name after the keyword, whole: of any length, with blanks, "$", "&&" and
// brackets (a project named "my chip$1" has the polygon file "my chip$1_polygon.txt").
// Blanks and "=" before it are skipped; a later "#" or "$" after a blank begins a
// comment.
// Names written on Windows may use "\\".
std::string FileNameWord(ControlPass& pass, const std::string& keyword) {
    const std::string& line = pass.wholeLine;
    std::size_t start = keyword.size();
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t' || line[start] == '='))
        ++start;
    std::size_t end = start < line.size() ? start + 1 : start;
    while (end < line.size() && !((line[end] == '#' || line[end] == '$') &&
                                  (line[end - 1] == ' ' || line[end - 1] == '\t')))
        ++end;
    while (end > start && (line[end - 1] == ' ' || line[end - 1] == '\t'))
        --end;
    if (end == start)
        CONTROL_FILE_ERROR(pass, keyword + " needs a file name");
    std::string name = line.substr(start, end - start);
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// The change_material at word i needs its material and its filling material after it;
// without them the decks would name "change_material" or "void" as materials.
void CheckChangeMaterials(ControlPass& pass, int i) {
    for (int k = i + 1; k <= i + 2; ++k)
        if (k > pass.N || pass.CHWK[k] == "change_material")
            CONTROL_FILE_ERROR(
                pass, "change_material needs a material and its filling material after it");
}

} // namespace

void KW_GDSTXT_FILE(ControlPass& pass) {
    if (pass.gdstxtRead)
        CONTROL_FILE_ERROR(pass, "the control file names the polygon file twice (gdstxt_file)");
    pass.FIL1 = FileNameWord(pass, "gdstxt_file");
    if (!std::ifstream(pass.FIL1, std::ios::binary)) {
        SAY("Sorry, cannot open the polygon file " + pass.FIL1);
        STOP_MEM();
    }
    READ_GDS_TXT_SIZE(pass.FIL1, pass.MAX_LAYER, pass.MAX_POL, pass.MAX_PNT_POL, pass.MAX_PNT);
    CHECK_INFO_SIDE(pass.FIL1);
    ALLOC_XYCUTCM(pass.MAX_LAYER, pass.MAX_POL, pass.MAX_PNT_POL, pass.MAX_PNT);
    pass.gdstxtRead = true;

    const int layers = pass.MAX_LAYER + 1;
    XYCUTCM::JPOSLAY.Reset(layers, 0);
    XYCUTCM::PR_THICK.Reset(layers, 0.5);
    XYCUTCM::NUM_PNT.Reset(pass.MAX_POL, 0);
    XYCUTCM::NUM_POL.Reset(layers, 0);
    CUT_CONTROL::NLAY_LAST = 0;
    XYCUTCM::FLAY_ST.Reset(layers, "void");
    XYCUTCM::ETCH_THICK.Reset(39, 1.5);
}

void KW_MASK_OUTFILE(ControlPass& pass) {
    CUT_CONTROL::MASK_OUTFILE = FileNameWord(pass, "mask_outfile");
}

void KW_BEGIN_LAYER(ControlPass& pass) {
    NEED_LAYER_TABLES(pass, "begin_layer");
    LayerLine layerLine;
    while (READ_LAYER_LINE(pass, layerLine)) {
        const int nnlay = layerLine.layer;
        if (layerLine.insert) {
            CUT_CONTROL::INSERT_LAY(nnlay) = 1;
            ++CUT_CONTROL::NUM_INSERT_LAY;
            CUT_CONTROL::LAYER_ORDER(CUT_CONTROL::NUM_INSERT_LAY) = nnlay;
        } else {
            CUT_CONTROL::INSERT_LAY(nnlay) = 0;
        }
        if (nnlay > XYCUTCM::MAX_LAYER) {
            SAY("Sorry, trying to access too many layers in .cut");
            SAY("polygon data file does not contain so many");
            SAY("max-layer in gds/polygon is", XYCUTCM::MAX_LAYER);
            STOP_MEM();
        }
        const std::string& polarity = pass.CHWK[2];
        XYCUTCM::JPOSLAY(nnlay) = (polarity == "n" || polarity == "N") ? -1 : 1;
        if (pass.N < 3)
            continue;
        for (int i = 3; i <= pass.N; ++i) {
            XYCUTCM::ACTION(i - 2, nnlay) = pass.CHWK[i];
            if (pass.CHWK[i] == "change_material") {
                CheckChangeMaterials(pass, i);
                XYCUTCM::JCHANGE_FLAG(nnlay) = 1;
            }
        }
        int& materials = XYCUTCM::NUM_ETCH_MATER(nnlay);
        materials = 0;
        for (int i = 4; i <= pass.N; ++i) {
            ++materials;
            XYCUTCM::ETCH_MATER_LAYER(materials, nnlay) = pass.CHWK[i];
        }
        if (XYCUTCM::ACTION(1, nnlay) == "change_material")
            materials /= 2;
    }
}

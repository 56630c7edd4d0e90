// gdstxt_file, mask_outfile and the begin_layer block: the polygon file with the sizing of
// the per-layer tables, the base name of the mask decks and the layer list.
#include "tools/oltrane/console.h"
#include "tools/oltrane/control_keywords.h"
#include "tools/oltrane/converter_stop.h"
#include "tools/oltrane/layer_list.h"
#include "tools/oltrane/module_data.h"
#include "tools/oltrane/polygon_reader.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The file name of a gdstxt_file or mask_outfile line (CONTROL_FILE_NAME); a line without
// one, or cut short, stops the run.
std::string FileNameWord(ControlPass& pass, const std::string& keyword) {
    if (pass.wholeLineCut)
        CONTROL_FILE_ERROR(pass, "the line is longer than " + std::to_string(CONTROL_LINE_LIMIT) +
                                     " characters: no file name is that long");
    std::string name = CONTROL_FILE_NAME(pass.wholeLine, keyword);
    if (name.empty())
        CONTROL_FILE_ERROR(pass, keyword + " needs a file name");
    return name;
}

bool IsActionKeyword(const std::string& word) {
    return word == "etch" || word == "change_material";
}

// The words after the polarity (word 3 on). Only the first of them may be an action
// keyword: a layer line gives its layer one kind of step, and a keyword further on would
// reach the decks as a material named "etch" or "change_material".
std::vector<std::string> ActionWords(ControlPass& pass, int layer) {
    std::vector<std::string> words;
    for (int i = 3; i <= pass.N; ++i)
        words.push_back(pass.CHWK[i]);
    const std::string where = " (layer " + std::to_string(layer) + ")";
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (!IsActionKeyword(words[i]))
            continue;
        if (IsActionKeyword(words[0]) && words[i] != words[0])
            CONTROL_FILE_ERROR(pass, "the layer line mixes etch and change_material steps" + where +
                                         "; a layer takes one kind of step");
        CONTROL_FILE_ERROR(pass, words[i] + " must follow the polarity and stand once" + where);
    }
    return words;
}

// The materials of a change_material line as (changed material, filling material) pairs,
// each filling material right after its material: the k words without a leading "/" pair
// in order with the k words that have one; other lines pair their first half with their
// second half. A line that gives no such pairs stops the run.
std::vector<std::string> ChangeMaterialPairs(ControlPass& pass, int layer,
                                             const std::vector<std::string>& materials) {
    const std::string where = " (layer " + std::to_string(layer) + ")";
    if (materials.empty())
        CONTROL_FILE_ERROR(
            pass, "change_material needs a material and its filling material after it" + where);
    std::vector<std::string> plain, filling;
    for (const std::string& word : materials) {
        if (word == "/")
            CONTROL_FILE_ERROR(pass, "a \"/\" stands without its filling material" + where);
        (word[0] == '/' ? filling : plain).push_back(word);
    }
    if (materials.size() % 2 != 0)
        CONTROL_FILE_ERROR(pass, "change_material needs pairs of a material and its filling "
                                 "material, the line has " +
                                     std::to_string(materials.size()) + " material words" + where);
    const std::size_t k = materials.size() / 2;
    if (plain.size() != k) {
        plain.assign(materials.begin(), materials.begin() + k);
        filling.assign(materials.begin() + k, materials.end());
    }
    std::vector<std::string> pairs;
    for (std::size_t i = 0; i < k; ++i) {
        if (plain[i][0] == '/')
            CONTROL_FILE_ERROR(pass, "the material to change " + plain[i] +
                                         " begins with \"/\", the mark of a filling material" +
                                         where);
        pairs.push_back(plain[i]);
        pairs.push_back(filling[i]);
    }
    return pairs;
}

} // namespace

void KW_GDSTXT_FILE(ControlPass& pass) {
    if (pass.gdstxtRead)
        CONTROL_FILE_ERROR(pass, "the control file names the polygon file twice (gdstxt_file)");
    pass.FIL1 = FileNameWord(pass, "gdstxt_file");
    pass.polygonFile = std::make_shared<PolygonFile>(pass.FIL1);
    READ_GDS_TXT_SIZE(*pass.polygonFile, pass.MAX_LAYER, pass.MAX_POL, pass.MAX_PNT_POL,
                      pass.MAX_PNT);
    CHECK_INFO_SIDE(*pass.polygonFile);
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
            SAY("the polygon file " + pass.FIL1 + " " +
                POLYGON_TEXT_SHORTFALL(*pass.polygonFile, nnlay));
            STOP_MEM();
        }
        const std::string& polarity = pass.CHWK[2];
        XYCUTCM::JPOSLAY(nnlay) = (polarity == "n" || polarity == "N") ? -1 : 1;
        if (pass.N < 3)
            continue;
        std::vector<std::string> words = ActionWords(pass, nnlay);
        const bool change = words[0] == "change_material";
        if (change) {
            const auto pairs =
                ChangeMaterialPairs(pass, nnlay, std::vector(words.begin() + 1, words.end()));
            std::copy(pairs.begin(), pairs.end(), words.begin() + 1);
            XYCUTCM::JCHANGE_FLAG(nnlay) = 1;
        }
        for (std::size_t i = 0; i < words.size(); ++i)
            XYCUTCM::ACTION(static_cast<int>(i) + 1, nnlay) = words[i];
        int& materials = XYCUTCM::NUM_ETCH_MATER(nnlay);
        materials = 0;
        for (std::size_t i = 1; i < words.size(); ++i)
            XYCUTCM::ETCH_MATER_LAYER(++materials, nnlay) = words[i];
        if (change)
            materials /= 2;
    }
}

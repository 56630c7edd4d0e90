// PROCESS_POLY: plans the cut planes over the listed layers and writes zmesh.zst,
// cut_zsegment.txt, one mask deck per listed layer and the taper-label include file.
#include "platform/converter_sets.h"
#include "tools/oltrane/cut_line_file.h"
#include "tools/oltrane/cut_planner.h"
#include "tools/oltrane/cut_stop.h"
#include "tools/oltrane/insert_rings.h"
#include "tools/oltrane/later_stages.h"
#include "tools/oltrane/mask_deck.h"
#include "tools/oltrane/mask_openings.h"
#include "tools/oltrane/module_data.h"
#include "tools/oltrane/tapers.h"
#include "tools/oltrane/zmesh_writer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace oltrane {

namespace {

// Action words per layer line that the module data's ACTION slots hold at least; a line
// with more material pairs has more.
constexpr int kActionWords = 39;

// The last layer number the layer passes visit.
int LastLayer() {
    return std::max(CUT_CONTROL::NLAY_LAST, XYCUTCM::MAX_LAYER);
}

bool IsInserted(int L) {
    return L >= 1 && CUT_CONTROL::INSERT_LAY.Get(L) == 1;
}

// Layer L as the cut geometry reads it, its points pointing into XLONG and YLONG.
CutLayer LISTED_LAYER(int L) {
    using namespace XYCUTCM;
    CutLayer layer;
    layer.number = L;
    layer.polarity = JPOSLAY.Get(L);
    layer.inserted = IsInserted(L);
    const auto& xs = XLONG.Values();
    const auto& ys = YLONG.Values();
    for (int P = 1; P <= NUM_POL.Get(L); ++P) {
        const long first = KPT_P_LAY.Get(P, L) - 1;
        const int count = NUM_PNT.Get(P, L);
        if (first < 0 || count < 0 || first + count > static_cast<long>(xs.size()))
            layer.AddPolygon(nullptr, nullptr, 0, 0); // points outside the tables: empty slot
        else
            layer.AddPolygon(xs.data() + first, ys.data() + first, count, JHOLE_FLAG.Get(P, L));
    }
    return layer;
}

// Every listed layer (JPOSLAY not 0) in increasing layer number.
std::vector<CutLayer> LISTED_LAYERS() {
    std::vector<CutLayer> layers;
    for (int L = 0; L <= LastLayer(); ++L)
        if (XYCUTCM::JPOSLAY.Get(L) != 0)
            layers.push_back(LISTED_LAYER(L));
    return layers;
}

void CHECK_CUT_DIRECTION() {
    using namespace CUT_CONTROL;
    if (JCUT_DIR != 1 && JCUT_DIR != 2 && JCUT_DIR != 3)
        STOP_CUT(
            {"Sorry, the cut direction is not defined (code " + std::to_string(JCUT_DIR) + "):",
             "the line after begin_topview must be cut_dir x or cut_dir y"});
    // A mixed-coordinate cut runs from its left end to its right end: its openings lie in
    // 0 .. RB - RA.
    for (int i = 1; JCUT_DIR == 3 && i <= MIXCM::NUM_CMD; ++i)
        if (!(MIXCM::RB.Get(i) - MIXCM::RA.Get(i) > 0))
            STOP_CUT({"Sorry, the right end of mixed-coordinate cut " + std::to_string(i) +
                          " does not lie beyond its left end:",
                      "check left_side and right_side of section " +
                          std::to_string(MIXCM::ISEC_CMD.Get(i))});
    // The cut lines run along the x range for code 1 and along the y range for code 2.
    if (JCUT_DIR == 1 && !(XRANGE[0] < XRANGE[1]))
        STOP_CUT({"Sorry, the xrange of the cut lines is empty:",
                  "its first value must be smaller than its second"});
    if (JCUT_DIR == 2 && !(YRANGE[0] < YRANGE[1]))
        STOP_CUT({"Sorry, the yrange of the cut lines is empty:",
                  "its first value must be smaller than its second"});
}

PlanSettings PLAN_SETTINGS() {
    using namespace CUT_CONTROL;
    PlanSettings settings;
    settings.CUTDIR = JCUT_DIR;
    settings.XRANGE[0] = XRANGE[0];
    settings.XRANGE[1] = XRANGE[1];
    settings.YRANGE[0] = YRANGE[0];
    settings.YRANGE[1] = YRANGE[1];
    settings.VIRTUAL_ZSPACE = VIRTUAL_ZSPACE;
    settings.NO_AUTOCUT = JNO_AUTOCUT;
    for (int i = 1; i <= NUM_ADD_CUT; ++i)
        settings.ADD_CUT.push_back(ADD_CUT.Get(i));
    if (JCUT_DIR == 3)
        for (int i = 1; i <= MIXCM::NUM_CMD; ++i)
            settings.ZMIX.push_back(MIXCM::ZMIX.Get(i));
    return settings;
}

TaperSettings TAPER_SETTINGS() {
    TaperSettings taper;
    taper.TAPER_CONNECT = CUT_CONTROL::JTAPER_CONNECT;
    taper.OUTER_BOUNDARY_LEFT = CUT_CONTROL::JTAPER_LEFT;
    taper.OUTER_BOUNDARY_RIGHT = CUT_CONTROL::JTAPER_RIGHT;
    return taper;
}

// Head and plane entries of zmesh.zst with the cut lines of cut_zsegment.txt.
void WRITE_PLANES(CrLfFile& zmesh, const CutPlan& plan, const TaperSettings& taper) {
    using namespace CUT_CONTROL;
    CrLfFile cutLines(kCutLineFileName);
    ZMESH_HEAD(zmesh);
    for (int i = 1; i <= plan.NCLASS(); ++i) {
        const double z = plan.ACLASS[i - 1];
        switch (JCUT_DIR) {
        case 1:
            ZMESH_PLANE_ENTRY(zmesh, i, z);
            CUT_LINE_ENTRY(cutLines, XRANGE[0], z, XRANGE[1], z);
            break;
        case 2:
            ZMESH_PLANE_ENTRY(zmesh, i, z);
            CUT_LINE_ENTRY(cutLines, z, YRANGE[0], z, YRANGE[1]);
            break;
        default:
            if (MIXCM::JCYL.Get(i) != 0)
                ZMESH_CYLINDRICAL_PLANE_ENTRY(zmesh, i, z,
                                              MIXCM::RMIN_SEC.Get(MIXCM::ISEC_CMD.Get(i)));
            else
                ZMESH_PLANE_ENTRY(zmesh, i, z);
            CUT_LINE_ENTRY_MIXED(cutLines, MIXCM::RA_X.Get(i), MIXCM::RA_Y.Get(i),
                                 MIXCM::RB_X.Get(i), MIXCM::RB_Y.Get(i), MIXCM::RA.Get(i));
            break;
        }
    }
    if (taper.TAPER_CONNECT >= 1)
        for (int ICL = 1; ICL <= plan.NCLASS(); ++ICL)
            PRINT_TAPER_BOUN(ICL, zmesh, taper);
    cutLines.Close();
}

// The cut line of segment ICL and the range of its along-cut coordinate.
CutLine SEGMENT_CUT_LINE(int ICL, const CutPlan& plan) {
    using namespace CUT_CONTROL;
    CutLine cut;
    cut.CUTDIR = JCUT_DIR;
    const double z = plan.ACLASS[ICL - 1];
    if (JCUT_DIR == 1) {
        const double e = 0.1 * (plan.XMAX - plan.XMIN);
        cut.PA[0] = plan.XMIN - e;
        cut.PB[0] = plan.XMAX + e;
        cut.PA[1] = cut.PB[1] = z;
        cut.D1 = XRANGE[0];
        cut.D2 = XRANGE[1];
    } else if (JCUT_DIR == 2) {
        const double e = 0.1 * (plan.YMAX - plan.YMIN);
        cut.PA[0] = cut.PB[0] = z;
        cut.PA[1] = plan.YMIN - e;
        cut.PB[1] = plan.YMAX + e;
        cut.D1 = YRANGE[0];
        cut.D2 = YRANGE[1];
    } else {
        cut.PA[0] = MIXCM::RA_X.Get(ICL);
        cut.PA[1] = MIXCM::RA_Y.Get(ICL);
        cut.PB[0] = MIXCM::RB_X.Get(ICL);
        cut.PB[1] = MIXCM::RB_Y.Get(ICL);
        cut.D1 = 0;
        cut.D2 = MIXCM::RB.Get(ICL) - MIXCM::RA.Get(ICL);
    }
    return cut;
}

// The process data of layer L that its deck needs.
LayerSteps LAYER_STEPS(int L) {
    using namespace XYCUTCM;
    LayerSteps steps;
    steps.JLAY = L;
    steps.PR_THICK = PR_THICK.Get(L);
    const int slots = NUM_ETCH_MATER.Get(L);
    for (int J = 1; J <= std::max(kActionWords, 2 * slots + 1); ++J)
        steps.ACTION.push_back(ACTION.Get(J, L));
    steps.JCHANGE_FLAG = JCHANGE_FLAG.Get(L);
    for (int K = 1; K <= slots; ++K) {
        MaterialSlot slot;
        slot.ETCH_THICK = ETCH_THICK.Get(K, L);
        slot.ETCH_DOPANT = ETCH_DOPANT.Get(K, L);
        slot.ETCH_CONC = ETCH_CONC.Get(K, L);
        // The tables start at -9999: a slot still holding it was given no "conc=".
        slot.concentrationGiven = std::isfinite(slot.ETCH_CONC) && slot.ETCH_CONC != -9999.0;
        slot.JFLG_ANGLE_ETCH_CNT = JFLG_ANGLE_ETCH_CNT.Get(K, L);
        slot.ETCH_ANGLE = ETCH_ANGLE.Get(K, L);
        steps.slots.push_back(slot);
    }
    return steps;
}

// The deck name comes from the control file's mask_outfile: it may name a subfolder of
// the working folder, never a place outside it.
void CHECK_DECK_NAME(const std::string& name) {
    const std::filesystem::path path(name);
    bool outside = path.is_absolute();
    for (const auto& part : path)
        outside = outside || part == "..";
    if (outside)
        STOP_CUT({"Sorry, the mask deck " + name + " lies outside the working folder:",
                  "mask_outfile must name a file in it"});
}

// The mask deck of one layer: per segment its openings, taper records and statements.
// `saved` holds the crossings of the cut before, kept from call to call.
void WRITE_LAYER_DECK(const CutLayer& layer, const CutPlan& plan, CrLfFile& zmesh,
                      const TaperSettings& taper, std::vector<LayerCrossing>& saved,
                      InsertLayers& inserts) {
    const int JLAY = layer.number;
    CHECK_DECK_NAME(XYCUTCM::FLAY_ST.Get(JLAY));
    CrLfFile deck(XYCUTCM::FLAY_ST.Get(JLAY));
    const LayerSteps steps = LAYER_STEPS(JLAY);
    const ThicknessTexts texts = PHOTORES_ETCH_CHANGEMATER_THICK(steps);
    // The rings of an inserted layer (ring files, ring statements and ring planes) come
    // first in its deck.
    if (layer.inserted)
        WRITE_INSERT_RINGS(JLAY, layer.polarity, zmesh, deck, steps, texts, inserts);
    MaskOpenings openings;
    const bool straight = CUT_CONTROL::JCUT_DIR == 1 || CUT_CONTROL::JCUT_DIR == 2;
    PlaneSweep sweep(layer, CUT_CONTROL::JCUT_DIR);
    CutLine previousCut;
    // The tapers of the current segment only: those of the segments before are written.
    TaperList tapers;
    for (int ICL = 1; ICL <= plan.NCLASS(); ++ICL) {
        const CutLine cut = SEGMENT_CUT_LINE(ICL, plan);
        GEN_MASKLINE_ALL(layer, cut, openings,
                         straight ? &sweep.Near(plan.ACLASS[ICL - 1]) : nullptr);
        // Only taper_connect writes the taper list, so without it its work is skipped.
        tapers.Clear();
        if (taper.TAPER_CONNECT != 0)
            CONNECT_TAPERS(layer, ICL, previousCut, cut, saved, openings.crossings, tapers);
        saved.swap(openings.crossings);
        previousCut = cut;
        if (ICL >= 2)
            PRN_TAPER_INFO2(zmesh, JLAY, ICL, tapers, taper);
        const std::string mask = MASK_STATEMENT(ICL, steps, texts, openings.XXMASK, openings.NPAIR);
        if (!mask.empty())
            deck.Line(mask);
        for (const auto& line : PROCESS_STEP_STATEMENTS(ICL, steps, texts, openings.NPAIR))
            deck.Line(line);
    }
    deck.Close();
}

} // namespace

} // namespace oltrane

void PROCESS_POLY() {
    using namespace oltrane;
    CHECK_CUT_DIRECTION();
    int INSERT_MESH_EXIST = 0;
    const std::vector<CutLayer> layers = LISTED_LAYERS();
    const CutPlan plan = PLAN_CUT_PLANES(PLAN_SETTINGS(), layers);
    const TaperSettings taper = TAPER_SETTINGS();

    CrLfFile zmesh{std::string(platform::PLANES_MARKER)};
    WRITE_PLANES(zmesh, plan, taper);

    std::vector<LayerCrossing> savedCrossings;
    InsertLayers inserts(CUT_AREA());
    for (const auto& layer : layers) {
        if (plan.NCLASS() == 0 || XYCUTCM::FLAY_ST.Get(layer.number) == "void")
            continue;
        if (layer.inserted)
            INSERT_MESH_EXIST = 1;
        WRITE_LAYER_DECK(layer, plan, zmesh, taper, savedCrossings, inserts);
    }

    WRITE_TAPER_LABEL_FILE();

    ZmeshTail tail;
    for (int i = 1; i <= CUT_CONTROL::NUM_INSERT_LAY; ++i)
        tail.LAYER_ORDER.push_back(CUT_CONTROL::LAYER_ORDER.Get(i));
    tail.INSERT_MESH_EXIST = INSERT_MESH_EXIST;
    tail.CUTDIR = CUT_CONTROL::JCUT_DIR;
    tail.XRANGE[0] = CUT_CONTROL::XRANGE[0];
    tail.XRANGE[1] = CUT_CONTROL::XRANGE[1];
    tail.YRANGE[0] = CUT_CONTROL::YRANGE[0];
    tail.YRANGE[1] = CUT_CONTROL::YRANGE[1];
    ZMESH_TAIL(zmesh, plan.NCLASS(), tail);
    zmesh.Close();

    CUT_CONTROL::ISEG_FROM = 1;
    CUT_CONTROL::ISEG_TO = plan.NCLASS();
}

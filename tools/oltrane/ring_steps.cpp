#include "tools/oltrane/ring_steps.h"

#include "tools/oltrane/module_data.h"
#include "tools/oltrane/zmesh_writer.h"

namespace oltrane {

namespace {

// Action word k (1-based); "void" beyond the words of the layer line.
std::string Word(const LayerSteps& steps, std::size_t k) {
    return k >= 1 && k <= steps.ACTION.size() ? steps.ACTION[k - 1] : std::string("void");
}

// The exposed-ring steps of one ring mesh: per material slot an etch or change_material
// step, then a line holding one blank.
void ExposedSteps(const std::string& name, const LayerSteps& steps, const ThicknessTexts& texts,
                  std::vector<std::string>& lines) {
    for (std::size_t i = 1; i <= steps.slots.size(); ++i) {
        const std::string& thick = texts.CH_TTA[i - 1];
        if (steps.JCHANGE_FLAG == 0) {
            const std::string M = Word(steps, i + 1);
            lines.push_back("etch dry insert_mesh=" + name + (M == "any" ? "" : " " + M) +
                            " thick=" + thick);
        } else {
            const std::string F = Word(steps, 2 * i);
            lines.push_back("change_material dry insert_mesh=" + name + " " +
                            (F == "any" ? "" : F) + " " + Word(steps, 2 * i + 1) +
                            " thick=" + thick + DOPANT_TEXT(steps.slots[i - 1]));
        }
    }
    lines.push_back(" ");
}

// The steps of column `column` (0 inner, 1 outer) of every step entry.
std::vector<std::string> RingSteps(std::size_t column, bool protectedRing, bool exposedRing,
                                   const LayerSteps& steps, const ThicknessTexts& texts) {
    std::vector<std::string> lines;
    for (int e = 1; e <= SSIDECM::NUM_CMD_XY; ++e) {
        const std::string name = SSIDECM::CH_CMD_XY[column].Get(e);
        if (name.empty())
            continue;
        if (protectedRing && steps.slots.empty())
            lines.push_back("deposit photores insert_mesh=" + name + " thick=" + texts.CH_PR_THICK);
        if (exposedRing && (steps.JCHANGE_FLAG == 0 || steps.JCHANGE_FLAG == 1))
            ExposedSteps(name, steps, texts, lines);
    }
    return lines;
}

// The ring inside the polygon lies under the mask for a positive layer, in its opening for
// a negative one; a hole turns this round.
bool InnerProtected(int JPOSLAY, int hole) {
    return (JPOSLAY == 1 && hole == 0) || (JPOSLAY == -1 && hole == 1);
}
bool InnerExposed(int JPOSLAY, int hole) {
    return (JPOSLAY == -1 && hole == 0) || (JPOSLAY == 1 && hole == 1);
}

} // namespace

void INSERT_MESH_PLANE_PRINT_BOTH(CrLfFile& zmesh) {
    using namespace SSIDECM;
    for (int e = 1; e <= NUM_IIMSHNAME; ++e)
        for (std::size_t c = 0; c < 2; ++c)
            if (!CH_IIMSHNAME_XZ[c].Get(e).empty())
                ZMESH_RING_PLANE_PAIR(zmesh, CH_IIMSHNAME_XZ[c].Get(e), CH_IIMSHNAME_XY[c].Get(e));
}

std::vector<std::string> CMDS_INSIDERING(int JPOSLAY, int hole, const LayerSteps& steps,
                                         const ThicknessTexts& texts) {
    return RingSteps(0, InnerProtected(JPOSLAY, hole), InnerExposed(JPOSLAY, hole), steps, texts);
}

std::vector<std::string> CMDS_OUTSIDERING(int JPOSLAY, int hole, const LayerSteps& steps,
                                          const ThicknessTexts& texts) {
    return RingSteps(1, InnerExposed(JPOSLAY, hole), InnerProtected(JPOSLAY, hole), steps, texts);
}

} // namespace oltrane

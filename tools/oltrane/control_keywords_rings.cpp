// insert_mesh_ring, insert_control, shared_side and same_polygon: the mesh rings of the
// insert layers and the polygons or sides that layers share.
#include "platform/control_values.h"
#include "tools/oltrane/console.h"
#include "tools/oltrane/control_keywords.h"
#include "tools/oltrane/converter_stop.h"
#include "tools/oltrane/module_data.h"

#include <optional>

namespace {

// Side codes of insert_control.
constexpr int SIDE_OUTER = 0;
constexpr int SIDE_INNER = 1;
// JSAME_SIDE of an entry that stands for the whole polygon.
constexpr int WHOLE_POLYGON = -9999;

// The layer and side of the last insert_control statement: a statement that names
// neither applies to those of the one before.
std::optional<int> insertLayer;
std::optional<int> insertSide;

// Reads the words of one statement, continuation lines included.
void GatherContinuedStatement(ControlPass& pass) {
    SPLIT_LINE(pass);
    GATHER_CONTINUATION_LINES(pass);
}

// Adds one same_polygon / shared_side entry; the keys the line gives replace the
// initial values (layer 0, polygon 0, the whole polygon, tag "mytag").
void AddSameEntry(ControlPass& pass, bool readSide) {
    using namespace SSIDECM;
    const int n = ++NUM_SAME;
    JSAME_LAY(n) = 0;
    JSAME_POLY(n) = 0;
    JSAME_SIDE(n) = WHOLE_POLYGON;
    SAME_TAG(n) = "mytag";
    SPLIT_LINE(pass);
    for (int i = 2; i <= pass.N; ++i) {
        const std::string& key = pass.CHWK[i];
        if (key == "layer") {
            JSAME_LAY(n) = INT_WORD(pass, i + 1);
            CHECK_LAYER_NUMBER(pass, JSAME_LAY(n));
        } else if (key == "polygon") {
            JSAME_POLY(n) = INT_WORD(pass, i + 1);
        } else if (key == "side" && readSide) {
            JSAME_SIDE(n) = INT_WORD(pass, i + 1);
        } else if (key == "tag") {
            SAME_TAG(n) = TEXT_WORD(pass, i + 1);
        }
    }
}

} // namespace

void KW_INSERT_MESH_RING(ControlPass& pass) {
    SPLIT_LINE(pass);
    for (int i = 2; i <= pass.N; ++i) {
        if (pass.CHWK[i] == "method")
            CUT_CONTROL::JRING_SIMPLE = TEXT_WORD(pass, i + 1) == "simple" ? 1 : 0;
    }
}

void KW_SHARED_SIDE(ControlPass& pass) {
    AddSameEntry(pass, true);
}

void KW_SAME_POLYGON(ControlPass& pass) {
    AddSameEntry(pass, false);
}

// Layer and side are settled before any value is stored, so the keys may stand in any
// order; when a key occurs more than once the last one wins.
void KW_INSERT_CONTROL(ControlPass& pass) {
    using namespace CUT_CONTROL;
    GatherContinuedStatement(pass);

    for (int i = 2; i <= pass.N; ++i) {
        if (pass.CHWK[i] == "layer") {
            const int layer = INT_WORD(pass, i + 1);
            CHECK_LAYER_NUMBER(pass, layer);
            insertLayer = layer;
        }
    }
    for (int i = 2; i <= pass.N; ++i) {
        if (pass.CHWK[i] != "side")
            continue;
        const std::string& side = pass.CHWK[i + 1];
        if (side == "in") {
            insertSide = SIDE_INNER;
        } else if (side == "out") {
            insertSide = SIDE_OUTER;
        } else {
            SAY("Sorry, invalid parameter for side");
            SAY("it should be either in or out");
            STOP_MEM();
        }
    }
    if (!insertLayer)
        CONTROL_FILE_ERROR(pass, "the first insert_control statement must name its layer=");
    if (!insertSide)
        CONTROL_FILE_ERROR(pass, "the first insert_control statement must name its side=");

    const int layer = *insertLayer;
    const bool inner = *insertSide == SIDE_INNER;
    for (int i = 2; i <= pass.N; ++i) {
        const std::string& key = pass.CHWK[i];
        if (key == "range") {
            (inner ? RANGE_IN : RANGE_OUT)(layer) = REAL_WORD(pass, i + 1);
        } else if (key == "spacing_ratio") {
            // A ratio of 0 or below grades symmetrically with its absolute value (-1 evenly).
            (inner ? RATIO_IN : RATIO_OUT)(layer) = REAL_WORD(pass, i + 1);
        } else if (key == "polyline") {
            // Stored as given: the ring builders take it as the number of ring intervals.
            const int rings = INT_WORD(pass, i + 1);
            if (const std::string refusal = platform::PolylineRefusal(rings); !refusal.empty())
                CONTROL_FILE_ERROR(pass, refusal);
            (inner ? LINE_IN : LINE_OUT)(layer) = rings;
        }
    }
}

// substrate, hori_mesh_ratio, vert_mesh_ratio, hori_mesh_design, vert_mesh_design and
// eliminate_mesh: the substrate and the mesh of the geometry decks.
#include "platform/control_values.h"
#include "tools/common/sort_utils.h"
#include "tools/oltrane/control_keywords.h"
#include "tools/oltrane/dense_locations.h"
#include "tools/oltrane/module_data.h"

#include <span>

namespace {

int MeshCount(ControlPass& pass, int i) {
    const int count = INT_WORD(pass, i + 1);
    if (const std::string refusal = platform::MeshCountRefusal(pass.CHWK[i], count);
        !refusal.empty())
        CONTROL_FILE_ERROR(pass, refusal);
    return count;
}

// small_size is the ratio of small over large mesh spacing; the geometry decks divide by
// its reciprocal, so it must be a positive number.
void ReadMeshRatio(ControlPass& pass, double& ratio) {
    SPLIT_LINE(pass);
    for (int i = 2; i <= pass.N; ++i) {
        if (pass.CHWK[i] != "small_size")
            continue;
        const double smallSize = REAL_WORD(pass, i + 1);
        if (const std::string refusal = platform::SmallSizeRefusal(smallSize); !refusal.empty())
            CONTROL_FILE_ERROR(pass, refusal);
        ratio = 1.0 / smallSize;
    }
}

// Every dense_loc of the line appends one location.
void ReadDenseLocations(ControlPass& pass, oltrane::Table<double>& locations, int& count) {
    SPLIT_LINE(pass);
    for (int i = 2; i <= pass.N; ++i) {
        if (pass.CHWK[i] == "dense_loc") {
            const double location = REAL_WORD(pass, i + 1);
            locations(++count) = location;
        }
    }
}

void SortLocations(oltrane::Table<double>& locations, int count) {
    if (count >= 1) {
        locations(count); // makes sure the table holds `count` entries
        SORTA_SIMPLE(count, std::span<double>(locations.Values().data(), count));
    }
}

} // namespace

// A substrate line switches the geometry decks on, also without any key.
void KW_SUBSTRATE(ControlPass& pass) {
    using namespace CUT_CONTROL;
    JDO_SUBSTR = 1;
    SPLIT_LINE(pass);
    for (int i = 2; i <= pass.N; ++i) {
        const std::string& key = pass.CHWK[i];
        if (key == "thick")
            SUB_THICK = REAL_WORD(pass, i + 1);
        else if (key == "hori_mesh")
            NUM_HORI_MESH = MeshCount(pass, i);
        else if (key == "vert_mesh")
            NUM_VERT_MESH = MeshCount(pass, i);
        else if (key == "mater")
            SUB_MATER = TEXT_WORD(pass, i + 1);
    }
}

void KW_HORI_MESH_RATIO(ControlPass& pass) {
    ReadMeshRatio(pass, CUT_CONTROL::HORI_SIZE_RATIO);
}

void KW_VERT_MESH_RATIO(ControlPass& pass) {
    ReadMeshRatio(pass, CUT_CONTROL::VERT_SIZE_RATIO);
}

void KW_HORI_MESH_DESIGN(ControlPass& pass) {
    ReadDenseLocations(pass, CUT_CONTROL::XDENS, CUT_CONTROL::NUM_XDENS);
}

void KW_VERT_MESH_DESIGN(ControlPass& pass) {
    ReadDenseLocations(pass, CUT_CONTROL::YDENS, CUT_CONTROL::NUM_YDENS);
}

void KW_ELIMINATE_MESH(ControlPass& pass) {
    using namespace CUT_CONTROL;
    SPLIT_LINE(pass);
    for (int i = 2; i <= pass.N; ++i) {
        if (pass.CHWK[i] == "below") {
            ELIM_BELOW = REAL_WORD(pass, i + 1);
            JFLG_ELIM = 1;
        }
    }
}

void SORT_DENSE_LOCATIONS() {
    SortLocations(CUT_CONTROL::XDENS, CUT_CONTROL::NUM_XDENS);
    SortLocations(CUT_CONTROL::YDENS, CUT_CONTROL::NUM_YDENS);
}

void FILTER_DENSE_LOCATIONS(double planeEnd) {
    using namespace CUT_CONTROL;
    int kept = 0;
    while (kept < NUM_XDENS && XDENS(kept + 1) < planeEnd)
        ++kept;
    NUM_XDENS = kept;
}

std::vector<double> PLANE_DENSE_LOCATIONS(double planeStart, double planeEnd) {
    using namespace CUT_CONTROL;
    std::vector<double> inPlane;
    for (int i = 1; i <= NUM_XDENS; ++i)
        if (XDENS(i) >= planeStart && XDENS(i) < planeEnd)
            inPlane.push_back(XDENS(i));
    return inPlane;
}

#include "tools/oltrane/ring_names.h"

#include "tools/common/number_texts.h"
#include "tools/oltrane/cut_stop.h"
#include "tools/oltrane/module_data.h"
#include "tools/oltrane/shared_sides.h"

#include <algorithm>
#include <set>
#include <vector>

namespace oltrane {

namespace {

// "_" r plane for ring 1, "_" n r plane for the others ("_ixz", "_2oxy").
std::string Suffix(int n, char letter, const char* plane) {
    return "_" + (n == 1 ? std::string() : IntegerText(n)) + letter + plane;
}

std::string SideQualifier(int side) {
    return side == kWholePolygon ? std::string() : " side=" + IntegerText(side);
}

// Column c (0 inner, 1 outer) and its letter, swapped by JOPPOS = 1.
char Letter(int column, int JOPPOS) {
    const bool inner = (column == 0) != (JOPPOS == 1);
    return inner ? kInnerRing : kOuterRing;
}

void CmdfName(int column, int JOPPOS, int e, int n, int L, int P, int side) {
    SSIDECM::CH_CMD_XY[static_cast<std::size_t>(column)](e) =
        RING_MESH_FILE(L, n, Letter(column, JOPPOS), P) + SideQualifier(side);
}

// Mesh-plane entry e of the polygon's own ring n, without the columns it does not write.
void PlaneEntry(int e, int n, int L, int P, int side, InsertLayers& inserts) {
    using namespace SSIDECM;
    IIMSH_NAME(e, n, L, P, side);
    for (int c = 0; c < 2; ++c)
        if (!inserts.RingWritten(L, P, Letter(c, 0), n)) {
            CH_IIMSHNAME_XZ[static_cast<std::size_t>(c)](e).clear();
            CH_IIMSHNAME_XY[static_cast<std::size_t>(c)](e).clear();
        }
}

// Step entry e on ring n of polygon P of layer L, without the columns it does not write.
void StepEntry(int JOPPOS, int e, int n, int L, int P, int side, InsertLayers& inserts) {
    CMDF_NAME_I(JOPPOS, e, n, L, P, side);
    CMDF_NAME_O(JOPPOS, e, n, L, P, side);
    for (int c = 0; c < 2; ++c)
        if (!inserts.RingWritten(L, P, Letter(c, JOPPOS), n))
            SSIDECM::CH_CMD_XY[static_cast<std::size_t>(c)](e).clear();
}

void WholePolygonNames(int L, int P, int n, InsertLayers& inserts) {
    PlaneEntry(1, n, L, P, kWholePolygon, inserts);
    SSIDECM::NUM_IIMSHNAME = 1;
    StepEntry(0, 1, n, L, P, kWholePolygon, inserts);
    SSIDECM::NUM_CMD_XY = 1;
}

} // namespace

std::string RING_DATA_FILE(int L, int n, char letter, int P) {
    return "layer" + IntegerText(L) + Suffix(n, letter, "xz") + IntegerText(P) + ".txt";
}

std::string RING_MESH_FILE(int L, int n, char letter, int P) {
    return "layer" + IntegerText(L) + Suffix(n, letter, "xy") + IntegerText(P) + ".msh";
}

void IIMSH_NAME(int e, int n, int L, int P, int side) {
    using namespace SSIDECM;
    for (int c = 0; c < 2; ++c) {
        const char letter = Letter(c, 0);
        CH_IIMSHNAME_XZ[static_cast<std::size_t>(c)](e) = RING_DATA_FILE(L, n, letter, P);
        CH_IIMSHNAME_XY[static_cast<std::size_t>(c)](e) =
            RING_MESH_FILE(L, n, letter, P) +
            (side == kWholePolygon ? " loop=yes" : SideQualifier(side) + " loop=no");
    }
}

void CMDF_NAME_I(int JOPPOS, int e, int n, int L, int P, int side) {
    CmdfName(0, JOPPOS, e, n, L, P, side);
}

void CMDF_NAME_O(int JOPPOS, int e, int n, int L, int P, int side) {
    CmdfName(1, JOPPOS, e, n, L, P, side);
}

void GEN_FILENAME(int L, int P, int n, InsertLayers& inserts) {
    using namespace SSIDECM;
    const int NSS_THIS_POLY = inserts.Sides(L, P);
    if (NSS_FIND == 0) {
        WholePolygonNames(L, P, n, inserts);
        return;
    }
    // The sides that other polygons own.
    std::vector<int> ISIDE_EXCL;
    for (int k = 1; k <= NSS_FIND; ++k)
        if (IS_MIN.Get(k) == 0)
            ISIDE_EXCL.push_back(ISIDE_FIND.Get(k));
    // Only the first excluded entry is tested for the whole polygon.
    const bool noneRemains = !ISIDE_EXCL.empty() && ISIDE_EXCL.front() == kWholePolygon;
    std::set<int> excludedSides;
    for (int side : ISIDE_EXCL)
        if (side >= 1 && side <= NSS_THIS_POLY)
            excludedSides.insert(side);
    if (!noneRemains && excludedSides.empty()) {
        WholePolygonNames(L, P, n, inserts);
        return;
    }
    // The sides are listed one by one: a polygon cannot have more sides than edges.
    const auto edges = static_cast<int>(inserts.Kept(L).X(P).size());
    if (!noneRemains && NSS_THIS_POLY > edges)
        STOP_CUT({"Sorry, polygon " + IntegerText(P) + " of insert layer " + IntegerText(L) +
                      " has the side tag " + IntegerText(NSS_THIS_POLY) + " but only " +
                      IntegerText(edges) + " edges,",
                  "so its sides cannot be shared"});
    int II = 0;
    for (int side = 1; !noneRemains && side <= NSS_THIS_POLY; ++side)
        if (!excludedSides.contains(side)) {
            ++II;
            PlaneEntry(II, n, L, P, side, inserts);
            StepEntry(0, II, n, L, P, side, inserts);
        }
    NUM_IIMSHNAME = II;
    for (int k = 1; k <= NSS_FIND; ++k)
        if (IS_MIN.Get(k) == 0)
            StepEntry(JOPPOS.Get(k), ++II, n, JLAY_WR.Get(k), IP_WR.Get(k), ISIDE_WR.Get(k),
                      inserts);
    NUM_CMD_XY = II;
}

} // namespace oltrane

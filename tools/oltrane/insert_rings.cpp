/*
 * Writes the mesh rings of one inserted layer. The ring distances are worked out once per side and
 * serve all its kept polygons. For each polygon that can be offset, the outline and mesh files of
 * both sides are written first, and then, ring index by ring index, the lines of zmesh and the
 * steps of the deck. Tags that don't fit their field and shifted points that are not finite stop
 * the run before the file they belong to is opened.
 */
#include "tools/oltrane/insert_rings.h"

#include "tools/common/number_texts.h"
#include "tools/oltrane/console.h"
#include "tools/oltrane/cut_stop.h"
#include "tools/oltrane/module_data.h"
#include "tools/oltrane/polygon_offset.h"
#include "tools/oltrane/ring_names.h"
#include "tools/oltrane/ring_steps.h"
#include "tools/oltrane/shared_sides.h"

#include <algorithm>
#include <cmath>

namespace oltrane {

namespace {

// The range of a side tag in the I8 field of the ring files.
constexpr int kLowestTag = -9999999;
// The minus sign takes one of the eight columns, which leaves seven digits below zero and eight
// above.
constexpr int kHighestTag = 99999999;

// The four lines of every ring mesh file.
void WriteMeshFile(const std::string& name) {
    CrLfFile mesh(name);
    for (const char* line : {"begin_header", "y_mesh_num=0", "end_header", "0"})
        mesh.Line(line);
    mesh.Close();
}

std::string SideName(char letter) {
    return letter == kInnerRing ? "inner" : "outer";
}

std::string PolygonName(int P, int L) {
    return "polygon " + IntegerText(P) + " of insert layer " + IntegerText(L);
}

// Says why a kept polygon gets no rings.
void WarnNoRings(int L, int P, const MergedPolygons& kept) {
    // Called only for polygons that GetsRings refused, so one that has three different vertices
    // must have failed the box test of the simple method.
    if (DISTINCT_VERTEX_COUNT(kept.X(P), kept.Y(P)) < 3)
        SAY("Warning: " + PolygonName(P, L) + " has fewer than three different vertices:");
    else
        SAY("Warning: " + PolygonName(P, L) + " has no width or no height:");
    SAY("it gets no mesh rings");
}

void CheckTags(int L, int P, std::span<const int> tags) {
    for (int tag : tags)
        if (tag < kLowestTag || tag > kHighestTag)
            STOP_CUT({"Sorry, the side tag " + IntegerText(tag) + " of " + PolygonName(P, L) +
                      " does not fit the 8 columns of its ring files"});
}

// The ring files of one side of kept polygon P.
void WriteSideRings(int L, int P, char letter, const std::vector<double>& distances,
                    const MergedPolygons& kept) {
    const auto x = kept.X(P), y = kept.Y(P);
    const auto tags = kept.Tags(P);
    // One shifted point per outline point: the tags are matched by index when the file is written,
    // so the offset has to keep the number and order of the points.
    std::vector<double> XQ(x.size()), YQ(y.size());
    const int INOUT = letter == kInnerRing ? kMoveInward : 0;
    // Every ring is shifted from the original outline, not from the ring before it, so the
    // distances are absolute and errors don't add up from ring to ring.
    for (std::size_t k = 0; k < distances.size(); ++k) {
        if (CUT_CONTROL::JRING_SIMPLE == 1)
            SHIFT_IN_OUT_SIMPLE(x, y, distances[k], INOUT, XQ, YQ);
        else
            SHIFT_IN_OUT(x, y, distances[k], INOUT, XQ, YQ);
        // Ring numbers in file names and messages start at 1, so distances[0] belongs to ring 1.
        const int n = static_cast<int>(k) + 1;
        for (std::size_t i = 0; i < XQ.size(); ++i)
            if (!std::isfinite(XQ[i]) || !std::isfinite(YQ[i]))
                STOP_CUT({"Sorry, " + SideName(letter) + " ring " + IntegerText(n) + " of " +
                              PolygonName(P, L) + " lies out of range:",
                          "check the polygon and the range of the layer's insert_control line"});
        CrLfFile data(RING_DATA_FILE(L, n, letter, P));
        for (std::size_t i = 0; i < XQ.size(); ++i)
            data.Line(RING_POINT_LINE(XQ[i], YQ[i], tags[i]));
        data.Close();
        WriteMeshFile(RING_MESH_FILE(L, n, letter, P));
    }
}

void WriteLines(CrLfFile& deck, const std::vector<std::string>& lines) {
    for (const auto& line : lines)
        deck.Line(line);
}

} // namespace

std::vector<double> RING_DISTANCES(int layer, char letter) {
    using namespace CUT_CONTROL;
    const bool inner = letter == kInnerRing;
    const int N = (inner ? LINE_IN : LINE_OUT).Get(layer);
    // A polyline value of 0 leaves this single distance, so the side still gets one ring.
    std::vector<double> distances{VIRTUAL_ZSPACE};
    if (N > 0) {
        int count = 0;
        // With N = 2 this gives three distances, from VIRTUAL_ZSPACE to VIRTUAL_ZSPACE plus the
        // side's range: ring 1 and two graded rings.
        MESH1D_PLUS1(VIRTUAL_ZSPACE, N, (inner ? RANGE_IN : RANGE_OUT).Get(layer),
                     (inner ? RATIO_IN : RATIO_OUT).Get(layer), distances, count);
        // Sets ring 1 to exactly VIRTUAL_ZSPACE, whatever rounding the grading leaves in the first
        // position.
        distances.front() = VIRTUAL_ZSPACE;
    }
    for (double d : distances)
        if (!std::isfinite(d))
            STOP_CUT({"Sorry, the " + SideName(letter) + " rings of insert layer " +
                          IntegerText(layer) + " get no finite distances:",
                      "check range and spacing_ratio of its insert_control line"});
    return distances;
}

std::string RING_POINT_LINE(double x, double y, int tag) {
    using namespace CUT_CONTROL;
    // JCUT_DIR 1 puts x first and 2 puts y first; with other values the initial cut angle decides.
    // JCUT_DIR 0 with an angle of 90 therefore writes y before x.
    const bool xFirst = JCUT_DIR == 1 || (JCUT_DIR != 2 && INIT_CUT_ANGLE < 10);
    return GeneralEdit(xFirst ? x : y, 18, 10) + GeneralEdit(xFirst ? y : x, 18, 10) +
           IntegerEdit(tag, 8);
}

void WRITE_INSERT_RINGS(int JLAY, int JPOSLAY, CrLfFile& zmesh, CrLfFile& deck,
                        const LayerSteps& steps, const ThicknessTexts& texts,
                        InsertLayers& inserts) {
    // Comes before the first ring file, so a wrong same_polygon or shared_side entry stops the run
    // before this layer's rings are begun. It also runs when this layer keeps no polygon, since
    // the entries may name other layers.
    inserts.CHECK_SAME_ENTRIES();
    const MergedPolygons& kept = inserts.Kept(JLAY);
    if (kept.NUM_MERGE() == 0)
        return;
    const std::vector<double> inner = RING_DISTANCES(JLAY, kInnerRing);
    const std::vector<double> outer = RING_DISTANCES(JLAY, kOuterRing);
    // The sides may differ in number: with 3 inner and 5 outer rings n runs to 5, and rings 4 and
    // 5 have no inner files.
    const int rings = static_cast<int>(std::max(inner.size(), outer.size()));
    for (int P = 1; P <= kept.NUM_MERGE(); ++P) {
        if (!inserts.GetsRings(JLAY, P)) {
            WarnNoRings(JLAY, P, kept);
            // The skipped polygon keeps its number P, so the ring file names of the polygons after
            // it don't shift.
            continue;
        }
        CheckTags(JLAY, P, kept.Tags(P));
        WriteSideRings(JLAY, P, kInnerRing, inner, kept);
        WriteSideRings(JLAY, P, kOuterRing, outer, kept);
        CHECK_SAME_POLY(JLAY, P, inserts);
        const int hole = inserts.Hole(JLAY, P);
        for (int n = 1; n <= rings; ++n) {
            // Must come first in each pass: it is given the polygon and ring number, while the
            // three calls below take neither.
            GEN_FILENAME(JLAY, P, n, inserts);
            INSERT_MESH_PLANE_PRINT_BOTH(zmesh);
            WriteLines(deck, CMDS_INSIDERING(JPOSLAY, hole, steps, texts));
            WriteLines(deck, CMDS_OUTSIDERING(JPOSLAY, hole, steps, texts));
        }
    }
}

} // namespace oltrane

/*
 * Builds the text of a geometry deck, with mesh lines along x and y, an optional elimination, a
 * region and two boundaries, and writes it to the deck files. GEO_MESH_TEXT checks the settings,
 * derives the regular steps, moves refinements at the edges out of the position lists and collects
 * the lines in a DeckText. GEO_MESH then writes that one text under the general deck name and once
 * for each segment number. Bad settings or numbers that are not finite end the program before
 * GEO_MESH writes a deck.
 */
#include "tools/common/geo_mesh.h"

#include "platform/converter_sets.h"
#include "tools/common/number_texts.h"
#include "tools/common/output_file.h"
#include "tools/common/text_utils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <string>

namespace {

// Refinement positions closer than this to an edge refine the edge itself.
constexpr double EDGE_TOLERANCE = 1e-6;

// Prints each line with a leading blank and ends the program with status 1, so callers need no
// path for a failed check.
[[noreturn]] void Stop(std::initializer_list<std::string> lines) {
    for (const auto& line : lines)
        std::cout << ' ' << line << '\n';
    std::cout << std::flush;
    std::exit(1);
}

void CheckMesh(int NXMESH, int NYMESH, double RATX, double RATY, int NXDENS, int NYDENS,
               const std::vector<double>& XDENS, const std::vector<double>& YDENS) {
    if (NXMESH < 1 || NYMESH < 1)
        Stop({"Sorry, the geometry deck needs at least 1 mesh interval in x and in y:",
              "hori_mesh is " + std::to_string(NXMESH) + ", vert_mesh " + std::to_string(NYMESH)});
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too.
    if (!(RATX > 0) || !(RATY > 0))
        Stop({"Sorry, the geometry deck needs mesh ratios greater than 0:",
              "check small_size of hori_mesh_ratio and vert_mesh_ratio"});
    // The counts may be smaller than the lists, since only the first NXDENS or NYDENS entries are
    // used. Negative counts are refused first, before the casts to an unsigned type.
    if (NXDENS < 0 || NYDENS < 0 || static_cast<std::size_t>(NXDENS) > XDENS.size() ||
        static_cast<std::size_t>(NYDENS) > YDENS.size())
        Stop({"Sorry, the geometry deck got more refinement counts than positions"});
}

// Step of the regular mesh: the average step over `average` intervals, scaled so that
// `refined` lines of step / ratio and refined + 1 regular lines keep that average.
double RegularStep(double length, int average, int refined, double ratio) {
    // With no refined lines the factor is 1. For length 100, average 10, refined 2 and ratio 4 it
    // is (0.5 + 3) / 5 = 0.7, so the step is 14.29; two steps of 3.57 and three of 14.29 again
    // average 10.
    const double factor = (refined / ratio + (refined + 1)) / (2.0 * refined + 1);
    return (length / average) / factor;
}

// A refinement position at the low or high edge refines that edge: it leaves the list,
// and the edge's step becomes step / ratio.
void RefineEdges(std::vector<double>& positions, int& count, double low, double high, double step,
                 double ratio, double edge[2]) {
    // Only the first and last positions are compared with the edges, so the list must be in
    // ascending order. With edges 0 and 10, the positions 0, 3, 10 leave just 3 and a count of 1;
    // the vector itself keeps its size.
    edge[0] = edge[1] = step;
    if (count >= 1 && std::fabs(positions[0] - low) < EDGE_TOLERANCE) {
        edge[0] = step / ratio;
        std::copy(positions.begin() + 1, positions.begin() + count, positions.begin());
        --count;
    }
    // Uses the count already lowered above, so a single position taken by the low edge is not
    // tested again.
    if (count >= 1 && std::fabs(positions[count - 1] - high) < EDGE_TOLERANCE) {
        edge[1] = step / ratio;
        --count;
    }
}

class DeckText {
public:
    void Line(const std::string& text) { text_ += text + "\r\n"; }
    // "line <axis> loc=N spacing=N", with " tag=<tag>" on an edge line.
    void MeshLine(char axis, double loc, double spacing, const std::string& tag = "") {
        Line(std::string("line ") + axis + " loc=" + Number(loc) + " spacing=" + Number(spacing) +
             (tag.empty() ? "" : " tag=" + tag));
    }
    // The lines of one axis: the low edge, each refinement position with the midpoint to
    // the next one, the high edge, then an empty line.
    void AxisLines(char axis, double low, double high, const double edge[2],
                   const std::vector<double>& positions, int count, double step, double ratio,
                   const char* lowTag, const char* highTag) {
        MeshLine(axis, low, edge[0], lowTag);
        for (int i = 0; i < count; ++i) {
            MeshLine(axis, positions[i], step / ratio);
            if (i + 1 < count)
                MeshLine(axis, 0.5 * (positions[i] + positions[i + 1]), step);
        }
        MeshLine(axis, high, edge[1], highTag);
        Line("");
    }
    std::string Number(double value) {
        // Once one value is not finite the flag stays false, so a single check after the last line
        // covers every number formatted here.
        finite_ = finite_ && std::isfinite(value);
        return FIXE(value);
    }
    bool Finite() const { return finite_; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    bool finite_ = true;
};

void WriteDeck(const std::string& name, const std::string& text) {
    OutputFile out(name);
    out.Write(text);
    out.Commit();
}

} // namespace

std::string FIXE(double X) {
    std::string CH14 = GeneralEdit(X, 14, 6);
    std::replace(CH14.begin(), CH14.end(), 'E', 'e');
    return CH14;
}

std::string GEO_MESH_TEXT(double XLEN, double THICK, int NXMESH, int NYMESH,
                          std::vector<double>& XDENS, int& NXDENS, std::vector<double>& YDENS,
                          int& NYDENS, double YELIM, int IELIM, const std::string& CHSUB,
                          double RATX, double RATY, double X00) {
    CheckMesh(NXMESH, NYMESH, RATX, RATY, NXDENS, NYDENS, XDENS, YDENS);
    // Both steps are computed before RefineEdges lowers the counts, so positions at an edge still
    // count as refined lines in the average.
    const double DX = RegularStep(XLEN, NXMESH, NXDENS, RATX);
    const double DY = RegularStep(THICK, NYMESH, NYDENS, RATY);
    const double Y00 = 0;
    double DXEDGE[2], DYEDGE[2];
    // Changes the caller's list and count; a second call with the same variables would no longer
    // see the edge refinements.
    RefineEdges(XDENS, NXDENS, X00, X00 + XLEN, DX, RATX, DXEDGE);
    RefineEdges(YDENS, NYDENS, Y00, Y00 + THICK, DY, RATY, DYEDGE);

    DeckText deck;
    deck.AxisLines('x', X00, X00 + XLEN, DXEDGE, XDENS, NXDENS, DX, RATX, "lft", "rht");
    deck.AxisLines('y', Y00, Y00 + THICK, DYEDGE, YDENS, NYDENS, DY, RATY, "top", "bot");
    // YELIM is formatted only here, so it has no effect on the deck or on the finite check when
    // IELIM is below 1. The eliminated range spans the full width from YELIM down to the bottom.
    if (IELIM >= 1) {
        deck.Line("elimin y.dir xlo=" + deck.Number(X00) + " xhi=" + deck.Number(X00 + XLEN) +
                  " ylo=" + deck.Number(YELIM) + " yhi=" + deck.Number(Y00 + THICK) + " ntimes=2");
        deck.Line("");
    }
    // These names must match the tags given to the edge lines above. The top is the low y edge, at
    // 0, and y grows towards the bottom.
    deck.Line("region " + TRIM_RIGHT(CHSUB) + " xlo=lft xhi=rht ylo=top yhi=bot");
    deck.Line("bound exposed xlo=lft xhi=rht ylo=top yhi=top");
    deck.Line("bound backside xlo=lft xhi=rht ylo=bot yhi=bot");
    if (!deck.Finite())
        Stop({"Sorry, the geometry deck would hold a number that is not finite:",
              "check the width, the substrate thickness and the mesh settings"});
    return deck.Text();
}

void GEO_MESH(double XLEN, double THICK, int NXMESH, int NYMESH, std::vector<double>& XDENS,
              int& NXDENS, std::vector<double>& YDENS, int& NYDENS, double YELIM, int IELIM,
              const std::string& CHSUB, double RATX, double RATY, int ISEG_FIRST, int ISEG_LAST,
              double X00) {
    // Built once, because building it changes the position lists; all the files below receive this
    // same text.
    const std::string deck = GEO_MESH_TEXT(XLEN, THICK, NXMESH, NYMESH, XDENS, NXDENS, YDENS,
                                           NYDENS, YELIM, IELIM, CHSUB, RATX, RATY, X00);
    WriteDeck(std::string(platform::GEOMETRY_DECK), deck);
    // Both ends are included; a last number below the first writes no segment decks.
    for (int iseg = ISEG_FIRST; iseg <= ISEG_LAST; ++iseg)
        WriteDeck(platform::GeometryDeckName(iseg), deck);
}

// MIXCOORD_CUT: the cut lines of a mixed-coordinate path. The path is a street of straight
// and cylindrical sections; each cut runs across it from its left side (A) to its right
// side (B) along the cut direction u(angle) = (cos, sin), which points to the driver's
// right hand. A cut's mixed coordinate is the running length on straight sections and the
// running angle in degrees on cylindrical ones.
#include "tools/common/number_texts.h"
#include "tools/common/sort_utils.h"
#include "tools/oltrane/crlf_file.h"
#include "tools/oltrane/cut_stop.h"
#include "tools/oltrane/later_stages.h"
#include "tools/oltrane/module_data.h"

#include <array>
#include <cmath>
#include <string>

namespace {

constexpr double PI = 3.141592653589793;
constexpr double HALF_PI = 1.5707963267948966;
// A cut line this close to parallel to a straight side puts that end at the centre.
constexpr double PARALLEL_TOLERANCE = 1e-19;
// An origin coordinate that was not given holds this value.
constexpr double NOT_GIVEN = -9999;

using Point = std::array<double, 2>;

double Radians(double degrees) {
    return degrees * PI / 180;
}

Point Along(const Point& from, double distance, double angle) {
    return {from[0] + distance * std::cos(angle), from[1] + distance * std::sin(angle)};
}

bool Given(double origin) {
    return std::fabs(origin - NOT_GIVEN) > 1e-6;
}

// One section as the cuts of it see it: its left reference point, its start angle and
// total (radians on a cylindrical section), and for a cylindrical one its centre.
struct Section {
    int s = 0;
    bool cylindrical = false;
    Point X0{};
    double ANG_PREV = 0;
    double TOT = 0;
    Point C{};       // centre (cylindrical)
    double RMIN = 0; // offset of the centre from X0 along u(ANG_PREV)
};

// The section's centre and the point where its path ends, which is where the next
// section starts. A given origin counts only by its offset along the start cut line.
Point SectionEnd(Section& sec) {
    using namespace MIXCM;
    if (!sec.cylindrical)
        return Along(sec.X0, sec.TOT, sec.ANG_PREV + HALF_PI);
    if (Given(CX_INP_SEC(sec.s)) && Given(CY_INP_SEC(sec.s))) {
        double cosine = 0, dot = 0, angle = 0;
        PROJ(std::cos(sec.ANG_PREV), std::sin(sec.ANG_PREV), CX_INP_SEC(sec.s) - sec.X0[0],
             CY_INP_SEC(sec.s) - sec.X0[1], cosine, dot, angle);
        RMIN_SEC(sec.s) = dot;
    }
    sec.RMIN = RMIN_SEC(sec.s);
    sec.C = Along(sec.X0, sec.RMIN, sec.ANG_PREV);
    const double RAD = -sec.RMIN;
    return Along(sec.C, RAD, sec.ANG_PREV + sec.TOT);
}

// Offset of a side that changes linearly from `from` at the section's start to `to` at
// its end; AT and TOT in the same unit.
double LinearSide(double from, double to, double AT, double TOT) {
    return from + ((to - from) * AT) / TOT;
}

// Distance from the centre, along u(ANG_MIX), to where the cut line meets the straight
// side (the chord from the side's start point to its end point).
double ChordDistance(const Section& sec, double from, double to, double ANG_MIX) {
    const Point P1 = Along(sec.C, from - sec.RMIN, sec.ANG_PREV);
    const Point P2 = Along(sec.C, to - sec.RMIN, sec.ANG_PREV + sec.TOT);
    const double c = std::cos(ANG_MIX), s = std::sin(ANG_MIX);
    const double DELTA = -c * (P2[1] - P1[1]) + s * (P2[0] - P1[0]);
    const double DELTA_R =
        -(P1[0] - sec.C[0]) * (P2[1] - P1[1]) + (P1[1] - sec.C[1]) * (P2[0] - P1[0]);
    return std::fabs(DELTA) > PARALLEL_TOLERANCE ? DELTA_R / DELTA : 0;
}

// One end of a cut on a cylindrical section: its offset from the path point (RA or RB)
// and the point itself.
void CylindricalEnd(const Section& sec, double from, double to, int straight, double AT,
                    double ANG_MIX, double& offset, double& x, double& y) {
    double fromCentre = 0;
    if (straight == 1) {
        fromCentre = ChordDistance(sec, from, to, ANG_MIX);
        offset = fromCentre + sec.RMIN;
    } else {
        offset = LinearSide(from, to, AT, sec.TOT);
        fromCentre = offset - sec.RMIN;
    }
    const Point end = Along(sec.C, fromCentre, ANG_MIX);
    x = end[0];
    y = end[1];
}

void StraightEnds(const Section& sec, int I, double AT) {
    using namespace MIXCM;
    const int s = sec.s;
    RA(I) = LinearSide(RA1_SEC(s), RA2_SEC(s), AT, sec.TOT);
    RB(I) = LinearSide(RB1_SEC(s), RB2_SEC(s), AT, sec.TOT);
    const Point P = Along(sec.X0, AT, sec.ANG_PREV + HALF_PI);
    const Point A = Along(P, RA(I), sec.ANG_PREV);
    const Point B = Along(P, RB(I), sec.ANG_PREV);
    RA_X(I) = A[0];
    RA_Y(I) = A[1];
    RB_X(I) = B[0];
    RB_Y(I) = B[1];
}

// Every number of the cut must be finite: the planner, the decks and fort.818 use them.
void CheckCut(int I) {
    using namespace MIXCM;
    const int s = ISEC_CMD(I);
    const double values[] = {RA(I),   RB(I),         RA_X(I), RA_Y(I),    RB_X(I),
                             RB_Y(I), RB(I) - RA(I), ZMIX(I), RMIN_SEC(s)};
    for (double value : values)
        if (!std::isfinite(value))
            oltrane::STOP_CUT({"Sorry, mixed-coordinate cut " + std::to_string(I) + " of section " +
                                   std::to_string(s) + " has no finite end points:",
                               "check start_left_xy, init_cut_angle and the values of section " +
                                   std::to_string(s)});
}

// fort.818: per cut its two ends with the mixed coordinate and the section kind, then an
// empty line.
void DumpCutLines() {
    using namespace MIXCM;
    oltrane::CrLfFile dump("fort.818");
    for (int I = 1; I <= NUM_CMD; ++I) {
        const std::string tail = ExponentEdit(ZMIX(I), 14, 6) + IntegerEdit(JCYL(I), 8);
        dump.Line(ExponentEdit(RA_X(I), 14, 6) + ExponentEdit(RA_Y(I), 14, 6) + tail);
        dump.Line(ExponentEdit(RB_X(I), 14, 6) + ExponentEdit(RB_Y(I), 14, 6) + tail);
        dump.Line("");
    }
    dump.Close();
}

} // namespace

void MIXCOORD_CUT() {
    using namespace MIXCM;
    // The first cut of each section.
    ICMD_SEC(1) = 1;
    for (int I = 2; I <= NUM_CMD; ++I)
        if (ISEC_CMD(I) > ISEC_CMD(I - 1))
            ICMD_SEC(ISEC_CMD(I)) = I;

    // The block gives angles in degrees; they are turned into radians here, the tables
    // keep the degrees.
    double ANG_PREV = Radians(CUT_CONTROL::INIT_CUT_ANGLE);
    double ANG_MIX = ANG_PREV;
    XY0_SEC(1) = CUT_CONTROL::START_LEFT_XY;
    double ZM0 = 0, ZM = 0;
    for (int I = 1; I <= NUM_CMD; ++I) {
        const int s = ISEC_CMD(I);
        const bool cylindricalCut = JCYL(I) == 1;
        // Section base: the mixed coordinate of the previous section's end cut.
        if (I > 1 && ISEC_CMD(I - 1) != s)
            ZM0 = ZM;
        ZM = ZM0 + AT_CMD(I);
        ZMIX(I) = ZM;
        const double AT = cylindricalCut ? Radians(AT_CMD(I)) : AT_CMD(I);
        ANG_MIX = cylindricalCut ? ANG_PREV + AT : ANG_PREV;

        Section sec;
        sec.s = s;
        sec.cylindrical = JCYL(ICMD_SEC(s)) == 1;
        sec.X0 = XY0_SEC(s);
        sec.ANG_PREV = ANG_PREV;
        sec.TOT = sec.cylindrical ? Radians(TOT_SEC(s)) : TOT_SEC(s);
        const Point E = SectionEnd(sec);
        if (s < NUM_SEC)
            XY0_SEC(s + 1) = E;

        if (cylindricalCut) {
            CylindricalEnd(sec, RA1_SEC(s), RA2_SEC(s), LINE_A_SEC(s), AT, ANG_MIX, RA(I), RA_X(I),
                           RA_Y(I));
            CylindricalEnd(sec, RB1_SEC(s), RB2_SEC(s), LINE_B_SEC(s), AT, ANG_MIX, RB(I), RB_X(I),
                           RB_Y(I));
        } else {
            StraightEnds(sec, I, AT);
        }
        CheckCut(I);
        // The section's end cut hands its angle on to the next section.
        if (I < NUM_CMD && ISEC_CMD(I + 1) != s)
            ANG_PREV = ANG_MIX;
    }
    DumpCutLines();
}

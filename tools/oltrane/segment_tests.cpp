/*
 * Decides with tolerances how two plane segments meet. The carrying lines are intersected first,
 * and the crossing counts when it lies on both segments; failing that, close end points count as
 * contact. Parallel segments are split into separate and collinear ones, and collinear ones are
 * settled by testing the ends of each segment against the other. Both public crossing routines
 * share this core and differ in what they report for collinear segments. Nothing is kept between
 * calls.
 */
#include "tools/oltrane/segment_tests.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace oltrane {

namespace {

double Distance(double dx, double dy) {
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

// PROD is positive when the second direction lies counterclockwise of the first. ANGLE comes from
// the sine alone, so it stays within a quarter turn either way: (1,0) and (-1,1) give 45 degrees,
// not 135.
void CROSS(double DX1, double DY1, double DX2, double DY2, double& FSIN, double& PROD,
           double& ANGLE) {
    PROD = DX1 * DY2 - DY1 * DX2;
    const double DD = std::sqrt((DX1 * DX1 + DY1 * DY1) * (DX2 * DX2 + DY2 * DY2));
    if (DD > 1e-50) {
        FSIN = PROD / DD;
        // Rounding can push the ratio just past 1 or -1, where asin would return a NaN.
        if (FSIN > 1)
            ANGLE = 1.5707963267948966;
        else if (FSIN < -1)
            ANGLE = -1.5707963267948966;
        else
            ANGLE = std::asin(FSIN);
        return;
    }
    // A direction of practically no length has no angle; the results become tiny values with the
    // sign of PROD instead of a division by zero.
    FSIN = ANGLE = PROD >= 0 ? 1e-50 : -1e-50;
}

int LINE_TOUCH(double PX, double PY, double X1, double Y1, double X2, double Y2, int& KTOUCH,
               double EPS, double TOL) {
    KTOUCH = kNoTouch;
    const double DTMP1 = Distance(PX - X1, PY - Y1);
    if (DTMP1 < EPS) {
        KTOUCH = kAtFirstEnd;
        return 1;
    }
    const double DTMP2 = Distance(PX - X2, PY - Y2);
    if (DTMP2 < EPS) {
        KTOUCH = kAtSecondEnd;
        return 1;
    }
    const double DTMP3 = Distance(X2 - X1, Y2 - Y1);
    // The detour over the point is zero on the segment but grows slowly sideways: 0.1 off the
    // middle of a segment of length 10 it is only about 0.002. EPS is therefore no sideways
    // distance here.
    const double DTMP4 = std::fabs(DTMP1 + DTMP2 - DTMP3);
    // This dot product is negative between the ends and positive beyond them.
    const double CTEM = (PX - X1) * (PX - X2) + (PY - Y1) * (PY - Y2);
    // Both tests accept rather than reject, so a tolerance or a coordinate that is not a
    // number gives no touch instead of a touch everywhere.
    if (CTEM <= TOL && DTMP4 < EPS) {
        KTOUCH = kBetweenEnds;
        return 1;
    }
    return 0;
}

// The first pair closer than EPS wins. Without one the outputs stay untouched, so the caller must
// set them beforehand.
void ENDPT_TOUCH(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                 double Y4, int& JSTATUS, int& KRX1, int& KRX2, double EPS) {
    struct Pair {
        double ax, ay, bx, by;
        int code1, code2;
    };
    const Pair pairs[] = {{X1, Y1, X3, Y3, kAtFirstEnd, kAtFirstEnd},
                          {X2, Y2, X4, Y4, kAtSecondEnd, kAtSecondEnd},
                          {X1, Y1, X4, Y4, kAtFirstEnd, kAtSecondEnd},
                          {X2, Y2, X3, Y3, kAtSecondEnd, kAtFirstEnd}};
    for (const auto& pair : pairs) {
        if (Distance(pair.ax - pair.bx, pair.ay - pair.by) < EPS) {
            JSTATUS = kOneContact;
            KRX1 = pair.code1;
            KRX2 = pair.code2;
            return;
        }
    }
}

namespace {

[[noreturn]] void StopOnCollinearGuard() {
    std::printf(" Internal error in line_cross2--001\n Please contact Veritane\n");
    std::fflush(stdout);
    std::exit(1);
}

// The four end-on-segment tests of two collinear segments: P1 and P2 on P3-P4, then P3 and
// P4 on P1-P2. Returns how many ends touch.
int CollinearTouches(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                     double Y4, double EPS, double TOL, int (&KT)[4]) {
    // Summed rather than joined with ||, so that all four codes in KT are filled.
    return LINE_TOUCH(X1, Y1, X3, Y3, X4, Y4, KT[0], EPS, TOL) +
           LINE_TOUCH(X2, Y2, X3, Y3, X4, Y4, KT[1], EPS, TOL) +
           LINE_TOUCH(X3, Y3, X1, Y1, X2, Y2, KT[2], EPS, TOL) +
           LINE_TOUCH(X4, Y4, X1, Y1, X2, Y2, KT[3], EPS, TOL);
}

// Collinear segments: up to two contact points.
void CollinearContact(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                      double Y4, double EPS, SegmentContact& c) {
    int KT[4] = {0, 0, 0, 0};
    if (CollinearTouches(X1, Y1, X2, Y2, X3, Y3, X4, Y4, EPS, c.TOL, KT) == 0)
        return;
    const double XTMP[4] = {X1, X2, X3, X4};
    const double YTMP[4] = {Y1, Y2, Y3, Y4};
    c.JSTATUS = kCollinearContact;
    int KPNT = 0;
    auto take = [&](int i) {
        if (KPNT == 0) {
            c.XX = XTMP[i];
            c.YY = YTMP[i];
        } else if (KPNT == 1) {
            c.XX2 = XTMP[i];
            c.YY2 = YTMP[i];
        }
        ++KPNT;
    };
    // Touches between the ends go first because a shared end is found twice, once from each
    // segment. For 0..10 and 0..5 on one axis this takes 5, then 0; in plain index order 0 would
    // fill both places and 5 would be lost.
    for (int i = 0; i < 4; ++i)
        if (KT[i] == kBetweenEnds)
            take(i);
    for (int i = 0; i < 4; ++i)
        if (KT[i] < 0)
            take(i);
    if (KPNT == 0)
        StopOnCollinearGuard();
    if (KPNT == 1) {
        c.XX2 = c.XX;
        c.YY2 = c.YY;
    }
}

enum class LineRelation { Decided, Collinear };

// The common core of the segment crossings: the tolerance, the crossing of the two lines
// with its touch codes, and parallel segments on different lines. Collinear segments are
// left to the caller.
LineRelation CrossLines(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                        double Y4, double EPS, SegmentContact& c) {
    const double ALEN1 = Distance(X2 - X1, Y2 - Y1);
    const double ALEN2 = Distance(X4 - X3, Y4 - Y3);
    // TOL is compared with cross products, so it carries a length. With lengths 10 and 4 and EPS
    // 0.001 it is 0.01, and the segments count as parallel when the sine between them is below
    // 0.01 / 40 = 0.00025.
    c.TOL = std::fmax(ALEN1, ALEN2) * EPS;
    c.JSTATUS = kNoContact;
    c.KRX1 = c.KRX2 = kNoTouch;
    const double DX = X2 - X1, DY = Y2 - Y1, C = X1 * DY - Y1 * DX;
    const double DDX = X4 - X3, DDY = Y4 - Y3, CC = X3 * DDY - Y3 * DDX;
    const double DTEM = DX * DDY - DY * DDX;
    // Directions with a zero cross product are parallel whatever the tolerance, so the
    // crossing formula below never divides by zero.
    if (!(std::fabs(DTEM) >= c.TOL) || DTEM == 0) {
        double FSIN = 0, PROD = 0, ANGLE = 0;
        // Only PROD matters: it is near zero when the first point lies on the line through the
        // third and fourth.
        CROSS(X3 - X1, Y3 - Y1, X4 - X1, Y4 - Y1, FSIN, PROD, ANGLE);
        return std::fabs(PROD) <= c.TOL ? LineRelation::Collinear : LineRelation::Decided;
    }
    // Solves x*DY - y*DX = C together with x*DDY - y*DDX = CC. For (0,1)-(4,1) and (2,0)-(2,3), C
    // = -4, CC = 6 and DTEM = 12, which gives the point (2,1).
    c.XX = (DX * CC - DDX * C) / DTEM;
    c.YY = (DY * CC - DDY * C) / DTEM;
    const int KTT1 = LINE_TOUCH(c.XX, c.YY, X1, Y1, X2, Y2, c.KRX1, EPS, c.TOL);
    const int KTT2 = LINE_TOUCH(c.XX, c.YY, X3, Y3, X4, Y4, c.KRX2, EPS, c.TOL);
    // When the end points decide, XX and YY still hold the crossing of the lines, not the shared
    // end. With no contact, a touch code of one segment can remain, so check JSTATUS before the
    // codes.
    if (KTT1 == 1 && KTT2 == 1)
        c.JSTATUS = kOneContact;
    else
        ENDPT_TOUCH(X1, Y1, X2, Y2, X3, Y3, X4, Y4, c.JSTATUS, c.KRX1, c.KRX2, EPS);
    return LineRelation::Decided;
}

} // namespace

// XX2 and YY2 are set only for collinear contact. Parallel segments without contact leave all the
// point fields as the caller passed them.
void LINE_CROSS2(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                 double Y4, double EPS, SegmentContact& c) {
    if (CrossLines(X1, Y1, X2, Y2, X3, Y3, X4, Y4, EPS, c) == LineRelation::Collinear)
        CollinearContact(X1, Y1, X2, Y2, X3, Y3, X4, Y4, EPS, c);
}

void LINE_CROSS(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                double Y4, double& XCROSS, double& YCROSS, int& ICROSS, int& KEND1, int& KEND2,
                double ERR, double& ERRL) {
    SegmentContact c;
    // Preloaded so that parallel or collinear segments hand the caller's own values back
    // unchanged.
    c.XX = XCROSS;
    c.YY = YCROSS;
    const LineRelation relation = CrossLines(X1, Y1, X2, Y2, X3, Y3, X4, Y4, ERR, c);
    XCROSS = c.XX;
    YCROSS = c.YY;
    ICROSS = c.JSTATUS;
    KEND1 = c.KRX1;
    KEND2 = c.KRX2;
    ERRL = c.TOL;
    // Two single points are no segments to touch.
    const bool twoPoints = X1 == X2 && Y1 == Y2 && X3 == X4 && Y3 == Y4;
    // For collinear segments only the status is raised; the end codes stay at kNoTouch and no
    // contact point is given.
    int KT[4] = {0, 0, 0, 0};
    if (relation == LineRelation::Collinear && !twoPoints &&
        CollinearTouches(X1, Y1, X2, Y2, X3, Y3, X4, Y4, ERR, ERRL, KT) > 0)
        ICROSS = kCollinearContact;
}

} // namespace oltrane

// How two straight segments of the layout plane meet: cross product, point-on-segment
// test, shared ends and the segment crossing with its touch codes.
#pragma once

namespace oltrane {

// Touch codes of a point on a segment.
constexpr int kNoTouch = 0;
constexpr int kAtFirstEnd = -1;
constexpr int kAtSecondEnd = -2;
constexpr int kBetweenEnds = 1;

// Contact status of two segments.
constexpr int kNoContact = 0;
constexpr int kOneContact = 1;
constexpr int kCollinearContact = 2;

// Cross product of a = (DX1, DY1) and b = (DX2, DY2), the sine of the angle from a to b
// and its arcsine in -pi/2 .. pi/2; vanishing vectors give +-1e-50 for both.
void CROSS(double DX1, double DY1, double DX2, double DY2, double& FSIN, double& PROD,
           double& ANGLE);

// 1 when the point touches the segment from (X1, Y1) to (X2, Y2), else 0; KTOUCH tells
// where (-1 first end, -2 second end, 1 between). EPS is the distance tolerance, TOL the
// bound of the dot product. A tolerance that is not a number never makes a point touch.
int LINE_TOUCH(double PX, double PY, double X1, double Y1, double X2, double Y2, int& KTOUCH,
               double EPS, double TOL);

// When two ends of the segments P1-P2 and P3-P4 lie closer than EPS (pairs tested in the
// order P1P3, P2P4, P1P4, P2P3), sets JSTATUS = 1 and the end codes; else writes nothing.
void ENDPT_TOUCH(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                 double Y4, int& JSTATUS, int& KRX1, int& KRX2, double EPS);

// Results of LINE_CROSS2; XX, YY, XX2, YY2 keep their values where the routine does not
// write them.
struct SegmentContact {
    double XX = 0, YY = 0;   // crossing of the lines, or first collinear contact
    int JSTATUS = 0;         // contact status
    int KRX1 = 0, KRX2 = 0;  // touch codes of the crossing on segment 1 and 2
    double TOL = 0;          // EPS times the longer segment's length
    double XX2 = 0, YY2 = 0; // second collinear contact
};

// Whether and where the segments P1-P2 and P3-P4 meet.
void LINE_CROSS2(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                 double Y4, double EPS, SegmentContact& contact);

// LINE_CROSS2 without the second contact point: ICROSS is the contact status, KEND1 and
// KEND2 the touch codes of the crossing, ERRL the scaled tolerance. Collinear contact leaves
// XCROSS, YCROSS and the touch codes alone; two zero-length segments never touch. Never stops.
void LINE_CROSS(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                double Y4, double& XCROSS, double& YCROSS, int& ICROSS, int& KEND1, int& KEND2,
                double ERR, double& ERRL);

} // namespace oltrane

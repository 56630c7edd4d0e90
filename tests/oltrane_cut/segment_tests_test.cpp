/*
 * Pins down the results of CROSS for two vectors, LINE_TOUCH for a point against a segment, and
 * LINE_CROSS2 and LINE_CROSS for two segments. The segment pair routines answer through reference
 * arguments, so their tables preset marker values to tell a written result from one left alone.
 * Zero lengths, zero tolerances and NaN are covered as well.
 */
#include "tools/oltrane/segment_tests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace oltrane {
namespace {

TEST(Cross, ProductSineAndAngle) {
    double s = 0, p = 0, a = 0;
    CROSS(1, 0, 0, 1, s, p, a);
    EXPECT_EQ(p, 1);
    EXPECT_DOUBLE_EQ(s, 1);
    EXPECT_DOUBLE_EQ(a, std::numbers::pi / 2);
    // These vectors are 135 degrees apart, yet the expected angle is 45: it follows from the sine,
    // 1 / sqrt(2), which both angles share.
    CROSS(1, 0, -1, 1, s, p, a);
    EXPECT_DOUBLE_EQ(s, 0.7071067811865475);
    EXPECT_DOUBLE_EQ(a, std::numbers::pi / 4);
    // A zero vector has no direction: the product is exactly 0, while sine and angle take the tiny
    // value 1e-50.
    CROSS(0, 0, 1, 1, s, p, a);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(s, 1e-50);
    EXPECT_EQ(a, 1e-50);
}

TEST(LineTouch, EndsComeFirstAndTheDetourIsLooseAcross) {
    int k = 9;
    // Within EPS of both ends of a short segment: the first end wins.
    EXPECT_EQ(LINE_TOUCH(0.5e-6, 0, 0, 0, 1e-6, 0, k, 1e-6, 1e-12), 1);
    EXPECT_EQ(k, kAtFirstEnd);
    EXPECT_EQ(LINE_TOUCH(1, 0.5e-6, 0, 0, 1, 0, k, 1e-6, 1e-6), 1);
    EXPECT_EQ(k, kAtSecondEnd);
    // The detour is the sum of the distances to both ends less the length, about 2 h^2 for a point
    // h off the middle of this unit segment. 0.0007 gives 9.8e-7, within 1e-6; 0.0008 gives
    // 1.28e-6, beyond it.
    EXPECT_EQ(LINE_TOUCH(0.5, 0.0007, 0, 0, 1, 0, k, 1e-6, 1e-6), 1);
    EXPECT_EQ(k, kBetweenEnds);
    EXPECT_EQ(LINE_TOUCH(0.5, 0.0008, 0, 0, 1, 0, k, 1e-6, 1e-6), 0);
    EXPECT_EQ(k, kNoTouch);
    // On the line, 2 EPS beyond the second end: the dot product exceeds TOL.
    EXPECT_EQ(LINE_TOUCH(1 + 2e-6, 0, 0, 0, 1, 0, k, 1e-6, 1e-6), 0);
}

TEST(LineTouch, NanOrZeroToleranceNeverTouchesEverything) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    int k = 0;
    // Comparisons with NaN are false, so a touch has to follow from a test that holds, not from
    // one that fails to rule it out.
    EXPECT_EQ(LINE_TOUCH(5, 7, 0, 0, 1, 0, k, nan, nan), 0);
    EXPECT_EQ(LINE_TOUCH(5, 7, 0, 0, 1, 0, k, 0, 0), 0);
    EXPECT_EQ(LINE_TOUCH(nan, 7, 0, 0, 1, 0, k, 1e-6, 1e-6), 0);
}

// Two segments, 1-2 and 3-4, then the expected contact. In krx1 and krx2, 1 means between the
// ends, -1 at the first end, -2 at the second; 0 stands for a point beyond the segment or for
// collinear and parallel pairs.
struct CrossCase {
    double x1, y1, x2, y2, x3, y3, x4, y4;
    int status, krx1, krx2;
    double xx, yy, xx2, yy2;
};

TEST(LineCross2, ContactsOfThePartsCases) {
    const CrossCase cases[] = {
        {0, 0, 2, 0, 1, -1, 1, 1, 1, 1, 1, 1, 0, -7, -7},
        {0, 0, 2, 0, 1, 0, 1, 1, 1, 1, -1, 1, 0, -7, -7},
        {0, 0, 1, 0, 1, 0, 1, 1, 1, -2, -1, 1, 0, -7, -7},
        {0, 0, 1, 0, 2, -1, 2, 1, 0, 0, 1, 2, 0, -7, -7},
        {0, 0, 2, 0, 1, 0, 3, 0, 2, 0, 0, 2, 0, 1, 0},
        {0, 0, 3, 0, 1, 0, 2, 0, 2, 0, 0, 1, 0, 2, 0},
        {0, 0, 1, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 1, 0},
        {0, 0, 1, 0, 1, 0, 2, 0, 2, 0, 0, 1, 0, 1, 0},
        {0, 0, 1, 0, 2, 0, 3, 0, 0, 0, 0, -7, -7, -7, -7},
        {0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0, -7, -7, -7, -7},
    };
    for (const auto& c : cases) {
        SegmentContact r;
        // -7 survives where no point is written. Lines that meet beyond a segment still give their
        // point, with status 0.
        r.XX = r.YY = r.XX2 = r.YY2 = -7;
        LINE_CROSS2(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, 1e-6, r);
        SCOPED_TRACE(testing::Message()
                     << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " / " << c.x3 << ","
                     << c.y3 << " " << c.x4 << "," << c.y4);
        EXPECT_EQ(r.JSTATUS, c.status);
        EXPECT_EQ(r.KRX1, c.krx1);
        EXPECT_EQ(r.KRX2, c.krx2);
        EXPECT_DOUBLE_EQ(r.XX, c.xx);
        EXPECT_DOUBLE_EQ(r.YY, c.yy);
        EXPECT_DOUBLE_EQ(r.XX2, c.xx2);
        EXPECT_DOUBLE_EQ(r.YY2, c.yy2);
    }
    SegmentContact r;
    // Both segments have length 2, so the relative 1e-6 becomes 2e-6.
    LINE_CROSS2(0, 0, 2, 0, 1, -1, 1, 1, 1e-6, r);
    EXPECT_DOUBLE_EQ(r.TOL, 2e-6);
}

TEST(LineCross2, ZeroToleranceOrZeroLengthNeverDividesByZero) {
    SegmentContact r;
    LINE_CROSS2(0, 0, 0, 0, 0, 0, 0, 0, 0, r);
    EXPECT_TRUE(std::isfinite(r.XX) && std::isfinite(r.YY));
    // Four equal points count as a collinear contact here, whereas LINE_CROSS reports 0 for them.
    LINE_CROSS2(1, 1, 1, 1, 1, 1, 1, 1, 1e-6, r);
    EXPECT_EQ(r.JSTATUS, kCollinearContact);
    EXPECT_TRUE(std::isfinite(r.XX));
    // The segments do cross at (1, 0), and r still holds the collinear status, so the call must
    // overwrite it.
    LINE_CROSS2(0, 0, 2, 0, 1, -1, 1, 1, std::numeric_limits<double>::quiet_NaN(), r);
    EXPECT_EQ(r.JSTATUS, kNoContact);
}

TEST(LineCross, ContactCodesWithoutContactPoints) {
    // errl is the tolerance times the longer length: lengths 1 and 2 give 2e-6. A collinear
    // overlap reports 2 but leaves the point at -7, and a sideways shift of 1e-5 exceeds errl, so
    // it is no contact.
    const struct {
        const char* name;
        double x1, y1, x2, y2, x3, y3, x4, y4;
        int icross, kend1, kend2;
        double xcross, ycross, errl;
    } cases[] = {
        {"interiors cross", 0, 0, 2, 0, 1, -1, 1, 1, 1, 1, 1, 1, 0, 2e-6},
        {"end of the second on the first", 0, 0, 2, 0, 1, 0, 1, 1, 1, 1, -1, 1, 0, 2e-6},
        {"ends within ERR", 0, 0, 1, 0, 1 + 1e-7, 0, 1 + 1e-7, 1, 1, -2, -1, 1 + 1e-7, 0, 1e-6},
        {"lines cross beyond the segments", 0, 0, 1, 0, 2, -1, 2, 1, 0, 0, 1, 2, 0, 2e-6},
        {"collinear overlap", 0, 0, 2, 0, 1, 0, 3, 0, 2, 0, 0, -7, -7, 2e-6},
        {"collinear apart", 0, 0, 1, 0, 2, 0, 3, 0, 0, 0, 0, -7, -7, 1e-6},
        {"parallel, moved sideways", 0, 0, 2, 0, 1, 1e-5, 3, 1e-5, 0, 0, 0, -7, -7, 2e-6},
        {"zero length on the other", 0, 0, 2, 0, 1, 0, 1, 0, 2, 0, 0, -7, -7, 2e-6},
        {"two equal points", 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, -7, -7, 0},
        {"two points apart", 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, -7, -7, 0},
    };
    for (const auto& c : cases) {
        double xc = -7, yc = -7, errl = -1;
        // No case expects -9, so a code left unwritten fails.
        int icross = -9, kend1 = -9, kend2 = -9;
        LINE_CROSS(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, xc, yc, icross, kend1, kend2,
                   1e-6, errl);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(icross, c.icross);
        EXPECT_EQ(kend1, c.kend1);
        EXPECT_EQ(kend2, c.kend2);
        EXPECT_DOUBLE_EQ(xc, c.xcross);
        EXPECT_DOUBLE_EQ(yc, c.ycross);
        EXPECT_DOUBLE_EQ(errl, c.errl);
    }
}

} // namespace
} // namespace oltrane

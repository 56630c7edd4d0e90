#include "tools/oltrane/hole_separation.h"

#include "tools/oltrane/segment_tests.h"
#include "tools/oltrane/wall_point_order.h"

#include <array>
#include <cmath>

namespace oltrane {

namespace {

constexpr double P_TINY = 1.0e-4;

// A closed point list whose edge i runs from point i to point i + 1, the last one back to
// the first.
struct Outline {
    const std::vector<double>& x;
    const std::vector<double>& y;
    int n;
    int Next(int i) const { return i + 1 == n ? 0 : i + 1; }
};

// For edges i and j (j at least three further on) lying on one line and touching: the
// contact codes of p_i and p_{i+1} on edge j and of p_j and p_{j+1} on edge i.
bool CollinearContact(const Outline& o, int i, int j, std::array<int, 4>& KT) {
    const int i2 = o.Next(i), j2 = o.Next(j);
    SegmentContact contact;
    LINE_CROSS2(o.x[i], o.y[i], o.x[i2], o.y[i2], o.x[j], o.y[j], o.x[j2], o.y[j2], P_TINY,
                contact);
    if (contact.JSTATUS != kCollinearContact)
        return false;
    const double tol = contact.TOL;
    LINE_TOUCH(o.x[i], o.y[i], o.x[j], o.y[j], o.x[j2], o.y[j2], KT[0], P_TINY, tol);
    LINE_TOUCH(o.x[i2], o.y[i2], o.x[j], o.y[j], o.x[j2], o.y[j2], KT[1], P_TINY, tol);
    LINE_TOUCH(o.x[j], o.y[j], o.x[i], o.y[i], o.x[i2], o.y[i2], KT[2], P_TINY, tol);
    LINE_TOUCH(o.x[j2], o.y[j2], o.x[i], o.y[i], o.x[i2], o.y[i2], KT[3], P_TINY, tol);
    return true;
}

struct SplitPoint {
    int edge;
    double x, y;
};

// Every end of one of two collinear touching edges that lies strictly inside the other
// becomes a split point of that other edge; of two, the second end is recorded first.
std::vector<SplitPoint> FindSplitPoints(const Outline& o) {
    std::vector<SplitPoint> split;
    std::array<int, 4> KT{};
    auto record = [&](int edge, int point) { split.push_back({edge, o.x[point], o.y[point]}); };
    for (int i = 0; i + 2 < o.n; ++i)
        for (int j = i + 3; j < o.n; ++j) {
            if (!CollinearContact(o, i, j, KT))
                continue;
            const bool in1 = KT[0] == kBetweenEnds, in2 = KT[1] == kBetweenEnds;
            const bool in3 = KT[2] == kBetweenEnds, in4 = KT[3] == kBetweenEnds;
            if (in2)
                record(j, o.Next(i));
            if (in1)
                record(j, i);
            if (in4)
                record(i, o.Next(j));
            if (in3)
                record(i, j);
        }
    return split;
}

} // namespace

void REMOVE_DUPPT(std::vector<double>& X, std::vector<double>& Y, int& N, double TOL) {
    if (N <= 0) {
        N = 0;
        return;
    }
    const double lastX = X[N - 1], lastY = Y[N - 1];
    double prevX = X[0], prevY = Y[0];
    int kept = 1;
    for (int i = 1; i < N; ++i) {
        const double x = X[i], y = Y[i];
        if (std::fabs(x - prevX) > TOL || std::fabs(y - prevY) > TOL) {
            X[kept] = x;
            Y[kept] = y;
            ++kept;
        }
        prevX = x;
        prevY = y;
    }
    if (std::fabs(lastX - X[0]) < TOL && std::fabs(lastY - Y[0]) < TOL)
        --kept;
    N = kept;
}

void SEPHOLE(std::vector<double>& XP, std::vector<double>& YP, int& NUM, std::vector<double>& XQ,
             std::vector<double>& YQ, std::vector<int>& JPT, int& NUMQ, double MIN_SPACE) {
    REMOVE_DUPPT(XP, YP, NUM, P_TINY);
    const int n = NUM;
    const Outline input{XP, YP, n};
    const std::vector<SplitPoint> split = FindSplitPoints(input);

    // The refined list: each input point followed by the split points of its edge.
    std::vector<double> XW, YW;
    for (int i = 0; i < n; ++i) {
        XW.push_back(XP[i]);
        YW.push_back(YP[i]);
        for (const SplitPoint& s : split)
            if (s.edge == i) {
                XW.push_back(s.x);
                YW.push_back(s.y);
            }
    }
    int NUMW = static_cast<int>(XW.size());
    if (!split.empty())
        REMOVE_DUPPT(XW, YW, NUMW, P_TINY);
    const Outline refined{XW, YW, NUMW};

    // Split lines: pairs of refined edges whose ends match and whose lengths agree.
    std::vector<int> ICURVE_MARK(NUMW, 0);
    int KC = 0;
    std::array<int, 4> KT{};
    for (int i = 0; i + 2 < NUMW; ++i)
        for (int j = i + 3; j < NUMW; ++j) {
            if (!CollinearContact(refined, i, j, KT))
                continue;
            if (KT[0] >= 0 || KT[1] >= 0 || KT[2] >= 0 || KT[3] >= 0)
                continue;
            const int i2 = refined.Next(i), j2 = refined.Next(j);
            const double ALEN12 = std::hypot(XW[i2] - XW[i], YW[i2] - YW[i]);
            const double ALEN34 = std::hypot(XW[j2] - XW[j], YW[j2] - YW[j]);
            if (std::fabs(ALEN12 - ALEN34) < 2 * P_TINY) {
                ICURVE_MARK[i] = ICURVE_MARK[j] = 1;
                ++KC;
            }
        }

    if (KC == 0) {
        XQ.assign(XP.begin(), XP.begin() + n);
        YQ.assign(YP.begin(), YP.begin() + n);
        JPT = {1, n + 1};
        NUMQ = 1;
        return;
    }
    std::vector<double> XED, YED;
    for (int i = 0; i < NUMW; ++i) {
        if (ICURVE_MARK[i] != 0)
            continue;
        const int i2 = refined.Next(i);
        XED.insert(XED.end(), {XW[i], XW[i2]});
        YED.insert(YED.end(), {YW[i], YW[i2]});
    }
    int IE = static_cast<int>(XED.size() / 2);
    PICK_AND_SORT_WALLPNT(XED, YED, IE, XQ, YQ, JPT, NUMQ, MIN_SPACE);
}

} // namespace oltrane

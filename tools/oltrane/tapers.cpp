#include "tools/oltrane/tapers.h"

#include "tools/oltrane/segment_tests.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace oltrane {

namespace {

// Distance tolerance and dot-product bound of the touch tests of one taper outline.
struct TouchTolerance {
    double distance = 0;
    double dot = 0;
};

// From the spread of the current crossings alone; an empty list counts as a negative
// spread, so that nothing touches.
TouchTolerance OutlineTolerance(std::span<const LayerCrossing> current) {
    double DENMAX = -1;
    if (!current.empty()) {
        const auto [umin, umax] = std::minmax_element(
            current.begin(), current.end(),
            [](const LayerCrossing& a, const LayerCrossing& b) { return a.U < b.U; });
        const auto [vmin, vmax] = std::minmax_element(
            current.begin(), current.end(),
            [](const LayerCrossing& a, const LayerCrossing& b) { return a.V < b.V; });
        DENMAX = std::max(umax->U - umin->U, vmax->V - vmin->V);
    }
    const double P_TINY = 1e-6 * DENMAX;
    return {P_TINY, DENMAX * P_TINY};
}

// Points of an outline with their marks (1: a crossing lies there).
struct Outline {
    std::vector<double> x, y;
    std::vector<int> mark;
    void Add(double px, double py, int m) {
        x.push_back(px);
        y.push_back(py);
        mark.push_back(m);
    }
};

// One pass along the closed polyline (px, py, marks): each point goes into `out` with its
// mark, followed by the points of `touching` that touch the edge to the next point between
// its ends, in the order of `touching`. A point at an edge's start marks that start; one at
// its end is left to the next edge, where it is the start.
void InsertTouching(const double* px, const double* py, const int* marks, int n,
                    std::span<const FramePoint> touching, const TouchTolerance& tol, Outline& out) {
    for (int I = 1; I <= n; ++I) {
        const int i = I - 1, j = NEXT_POLY_POINT(I, n) - 1;
        const std::size_t start = out.x.size();
        out.Add(px[i], py[i], marks != nullptr ? marks[i] : 0);
        for (const auto& p : touching) {
            int KMID = kNoTouch;
            if (LINE_TOUCH(p.x, p.y, px[i], py[i], px[j], py[j], KMID, tol.distance, tol.dot) <= 0)
                continue;
            if (KMID == kAtFirstEnd)
                out.mark[start] = 1;
            else if (KMID == kBetweenEnds)
                out.Add(p.x, p.y, 1);
        }
    }
}

// How far outside a polygon's box a point can still touch one of its edges: within the
// distance tolerance of an edge's end, or inside the ellipse around the edge whose half
// width is sqrt(eps (2 L + eps)) / 2 for an edge of length L. Doubled, with room for the
// rounding of large coordinates.
double TouchReach(double xmin, double xmax, double ymin, double ymax, double eps) {
    const double L = (xmax - xmin) + (ymax - ymin);
    const double scale = std::fabs(xmin) + std::fabs(xmax) + std::fabs(ymin) + std::fabs(ymax);
    return 2 * (eps + 0.5 * std::sqrt(eps * (2 * L + eps))) + 1e-9 * scale;
}

// The saved crossings, as points of the taper plane, with a search by their first
// coordinate.
class SavedPoints {
public:
    SavedPoints(const CutLine& previousCut, const std::vector<LayerCrossing>& saved) {
        for (const auto& c : saved)
            points_.push_back(TAPER_POINT(previousCut, c.U, c.V));
        byX_.resize(points_.size());
        std::iota(byX_.begin(), byX_.end(), std::size_t{0});
        std::sort(byX_.begin(), byX_.end(),
                  [&](std::size_t a, std::size_t b) { return points_[a].x < points_[b].x; });
        for (std::size_t i : byX_)
            sortedX_.push_back(points_[i].x);
    }
    const FramePoint& operator[](std::size_t i) const { return points_[i]; }
    // The points inside the box, in the order of the saved list.
    void Within(double xmin, double xmax, double ymin, double ymax,
                std::vector<FramePoint>& inside) {
        const auto first = std::lower_bound(sortedX_.begin(), sortedX_.end(), xmin);
        const auto last = std::upper_bound(first, sortedX_.end(), xmax);
        picked_.clear();
        for (auto k = first; k != last; ++k) {
            const std::size_t i = byX_[static_cast<std::size_t>(k - sortedX_.begin())];
            if (points_[i].y >= ymin && points_[i].y <= ymax)
                picked_.push_back(i);
        }
        std::sort(picked_.begin(), picked_.end());
        inside.clear();
        for (std::size_t i : picked_)
            inside.push_back(points_[i]);
    }

private:
    std::vector<FramePoint> points_;
    std::vector<std::size_t> byX_;
    std::vector<double> sortedX_;
    std::vector<std::size_t> picked_;
};

bool ByPolygon(const LayerCrossing& a, const LayerCrossing& b) {
    return a.IP < b.IP;
}

} // namespace

FramePoint TAPER_POINT(const CutLine& cut, double U, double V) {
    switch (cut.CUTDIR) {
    case 1:
        return {U, V};
    case 2:
        return {V, U};
    default:
        return {XMIX_FUNC(U, cut.PA[0], cut.PA[1], cut.PB[0], cut.PB[1]),
                YMIX_FUNC(U, cut.PA[0], cut.PA[1], cut.PB[0], cut.PB[1])};
    }
}

int NEXT_POLY_POINT(int I, int N) {
    return I == N ? 1 : I + 1;
}

int PREV_POLY_POINT(int I, int N) {
    return I == 1 ? N : I - 1;
}

int CHECK_POLY_PARALLEL(double X1, double Y1, double X2, double Y2, const double* XP,
                        const double* YP, int NP) {
    for (int I = 1; I <= NP; ++I) {
        const int i = I - 1, j = NEXT_POLY_POINT(I, NP) - 1;
        const double EPS = 1e-5 * std::max(std::fabs(XP[j] - XP[i]), std::fabs(YP[j] - YP[i]));
        SegmentContact contact;
        LINE_CROSS2(X1, Y1, X2, Y2, XP[i], YP[i], XP[j], YP[j], EPS, contact);
        if (contact.JSTATUS == kCollinearContact)
            return 1;
    }
    return 0;
}

void NEWTAPERPOLY(std::span<const LayerCrossing> current, const CutLine& cut,
                  std::span<const FramePoint> saved, const double* XXPP, const double* YYPP,
                  int NPP, std::vector<double>& XTP, std::vector<double>& YTP) {
    XTP.clear();
    YTP.clear();
    const TouchTolerance tol = OutlineTolerance(current);
    if (!(tol.distance > 0))
        return; // nothing can touch
    std::vector<FramePoint> currentPoints;
    for (const auto& c : current)
        currentPoints.push_back(TAPER_POINT(cut, c.U, c.V));

    // The polygon with the previous cut's crossings, then with the current cut's.
    Outline first, second;
    InsertTouching(XXPP, YYPP, nullptr, NPP, saved, tol, first);
    InsertTouching(first.x.data(), first.y.data(), first.mark.data(),
                   static_cast<int>(first.x.size()), currentPoints, tol, second);
    for (std::size_t i = 0; i < second.x.size(); ++i) {
        if (second.mark[i] > 0) {
            XTP.push_back(second.x[i]);
            YTP.push_back(second.y[i]);
        }
    }
}

void CONNECT_TAPERS(const CutLayer& layer, int ICL, const CutLine& previousCut, const CutLine& cut,
                    const std::vector<LayerCrossing>& saved,
                    const std::vector<LayerCrossing>& crossings, TaperList& tapers) {
    if (ICL < 2 || layer.inserted || saved.empty() || crossings.empty())
        return;
    const bool transposed = cut.CUTDIR == 2;
    SavedPoints savedPoints(previousCut, saved);
    std::vector<FramePoint> near;
    std::vector<double> XTP, YTP;
    // Both lists run polygon by polygon in increasing polygon number.
    for (auto first = crossings.begin(); first != crossings.end();) {
        const auto last = std::upper_bound(first, crossings.end(), *first, ByPolygon);
        const std::span<const LayerCrossing> current(first, last);
        first = last;
        const auto own = std::equal_range(saved.begin(), saved.end(), current.front(), ByPolygon);
        if (own.first == own.second)
            continue; // the previous cut missed this polygon
        const CutPolygon& polygon =
            layer.polygons[static_cast<std::size_t>(current.front().IP - 1)];
        const TouchTolerance tol = OutlineTolerance(current);
        if (!(tol.distance > 0))
            continue; // the outline stays empty

        // Only saved crossings near the polygon can lie on its boundary.
        const double xmin = transposed ? polygon.ymin : polygon.xmin;
        const double xmax = transposed ? polygon.ymax : polygon.xmax;
        const double ymin = transposed ? polygon.xmin : polygon.ymin;
        const double ymax = transposed ? polygon.xmax : polygon.ymax;
        const double reach = TouchReach(xmin, xmax, ymin, ymax, tol.distance);
        savedPoints.Within(xmin - reach, xmax + reach, ymin - reach, ymax + reach, near);
        NEWTAPERPOLY(current, cut, near, transposed ? polygon.y : polygon.x,
                     transposed ? polygon.x : polygon.y, polygon.count, XTP, YTP);
        const int NTP = static_cast<int>(XTP.size());

        for (const auto& c : current) {
            const FramePoint to = TAPER_POINT(cut, c.U, c.V);
            for (auto s = own.first; s != own.second; ++s) {
                const FramePoint& from = savedPoints[static_cast<std::size_t>(s - saved.begin())];
                if (CHECK_POLY_PARALLEL(from.x, from.y, to.x, to.y, XTP.data(), YTP.data(), NTP) !=
                    1)
                    continue;
                // Along straight cuts the taper must start inside the simulation area.
                if (cut.CUTDIR != 3 && !(previousCut.D1 <= from.x && from.x <= previousCut.D2))
                    continue;
                tapers.XTAP_FROM.push_back(from.x);
                tapers.XTAP_TO.push_back(to.x);
                tapers.ICL_TAP2.push_back(ICL);
            }
        }
    }
}

} // namespace oltrane

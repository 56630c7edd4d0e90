#include "tools/oltrane/tapers.h"

#include "tools/oltrane/point_tree.h"
#include "tools/oltrane/segment_tests.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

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
    void Clear(std::size_t expected) {
        x.clear();
        y.clear();
        mark.clear();
        x.reserve(expected);
        y.reserve(expected);
        mark.reserve(expected);
    }
};

// The working lists of the taper search. Those of a large polygon take megabytes that every
// cut would allocate and fault in anew, so CONNECT_TAPERS keeps them from call to call.
struct TaperScratch {
    Outline first, second;            // the outline with the saved, then the current points
    std::vector<FramePoint> near;     // the saved points near the polygon
    std::vector<FramePoint> from, to; // its own saved and current points
    std::vector<double> XTP, YTP;     // its taper outline
};

// How far outside a polygon's box a point can still touch one of its edges: within the
// distance tolerance of an edge's end, or inside the ellipse around the edge whose half
// width is sqrt(eps (2 L + eps)) / 2 for an edge of length L. Doubled, with room for the
// rounding of large coordinates.
double TouchReach(double xmin, double xmax, double ymin, double ymax, double eps) {
    const double L = (xmax - xmin) + (ymax - ymin);
    const double scale = std::fabs(xmin) + std::fabs(xmax) + std::fabs(ymin) + std::fabs(ymax);
    return 2 * (eps + 0.5 * std::sqrt(eps * (2 * L + eps))) + 1e-9 * scale;
}

// One pass along the closed polyline (px, py, marks): each point goes into `out` with its
// mark, followed by the points of `touching` that touch the edge to the next point between
// its ends, in the order of `touching`. A point at an edge's start marks that start; one at
// its end is left to the next edge, where it is the start. `index`, when given, holds the
// points of `touching`, so each edge only tries those near it.
void InsertTouching(const double* px, const double* py, const int* marks, int n,
                    std::span<const FramePoint> touching, const TouchTolerance& tol, Outline& out,
                    const PointTree* index) {
    std::vector<std::size_t> near;
    for (int I = 1; I <= n; ++I) {
        const int i = I - 1, j = NEXT_POLY_POINT(I, n) - 1;
        const std::size_t start = out.x.size();
        out.Add(px[i], py[i], marks != nullptr ? marks[i] : 0);
        auto touch = [&](const FramePoint& p) {
            int KMID = kNoTouch;
            if (LINE_TOUCH(p.x, p.y, px[i], py[i], px[j], py[j], KMID, tol.distance, tol.dot) <= 0)
                return;
            if (KMID == kAtFirstEnd)
                out.mark[start] = 1;
            else if (KMID == kBetweenEnds)
                out.Add(p.x, p.y, 1);
        };
        if (index == nullptr) {
            for (const auto& p : touching)
                touch(p);
            continue;
        }
        const double xmin = std::min(px[i], px[j]), xmax = std::max(px[i], px[j]);
        const double ymin = std::min(py[i], py[j]), ymax = std::max(py[i], py[j]);
        const double reach = TouchReach(xmin, xmax, ymin, ymax, tol.distance);
        near.clear();
        index->Find(
            [&](const PointBox& b) {
                return Overlaps(b, xmin - reach, xmax + reach, ymin - reach, ymax + reach);
            },
            [&](double x, double y) {
                return x >= xmin - reach && x <= xmax + reach && y >= ymin - reach &&
                       y <= ymax + reach;
            },
            near);
        for (std::size_t k : near)
            touch(touching[k]);
    }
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

bool Finite(std::span<const FramePoint> points) {
    return std::all_of(points.begin(), points.end(), [](const FramePoint& p) {
        return std::isfinite(p.x) && std::isfinite(p.y);
    });
}

bool Finite(const double* x, const double* y, int n) {
    return std::all_of(x, x + n, [](double v) { return std::isfinite(v); }) &&
           std::all_of(y, y + n, [](double v) { return std::isfinite(v); });
}

PointTree TreeOf(std::span<const FramePoint> points) {
    std::vector<double> x, y;
    x.reserve(points.size());
    y.reserve(points.size());
    for (const auto& p : points) {
        x.push_back(p.x);
        y.push_back(p.y);
    }
    return PointTree(std::move(x), std::move(y));
}

// Points of the taper plane with their tree, built when a search first needs it, so that
// the stages that search the same points share one.
class IndexedPoints {
public:
    explicit IndexedPoints(std::span<const FramePoint> points) : points_(points) {}
    std::span<const FramePoint> Points() const { return points_; }
    const PointTree& Tree() {
        if (!tree_)
            tree_.emplace(TreeOf(points_));
        return *tree_;
    }

private:
    std::span<const FramePoint> points_;
    std::optional<PointTree> tree_;
};

// A pair of a current crossing (first) and a saved crossing (second), by their places in
// their lists.
using TaperPair = std::pair<std::size_t, std::size_t>;

// The pairs of a saved point (`from`) and a current point (`to`) whose joining segment lies
// along an edge of the outline XTP, YTP, ascending by current point, then by saved point.
std::vector<TaperPair> PairsAlongOutline(IndexedPoints& fromPoints, IndexedPoints& toPoints,
                                         const std::vector<double>& XTP,
                                         const std::vector<double>& YTP, TaperSearch search) {
    const std::span<const FramePoint> from = fromPoints.Points(), to = toPoints.Points();
    const int NTP = static_cast<int>(XTP.size());
    std::vector<TaperPair> pairs;
    const bool finite = Finite(from) && Finite(to) && Finite(XTP.data(), YTP.data(), NTP);
    if (search == TaperSearch::Full || !finite) {
        for (std::size_t k = 0; k < to.size(); ++k)
            for (std::size_t j = 0; j < from.size(); ++j)
                if (CHECK_POLY_PARALLEL(from[j].x, from[j].y, to[k].x, to[k].y, XTP.data(),
                                        YTP.data(), NTP) == 1)
                    pairs.emplace_back(k, j);
        return pairs;
    }
    // A segment from s to c lies along an edge E (from E3 to E4) only when the two are
    // parallel within the tolerance, |cross(c - s, E4 - E3)| < TOL, and E's line passes s
    // within it, |cross(s - E3, E4 - E3)| <= TOL, where TOL = max(|c - s|, |E|) EPS. So s
    // lies within TOL and c within 2 TOL of E's line, measured as these cross products:
    // each edge only tries the pairs inside these two strips, and none when no difference
    // c - s is parallel enough. |c - s| is bounded by the span of all points; the slack
    // covers the rounding of the cross products.
    double xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
    auto extend = [&](double x, double y) {
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    };
    for (const auto& p : from)
        extend(p.x, p.y);
    for (const auto& p : to)
        extend(p.x, p.y);
    for (int i = 0; i < NTP; ++i)
        extend(XTP[static_cast<std::size_t>(i)], YTP[static_cast<std::size_t>(i)]);
    const double span = std::hypot(xmax - xmin, ymax - ymin);
    const PointTree &saved = fromPoints.Tree(), &current = toPoints.Tree();
    // The differences c - s of all pairs lie in this box.
    auto box = [](std::span<const FramePoint> points) {
        PointBox b{INFINITY, -INFINITY, INFINITY, -INFINITY};
        for (const auto& p : points)
            b = {std::min(b.xmin, p.x), std::max(b.xmax, p.x), std::min(b.ymin, p.y),
                 std::max(b.ymax, p.y)};
        return b;
    };
    const PointBox s = box(from), c = box(to);
    const PointBox differences{c.xmin - s.xmax, c.xmax - s.xmin, c.ymin - s.ymax, c.ymax - s.ymin};
    std::vector<std::size_t> nearSaved, nearCurrent;
    for (int I = 1; I <= NTP; ++I) {
        const auto i = static_cast<std::size_t>(I - 1);
        const auto j = static_cast<std::size_t>(NEXT_POLY_POINT(I, NTP) - 1);
        const double ex = XTP[i], ey = YTP[i];
        const double dx = XTP[j] - ex, dy = YTP[j] - ey;
        if (dx == 0 && dy == 0)
            continue; // a zero tolerance: nothing touches a point
        const double EPS = 1e-5 * std::max(std::fabs(dx), std::fabs(dy));
        const double length = std::hypot(dx, dy);
        const double TOL = std::max(span, length) * EPS * (1 + 1e-9) + 1e-12 * span * span;
        // No pair is parallel to the edge within the tolerance: an edge along the cuts,
        // say, when the cuts lie apart.
        const double f[] = {differences.xmin * dy - differences.ymin * dx,
                            differences.xmax * dy - differences.ymin * dx,
                            differences.xmin * dy - differences.ymax * dx,
                            differences.xmax * dy - differences.ymax * dx};
        if (*std::min_element(f, f + 4) > TOL || *std::max_element(f, f + 4) < -TOL)
            continue;
        auto strip = [&](double limit) {
            return std::pair{[=](const PointBox& b) {
                                 const double f[] = {(b.xmin - ex) * dy - (b.ymin - ey) * dx,
                                                     (b.xmax - ex) * dy - (b.ymin - ey) * dx,
                                                     (b.xmin - ex) * dy - (b.ymax - ey) * dx,
                                                     (b.xmax - ex) * dy - (b.ymax - ey) * dx};
                                 return *std::min_element(f, f + 4) <= limit &&
                                        *std::max_element(f, f + 4) >= -limit;
                             },
                             [=](double x, double y) {
                                 return std::fabs((x - ex) * dy - (y - ey) * dx) <= limit;
                             }};
        };
        const auto [savedBox, savedPoint] = strip(TOL);
        const auto [currentBox, currentPoint] = strip(2 * TOL);
        nearCurrent.clear();
        current.Find(currentBox, currentPoint, nearCurrent);
        if (nearCurrent.empty())
            continue;
        nearSaved.clear();
        saved.Find(savedBox, savedPoint, nearSaved);
        for (std::size_t k : nearCurrent) {
            for (std::size_t m : nearSaved) {
                SegmentContact contact;
                LINE_CROSS2(from[m].x, from[m].y, to[k].x, to[k].y, ex, ey, XTP[j], YTP[j], EPS,
                            contact);
                if (contact.JSTATUS == kCollinearContact)
                    pairs.emplace_back(k, m);
            }
        }
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

// NEWTAPERPOLY on the points of the saved and of the current crossings, with the touch
// tolerance of the current ones.
void TaperOutline(IndexedPoints& saved, IndexedPoints& current, const TouchTolerance& tol,
                  const double* XXPP, const double* YYPP, int NPP, TaperScratch& scratch,
                  TaperSearch search) {
    std::vector<double>&XTP = scratch.XTP, &YTP = scratch.YTP;
    XTP.clear();
    YTP.clear();
    if (!(tol.distance > 0))
        return; // nothing can touch
    const std::span<const FramePoint> savedPoints = saved.Points();
    const std::span<const FramePoint> currentPoints = current.Points();
    // The polygon with the previous cut's crossings, then with the current cut's. The
    // indexes need finite coordinates throughout.
    const bool indexed = search == TaperSearch::Indexed && std::isfinite(tol.dot) &&
                         Finite(savedPoints) && Finite(currentPoints) && Finite(XXPP, YYPP, NPP);
    Outline &first = scratch.first, &second = scratch.second;
    first.Clear(static_cast<std::size_t>(NPP) + savedPoints.size());
    second.Clear(static_cast<std::size_t>(NPP) + savedPoints.size() + currentPoints.size());
    InsertTouching(XXPP, YYPP, nullptr, NPP, savedPoints, tol, first,
                   indexed ? &saved.Tree() : nullptr);
    InsertTouching(first.x.data(), first.y.data(), first.mark.data(),
                   static_cast<int>(first.x.size()), currentPoints, tol, second,
                   indexed ? &current.Tree() : nullptr);
    XTP.reserve(second.x.size());
    YTP.reserve(second.x.size());
    for (std::size_t i = 0; i < second.x.size(); ++i) {
        if (second.mark[i] > 0) {
            XTP.push_back(second.x[i]);
            YTP.push_back(second.y[i]);
        }
    }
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
                  int NPP, std::vector<double>& XTP, std::vector<double>& YTP, TaperSearch search) {
    std::vector<FramePoint> currentPoints;
    for (const auto& c : current)
        currentPoints.push_back(TAPER_POINT(cut, c.U, c.V));
    IndexedPoints savedPoints(saved), indexedCurrent(currentPoints);
    TaperScratch scratch;
    TaperOutline(savedPoints, indexedCurrent, OutlineTolerance(current), XXPP, YYPP, NPP, scratch,
                 search);
    XTP = std::move(scratch.XTP);
    YTP = std::move(scratch.YTP);
}

void CONNECT_TAPERS(const CutLayer& layer, int ICL, const CutLine& previousCut, const CutLine& cut,
                    const std::vector<LayerCrossing>& saved,
                    const std::vector<LayerCrossing>& crossings, TaperList& tapers,
                    TaperSearch search) {
    if (ICL < 2 || layer.inserted || saved.empty() || crossings.empty())
        return;
    const bool transposed = cut.CUTDIR == 2;
    SavedPoints savedPoints(previousCut, saved);
    thread_local TaperScratch scratch;
    std::vector<FramePoint>&near = scratch.near, &from = scratch.from, &to = scratch.to;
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
        from.clear();
        for (auto s = own.first; s != own.second; ++s)
            from.push_back(savedPoints[static_cast<std::size_t>(s - saved.begin())]);
        to.clear();
        for (const auto& c : current)
            to.push_back(TAPER_POINT(cut, c.U, c.V));

        // Mostly the saved crossings near the polygon are its own: then one tree serves both.
        const auto same = [](const FramePoint& a, const FramePoint& b) {
            return a.x == b.x && a.y == b.y;
        };
        IndexedPoints nearPoints(near), ownPoints(from), currentPoints(to);
        IndexedPoints& fromPoints =
            std::equal(near.begin(), near.end(), from.begin(), from.end(), same) ? nearPoints
                                                                                 : ownPoints;
        TaperOutline(nearPoints, currentPoints, tol, transposed ? polygon.y : polygon.x,
                     transposed ? polygon.x : polygon.y, polygon.count, scratch, search);
        for (const auto& [k, j] :
             PairsAlongOutline(fromPoints, currentPoints, scratch.XTP, scratch.YTP, search)) {
            // Along straight cuts the taper must start inside the simulation area.
            if (cut.CUTDIR != 3 && !(previousCut.D1 <= from[j].x && from[j].x <= previousCut.D2))
                continue;
            tapers.XTAP_FROM.push_back(from[j].x);
            tapers.XTAP_TO.push_back(to[k].x);
            tapers.ICL_TAP2.push_back(ICL);
        }
    }
}

} // namespace oltrane

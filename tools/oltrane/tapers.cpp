#include "tools/oltrane/tapers.h"

#include "tools/oltrane/point_tree.h"
#include "tools/oltrane/segment_tests.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace oltrane {

namespace {

// The outline is formed only from at least two distinct current crossings: a polygon that
// the current cut meets at one point, or not at all, gets no tapers.
bool CrossingsApart(std::span<const LayerCrossing> current) {
    if (current.empty())
        return false;
    const auto [umin, umax] = std::minmax_element(
        current.begin(), current.end(),
        [](const LayerCrossing& a, const LayerCrossing& b) { return a.U < b.U; });
    const auto [vmin, vmax] = std::minmax_element(
        current.begin(), current.end(),
        [](const LayerCrossing& a, const LayerCrossing& b) { return a.V < b.V; });
    return std::max(umax->U - umin->U, vmax->V - vmin->V) > 0;
}

// A crossing is worked out from the coordinates of the edge it lies on and of the cut, so
// it lies off that edge by a few units of their last bit at most. The taper tests take a
// point as lying on an edge within this fraction of the largest of those coordinates (the
// edge's own and `scale`, see TaperCoordinateScale): well above that rounding, yet far below
// any distance between planes or edges a layout holds, however wide it is.
constexpr double kCoordinatePrecision = 1e-12;

double EdgeTolerance(double x1, double y1, double x2, double y2, double scale) {
    return kCoordinatePrecision *
           std::max({std::fabs(x1), std::fabs(y1), std::fabs(x2), std::fabs(y2), scale});
}

// Whether (px, py) lies within `eps` of the line through the edge (x1, y1)-(x2, y2).
bool NearEdgeLine(double px, double py, double x1, double y1, double x2, double y2, double eps) {
    const double dx = x2 - x1, dy = y2 - y1;
    return std::fabs((px - x1) * dy - (py - y1) * dx) <= eps * std::hypot(dx, dy);
}

// LINE_TOUCH of a point against an edge of the outline, with the edge's own tolerance. The
// detour test alone would let a point lie up to sqrt(eps L / 2) off the middle of an edge
// of length L, so a point between the ends must also lie on the edge's line.
int OutlineTouch(const FramePoint& p, double x1, double y1, double x2, double y2, double scale,
                 int& KMID) {
    const double eps = EdgeTolerance(x1, y1, x2, y2, scale);
    if (LINE_TOUCH(p.x, p.y, x1, y1, x2, y2, KMID, eps, eps * std::hypot(x2 - x1, y2 - y1)) == 0)
        return 0;
    if (KMID == kBetweenEnds && !NearEdgeLine(p.x, p.y, x1, y1, x2, y2, eps)) {
        KMID = kNoTouch;
        return 0;
    }
    return 1;
}

// Whether the segment from (X1, Y1) to (X2, Y2) lies along the edge (X3, Y3)-(X4, Y4): both
// its ends on the edge's line within the edge's tolerance, and LINE_CROSS2 finding them
// collinear and overlapping or touching. LINE_CROSS2's own tolerances grow with the
// segment's length; the line test keeps a long segment that only nearly runs along a short
// edge, such as one joining crossings far apart on neighbouring planes, from counting.
bool AlongEdge(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
               double Y4, double scale) {
    const double eps = EdgeTolerance(X3, Y3, X4, Y4, scale);
    if (!NearEdgeLine(X1, Y1, X3, Y3, X4, Y4, eps) || !NearEdgeLine(X2, Y2, X3, Y3, X4, Y4, eps))
        return false;
    SegmentContact contact;
    LINE_CROSS2(X1, Y1, X2, Y2, X3, Y3, X4, Y4,
                1e-5 * std::max(std::fabs(X4 - X3), std::fabs(Y4 - Y3)), contact);
    return contact.JSTATUS == kCollinearContact;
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

// How far outside a box a point can still touch an edge inside it: the tolerance of the
// box's largest coordinate, which bounds that of every edge inside, with room for the
// allowance of the dot test beyond an edge's end and for rounding.
double TouchReach(double xmin, double xmax, double ymin, double ymax, double scale) {
    return 4 * EdgeTolerance(xmin, ymin, xmax, ymax, scale);
}

// One pass along the closed polyline (px, py, marks): each point goes into `out` with its
// mark, followed by the points of `touching` that touch the edge to the next point between
// its ends, in the order of `touching`. A point at an edge's start marks that start; one at
// its end is left to the next edge, where it is the start. `index`, when given, holds the
// points of `touching`, so each edge only tries those near it.
void InsertTouching(const double* px, const double* py, const int* marks, int n,
                    std::span<const FramePoint> touching, double scale, Outline& out,
                    const PointTree* index) {
    std::vector<std::size_t> near;
    for (int I = 1; I <= n; ++I) {
        const int i = I - 1, j = NEXT_POLY_POINT(I, n) - 1;
        const std::size_t start = out.x.size();
        out.Add(px[i], py[i], marks != nullptr ? marks[i] : 0);
        auto touch = [&](const FramePoint& p) {
            int KMID = kNoTouch;
            if (OutlineTouch(p, px[i], py[i], px[j], py[j], scale, KMID) <= 0)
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
        const double reach = TouchReach(xmin, xmax, ymin, ymax, scale);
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
                                         const std::vector<double>& YTP, double scale,
                                         TaperSearch search) {
    const std::span<const FramePoint> from = fromPoints.Points(), to = toPoints.Points();
    const int NTP = static_cast<int>(XTP.size());
    std::vector<TaperPair> pairs;
    const bool finite = Finite(from) && Finite(to) && Finite(XTP.data(), YTP.data(), NTP);
    if (search == TaperSearch::Full || !finite) {
        for (std::size_t k = 0; k < to.size(); ++k)
            for (std::size_t j = 0; j < from.size(); ++j)
                if (CHECK_POLY_PARALLEL(from[j].x, from[j].y, to[k].x, to[k].y, XTP.data(),
                                        YTP.data(), NTP, scale) == 1)
                    pairs.emplace_back(k, j);
        return pairs;
    }
    // A segment from s to c lies along an edge E only when both s and c lie on E's line
    // within E's tolerance, |cross(p - E3, E4 - E3)| <= eps |E4 - E3|: each edge only tries
    // the pairs inside that strip, and none when no difference c - s can run along it, as
    // for an edge along a cut when the cuts lie apart.
    auto box = [](std::span<const FramePoint> points) {
        PointBox b{INFINITY, -INFINITY, INFINITY, -INFINITY};
        for (const auto& p : points)
            b = {std::min(b.xmin, p.x), std::max(b.xmax, p.x), std::min(b.ymin, p.y),
                 std::max(b.ymax, p.y)};
        return b;
    };
    const PointBox s = box(from), c = box(to);
    const PointBox differences{c.xmin - s.xmax, c.xmax - s.xmin, c.ymin - s.ymax, c.ymax - s.ymin};
    const PointTree &saved = fromPoints.Tree(), &current = toPoints.Tree();
    std::vector<std::size_t> nearSaved, nearCurrent;
    for (int I = 1; I <= NTP; ++I) {
        const auto i = static_cast<std::size_t>(I - 1);
        const auto j = static_cast<std::size_t>(NEXT_POLY_POINT(I, NTP) - 1);
        const double ex = XTP[i], ey = YTP[i], fx = XTP[j], fy = YTP[j];
        const double dx = fx - ex, dy = fy - ey;
        if (dx == 0 && dy == 0)
            continue; // a zero tolerance: nothing lies along a point
        const double eps = EdgeTolerance(ex, ey, fx, fy, scale);
        const double limit = eps * std::hypot(dx, dy);
        // Whether some point of the box (relative to `origin`) can lie within `bound` of the
        // edge's line, measured as the cross product; its corners bound it, with room for
        // their rounding.
        auto reaches = [&](const PointBox& b, double ox, double oy, double bound) {
            const double f[] = {
                (b.xmin - ox) * dy - (b.ymin - oy) * dx, (b.xmax - ox) * dy - (b.ymin - oy) * dx,
                (b.xmin - ox) * dy - (b.ymax - oy) * dx, (b.xmax - ox) * dy - (b.ymax - oy) * dx};
            const double slack =
                1e-9 * (std::max(std::fabs(b.xmin - ox), std::fabs(b.xmax - ox)) * std::fabs(dy) +
                        std::max(std::fabs(b.ymin - oy), std::fabs(b.ymax - oy)) * std::fabs(dx));
            return *std::min_element(f, f + 4) <= bound + slack &&
                   *std::max_element(f, f + 4) >= -(bound + slack);
        };
        if (!reaches(differences, 0, 0, 2 * limit))
            continue;
        const auto inStrip = [&](const PointBox& b) { return reaches(b, ex, ey, limit); };
        const auto onLine = [&](double x, double y) {
            return NearEdgeLine(x, y, ex, ey, fx, fy, eps);
        };
        nearCurrent.clear();
        current.Find(inStrip, onLine, nearCurrent);
        if (nearCurrent.empty())
            continue;
        nearSaved.clear();
        saved.Find(inStrip, onLine, nearSaved);
        for (std::size_t k : nearCurrent)
            for (std::size_t m : nearSaved)
                if (AlongEdge(from[m].x, from[m].y, to[k].x, to[k].y, ex, ey, fx, fy, scale))
                    pairs.emplace_back(k, m);
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

// NEWTAPERPOLY on the points of the saved and of the current crossings.
void TaperOutline(IndexedPoints& saved, IndexedPoints& current, const double* XXPP,
                  const double* YYPP, int NPP, double scale, TaperScratch& scratch,
                  TaperSearch search) {
    std::vector<double>&XTP = scratch.XTP, &YTP = scratch.YTP;
    XTP.clear();
    YTP.clear();
    const std::span<const FramePoint> savedPoints = saved.Points();
    const std::span<const FramePoint> currentPoints = current.Points();
    // The polygon with the previous cut's crossings, then with the current cut's. The
    // indexes need finite coordinates throughout.
    const bool indexed = search == TaperSearch::Indexed && Finite(savedPoints) &&
                         Finite(currentPoints) && Finite(XXPP, YYPP, NPP);
    Outline &first = scratch.first, &second = scratch.second;
    first.Clear(static_cast<std::size_t>(NPP) + savedPoints.size());
    second.Clear(static_cast<std::size_t>(NPP) + savedPoints.size() + currentPoints.size());
    InsertTouching(XXPP, YYPP, nullptr, NPP, savedPoints, scale, first,
                   indexed ? &saved.Tree() : nullptr);
    InsertTouching(first.x.data(), first.y.data(), first.mark.data(),
                   static_cast<int>(first.x.size()), currentPoints, scale, second,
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

double TaperCoordinateScale(const CutLine& previousCut, const CutLine& cut) {
    auto ends = [](const CutLine& c) {
        return c.CUTDIR == 3 ? std::max({std::fabs(c.PA[0]), std::fabs(c.PA[1]), std::fabs(c.PB[0]),
                                         std::fabs(c.PB[1])})
                             : 0.0;
    };
    return std::max(ends(previousCut), ends(cut));
}

int NEXT_POLY_POINT(int I, int N) {
    return I == N ? 1 : I + 1;
}

int PREV_POLY_POINT(int I, int N) {
    return I == 1 ? N : I - 1;
}

int CHECK_POLY_PARALLEL(double X1, double Y1, double X2, double Y2, const double* XP,
                        const double* YP, int NP, double scale) {
    for (int I = 1; I <= NP; ++I) {
        const int i = I - 1, j = NEXT_POLY_POINT(I, NP) - 1;
        if (AlongEdge(X1, Y1, X2, Y2, XP[i], YP[i], XP[j], YP[j], scale))
            return 1;
    }
    return 0;
}

void NEWTAPERPOLY(std::span<const LayerCrossing> current, const CutLine& cut,
                  std::span<const FramePoint> saved, const double* XXPP, const double* YYPP,
                  int NPP, std::vector<double>& XTP, std::vector<double>& YTP, double scale,
                  TaperSearch search) {
    std::vector<FramePoint> currentPoints;
    for (const auto& c : current)
        currentPoints.push_back(TAPER_POINT(cut, c.U, c.V));
    IndexedPoints savedPoints(saved), indexedCurrent(currentPoints);
    TaperScratch scratch;
    if (CrossingsApart(current))
        TaperOutline(savedPoints, indexedCurrent, XXPP, YYPP, NPP, scale, scratch, search);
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
    const double scale = TaperCoordinateScale(previousCut, cut);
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
        if (!CrossingsApart(current))
            continue; // the outline stays empty

        // Only saved crossings near the polygon can lie on its boundary.
        const double xmin = transposed ? polygon.ymin : polygon.xmin;
        const double xmax = transposed ? polygon.ymax : polygon.xmax;
        const double ymin = transposed ? polygon.xmin : polygon.ymin;
        const double ymax = transposed ? polygon.xmax : polygon.ymax;
        const double reach = TouchReach(xmin, xmax, ymin, ymax, scale);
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
        TaperOutline(nearPoints, currentPoints, transposed ? polygon.y : polygon.x,
                     transposed ? polygon.x : polygon.y, polygon.count, scale, scratch, search);
        for (const auto& [k, j] : PairsAlongOutline(fromPoints, currentPoints, scratch.XTP,
                                                    scratch.YTP, scale, search)) {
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

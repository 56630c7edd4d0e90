/*
 * Turns an outer polygon and its holes into one closed outline. LinkHoles grows a tree of cut
 * lines from the outer polygon, choosing among gaps measured by PolygonGap and EdgeGap.
 * WriteBoundaryPoints hands that tree to OutlineWriter, which walks the rings and emits the
 * points, while CountBoundaryPoints works out their number from the same links without walking.
 * Links hold ring indices and edge numbers, so these calls need the same ring list, unchanged. The
 * other functions are stateless tests on points, segments and rings.
 */
#include "app/geometry/hole_linking.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace gdsii {

namespace {

constexpr double COINCIDE = 1e-13;
// Lies below both marks for "no usable pair": the 1e15 EdgeGap returns and the 1e16 a Gap starts
// with. One comparison thus rejects either; a value above 1e15 would let pairs with unset points
// become links.
constexpr double NO_LINK = 1e14;
// A point this near an outline lies on it.
constexpr double ON_OUTLINE = 1e-9;

double Length(const Point& a, const Point& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

double Squared(const Point& a, const Point& b) {
    return (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
}

// The foot of p on the line through a and b, when it falls within the edge's box
// (widened by 1e-13); false for a degenerate edge.
bool FootOnEdge(const Point& p, const Point& a, const Point& b, Point& foot) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double length = dx * dx + dy * dy;
    // Written as a negation so that a NaN length is refused along with zero, before the division.
    if (!(length > 0))
        return false;
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length;
    foot = {a.x + t * dx, a.y + t * dy};
    return foot.x >= std::min(a.x, b.x) - COINCIDE && foot.x <= std::max(a.x, b.x) + COINCIDE &&
           foot.y >= std::min(a.y, b.y) - COINCIDE && foot.y <= std::max(a.y, b.y) + COINCIDE;
}

bool OnOutline(const Point& p, const Ring& ring) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Point& a = ring[i];
        const Point& b = ring[(i + 1) % ring.size()];
        double dx = b.x - a.x, dy = b.y - a.y;
        double length = dx * dx + dy * dy;
        double t = length > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0;
        // Clamping turns the foot on the line into the nearest point of the edge: for p (12, 0)
        // and edge (0, 0)-(10, 0), t is 1.2 and becomes 1, so the distance is 2. A zero-length
        // edge has t 0 and is measured as its start point.
        t = std::clamp(t, 0.0, 1.0);
        if (Squared(p, {a.x + t * dx, a.y + t * dy}) <= ON_OUTLINE * ON_OUTLINE)
            return true;
    }
    return false;
}

// The single crossing point is accepted when it lies on both segments.
int AcceptCrossing(double x, double y, const Point& p1, const Point& p2, const Point& p3,
                   const Point& p4, Point& first) {
    Point p{x, y};
    // The y range has no tolerance. For a horizontal second segment the caller must therefore pass
    // that segment's own y, as a value off by one rounding step would be refused.
    bool onSecond = y >= std::min(p3.y, p4.y) && y <= std::max(p3.y, p4.y) &&
                    std::fabs(Length(p, p3) + Length(p, p4) - Length(p3, p4)) <= 0.001;
    // For a point on the segment the distances to its ends add up to its length. With ends (0, 0)
    // and (10, 0), the point (12, 0) gives 12 + 2 - 10 = 4 and is refused.
    bool onFirst = std::fabs(Length(p, p1) + Length(p, p2) - Length(p1, p2)) <= 0.001;
    if (!onSecond || !onFirst)
        return 0;
    if (std::fabs(p.x) < 1e-9)
        p.x = 0;
    first = p;
    return 1;
}

// The overlap of two collinear segments from its two middle points.
int Overlap(const Point& a, const Point& b, const Point& p1, const Point& p2, const Point& p3,
            const Point& p4, bool wide, Point& first, Point& second) {
    // Of the four ends sorted along the line, the middle two bound the common part, if there is
    // one. Spans 0-4 and 2-6 have middle ends 2 and 4, both within both spans, so the result is 2;
    // spans 0-1 and 3-4 have 1 and 3, neither within both, so it is 0.
    auto within = [&](const Point& p) {
        return PointWithinSegmentSpan(p, p1, p2, wide) && PointWithinSegmentSpan(p, p3, p4, wide);
    };
    bool aIn = within(a), bIn = within(b);
    if (aIn && bIn) {
        first = a;
        second = b;
        return 2;
    }
    if (aIn || bIn) {
        first = aIn ? a : b;
        return 1;
    }
    return 0;
}

// How one ring is walked: its vertex order in walking direction and where it is entered.
struct Walk {
    const Ring* ring = nullptr;
    bool reversed = false;  // walked against its stored order
    std::size_t entry = 0;  // walk edge of the entry point
    double entryOffset = 0; // distance of the entry point from that edge's start

    std::size_t n() const { return ring->size(); }
    // Index in walking order of stored vertex i.
    std::size_t WalkIndex(std::size_t i) const { return reversed ? (n() - i) % n() : i; }
    // Index reversal is its own inverse, so WalkIndex and this lookup share one formula. With 4
    // vertices walked in reverse, walk indices 0, 1, 2, 3 are stored vertices 0, 3, 2, 1. Vertex 0
    // keeps index 0 either way.
    const Point& Vertex(std::size_t walkIndex) const {
        return (*ring)[reversed ? (n() - walkIndex) % n() : walkIndex];
    }
};

// A stop of a walk: its rank (walk edges after the entry edge) and distance on that edge.
struct Stop {
    std::size_t rank = 0;
    double offset = 0;
    Point point;

    // Two stops at the same place compare false both ways; Enter uses that to recognise children
    // sharing a point.
    bool operator<(const Stop& other) const {
        return rank != other.rank ? rank < other.rank : offset < other.offset;
    }
};

// Places a point given on stored edge `edge` on the walk. A point at an edge's end
// vertex is that vertex, with the vertex's own coordinates.
Stop PlaceOnWalk(const Walk& walk, std::size_t edge, const Point& point) {
    const Ring& ring = *walk.ring;
    std::size_t n = ring.size();
    std::size_t next = (edge + 1) % n;
    std::size_t walkEdge;
    Stop stop;
    // A vertex becomes offset 0 on the walk edge that leaves it, so naming it through either
    // neighbouring edge yields the same stop.
    if (Coincide(point, ring[edge])) {
        walkEdge = walk.WalkIndex(edge);
        stop.point = ring[edge];
    } else if (Coincide(point, ring[next])) {
        walkEdge = walk.WalkIndex(next);
        stop.point = ring[next];
    } else {
        // Walked in reverse, a stored edge begins at its far end, and the offset has to be
        // measured from there.
        std::size_t start = walk.reversed ? next : edge;
        walkEdge = walk.WalkIndex(start);
        stop.offset = Length(ring[start], point);
        stop.point = point;
    }
    // Ranks count from the entry edge: with n = 4, entry 2 and walk edge 1, the rank is (1 + 4 -
    // 2) % 4 = 3. A point on the entry edge but before the entry is reached last, after a full
    // round, so it gets rank n instead of 0.
    stop.rank = (walkEdge + n - walk.entry) % n;
    if (stop.rank == 0 && stop.offset < walk.entryOffset)
        stop.rank = n;
    return stop;
}

// Writes the outline of a link tree. The walk keeps its own stack of rings being walked,
// so a long chain of holes needs no deep recursion.
class OutlineWriter {
public:
    // The writer keeps a reference to the rings and pointers to the links, so both must outlive it
    // and stay in place.
    OutlineWriter(const std::vector<Ring>& rings, const std::vector<HoleLink>& links)
        : rings_(rings), childLinks_(rings.size()) {
        for (const HoleLink& link : links)
            childLinks_[link.parent].push_back(&link);
    }

    // Walks ring `index` from its entry stop all the way round, with its children.
    void WalkTree(std::size_t index, const Walk& walk, const Stop& entry) {
        std::vector<Frame> stack;
        Enter(stack, index, walk, entry);
        // Each pass handles the ring on top of the stack: it either advances to the next child and
        // descends, or, with no child left, closes the ring and returns to its parent. A ring with
        // children is thus suspended at `previous` while they are walked.
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next < frame.children.size()) {
                const auto& [stop, link] = frame.children[frame.next++];
                PassVertices(frame.walk, frame.previous, stop);
                // The point is already the last one written when a child hangs at the ring's entry
                // or at the preceding child's point.
                if (!Coincide(stop.point, frame.previous.point))
                    points_.push_back(stop.point);
                // Has to be stored before descending: it is where the cut line returns to and
                // where the walk resumes.
                frame.previous = stop;
                EnterChild(stack, *link); // invalidates `frame`
                continue;
            }
            // The closing stop is the entry again, one full round later, so its rank is n and the
            // remaining vertices come out before it.
            Stop end = frame.entry;
            end.rank = frame.walk.n();
            PassVertices(frame.walk, frame.previous, end);
            points_.push_back(frame.entry.point);
            stack.pop_back();
            if (!stack.empty()) // back along the cut line to the parent's point
                points_.push_back(stack.back().previous.point);
        }
    }

    std::vector<Point> Take() { return std::move(points_); }

private:
    struct Frame {
        Walk walk;
        Stop entry;
        Stop previous;
        std::vector<std::pair<Stop, const HoleLink*>> children;
        std::size_t next = 0;
    };

    void Enter(std::vector<Frame>& stack, std::size_t index, const Walk& walk, const Stop& entry) {
        // `previous` starts at the entry, so vertices are first passed from there.
        Frame frame{walk, entry, entry, {}, 0};
        for (const HoleLink* link : childLinks_[index])
            frame.children.emplace_back(PlaceOnWalk(walk, link->parentEdge, link->parentPoint),
                                        link);
        std::stable_sort(
            frame.children.begin(), frame.children.end(), [&](const auto& a, const auto& b) {
                if (a.first < b.first || b.first < a.first)
                    return a.first < b.first;
                // Children at one point: their cut lines fan out in turn,
                // clockwise in stored order.
                double turn = TurnCross(a.first.point, a.second->childPoint, b.second->childPoint);
                return walk.reversed ? turn > 0 : turn < 0;
            });
        points_.push_back(entry.point);
        stack.push_back(std::move(frame));
    }

    // A hole is walked clockwise, entered at its end of the cut line.
    void EnterChild(std::vector<Frame>& stack, const HoleLink& link) {
        const Ring& ring = rings_[link.child];
        Walk walk{&ring, PolygonOrientation(ring) == -1};
        // The walk still has entry 0 and offset 0 here, so the rank returned is the walk edge
        // itself and can become the entry. The stop is then given rank 0, because later ranks are
        // relative to that edge.
        Stop place = PlaceOnWalk(walk, link.childEdge, link.childPoint);
        walk.entry = place.rank % ring.size();
        walk.entryOffset = place.offset;
        Stop entry = place;
        entry.rank = 0;
        Enter(stack, link.child, walk, entry);
    }

    // Every vertex strictly between two stops of the walk.
    void PassVertices(const Walk& walk, const Stop& from, const Stop& to) {
        // The vertex of rank r starts walk edge r; it lies before a stop on that edge.
        std::size_t end = std::min(to.offset > 0 ? to.rank + 1 : to.rank, walk.n() + 1);
        // A 4-vertex ring entered at a vertex passes ranks 1 to 3 before closing. Entered in
        // mid-edge it passes 1 to 4, rank 4 being the start vertex of the entry edge, which comes
        // last.
        for (std::size_t r = from.rank + 1; r < end; ++r)
            points_.push_back(walk.Vertex((walk.entry + r) % walk.n()));
    }

    const std::vector<Ring>& rings_;
    std::vector<std::vector<const HoleLink*>> childLinks_;
    std::vector<Point> points_;
};

} // namespace

bool Coincide(const Point& a, const Point& b) {
    return std::fabs(a.x - b.x) < COINCIDE && std::fabs(a.y - b.y) < COINCIDE;
}

bool PointInPolygonCrossing(const Ring& ring, double x, double y) {
    std::size_t n = ring.size();
    if (n < 3)
        return false;
    bool inside = false;
    for (std::size_t j = 1; j <= n; ++j) {
        const Point& a = ring[j - 1];
        const Point& b = ring[j % n];
        // Counts the edges at or to the right of the point; an odd count is inside. The y range
        // excludes its lower end, so a vertex where the outline continues upward counts once, and
        // horizontal edges never count. In the square 0 to 10, (5, 5) meets only the right edge,
        // (-1, 5) meets two.
        if (y > std::min(a.y, b.y) && y <= std::max(a.y, b.y) && x <= std::max(a.x, b.x) &&
            a.y != b.y && (a.x == b.x || x <= a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y)))
            inside = !inside;
    }
    return inside;
}

bool PointWithinSegmentSpan(const Point& p, const Point& a, const Point& b, bool wideSpan) {
    double tolerance = wideSpan ? 3e-6 : 1e-10;
    // The sum is twice the dot product of PA and PB, negative between the ends and positive beyond
    // them. On the span 0-4, point 1 gives 1 + 9 - 16 = -6 and point 5 gives 25 + 1 - 16 = 10. It
    // tests the span only, so callers must supply points on the line.
    return Squared(p, a) + Squared(p, b) - Squared(a, b) <= tolerance;
}

int IntersectSegments(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                      double y4, Point& first, Point& second, bool wide) {
    Point p1{x1, y1}, p2{x2, y2}, p3{x3, y3}, p4{x4, y4};
    // Vertical segments have no slope and are handled before any division by an x difference. A
    // zero-length segment counts as vertical too.
    bool vertical1 = x1 == x2, vertical2 = x3 == x4;
    if (vertical1 && vertical2) {
        if (x1 != x3 || std::max(y1, y2) < std::min(y3, y4) || std::max(y3, y4) < std::min(y1, y2))
            return 0;
        double ys[] = {y1, y2, y3, y4};
        std::sort(ys, ys + 4);
        return Overlap({x1, ys[1]}, {x1, ys[2]}, p1, p2, p3, p4, wide, first, second);
    }
    if (vertical1 || vertical2) {
        const Point& a = vertical1 ? p3 : p1;
        const Point& b = vertical1 ? p4 : p2;
        double x = vertical1 ? x1 : x3;
        double k = (b.y - a.y) / (b.x - a.x);
        return AcceptCrossing(x, a.y + k * (x - a.x), p1, p2, p3, p4, first);
    }
    double k1 = (y2 - y1) / (x2 - x1), k2 = (y4 - y3) / (x4 - x3);
    double c1 = y1 - k1 * x1, c2 = y3 - k2 * x3;
    if (k1 == k2) {
        if (c1 != c2)
            return 0;
        Point ends[] = {p1, p2, p3, p4};
        std::sort(ends, ends + 4, [](const Point& a, const Point& b) { return a.x < b.x; });
        return Overlap(ends[1], ends[2], p1, p2, p3, p4, wide, first, second);
    }
    double x = (c1 - c2) / (k2 - k1), y = c1 + k1 * x;
    // A horizontal segment's y is taken as stored, which the exact range test in AcceptCrossing
    // needs. The slopes differ here, so the other one is not zero and can divide.
    if (y1 == y2) {
        y = y1;
        x = (y1 - c2) / k2;
    } else if (y3 == y4) {
        y = y3;
        x = (y3 - c1) / k1;
    }
    return AcceptCrossing(x, y, p1, p2, p3, p4, first);
}

bool RingInside(const Ring& inner, const Ring& outer) {
    if (outer.size() < 3 || inner.empty())
        return false;
    // Outline points are skipped because the crossing test answers differently for them depending
    // on the side they touch.
    for (const Point& p : inner)
        if (!OnOutline(p, outer))
            return PointInPolygonCrossing(outer, p.x, p.y);
    // A ring may touch with all its vertices and still lie outside, like a triangle filling the
    // notch of an L; the midpoint of its free edge then decides.
    for (std::size_t i = 0; i < inner.size(); ++i) {
        const Point& a = inner[i];
        const Point& b = inner[(i + 1) % inner.size()];
        Point middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
        if (!OnOutline(middle, outer))
            return PointInPolygonCrossing(outer, middle.x, middle.y);
    }
    return true;
}

double TurnCross(const Point& p0, const Point& p1, const Point& p2) {
    // Positive for a left turn: (0, 0), (1, 0), (1, 1) gives 1 * 1 - 0 * 0 = 1.
    return (p1.x - p0.x) * (p2.y - p1.y) - (p1.y - p0.y) * (p2.x - p1.x);
}

int PolygonOrientation(const Ring& ring) {
    std::size_t n = ring.size();
    if (n < 3)
        return -1;
    double minX = std::numeric_limits<double>::infinity();
    for (const Point& p : ring)
        minX = std::min(minX, p.x);
    auto atMin = [&](std::size_t i) { return std::fabs(ring[i % n].x - minX) <= 1e-10; };
    for (std::size_t i = 0; i < n; ++i) {
        // The turn at a leftmost corner shows the direction even for a concave ring. One neighbour
        // must lie off the minimum, since a vertex in the middle of a straight left side has no
        // turn.
        if (atMin(i + 1) && (!atMin(i) || !atMin(i + 2)))
            return TurnCross(ring[i], ring[(i + 1) % n], ring[(i + 2) % n]) < 0 ? 1 : -1;
    }
    return -1;
}

double EdgeGap(const Point& a, const Point& b, const Point& c, const Point& d, Point& onAB,
               Point& onCD) {
    bool found = false;
    double best = 0;
    Point bestAB, bestCD;
    auto consider = [&](double squared, const Point& ab, const Point& cd, bool replaceOnTie) {
        if (!found || squared < best || (replaceOnTie && squared == best)) {
            found = true;
            best = squared;
            bestAB = ab;
            bestCD = cd;
        }
    };
    Point foot;
    if (FootOnEdge(a, c, d, foot))
        consider(Squared(a, foot), a, foot, false);
    if (FootOnEdge(b, c, d, foot))
        consider(Squared(b, foot), b, foot, false);
    // C wins a tie while D must be strictly nearer. For A-B (0, 0)-(10, 0) and C-D (4, 4)-(6, 4)
    // both are 4 away; keeping C yields (4, 0) and (4, 4), whereas D would have the pair discarded
    // below.
    if (FootOnEdge(c, a, b, foot))
        consider(Squared(c, foot), foot, c, true);
    if (FootOnEdge(d, a, b, foot))
        consider(Squared(d, foot), foot, d, false);
    if (!found) {
        if (Squared(a, d) < Squared(a, c))
            consider(Squared(a, d), a, d, false);
        else
            consider(Squared(a, c), a, c, false);
        consider(Squared(b, c), b, c, true);
        consider(Squared(b, d), b, d, true);
    }
    // A zero-length edge ends up here whatever the other edge is, since its start coincides with
    // its end; a ring of such edges cannot be linked. The output points are not set in this case.
    if (Coincide(bestCD, d) || Coincide(bestAB, b))
        return 1e15;
    onAB = bestAB;
    onCD = bestCD;
    return std::sqrt(best);
}

Gap PolygonGap(const Ring& v, const Ring& w) {
    Gap gap;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Point& a = v[i];
        const Point& b = v[(i + 1) % v.size()];
        for (std::size_t j = 0; j < w.size(); ++j) {
            Point onV, onW;
            double distance = EdgeGap(a, b, w[j], w[(j + 1) % w.size()], onV, onW);
            // A discarded pair at 1e15 also replaces the initial 1e16, with its points still at
            // (0, 0), so callers must check the distance before using them. An empty ring leaves
            // 1e16.
            if (distance <= gap.distance) {
                gap = {distance, i, onV, j, onW};
            }
        }
    }
    return gap;
}

std::vector<HoleLink> LinkHoles(const std::vector<Ring>& rings, std::size_t outer,
                                std::vector<std::size_t>& unlinked) {
    // Prim's tree: every pending hole keeps its nearest linked polygon (the first in
    // identifier order among equal distances), updated as polygons join the tree.
    struct Candidate {
        Gap gap;
        std::size_t parent = 0;
    };
    std::vector<std::size_t> pending;
    std::vector<Candidate> best(rings.size());
    for (std::size_t i = 0; i < rings.size(); ++i) {
        if (i == outer)
            continue;
        pending.push_back(i);
        // The linked ring has to be the first argument, because edgeV and onV become the parent's
        // end of the link.
        best[i] = {PolygonGap(rings[outer], rings[i]), outer};
    }
    std::vector<HoleLink> links;
    // Each round links the nearest pending hole and then offers it as a parent to the rest. A hole
    // 9 from the outer polygon but 2 from the hole just linked changes its parent to that hole.
    // Parents therefore precede their children in `links`.
    while (!pending.empty()) {
        std::size_t chosen = pending.size();
        for (std::size_t k = 0; k < pending.size(); ++k) {
            const Candidate& c = best[pending[k]];
            if (!(c.gap.distance < NO_LINK))
                continue;
            if (chosen == pending.size())
                chosen = k;
            const Candidate& b = best[pending[chosen]];
            if (c.gap.distance < b.gap.distance ||
                (c.gap.distance == b.gap.distance && c.parent < b.parent))
                chosen = k;
        }
        if (chosen == pending.size())
            break; // no pending hole can be reached
        std::size_t hole = pending[chosen];
        const Candidate& c = best[hole];
        links.push_back({c.parent, c.gap.edgeV, c.gap.onV, hole, c.gap.edgeW, c.gap.onW});
        pending.erase(pending.begin() + std::ptrdiff_t(chosen));
        for (std::size_t other : pending) {
            Gap gap = PolygonGap(rings[hole], rings[other]);
            Candidate& b = best[other];
            if (gap.distance < b.gap.distance ||
                (gap.distance == b.gap.distance && hole < b.parent))
                b = {gap, hole};
        }
    }
    unlinked = pending;
    return links;
}

std::vector<Point> WriteBoundaryPoints(const std::vector<Ring>& rings, std::size_t outer,
                                       const std::vector<HoleLink>& links) {
    const Ring& ring = rings[outer];
    bool clockwise = PolygonOrientation(ring) == 1;
    if (links.empty()) {
        std::vector<Point> points(ring.begin(), ring.end());
        // Reversing puts the last stored vertex first: A B C D becomes D C B A D once closed. The
        // linked path below starts at ring[0] in both directions.
        if (clockwise)
            std::reverse(points.begin(), points.end());
        if (!points.empty())
            points.push_back(points.front());
        return points;
    }
    OutlineWriter writer(rings, links);
    Walk walk{&ring, clockwise};
    Stop entry;
    entry.point = ring[0];
    writer.WalkTree(outer, walk, entry);
    return writer.Take();
}

std::size_t CountBoundaryPoints(const std::vector<Ring>& rings, std::size_t outer,
                                const std::vector<HoleLink>& links) {
    std::size_t count = rings[outer].size() + 1;
    for (const HoleLink& link : links) {
        const Ring& parent = rings[link.parent];
        const Ring& child = rings[link.child];
        std::size_t a = Coincide(link.parentPoint, parent[link.parentEdge]) ? 1 : 0;
        std::size_t b = Coincide(link.childPoint, child[link.childEdge]) ? 1 : 0;
        // A link adds the h hole vertices, the cut's parent point twice and its child point twice,
        // less one for each end that is already a vertex. A square with a square hole linked from
        // mid-edge to a corner has 5 + 4 + 4 - 0 - 1 = 12 points. Testing the edge's start vertex
        // is enough, as EdgeGap discards end vertices.
        count += child.size() + 4 - a - b;
    }
    return count;
}

} // namespace gdsii

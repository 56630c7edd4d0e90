/*
 * Checks the routines that remove shared stretches from polygon edges. PARALLEL_VECTOR_SUBTRACT
 * cuts a stretch out of one edge and leaves up to two pieces, LINE_TOUCH_OLD reports where a point
 * touches a segment, and CANCEL_EDGE works on a whole list of edges. Results come back through
 * arguments, so the tests fill these with known values first and compare them after the call.
 */
#include "tools/oltrane/edge_cancel.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace oltrane;

namespace {

using Piece = std::array<double, 4>; // x1, y1, x2, y2

TEST(EdgeCancelTest, StretchIsCutOutOfTheEdgeInTheEdgesDirection) {
    // For the edge from 0 to 10 and the stretch from 3 to 5, the pieces are 0 to 3 and 5 to 10. A
    // piece is left out when the stretch reaches that end of the edge, so a stretch over the whole
    // edge leaves none. Ends count as equal when they differ by less than err: 0.25 does with 0.5,
    // a difference of exactly 0.5 does not.
    const struct {
        std::string name;
        Piece edge, stretch;
        double err;
        std::vector<Piece> pieces;
        // The routine turns the stretch in place to run the way the edge does: with the edge from
        // 10 to 0, a stretch from 3 to 5 becomes 5 to 3, and the pieces are 10 to 5 and 3 to 0.
        Piece stretchAfter;
    } cases[] = {
        {"inside", {0, 0, 10, 0}, {3, 0, 5, 0}, 1e-6, {{0, 0, 3, 0}, {5, 0, 10, 0}}, {3, 0, 5, 0}},
        {"inside, turned",
         {0, 0, 10, 0},
         {5, 0, 3, 0},
         1e-6,
         {{0, 0, 3, 0}, {5, 0, 10, 0}},
         {3, 0, 5, 0}},
        {"at the start", {0, 0, 10, 0}, {0, 0, 4, 0}, 1e-6, {{4, 0, 10, 0}}, {0, 0, 4, 0}},
        {"at the end", {0, 0, 10, 0}, {6, 0, 10, 0}, 1e-6, {{0, 0, 6, 0}}, {6, 0, 10, 0}},
        {"whole edge, turned", {0, 0, 10, 0}, {10, 0, 0, 0}, 1e-6, {}, {10, 0, 0, 0}},
        {"ends closer than ERR are equal",
         {0, 0, 10, 0},
         {0.25, 0.25, 4, 0},
         0.5,
         {{4, 0, 10, 0}},
         {0.25, 0.25, 4, 0}},
        {"a difference of ERR is not",
         {0, 0, 10, 0},
         {0.5, 0, 4, 0},
         0.5,
         {{0, 0, 0.5, 0}, {4, 0, 10, 0}},
         {0.5, 0, 4, 0}},
        {"reversed edge keeps its direction",
         {10, 0, 0, 0},
         {3, 0, 5, 0},
         1e-6,
         {{10, 0, 5, 0}, {3, 0, 0, 0}},
         {5, 0, 3, 0}},
    };
    for (const auto& c : cases) {
        // The routine writes to the stretch, so it works on a copy and the table stays constant.
        Piece s = c.stretch;
        std::array<EdgePiece, 2> pieces;
        // The count starts at -1, so the routine has to set it even when no piece remains; pieces
        // at or beyond that count are not looked at.
        int ntmp = -1;
        PARALLEL_VECTOR_SUBTRACT(c.edge[0], c.edge[1], c.edge[2], c.edge[3], s[0], s[1], s[2], s[3],
                                 pieces, ntmp, c.err);
        std::vector<Piece> got;
        for (int k = 0; k < ntmp; ++k)
            got.push_back({pieces[k].x1, pieces[k].y1, pieces[k].x2, pieces[k].y2});
        // Exact comparison is fine here because the expected pieces are made up of end points that
        // were passed in.
        EXPECT_EQ(got, c.pieces) << c.name;
        EXPECT_EQ(s, c.stretchAfter) << c.name;
    }
}

TEST(EdgeCancelTest, OldTouchTestIsTheSegmentTouchTest) {
    // The segment runs along the x axis from 0 to x2. With err at 0.5, the point at 9.8 is near
    // the end at 10, the one at 4 is near neither, and the one at 12 is 2 beyond the end.
    const struct {
        double px, py, x2, err;
        int result, code;
    } cases[] = {
        {0.05, 0, 0.1, 1, 1, kAtFirstEnd}, // near both ends: the first end wins
        {9.8, 0, 10, 0.5, 1, kAtSecondEnd},
        {4, 0, 10, 0.5, 1, kBetweenEnds},
        {12, 0, 10, 0.5, 0, kNoTouch}, // on the line beyond an end
    };
    for (const auto& c : cases) {
        // The code starts at a value that is not expected in any case, so one left unset would
        // show, also when there is no touch.
        int code = 99;
        EXPECT_EQ(LINE_TOUCH_OLD(c.px, c.py, 0, 0, c.x2, 0, code, c.err, 1e-9), c.result) << c.px;
        EXPECT_EQ(code, c.code) << c.px;
    }
}

TEST(EdgeCancelTest, EdgeListComesBackUnchanged) {
    // The collinear contact of the segment crossing carries no on-segment codes, so no
    // pair qualifies: crossing, overlapping and touching edges alike stay as they are.
    const struct {
        std::string name;
        std::vector<Piece> edges;
    } cases[] = {
        {"none", {}},
        {"one edge", {{0, 0, 10, 0}}},
        {"crossing", {{0, 0, 10, 0}, {5, -5, 5, 5}}},
        {"overlapping", {{0, 0, 10, 0}, {3, 0, 5, 0}, {12, 0, 4, 0}}},
        {"meeting at one point", {{0, 0, 10, 0}, {10, 0, 20, 0}}},
    };
    for (const auto& c : cases) {
        // The list is passed as four parallel arrays, so index i in all of them describes one
        // edge, from (xf, yf) to (xt, yt).
        std::vector<double> xf, xt, yf, yt;
        for (const Piece& e : c.edges) {
            xf.push_back(e[0]);
            yf.push_back(e[1]);
            xt.push_back(e[2]);
            yt.push_back(e[3]);
        }
        int n = static_cast<int>(c.edges.size());
        CANCEL_EDGE(xf, xt, yf, yt, n, 1e-4);
        std::vector<Piece> got;
        // The loop uses n as it stands after the call, so a changed edge count shows up in the
        // comparison just as changed coordinates do.
        for (int i = 0; i < n; ++i)
            got.push_back({xf[i], yf[i], xt[i], yt[i]});
        EXPECT_EQ(got, c.edges) << c.name;
    }
}

} // namespace

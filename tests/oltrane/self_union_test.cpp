/*
 * Checks how MERGE_POLY_LINE thins a closed curve by dropping vertices whose two neighbouring
 * segments have the same slope. Each row is copied into x and y vectors, handed over as spans, and
 * rebuilt from the first NP entries, as the routine shortens the curve in place and lowers NP.
 */
#include "tools/oltrane/self_union.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace oltrane;

namespace {

using Points = std::vector<std::pair<double, double>>;

// Just slopes are compared, so (2, 2) goes between (0, 0) and (1, 1) although the path turns back
// there. The first vertex has its own rule: when it lies on the closing line, the last vertex
// takes its place, which is why two vertices leave the second. That test is also stricter, since a
// slope difference of 1e-5 removes an inner vertex but not vertex 1.
TEST(SelfUnionTest, MergePolyLineDropsCollinearVertices) {
    const struct {
        const char* name;
        Points in, out;
    } cases[] = {
        {"a vertex on a straight run",
         {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}},
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
        {"vertex 1 on the line of the closing edge",
         {{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}},
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
        {"the last vertex always stays",
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}},
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}}},
        {"a reversal between two near-vertical segments",
         {{0, 0}, {1, 0}, {1, 2}, {1, 1}, {0, 1}},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"a reversal along a sloping line: only slopes count",
         {{0, 0}, {2, 2}, {1, 1}, {1, 3}},
         {{0, 0}, {1, 1}, {1, 3}}},
        {"a repeated vertex before a near-vertical segment",
         {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"a repeated vertex before a sloping segment stays",
         {{0, 0}, {1, 0}, {1, 0}, {2, 1}, {0, 1}},
         {{0, 0}, {1, 0}, {1, 0}, {2, 1}, {0, 1}}},
        {"slopes 1e-5 apart: an inner vertex goes",
         {{0, 0}, {1, 0}, {2, 1e-5}, {2, 2}, {0, 2}},
         {{0, 0}, {2, 1e-5}, {2, 2}, {0, 2}}},
        {"slopes 1e-5 apart: vertex 1 stays",
         {{0, 0}, {1, 1e-5}, {1, 1}, {-1, 1}, {-1, 0}},
         {{0, 0}, {1, 1e-5}, {1, 1}, {-1, 1}, {-1, 0}}},
        {"two vertices give the second", {{0, 0}, {1, 1}}, {{1, 1}}},
        {"one vertex stays", {{4, 5}}, {{4, 5}}},
        {"no vertex", {}, {}},
    };
    for (const auto& c : cases) {
        // One more point behind the curve, which the routine must not touch.
        std::vector<double> x, y;
        for (const auto& [px, py] : c.in) {
            x.push_back(px);
            y.push_back(py);
        }
        x.push_back(99);
        y.push_back(-99);
        int NP = static_cast<int>(c.in.size());
        // The spans end at NP, one short of the vectors, so the extra point at (99, -99) stays
        // outside them.
        MERGE_POLY_LINE(std::span(x).first(NP), std::span(y).first(NP), NP);
        Points got;
        for (int i = 0; i < NP; ++i)
            got.emplace_back(x[i], y[i]);
        EXPECT_EQ(got, c.out) << c.name;
        EXPECT_EQ(x.back(), 99) << c.name;
        EXPECT_EQ(y.back(), -99) << c.name;
    }
}

} // namespace

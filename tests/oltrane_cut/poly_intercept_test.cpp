#include "tools/oltrane/poly_intercept.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace oltrane {
namespace {

std::vector<Intercept> Cut(double ax, double ay, double bx, double by, const std::vector<double>& X,
                           const std::vector<double>& Y, int cutdir = 1) {
    const double PA[2] = {ax, ay}, PB[2] = {bx, by};
    std::vector<Intercept> out;
    POLY_INTERCEPT(PA, PB, X.data(), Y.data(), static_cast<int>(X.size()), out, cutdir);
    return out;
}

void ExpectContacts(const std::vector<Intercept>& got,
                    const std::vector<std::tuple<double, int, int>>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_DOUBLE_EQ(got[i].U, std::get<0>(want[i])) << i;
        EXPECT_EQ(got[i].ICC, std::get<1>(want[i])) << i;
        EXPECT_EQ(got[i].KRCC, std::get<2>(want[i])) << i;
    }
}

const std::vector<double> kSquareX{0, 10, 10, 0}, kSquareY{0, 0, 10, 10};

TEST(PolyIntercept, ContactsInEdgeOrder) {
    // Through the insides of edges 2 and 4.
    ExpectContacts(Cut(-5, 4, 15, 4, kSquareX, kSquareY), {{10, 2, 1}, {0, 4, 1}});
    // Along edge 1: no record of its own; its ends come from edge 2 (starting at (10, 0))
    // and edge 4 (ending at (0, 0)).
    ExpectContacts(Cut(-5, 0, 15, 0, kSquareX, kSquareY), {{10, 2, -1}, {0, 4, -2}});
    // Ends inside the polygon: only the contact on the segment.
    ExpectContacts(Cut(5, 4, 15, 4, kSquareX, kSquareY), {{10, 2, 1}});
    // Missing the polygon.
    ExpectContacts(Cut(-5, 20, 15, 20, kSquareX, kSquareY), {});
}

TEST(PolyIntercept, ThroughAVertexGivesTwoRecords) {
    const std::vector<double> X{0, 10, 5}, Y{0, 0, 10};
    // Horizontal cut through the apex from outside: edge 2 ends there, edge 3 starts there.
    ExpectContacts(Cut(-5, 10, 15, 10, X, Y), {{5, 2, -2}, {5, 3, -1}});
    // Through vertex 1 along the bottom edge is collinear; a slanted cut through vertex 1:
    ExpectContacts(Cut(-1, -1, 1, 1, X, Y), {{0, 1, -1}, {0, 3, -2}});
}

TEST(PolyIntercept, RepeatedPointAndMixedCoordinates) {
    const std::vector<double> X{0, 10, 10, 10, 0}, Y{0, 0, 10, 10, 10};
    ExpectContacts(Cut(-5, 4, 15, 4, X, Y), {{10, 2, 1}, {0, 5, 1}});
    const auto mixed = Cut(-5, 4, 15, 4, kSquareX, kSquareY, 3);
    ExpectContacts(mixed, {{15, 2, 1}, {5, 4, 1}});
    EXPECT_EQ(mixed[0].V, 0);
}

TEST(PolyIntercept, EmptyPolygonLeavesTheRecords) {
    std::vector<Intercept> out(1);
    out[0].U = 42;
    const double PA[2] = {0, 0}, PB[2] = {1, 0};
    testing::internal::CaptureStdout();
    POLY_INTERCEPT(PA, PB, nullptr, nullptr, 0, out, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " Info:Zero edge\n");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].U, 42);
}

} // namespace
} // namespace oltrane

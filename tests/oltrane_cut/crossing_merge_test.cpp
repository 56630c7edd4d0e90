#include "tools/oltrane/crossing_merge.h"

#include "tools/oltrane/poly_intercept.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace oltrane {
namespace {

struct Polygon {
    std::vector<double> x, y;
};

// Contacts of the line y = 5 at the positions, with the cosines of their edges.
std::vector<MergeContact> At(const std::vector<double>& u, std::vector<double> fcos = {}) {
    fcos.resize(u.size(), 1.0);
    std::vector<MergeContact> contacts;
    for (std::size_t i = 0; i < u.size(); ++i)
        contacts.push_back({u[i], 5, fcos[i], static_cast<int>(i) + 1, 1});
    return contacts;
}

std::vector<double> Kept(std::vector<MergeContact> contacts, const Polygon& p, double eps = 1e-6) {
    MERGE_1STVAR(contacts, p.x.data(), p.y.data(), static_cast<int>(p.x.size()), eps);
    std::vector<double> u;
    for (const auto& c : contacts) {
        EXPECT_EQ(c.V, 5);
        u.push_back(c.U);
    }
    return u;
}

using V = std::vector<double>;

TEST(CrossingMerge, NoneOrOneContactStays) {
    const Polygon square{{4, 6, 6, 4}, {0, 0, 10, 10}};
    EXPECT_EQ(Kept({}, square), V{});
    EXPECT_EQ(Kept(At({4}), square), V{4});
}

TEST(CrossingMerge, TwoContactsAtOnePlace) {
    // Two pillars joined by a floor with a peak whose tip touches the line at (5, 5) from
    // below: both contacts at the tip go.
    const Polygon peak{{0, 10, 10, 8, 8, 5, 1, 1, 0}, {0, 0, 8, 8, 1, 5, 1, 8, 8}};
    EXPECT_EQ(Kept(At({10, 5, 0, 8, 5, 1}), peak), (V{0, 1, 8, 10}));
    // A diamond whose tips lie on the line: of each pair the contact with the larger
    // |FCOS| stays.
    const Polygon diamond{{2, 6, 10, 6}, {5, 0, 5, 10}};
    auto contacts = At({2, 2, 10, 10}, {0.3, -0.8, 0.9, 0.1});
    MERGE_1STVAR(contacts, diamond.x.data(), diamond.y.data(), 4, 1e-6);
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts[0].FCOS, -0.8);
    EXPECT_EQ(contacts[0].ICC, 2);
    EXPECT_EQ(contacts[1].FCOS, 0.9);
    // Of three contacts, a pair at the start is judged by the piece after it, a pair at the
    // end by the piece before it.
    const Polygon square{{4, 6, 6, 4}, {0, 0, 10, 10}};
    EXPECT_EQ(Kept(At({4, 4, 6}), square), (V{4, 6}));
    EXPECT_EQ(Kept(At({4, 6, 6}), square), (V{4, 6}));
    EXPECT_EQ(Kept(At({2, 4, 4}), square), (V{2}));
    // Two contacts that are the only ones: the line touches the polygon in one point.
    EXPECT_EQ(Kept(At({6, 6}), Polygon{{6, 9, 9}, {5, 0, 9}}), V{});
}

TEST(CrossingMerge, ContactsThatSeparateNothingGo) {
    const struct {
        const char* rule;
        Polygon polygon;
        V contacts, kept;
    } cases[] = {
        {"inside on both sides",
         {{0, 10, 10, 6, 5, 4, 0}, {0, 0, 8, 8, 5, 8, 8}},
         {0, 5, 10},
         {0, 10}},
        {"outside on both sides", {{4, 6, 6, 4}, {0, 0, 10, 10}}, {0, 2, 4, 6}, {0, 4, 6}},
        {"boundary on both sides", {{0, 10, 10, 5, 0}, {0, 0, 5, 5, 5}}, {0, 5, 10}, {0, 10}},
        {"boundary, then inside",
         {{0, 10, 10, 4, 4, 0}, {0, 0, 10, 10, 5, 5}},
         {0, 4, 10},
         {0, 10}},
        {"inside, then boundary",
         {{0, 10, 10, 6, 6, 0}, {0, 0, 5, 5, 10, 10}},
         {0, 6, 10},
         {0, 10}},
        {"boundary, then outside: the next goes", {{0, 4, 4, 0}, {0, 0, 5, 5}}, {0, 4, 10}, {0, 4}},
        {"outside, then boundary: the one before goes",
         {{4, 10, 10, 4}, {0, 0, 5, 5}},
         {0, 4, 10},
         {4, 10}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Kept(At(c.contacts), c.polygon), c.kept) << c.rule;
}

TEST(CrossingMerge, AThousandContactsOfAComb) {
    // 500 teeth from y = 0 to y = 10, each crossed twice by the line y = 5.
    Polygon comb{{0}, {-1}};
    for (int t = 0; t < 500; ++t) {
        const double x0 = 2.0 * t;
        comb.x.insert(comb.x.end(), {x0, x0, x0 + 1, x0 + 1});
        comb.y.insert(comb.y.end(), {-1, 10, 10, -1});
    }
    comb.x.erase(comb.x.begin());
    comb.y.erase(comb.y.begin());
    comb.x.insert(comb.x.end(), {999, 0});
    comb.y.insert(comb.y.end(), {-2, -2});
    std::vector<Intercept> intercepts;
    const double PA[2] = {-1, 5}, PB[2] = {1001, 5};
    POLY_INTERCEPT(PA, PB, comb.x.data(), comb.y.data(), static_cast<int>(comb.x.size()),
                   intercepts, 1);
    ASSERT_EQ(intercepts.size(), 1000u);
    std::vector<MergeContact> contacts;
    for (const auto& i : intercepts)
        contacts.push_back({i.U, i.V, 0.0, i.ICC, i.KRCC});
    EXPECT_EQ(Kept(contacts, comb).size(), 1000u);
}

} // namespace
} // namespace oltrane

/*
 * Exercises the heap sorts that carry companion arrays along, the grouping of values into
 * tolerance classes, the nearest-entry search, and the dot product, cosine and angle of two plane
 * vectors. Results come back through reference arguments, several of them preset to values no
 * expected result has, so that an unwritten one shows. The sort tests pin the order of equal keys
 * as well as the ascending order. Indexes count from 0.
 */
#include "tools/common/sort_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

using Doubles = std::vector<double>;
using Ints = std::vector<int>;

TEST(HeapSort, FewerThanTwoRecordsStayAsTheyAre) {
    // The keys are out of order on purpose: the count passed, not the array's size, decides what
    // is sorted.
    Doubles keys{5.0, 1.0};
    Ints tags{50, 10};
    SORT2AI(0, keys, tags);
    SORT2AI(1, keys, tags);
    SORTA_SIMPLE(1, keys);
    EXPECT_EQ(keys, (Doubles{5.0, 1.0}));
    EXPECT_EQ(tags, (Ints{50, 10}));
}

TEST(HeapSort, CompanionsMoveWithTheirKeys) {
    Doubles keys{3.0, 1.0, 2.0};
    Ints tags{30, 10, 20};
    SORT2AI(3, keys, tags);
    EXPECT_EQ(keys, (Doubles{1.0, 2.0, 3.0}));
    EXPECT_EQ(tags, (Ints{10, 20, 30}));
}

// The order of equal keys is part of the routines' contract: the planner and the cut
// geometry depend on it.
TEST(HeapSort, EqualKeysFollowTheHeapSteps) {
    Doubles keys{1.0, 1.0, 1.0};
    Ints tags{1, 2, 3};
    SORT2AI(3, keys, tags);
    // The first record ends up last and the others move up one place. A stable sort would leave 1,
    // 2, 3, so replacing the algorithm fails here even though the keys stay ascending.
    EXPECT_EQ(tags, (Ints{2, 3, 1}));

    Doubles key4{1.0, 1.0, 1.0};
    Doubles real4{0.1, 0.2, 0.3};
    Ints a{1, 2, 3}, b{-1, -2, -3};
    SORT4AAII_ACC(3, key4, real4, a, b);
    EXPECT_EQ(a, (Ints{2, 3, 1}));
    EXPECT_EQ(b, (Ints{-2, -3, -1}));
    EXPECT_EQ(real4, (Doubles{0.2, 0.3, 0.1}));

    Doubles key3{1.0, 1.0, 1.0};
    Doubles real3{0.1, 0.2, 0.3};
    Ints c{1, 2, 3};
    SORT3AAI_ACC(3, key3, real3, c);
    EXPECT_EQ(c, (Ints{2, 3, 1}));
    EXPECT_EQ(real3, (Doubles{0.2, 0.3, 0.1}));
}

TEST(HeapSort, OnlyTheFirstNRecordsAreSorted) {
    // The two values past the count are smaller than the sorted three, so a sort that ran too far
    // would bring them to the front.
    Doubles keys{4.0, 2.0, 3.0, 1.0, 0.0};
    SORTA_SIMPLE(3, keys);
    EXPECT_EQ(keys, (Doubles{2.0, 3.0, 4.0, 1.0, 0.0}));
}

TEST(HeapSort, LargeInputsComeOutAscendingWithTheirCompanions) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> value(0, 40);
    // 1001 keys drawn from only 41 values force many ties.
    Doubles keys(1001);
    Ints tags(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        keys[k] = value(random);
        tags[k] = static_cast<int>(k);
    }
    // The tags are indexes into the unsorted keys, so those must be kept to trace each record
    // back.
    Doubles original = keys;
    SORT2AI(static_cast<int>(keys.size()), keys, tags);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    for (std::size_t k = 0; k < keys.size(); ++k)
        EXPECT_EQ(original[tags[k]], keys[k]);
    // With so many equal keys, a tag written twice could still lead to a matching key; the tags
    // must therefore also be a permutation of 0 to 1000.
    Ints seen = tags;
    std::sort(seen.begin(), seen.end());
    for (std::size_t k = 0; k < seen.size(); ++k)
        ASSERT_EQ(seen[k], static_cast<int>(k));
}

TEST(HeapSort, CountBeyondTheArrayIsRefused) {
    Doubles keys{1.0, 2.0};
    // The shortest array sets the bound: two keys but one tag refuse a count of 2.
    Ints tags{1};
    EXPECT_THROW(SORT2AI(2, keys, tags), std::out_of_range);
    EXPECT_THROW(SORTA_SIMPLE(3, keys), std::out_of_range);
}

TEST(SortClassify, GroupsValuesWithinTheToleranceOfTheFirstMember) {
    const Doubles values{0.3, 0.05, 0.0, 0.1};
    Doubles classes(10);
    Ints sorted(4), starts(11);
    int count = -1;
    SORT_CLASSIFY(4, values, 0.1, classes, 10, count, sorted, starts);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(classes[0], 0.0);
    EXPECT_EQ(classes[1], 0.3);
    // In ascending order the values are 0.0, 0.05, 0.1 and 0.3. The first three lie within 0.1 of
    // 0.0, the limit included, and 0.3 opens the second class. Class k holds the entries of sorted
    // from starts[k] up to, not including, starts[k + 1], so starts needs one element more than
    // there are classes.
    EXPECT_EQ(sorted, (Ints{2, 1, 3, 0}));
    EXPECT_EQ(starts[0], 0);
    EXPECT_EQ(starts[1], 3);
    EXPECT_EQ(starts[2], 4);
    EXPECT_EQ(values, (Doubles{0.3, 0.05, 0.0, 0.1})); // input unchanged
}

TEST(SortClassify, NanStartsAClassOfItsOwn) {
    const Doubles values{1.0, std::nan("")};
    Doubles classes(5);
    Ints sorted(2), starts(6);
    int count = 0;
    SORT_CLASSIFY(2, values, 0.5, classes, 5, count, sorted, starts);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(starts[2], 2);
}

TEST(SortClassify, NoValuesGiveNoClass) {
    Doubles classes(3);
    Ints starts(4, -1);
    int count = -1;
    Ints noIndexes;
    SORT_CLASSIFY(0, Doubles{}, 0.1, classes, 3, count, noIndexes, starts);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(starts[0], 0);
}

// The values lie 10 apart, so each is a class of its own, and a third class already stops at a
// limit of 3. EXPECT_EXIT runs its statement in a child process, which keeps the exit and the dup2
// out of the test program.
TEST(SortClassifyDeathTest, TooManyClassesStopWithTheClassificationError) {
    const Doubles values{0.0, 10.0, 20.0};
    Doubles classes(3);
    Ints sorted(3), starts(4);
    int count = 0;
    // Two classes fit a limit of 3.
    SORT_CLASSIFY(2, values, 0.1, classes, 3, count, sorted, starts);
    EXPECT_EQ(count, 2);
    // The messages go to standard output; send it to the checked error stream.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            SORT_CLASSIFY(3, values, 0.1, classes, 3, count, sorted, starts);
        },
        testing::ExitedWithCode(1),
        "^ Internal classification error 1988\n   too few classes allocated\n$");
}

TEST(SrcClosest, FindsTheFirstNearestEntry) {
    int index = -1;
    SRC_CLOSEST(2.5, Doubles{1.0, 2.0, 3.0}, 3, index);
    // 2.0 and 3.0 are equally near to 2.5; the earlier entry wins.
    EXPECT_EQ(index, 1);
    SRC_CLOSEST(-7.0, Doubles{1.0, 2.0, 3.0}, 3, index);
    EXPECT_EQ(index, 0);
    SRC_CLOSEST(2.0, Doubles{}, 0, index);
    EXPECT_EQ(index, 0);
}

TEST(Proj, DotCosineAndAngle) {
    struct Case {
        double ax, ay, bx, by, dot, cosine, angle;
    };
    const double pi = 3.141592653589793;
    // A vector of zero length has no direction; it is expected to give cosine 0 and angle pi / 2
    // instead of a NaN.
    for (const Case& c : {Case{1, 0, 0, 1, 0, 0, pi / 2}, Case{1, 0, -2, 0, -2, -1, pi},
                          Case{0, 0, 1, 0, 0, 0, pi / 2}, Case{0, 0, 0, 0, 0, 0, pi / 2},
                          Case{3, 4, 3, 4, 25, 1, 0}}) {
        double cosine = 9, dot = 9, angle = 9;
        PROJ(c.ax, c.ay, c.bx, c.by, cosine, dot, angle);
        EXPECT_DOUBLE_EQ(dot, c.dot);
        EXPECT_NEAR(cosine, c.cosine, 1e-15);
        // Near a cosine of 1 or -1 the angle magnifies rounding: an error of 1e-16 there shifts it
        // by about 1.5e-8, hence the wider tolerance.
        EXPECT_NEAR(angle, c.angle, 1e-7);
    }
}

} // namespace

/*
 * Sorts parallel arrays in place by ascending key, and builds on that to group values into
 * tolerance classes; two separate helpers find a nearest value and the angle between plane
 * vectors. The sort entry points share one heap sort that moves whole records, so companions stay
 * with their keys. Counts are checked against array lengths before elements are touched.
 */
#include "tools/common/sort_utils.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace {

void RequireLength(int n, std::size_t length) {
    if (n > 0 && static_cast<std::size_t>(n) > length)
        throw std::out_of_range("sort: count exceeds the array length");
}

// Heap sort of the records (key, companions...) at 1-based positions 1..n. Every step,
// and so the order of equal keys, is that of the converter's original sort.
template <typename... Companion>
void HeapSortRecords(int n, std::span<double> key, std::span<Companion>... companion) {
    RequireLength(n, key.size());
    (RequireLength(n, companion.size()), ...);
    if (n < 2)
        return;
    auto take = [&](int at) { return std::tuple{key[at - 1], companion[at - 1]...}; };
    auto put = [&](int at, const std::tuple<double, Companion...>& record) {
        std::tie(key[at - 1], companion[at - 1]...) = record;
    };
    // While l > 1 the loop builds a heap with the largest key at position 1. After that each pass
    // moves the root to position ir, shrinks the heap and sifts the displaced record down from the
    // top. Keys 3, 1, 2 become 2, 1, 3 after one such pass, then 1, 2, 3.
    int l = n / 2 + 1;
    int ir = n;
    for (;;) {
        std::tuple<double, Companion...> record;
        if (l > 1) {
            --l;
            record = take(l);
        } else {
            record = take(ir);
            put(ir, take(1));
            if (--ir == 1) {
                put(1, record);
                return;
            }
        }
        int i = l;
        int j = 2 * l;
        while (j <= ir) {
            if (j < ir && key[j - 1] < key[j])
                ++j;
            if (std::get<0>(record) < key[j - 1]) {
                put(i, take(j));
                i = j;
                j += j;
            } else {
                // Neither child is larger, so this ends the loop and the record lands at i.
                j = ir + 1;
            }
        }
        put(i, record);
    }
}

} // namespace

void SORT2AI(int n, std::span<double> ra, std::span<int> irb) {
    HeapSortRecords(n, ra, irb);
}

void SORTA_SIMPLE(int n, std::span<double> ra) {
    HeapSortRecords(n, ra);
}

void SORT4AAII_ACC(int n, std::span<double> ra, std::span<double> raa, std::span<int> irb,
                   std::span<int> irc) {
    HeapSortRecords(n, ra, raa, irb, irc);
}

void SORT3AAI_ACC(int n, std::span<double> ra, std::span<double> raa, std::span<int> irb) {
    HeapSortRecords(n, ra, raa, irb);
}

void SORT_CLASSIFY(int n, std::span<const double> aa, double tolerance, std::span<double> aclass,
                   int classLimit, int& classCount, std::span<int> iaSorted,
                   std::span<int> iaClass) {
    RequireLength(n, aa.size());
    RequireLength(n, iaSorted.size());
    // The extra iaClass entry holds the end mark written after the last class.
    if (classLimit < 1 || aclass.size() < static_cast<std::size_t>(classLimit) ||
        iaClass.size() < static_cast<std::size_t>(classLimit) + 1)
        throw std::out_of_range("SORT_CLASSIFY: class tables shorter than the class limit");
    classCount = 0;
    if (n < 1) {
        iaClass[0] = 0;
        return;
    }
    std::vector<double> sorted(aa.begin(), aa.begin() + n);
    for (int k = 0; k < n; ++k)
        iaSorted[k] = k;
    SORT2AI(n, sorted, iaSorted);

    int ic = 0;
    aclass[0] = sorted[0];
    iaClass[0] = 0;
    for (int k = 1; k < n; ++k) {
        // The gap is measured from the class's first, smallest value, not from the previous one,
        // so classes cannot chain: with tolerance 1, the values 0, 0.8, 1.6 give two classes. A
        // NaN gap opens a new class.
        double gap = std::fabs(aclass[ic] - sorted[k]);
        if (gap > tolerance || std::isnan(gap)) {
            ++ic;
            // ic + 2 is the 1-based class count plus one, which must stay within the limit.
            if (ic + 2 > classLimit) {
                std::cout << " Internal classification error 1988\n"
                          << "   too few classes allocated\n"
                          << std::flush;
                std::exit(1);
            }
            aclass[ic] = sorted[k];
            iaClass[ic] = k;
        }
    }
    classCount = ic + 1;
    // Class c covers sorted positions iaClass[c] up to, but excluding, iaClass[c + 1]; this end
    // mark makes that hold for the last class too.
    iaClass[classCount] = n;
}

void SRC_CLOSEST(double x, std::span<const double> xa, int n, int& index) {
    RequireLength(n, xa.size());
    index = 0;
    double closest = 1e99;
    for (int k = 0; k < n; ++k) {
        double distance = std::fabs(x - xa[k]);
        // Strict comparison keeps the first of equally near entries; index stays 0 when n is below
        // 1.
        if (distance < closest) {
            closest = distance;
            index = k;
        }
    }
}

void PROJ(double ax, double ay, double bx, double by, double& cosine, double& dot, double& angle) {
    dot = ax * bx + ay * by;
    // The tiny term avoids 0 / 0: a zero vector gives cosine 0 and an angle of pi / 2.
    cosine = dot / std::sqrt((ax * ax + ay * ay) * (bx * bx + by * by) + 1e-50);
    // Rounding can push the cosine just past 1 or -1, where acos gives NaN; only the angle is
    // clamped, the returned cosine is not.
    if (cosine > 1.0)
        angle = 0.0;
    else if (cosine < -1.0)
        angle = 3.141592653589793;
    else
        angle = std::acos(cosine);
}

// A set of closed curves (outline list) in two coordinate arrays: curve k (0-based) occupies
// the 1-based positions JPT[k] .. JPT[k + 1] - 1 of X and Y. A curve is closed implicitly
// and does not repeat its first point at the end.
#pragma once

#include <span>
#include <vector>

namespace oltrane {

struct CurveSet {
    std::vector<double> X, Y;
    std::vector<int> JPT{1}; // N + 1 start positions
    int N = 0;               // number of curves

    void Clear() {
        X.clear();
        Y.clear();
        JPT.assign(1, 1);
        N = 0;
    }
    // Appends one curve of x.size() points.
    void Append(std::span<const double> x, std::span<const double> y) {
        X.insert(X.end(), x.begin(), x.end());
        Y.insert(Y.end(), y.begin(), y.end());
        JPT.push_back(static_cast<int>(X.size()) + 1);
        ++N;
    }
    // 0-based position of the first point of curve k, and its point count.
    int First(int k) const { return JPT[k] - 1; }
    int Count(int k) const { return JPT[k + 1] - JPT[k]; }
};

} // namespace oltrane

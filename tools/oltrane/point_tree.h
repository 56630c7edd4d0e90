// Points of the plane in a static two-dimensional tree, searched by any region for which
// a test on a box can rule out every point inside it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace oltrane {

struct PointBox {
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

class PointTree {
public:
    // The points (x[i], y[i]); they must be finite.
    PointTree(std::vector<double> x, std::vector<double> y);

    // Appends to `found`, ascending, the indices of the points for which keep(x, y) holds.
    // mayHold(box) false must mean that keep fails for every point inside the box.
    template <class BoxTest, class PointTest>
    void Find(const BoxTest& mayHold, const PointTest& keep,
              std::vector<std::size_t>& found) const {
        if (nodes_.empty())
            return;
        const std::size_t start = found.size();
        // The tree halves its ranges, so its depth stays far below the stack's size.
        std::array<std::size_t, 128> stack;
        std::size_t size = 0;
        stack[size++] = 0;
        while (size > 0) {
            const Node& node = nodes_[stack[--size]];
            if (!mayHold(node.box))
                continue;
            if (node.low == 0) {
                for (std::size_t k = node.first; k < node.last; ++k)
                    if (keep(x_[k], y_[k]))
                        found.push_back(index_[k]);
                continue;
            }
            stack[size++] = node.high;
            stack[size++] = node.low;
        }
        std::sort(found.begin() + static_cast<std::ptrdiff_t>(start), found.end());
    }

private:
    struct Node {
        PointBox box;
        std::size_t first = 0, last = 0; // range of the points in tree order
        std::size_t low = 0, high = 0;   // children; 0 for a leaf (the root is node 0)
    };
    std::size_t Build(std::size_t first, std::size_t last);

    // The points in tree order, each leaf's together, and their indices as given.
    std::vector<double> x_, y_;
    std::vector<std::size_t> index_;
    std::vector<Node> nodes_;
};

// Whether the box meets the rectangle.
inline bool Overlaps(const PointBox& b, double xmin, double xmax, double ymin, double ymax) {
    return b.xmax >= xmin && b.xmin <= xmax && b.ymax >= ymin && b.ymin <= ymax;
}

} // namespace oltrane

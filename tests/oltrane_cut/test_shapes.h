// Polygons of the taper tests: a comb and a square spiral, whose edges all run along x or y.
#pragma once

#include <cmath>
#include <vector>

namespace cuttests {

struct Shape {
    std::vector<double> x, y;
};

// A comb of `fingers` fingers of width 1 and height 10 on a spine of height 1.
inline Shape Comb(int fingers) {
    Shape comb{{0, 2.0 * fingers - 1}, {0, 0}};
    for (int i = fingers - 1; i >= 0; --i) {
        comb.x.insert(comb.x.end(), {2.0 * i + 1, 2.0 * i});
        comb.y.insert(comb.y.end(), {11, 11});
        if (i > 0) {
            comb.x.insert(comb.x.end(), {2.0 * i, 2.0 * i - 1});
            comb.y.insert(comb.y.end(), {1, 1});
        }
    }
    return comb;
}

// A square spiral path of width 1 and pitch 2, its inner wall out and its outer wall back.
inline Shape Spiral(int turns) {
    std::vector<double> cx{0}, cy{0};
    const int dx[] = {1, 0, -1, 0}, dy[] = {0, 1, 0, -1};
    double length = 2;
    for (int k = 0; k < 4 * turns; ++k) {
        cx.push_back(cx.back() + dx[k % 4] * length);
        cy.push_back(cy.back() + dy[k % 4] * length);
        if (k % 2 == 1)
            length += 2;
    }
    Shape spiral;
    const std::size_t n = cx.size();
    for (double side : {1.0, -1.0}) {
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = side > 0 ? k : n - 1 - k;
            double nx = 0, ny = 0;
            auto addNormal = [&](std::size_t a, std::size_t b) {
                const double l = std::hypot(cx[b] - cx[a], cy[b] - cy[a]);
                nx -= (cy[b] - cy[a]) / l;
                ny += (cx[b] - cx[a]) / l;
            };
            if (i > 0)
                addNormal(i - 1, i);
            if (i + 1 < n)
                addNormal(i, i + 1);
            spiral.x.push_back(cx[i] + side * 0.5 * nx);
            spiral.y.push_back(cy[i] + side * 0.5 * ny);
        }
    }
    return spiral;
}

} // namespace cuttests

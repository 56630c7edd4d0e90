// Two generated layouts whose polygon text is pinned byte for byte: a flat one and a
// hierarchical one with layers interleaved, placements at every angle kind and paths.
#pragma once

#include "gds_test_writer.h"

#include <cmath>
#include <numbers>

namespace gdstest {

// 600 shapes on 4 layers in stream order 3, 0, 2, 1, ... at coordinates of one to
// seven digits, with boundaries of up to 40 points and boxes.
inline Writer FlatLayout() {
    Writer gds;
    gds.BeginLibrary().BeginStructure("TOP");
    const int layers[] = {3, 0, 2, 1};
    for (int i = 0; i < 600; ++i) {
        const int x = (i % 25) * 137931 - 1700000, y = (i / 25) * 9973 + i % 7;
        const int layer = layers[i % 4];
        if (i % 10 == 9) {
            gds.Box(layer, {{x, y}, {x + 5, y}, {x + 5, y + 3}, {x, y + 3}});
        } else if (i % 10 == 5) {
            std::vector<Point> ring;
            for (int k = 0; k < 40; ++k) {
                const double t = 2 * std::numbers::pi * k / 40;
                ring.emplace_back(x + int(std::lround(3000 * std::cos(t))),
                                  y + int(std::lround(3000 * std::sin(t))));
            }
            gds.Boundary(layer, ring);
        } else {
            gds.Boundary(layer, {{x, y}, {x + 1000 + i, y}, {x + 1000 + i, y + 700}, {x, y + 700}});
        }
    }
    gds.EndStructure().EndLibrary();
    return gds;
}

// A cell on three layers (one a bent path) in a block that places it by an array, by a
// mirrored, magnified and 30-degree turned reference; the block placed on top by an
// array turned 90 degrees and by a reference at 45 degrees beside shapes of its own.
inline Writer HierarchicalLayout() {
    Writer gds;
    gds.BeginLibrary();
    gds.BeginStructure("CELL");
    gds.Boundary(2, {{0, 0}, {1200, 0}, {1200, 800}, {600, 800}, {600, 500}, {0, 500}});
    gds.Path(7, 100, 0, {{0, 650}, {900, 650}, {900, 100}, {1500, -300}});
    gds.Boundary(1, {{100, 100}, {400, 100}, {500, 300}, {100, 300}});
    gds.EndStructure();
    gds.BeginStructure("BLOCK");
    gds.Aref("CELL", 3, 2, {0, 0}, {4500, 0}, {0, 2400});
    gds.Boundary(7, {{-100, -100}, {5000, -100}, {5000, -50}, {-100, -50}});
    gds.Sref("CELL", {9000, 1000}, 30, 0.5, true);
    gds.EndStructure();
    gds.BeginStructure("TOP");
    gds.Boundary(1, {{-7, -3}, {13, -3}, {13, 11}, {-7, 11}});
    gds.Aref("BLOCK", 2, 3, {100000, 0}, {120000, 0}, {100000, 21000}, 90);
    gds.Sref("BLOCK", {-50000, 33333}, 45, 2);
    gds.Path(2, 333, 2, {{0, 0}, {70001, 3}});
    gds.EndStructure().EndLibrary();
    return gds;
}

} // namespace gdstest

// Layouts the trovik benchmarks generate:
//  - a 1 KB hierarchy of two arrays that flattens to 10^7 boxes on 10 layers;
//  - a chip: about 500 KB of cells, macros and blocks on 32 layers, placed turned,
//    mirrored and in arrays, with wires as paths, that flattens to tens of MB of text.
#pragma once

#include "gds_test_writer.h"

#include <cstdint>
#include <string>
#include <vector>

inline std::string HierarchyStreamBytes() {
    gdstest::Writer gds;
    gds.BeginLibrary().BeginStructure("CELL");
    for (int i = 0; i < 10; ++i)
        gds.Boundary(i, {{i * 100, 0}, {i * 100 + 50, 0}, {i * 100 + 50, 70}, {i * 100, 70}});
    gds.EndStructure();
    gds.BeginStructure("BLOCK").Aref("CELL", 100, 100, {0, 0}, {100000, 0}, {0, 10000});
    gds.EndStructure();
    gds.BeginStructure("TOP").Aref("BLOCK", 10, 10, {0, 0}, {1000000, 0}, {0, 1000000}, 90);
    gds.EndStructure().EndLibrary();
    return gds.Bytes();
}

// A chip in four levels, the same on every run (a fixed pseudo-random sequence):
//  - 220 leaf cells of 5 um x 2 um: rectangles, L shapes and a wire on six of the
//    device layers each, and a label;
//  - 60 macros: 40 cells placed in rows in any of the eight orientations (every cell
//    is placed somewhere, so the top is the only unplaced structure), two arrays of
//    cells and wires on the lower metals;
//  - 12 blocks: 20 macros (every macro is placed somewhere), an array of macros and
//    wires on the upper metals;
//  - the top: every block once, an array of blocks, a power grid and long wires.
inline std::string ChipStreamBytes() {
    std::uint32_t seed = 12345;
    auto next = [&seed](int below) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % std::uint32_t(below));
    };
    const std::vector<int> device = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17};
    const std::vector<int> lower = {18, 19, 20, 21, 22, 23, 24, 25};
    const std::vector<int> upper = {26, 30, 31, 32, 40, 41, 50, 63};
    auto name = [](const char* kind, int i) { return std::string(kind) + std::to_string(i); };
    auto wire = [&](gdstest::Writer& gds, const std::vector<int>& layers, int span, int points) {
        std::vector<gdstest::Point> line{{next(span), next(span)}};
        for (int k = 1; k < points; ++k) {
            auto [x, y] = line.back();
            line.push_back(k % 2 ? gdstest::Point{next(span), y} : gdstest::Point{x, next(span)});
        }
        gds.Path(layers[std::size_t(next(int(layers.size())))], 100 + 20 * next(6), 2 * next(2),
                 line);
    };
    auto orientation = [&] { return 90.0 * next(4); };

    gdstest::Writer gds;
    gds.BeginLibrary();
    constexpr int cells = 220, macros = 60, blocks = 12;
    for (int c = 0; c < cells; ++c) {
        gds.BeginStructure(name("CELL", c));
        const int first = next(int(device.size()));
        for (int k = 0; k < 16; ++k) {
            const int layer = device[std::size_t(first + k % 6) % device.size()];
            const int x = next(4800), y = next(1800), w = 40 + next(400), h = 40 + next(300);
            if (k % 4 == 3)
                gds.Boundary(layer, {{x, y},
                                     {x + w, y},
                                     {x + w, y + h / 2},
                                     {x + w / 2, y + h / 2},
                                     {x + w / 2, y + h},
                                     {x, y + h}});
            else
                gds.Boundary(layer, {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
        }
        wire(gds, lower, 2000, 3);
        gds.Text(lower[0], {0, 0}, name("C", c));
        gds.EndStructure();
    }
    for (int m = 0; m < macros; ++m) {
        gds.BeginStructure(name("MACRO", m));
        for (int k = 0; k < 40; ++k)
            gds.Sref(name("CELL", (m * 40 + k) % cells), {(k % 8) * 6000, (k / 8) * 2500},
                     orientation(), 1, next(2) == 1);
        gds.Aref(name("CELL", next(cells)), 6, 4, {50000, 0}, {50000 + 6 * 5500, 0},
                 {50000, 4 * 2200});
        gds.Aref(name("CELL", next(cells)), 4, 6, {0, 15000}, {4 * 5500, 15000},
                 {0, 15000 + 6 * 2200}, 180);
        for (int k = 0; k < 12; ++k)
            wire(gds, lower, 80000, 2 + next(4));
        gds.EndStructure();
    }
    for (int b = 0; b < blocks; ++b) {
        gds.BeginStructure(name("BLOCK", b));
        for (int k = 0; k < 20; ++k)
            gds.Sref(name("MACRO", (b * 20 + k) % macros), {(k % 5) * 90000, (k / 5) * 40000},
                     orientation(), 1, next(2) == 1);
        gds.Aref(name("MACRO", next(macros)), 3, 2, {0, 170000}, {3 * 90000, 170000},
                 {0, 170000 + 2 * 40000});
        for (int k = 0; k < 40; ++k)
            wire(gds, upper, 450000, 2 + next(3));
        gds.EndStructure();
    }
    gds.BeginStructure("TOP");
    for (int b = 0; b < blocks; ++b)
        gds.Sref(name("BLOCK", b), {(b % 4) * 500000, (b / 4) * 300000}, orientation(), 1,
                 b % 3 == 0);
    gds.Aref(name("BLOCK", next(blocks)), 2, 2, {0, 900000}, {1000000, 900000},
             {0, 900000 + 2 * 300000});
    for (int k = 0; k < 40; ++k) {
        const int at = k * 50000;
        gds.Boundary(63, {{at, 0}, {at + 4000, 0}, {at + 4000, 1500000}, {at, 1500000}});
    }
    for (int k = 0; k < 200; ++k)
        wire(gds, upper, 2000000, 2 + next(5));
    gds.EndStructure().EndLibrary();
    return gds.Bytes();
}

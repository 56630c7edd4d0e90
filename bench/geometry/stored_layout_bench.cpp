// The packed copy of a layout of 10^6 polygons that opening a project, switching views and
// undoing to the opened state make: storing it, unpacking it and the bytes it keeps.
// The layout is the view benchmark's: polygon text of rectangles and 20-vertex shapes with
// four decimals on four layers, read by the real reader.
#include "app/geometry/layer_map.h"
#include "app/geometry/stored_layout.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace {

constexpr int POLYGONS = 1000000;

std::string LayoutText() {
    const int side = int(std::ceil(std::sqrt(double(POLYGONS))));
    std::string text;
    char line[96];
    for (int k = 0; k < POLYGONS; ++k) {
        const double x0 = (k % side) * 10.0, y0 = (k / side) * 10.0;
        const int number = k % 4 + 1;
        const bool round = k % 5 == 4;
        std::snprintf(line, sizeof line, "polygon, %d, %d, layer%d #-1 #%d #%d\n", round ? 20 : 4,
                      number, number, 0x40 * number, number % 2);
        text += line;
        auto vertex = [&](double x, double y) {
            std::snprintf(line, sizeof line, "%.4f    %.4f\n", x, y);
            text += line;
        };
        if (round)
            for (int i = 0; i < 20; ++i)
                vertex(x0 + 5 + 4 * std::cos(2 * std::numbers::pi * i / 20),
                       y0 + 5 + 4 * std::sin(2 * std::numbers::pi * i / 20));
        else
            for (auto [x, y] : {std::pair{1, 2}, {8, 2}, {8, 7}, {1, 7}})
                vertex(x0 + x, y0 + y);
        text += "\n";
    }
    return text;
}

CLayerMap& Layout() {
    static CLayerMap layout = [] {
        CLayerMap read;
        read.ReadGdsTextFrom(LayoutText());
        return read;
    }();
    return layout;
}

std::size_t AllocatedBytes() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_StoreLayout(benchmark::State& state) {
    Layout(); // read outside the timing
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::size_t before = AllocatedBytes();
        CStoredLayout stored(Layout());
        bytes = AllocatedBytes() - before;
        benchmark::DoNotOptimize(stored);
    }
    state.counters["packed_bytes"] = double(bytes);
}

// As switching views does: the layout shown is replaced by the one unpacked.
void BM_UnpackLayout(benchmark::State& state) {
    const CStoredLayout stored(Layout());
    CLayerMap shown;
    for (auto _ : state)
        shown = stored.Unpack();
}

} // namespace

BENCHMARK(BM_StoreLayout)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnpackLayout)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();

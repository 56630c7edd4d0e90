// The import checks and the reorganisation on 10^5 polygons with few overlaps: the box
// prefilter keeps them near linear where comparing every pair would take hours.
#include "app/geometry/import_checks.h"
#include "app/geometry/layout_reorganize.h"
#include "platform/fresh_file.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// 10^5 squares of 1 um on a 2 um grid over 4 layers; every 500th square overlaps its right
// neighbour, every 700th holds a small square without hole mark.
CLayerMap MakeLayout(int count) {
    CLayerMap layout;
    int perRow = 300;
    for (int i = 0; i < count; ++i) {
        int number = i % 4 + 1;
        CLayoutLayer& layer = layout.layers[number];
        layer.layerNumber = number;
        double x = (i / 4 % perRow) * 2.0, y = (i / 4 / perRow) * 2.0;
        double w = i % 500 == 0 ? 2.5 : 1.0;
        CPolyline square;
        for (auto [dx, dy] : {std::pair{0.0, 0.0}, {w, 0.0}, {w, 1.0}, {0.0, 1.0}})
            square.emplace_back(x + dx, y + dy);
        layer.AddPolygon(square);
        if (i % 700 == 0) {
            CPolyline inner;
            for (auto [dx, dy] : {std::pair{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}})
                inner.emplace_back(x + dx, y + dy);
            layer.AddPolygon(inner);
        }
    }
    return layout;
}

void BM_CheckPolygonCrossings(benchmark::State& state) {
    CLayerMap layout = MakeLayout(int(state.range(0)));
    for (auto _ : state) {
        CLayerMap copy = layout;
        auto result = layoutcheck::CheckPolygonCrossings(
            copy, [](int, std::size_t, std::size_t) { return true; });
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_CheckPolygonCrossings)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReorganizeLayout(benchmark::State& state) {
    CLayerMap layout = MakeLayout(int(state.range(0)));
    for (auto _ : state) {
        CLayerMap copy = layout;
        benchmark::DoNotOptimize(layoutcheck::ReorganizeLayout(copy));
    }
}
BENCHMARK(BM_ReorganizeLayout)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FindCrossingPolygons(benchmark::State& state) {
    // One layer group without contacts, so the whole file is read and compared.
    CLayerMap layout;
    CLayoutLayer& layer = layout.layers[1];
    layer.layerNumber = 1;
    for (int i = 0; i < state.range(0); ++i) {
        double x = (i % 300) * 2.0, y = (i / 300) * 2.0;
        CPolyline square;
        for (auto [dx, dy] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}})
            square.emplace_back(x + dx, y + dy);
        layer.AddPolygon(square);
    }
    auto path = std::filesystem::temp_directory_path() / "tessary_bench_crossings.txt";
    platform::WriteFreshFile(path.string(), layout.FormatGdsText());
    for (auto _ : state)
        benchmark::DoNotOptimize(layoutcheck::FindCrossingPolygons(path.string()));
    std::filesystem::remove(path);
}
BENCHMARK(BM_FindCrossingPolygons)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

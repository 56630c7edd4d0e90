// Saving a layout of 10^5 polygons: the polygon text and the GDSII file written from it,
// as every project save does, and reading the text back.
#include "app/geometry/gds_writer.h"
#include "app/geometry/layer_map.h"
#include "app/model/file_utils.h"
#include "platform/fresh_file.h"
#include "platform/input_file.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>

namespace {

// 10^5 polygons on 10 layers: rectangles at arbitrary micrometre positions, every 100th
// one a ring with a hole, every 1000th a circle of 36 vertices.
CLayerMap MakeLayout() {
    CLayerMap map;
    std::mt19937 random(1);
    std::uniform_real_distribution<double> place(0, 10000);
    for (int i = 0; i < 100000; ++i) {
        int number = i % 10 + 1;
        CLayoutLayer& layer = map.layers[number];
        layer.layerNumber = number;
        layer.name = "layer" + std::to_string(number);
        // Positions on the nanometre grid, as layouts drawn or imported hold them.
        auto onGrid = [](double v) { return std::round(v * 1000) / 1000; };
        double x = onGrid(place(random)), y = onGrid(place(random));
        double w = onGrid(1 + place(random) / 100);
        CPolyline polygon;
        if (i % 1000 == 999) {
            polygon.MakeCircle(x, y, w, 36);
            layer.AddPolygon(polygon);
            continue;
        }
        for (auto [dx, dy] : {std::pair{0.0, 0.0}, {w, 0.0}, {w, w}, {0.0, w}})
            polygon.emplace_back(x + dx, y + dy);
        layer.AddPolygon(polygon);
        if (i % 100 == 99) {
            CPolyline hole;
            for (auto [dx, dy] : {std::pair{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}})
                hole.emplace_back(x + dx * w, y + dy * w);
            hole.isHole = 1;
            layer.AddPolygon(hole);
        }
    }
    return map;
}

const CLayerMap& Layout() {
    static const CLayerMap layout = MakeLayout();
    return layout;
}

std::string BasePath() {
    return (std::filesystem::temp_directory_path() / "tessary_bench_layout").string();
}

// The polygon text and the stream file as a save writes them: fresh files.
bool WritePolygonText() {
    return platform::WriteFreshFile(BasePath() + "_polygon.txt", Layout().FormatGdsText());
}

bool WriteGdsFile() {
    std::string text;
    platform::ReadInputFile(BasePath() + "_polygon.txt", text, LAYOUT_FILE_LIMIT);
    return platform::WriteFreshFile(BasePath() + ".gds", gdsii::BuildGdsStream(text));
}

void BM_WritePolygonText(benchmark::State& state) {
    Layout(); // generated outside the timing
    for (auto _ : state)
        benchmark::DoNotOptimize(WritePolygonText());
}

void BM_WriteGdsFile(benchmark::State& state) {
    WritePolygonText();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteGdsFile());
}

void BM_SaveProject(benchmark::State& state) {
    for (auto _ : state) {
        WritePolygonText();
        benchmark::DoNotOptimize(WriteGdsFile());
    }
}

void BM_ReadPolygonText(benchmark::State& state) {
    WritePolygonText();
    for (auto _ : state) {
        CLayerMap map;
        benchmark::DoNotOptimize(map.ReadGdsText(BasePath() + "_polygon.txt"));
    }
}

} // namespace

BENCHMARK(BM_WritePolygonText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteGdsFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPolygonText)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

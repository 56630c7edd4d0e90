// Opening and exporting polygon text whose headers ask for circles of 2^20 vertices: a
// kilobyte of such text must cost memory in proportion to it. Runs on its own, so the peak
// resident size it reports is this text's alone (a few MB, the program's own included).
#include "app/geometry/gds_writer.h"
#include "app/geometry/layer_map.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

std::string HostileText() {
    std::string text;
    while (text.size() < 1024)
        text += "polygon, 1048576, 1, #The Cricle Parameter 5, 0, 0\n\n"
                "polygon, 1048576, 2, #The Cricle Parameter 5, 0, 0\n0 0\n1 0\n0 1\n\n";
    return text;
}

double PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss);
}

void BM_OpenAndExportCircleComments(benchmark::State& state) {
    const std::string text = HostileText();
    std::size_t vertices = 0;
    for (auto _ : state) {
        CLayerMap map;
        map.ReadGdsTextFrom(text);
        vertices = 0;
        for (const auto& [number, layer] : map.layers)
            for (const CPolyline& polygon : layer.polygons)
                vertices += polygon.size();
        benchmark::DoNotOptimize(gdsii::BuildGdsStream(text));
    }
    state.counters["text_bytes"] = double(text.size());
    state.counters["vertices"] = double(vertices);
    state.counters["peak_rss_kb"] = PeakResidentKilobytes();
}

} // namespace

BENCHMARK(BM_OpenAndExportCircleComments)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

// Time and peak memory of the cut planes and the mask openings of one layer, for layouts
// of 10^3 to 10^6 vertices (Manhattan rectangles or all-angle octagons) under the same
// cut settings: 200 planes from added cuts, no planes at polygon points.
#include "tools/oltrane/cut_planner.h"
#include "tools/oltrane/mask_openings.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace oltrane;

constexpr double kSide = 1000; // the layout covers 1000 x 1000 micrometres

struct Layout {
    std::vector<std::vector<double>> xs, ys;
    CutLayer layer;
};

// `vertices` points in polygons of 4 (Manhattan) or 8 (all-angle) points, scattered
// over the layout with overlaps.
void Generate(Layout& layout, long vertices, bool allAngle) {
    std::mt19937 random(1);
    const int perPolygon = allAngle ? 8 : 4;
    const long polygons = vertices / perPolygon;
    const double size = 3 * kSide / std::sqrt(static_cast<double>(polygons));
    std::uniform_real_distribution<double> where(0, kSide), turn(0, 6.283185307179586);
    for (long p = 0; p < polygons; ++p) {
        const double cx = where(random), cy = where(random);
        std::vector<double> x, y;
        if (allAngle) {
            const double start = turn(random);
            for (int k = 0; k < 8; ++k) {
                const double a = start + k * 0.7853981633974483;
                x.push_back(cx + 0.5 * size * std::cos(a));
                y.push_back(cy + 0.5 * size * std::sin(a));
            }
        } else {
            x = {cx, cx + size, cx + size, cx};
            y = {cy, cy, cy + 0.6 * size, cy + 0.6 * size};
        }
        layout.xs.push_back(std::move(x));
        layout.ys.push_back(std::move(y));
    }
    for (std::size_t p = 0; p < layout.xs.size(); ++p)
        layout.layer.AddPolygon(layout.xs[p].data(), layout.ys[p].data(), perPolygon,
                                p % 11 == 0 ? 1 : 0);
}

void CutPlanesAndOpenings(benchmark::State& state, bool allAngle) {
    Layout layout;
    Generate(layout, state.range(0), allAngle);
    PlanSettings settings;
    settings.CUTDIR = 1;
    settings.XRANGE[1] = settings.YRANGE[1] = kSide;
    settings.VIRTUAL_ZSPACE = 0.01;
    settings.NO_AUTOCUT = 1;
    for (int i = 1; i < 200; ++i)
        settings.ADD_CUT.push_back(i * kSide / 200);
    long openings = 0;
    for (auto _ : state) {
        const CutPlan plan = PLAN_CUT_PLANES(settings, {layout.layer});
        PlaneSweep sweep(layout.layer, 1);
        MaskOpenings result;
        for (double z : plan.ACLASS) {
            CutLine cut;
            cut.PA[0] = plan.XMIN - 0.1 * (plan.XMAX - plan.XMIN);
            cut.PB[0] = plan.XMAX + 0.1 * (plan.XMAX - plan.XMIN);
            cut.PA[1] = cut.PB[1] = z;
            cut.D1 = settings.XRANGE[0];
            cut.D2 = settings.XRANGE[1];
            GEN_MASKLINE_ALL(layout.layer, cut, result, &sweep.Near(z));
            openings += result.NPAIR;
        }
        benchmark::DoNotOptimize(openings);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["vertices"] = static_cast<double>(state.range(0));
    state.counters["peak_MB"] = usage.ru_maxrss / 1024.0;
}

void Manhattan(benchmark::State& state) {
    CutPlanesAndOpenings(state, false);
}
void AllAngle(benchmark::State& state) {
    CutPlanesAndOpenings(state, true);
}

BENCHMARK(Manhattan)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(AllAngle)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Time and peak memory of the cut planes and the mask openings of one layer, for layouts
// of 10^3 to 10^6 vertices (Manhattan rectangles or all-angle octagons) under the same
// cut settings: 200 planes from added cuts, no planes at polygon points. The Tapers cases
// add the tapers between neighbouring cuts (taper_connect); the Arc cases cut along a
// mixed-coordinate path, 200 cuts across a quarter circle over the layout, with tapers.
#include "tools/oltrane/cut_planner.h"
#include "tools/oltrane/mask_openings.h"
#include "tools/oltrane/tapers.h"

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

void ReportMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["vertices"] = static_cast<double>(state.range(0));
    state.counters["peak_MB"] = usage.ru_maxrss / 1024.0;
}

void CutPlanesAndOpenings(benchmark::State& state, bool allAngle, bool tapers) {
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
        TaperList list;
        std::vector<LayerCrossing> saved;
        CutLine previous;
        for (int i = 1; i <= plan.NCLASS(); ++i) {
            const double z = plan.ACLASS[i - 1];
            CutLine cut;
            cut.PA[0] = plan.XMIN - 0.1 * (plan.XMAX - plan.XMIN);
            cut.PB[0] = plan.XMAX + 0.1 * (plan.XMAX - plan.XMIN);
            cut.PA[1] = cut.PB[1] = z;
            cut.D1 = settings.XRANGE[0];
            cut.D2 = settings.XRANGE[1];
            GEN_MASKLINE_ALL(layout.layer, cut, result, &sweep.Near(z));
            if (tapers)
                CONNECT_TAPERS(layout.layer, i, previous, cut, saved, result.crossings, list);
            saved.swap(result.crossings);
            previous = cut;
            openings += result.NPAIR;
        }
        benchmark::DoNotOptimize(openings);
        benchmark::DoNotOptimize(list.NTAPER());
    }
    ReportMemory(state);
}

// 200 cuts from a centre beyond the layout's corner, each 2000 long, turning by 90
// degrees: the cut lines of a cylindrical section with the centre as its left side.
void ArcOpeningsAndTapers(benchmark::State& state, bool allAngle) {
    Layout layout;
    Generate(layout, state.range(0), allAngle);
    long openings = 0;
    for (auto _ : state) {
        MaskOpenings result;
        TaperList list;
        std::vector<LayerCrossing> saved;
        CutLine previous;
        for (int i = 1; i <= 200; ++i) {
            const double angle = (i - 0.5) / 200 * 1.5707963267948966;
            CutLine cut;
            cut.CUTDIR = 3;
            cut.PA[0] = cut.PA[1] = -10;
            cut.PB[0] = cut.PA[0] + 2000 * std::cos(angle);
            cut.PB[1] = cut.PA[1] + 2000 * std::sin(angle);
            cut.D2 = 2000;
            GEN_MASKLINE_ALL(layout.layer, cut, result);
            CONNECT_TAPERS(layout.layer, i, previous, cut, saved, result.crossings, list);
            saved.swap(result.crossings);
            previous = cut;
            openings += result.NPAIR;
        }
        benchmark::DoNotOptimize(openings);
        benchmark::DoNotOptimize(list.NTAPER());
    }
    ReportMemory(state);
}

void Manhattan(benchmark::State& state) {
    CutPlanesAndOpenings(state, false, false);
}
void AllAngle(benchmark::State& state) {
    CutPlanesAndOpenings(state, true, false);
}
void ManhattanTapers(benchmark::State& state) {
    CutPlanesAndOpenings(state, false, true);
}
void AllAngleTapers(benchmark::State& state) {
    CutPlanesAndOpenings(state, true, true);
}
void AllAngleArc(benchmark::State& state) {
    ArcOpeningsAndTapers(state, true);
}

BENCHMARK(Manhattan)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(AllAngle)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ManhattanTapers)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(AllAngleTapers)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(AllAngleArc)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

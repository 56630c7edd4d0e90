// Benchmarks of trovik's library on generated streams:
//  - Flat: 10^6 BOUNDARYs in one structure (reading speed in MB/s, polygons/s);
//  - Hierarchy: 10 BOUNDARYs per cell, a 100 x 100 array of the cell in a block, a
//    10 x 10 array of the block on top: 10^7 polygons after flattening.
// Each reports the peak resident memory of the process so far.
#include "bench/trovik/generated_layouts.h"
#include "gds_test_writer.h"
#include "tools/gdsii/gds_convertor.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Created at the first call and kept for the process; the generated streams and the converted
// output share it.
fs::path BenchFolder() {
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / "trovik-bench";
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

void WriteStream(const fs::path& path, const gdstest::Writer& stream) {
    std::ofstream(path, std::ios::binary) << stream.Bytes();
}

// The stream is generated at the first call only. Callers pass the returned path as an argument,
// so that cost falls before the timed loop, and the second flat benchmark reuses the file.
const fs::path& FlatStream() {
    static const fs::path path = [] {
        gdstest::Writer gds;
        gds.BeginLibrary().BeginStructure("TOP");
        for (int i = 0; i < 1000000; ++i) {
            // A grid of 1000 columns: i = 1001 gives x = 2000, y = 2000 and layer 9. Boxes of 1000
            // x 700 on a pitch of 2000 never touch.
            const int x = (i % 1000) * 2000, y = (i / 1000) * 2000;
            gds.Boundary(i % 16, {{x, y}, {x + 1000, y}, {x + 1000, y + 700}, {x, y + 700}});
        }
        gds.EndStructure().EndLibrary();
        fs::path file = BenchFolder() / "flat.gds";
        WriteStream(file, gds);
        return file;
    }();
    return path;
}

const fs::path& HierarchicalStream() {
    static const fs::path path = [] {
        fs::path file = BenchFolder() / "hierarchy.gds";
        std::ofstream(file, std::ios::binary) << HierarchyStreamBytes();
        return file;
    }();
    return path;
}

// Linux counts ru_maxrss in KiB, hence the division by 1024. The mark never falls, so a
// benchmark's figure can come from one that ran earlier.
void ReportPeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024;
}

void ReadStream(benchmark::State& state, const fs::path& stream) {
    const double bytes = double(fs::file_size(stream));
    for (auto _ : state) {
        std::ostringstream messages;
        trovik::CGDSConvertor convertor(messages);
        benchmark::DoNotOptimize(convertor.ReadGDS(stream.string()));
    }
    // kIsRate divides by the measured time, so the value given is the total of all iterations: 64
    // MB read 3 times counts as 192.
    state.counters["MB_per_s"] =
        benchmark::Counter(bytes / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
    ReportPeakMemory(state);
}

// `polygons` comes from the caller, not from a count, and must match the stream. ReadGDS runs
// inside the timed loop, so the rate covers reading as well as converting.
void ConvertStream(benchmark::State& state, const fs::path& stream, double polygons) {
    const fs::path output = BenchFolder() / "out.txt";
    for (auto _ : state) {
        std::ostringstream messages;
        trovik::CGDSConvertor convertor(messages);
        convertor.ReadGDS(stream.string());
        benchmark::DoNotOptimize(
            convertor.Convert(output.string(), -1, platform::NameOrigin::Derived));
    }
    state.counters["polygons_per_s"] =
        benchmark::Counter(polygons * double(state.iterations()), benchmark::Counter::kIsRate);
    // Must come before the removal; this is the size the last iteration left, since each one
    // writes to the same path.
    state.counters["output_MB"] = double(fs::file_size(output)) / 1e6;
    fs::remove(output);
    ReportPeakMemory(state);
}

void BM_ReadFlat(benchmark::State& state) {
    ReadStream(state, FlatStream());
}
void BM_ConvertFlat(benchmark::State& state) {
    ConvertStream(state, FlatStream(), 1e6);
}
void BM_ConvertHierarchy(benchmark::State& state) {
    // 10 boxes x 10,000 cells x 100 blocks = 1e7.
    ConvertStream(state, HierarchicalStream(), 1e7);
}

BENCHMARK(BM_ReadFlat)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ConvertFlat)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ConvertHierarchy)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();

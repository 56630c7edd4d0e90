// Writes N small results through the output routine and gives them their names, in a
// fresh folder each time: the cost of the checks, the lock and the renames per result.
#include "tools/common/output_file.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

void WriteAndKeepResults(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string deck(2000, 'x');
    std::random_device random;
    const fs::path folder =
        fs::temp_directory_path() / ("tessary-output-bench-" + std::to_string(random()));
    fs::create_directory(folder);
    for (auto _ : state) {
        for (int plane = 1; plane <= count; ++plane) {
            OutputFile out((folder / ("geo" + std::to_string(plane) + ".in")).string());
            out.Write(deck);
            out.Commit();
        }
        KEEP_OUTPUT_FILES();
    }
    fs::remove_all(folder);
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(WriteAndKeepResults)->Arg(100)->Arg(900)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

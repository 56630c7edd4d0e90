// The real programs on runs of many results, side by side with the same programs of a
// reference build (an earlier build, to see what the checks of every result's place cost):
//  - varnel3d setting up 900 planes: 903 files (geo1.in ... geo900.in, geoX.in, zmesh.zst
//    and the setup file);
//  - oltrane on 275 layers of one rectangle each, mask decks made: 552 files (a plot file
//    and a mask deck per layer, the plot script and zmesh.zst).
// Each run starts in a folder eight levels deep holding only its inputs, and again in one
// holding the earlier run's results, which it replaces. The two builds take turns, each going
// first in every other pair; the median wall time and the median CPU time (user and system) of each
// are printed with the ratios of this build's to the reference's, and the median of the pairs' own
// CPU ratios with the lowest and highest of them. On a busy machine the CPU times say more; given
// this build's own folder as the reference, the pairs show how far the measure spreads. Where
// strace is installed (Debian's strace package), one more run of each build under `strace -c -f`
// counts its system calls, all of them and its readlink calls, side by side.
//   many_results_runs <reference bin folder> [runs] [work folder]
// This build's programs are those beside this program.
#include "bench/support/find_on_path.h"
#include "bench/support/measured_run.h"
#include "platform/program_folder.h"
#include "tests/support/many_layer_project.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Scenario {
    const char* name;
    const char* program;
    std::string answers;
    void (*inputs)(const fs::path& folder);
};

void NoInputs(const fs::path&) {}

constexpr int kLayers = 275;

// Runs `program` of `bin` in `folder`; its answers and output live in `scratch`.
bench::Figures Run(const fs::path& bin, const Scenario& scenario, const fs::path& folder,
                   const fs::path& scratch) {
    return bench::MeasureRun({.program = (bin / scenario.program).string(),
                              .log = scratch / "output.txt",
                              .folder = folder,
                              .stdinFile = scratch / "answers.txt"});
}

// The system calls of one run under strace: all of them and the readlink calls.
struct CallCounts {
    long total = 0;
    long readlinks = 0;
};

// Runs `program` of `bin` under `strace -c -f` and reads the counts from its summary.
std::optional<CallCounts> CountCalls(const std::string& strace, const fs::path& bin,
                                     const Scenario& scenario, const fs::path& folder,
                                     const fs::path& scratch) {
    const fs::path summary = scratch / "strace.txt";
    const bench::Figures figures = bench::MeasureRun(
        {.program = strace,
         .arguments = {"-c", "-f", "-o", summary.string(), (bin / scenario.program).string()},
         .log = scratch / "output.txt",
         .folder = folder,
         .stdinFile = scratch / "answers.txt"});
    if (figures.exitCode != 0)
        return std::nullopt;
    // Lines "% time  seconds  usecs/call  calls  [errors]  syscall", and "... total".
    CallCounts counts;
    std::ifstream lines(summary);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;)
            fields.push_back(word);
        if (fields.size() < 4 || fields[0].find_first_not_of("0123456789.") != std::string::npos)
            continue;
        const long calls = std::atol(fields[3].c_str());
        if (fields.back() == "total")
            counts.total = calls;
        else if (fields.back() == "readlink" || fields.back() == "readlinkat")
            counts.readlinks += calls;
    }
    return counts;
}

// A fresh folder eight levels deep below `work`, holding the scenario's inputs.
fs::path FreshDeepFolder(const fs::path& work, const Scenario& scenario) {
    fs::remove_all(work / "l1");
    const fs::path folder = work / "l1/l2/l3/l4/l5/l6/l7/l8";
    fs::create_directories(folder);
    scenario.inputs(folder);
    return folder;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::size_t FilesIn(const fs::path& folder) {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += entry.is_regular_file();
    return count;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <reference bin folder> [runs] [work folder]\n", argv[0]);
        return 2;
    }
    const fs::path reference = fs::absolute(argv[1]);
    const fs::path current = fs::absolute(platform::GetExecutableFolder());
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    const fs::path work =
        fs::absolute(argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path() / "many-results");
    fs::remove_all(work);
    fs::create_directories(work);
    { std::ofstream(work / "answers.txt"); }

    const Scenario scenarios[] = {
        {"varnel3d 900 planes", "varnel3d", std::string(12, '\n') + "900\n" + std::string(4, '\n'),
         NoInputs},
        {"oltrane 275 layers", "oltrane", "many.cut\nn\n\n",
         [](const fs::path& folder) { testsupport::WriteManyLayerProject(folder, kLayers); }},
    };
    std::printf("%-20s %-8s %5s %11s %11s %6s %11s %11s %6s %6s %13s\n", "run", "folder", "files",
                "ref wall s", "wall s", "ratio", "ref cpu s", "cpu s", "ratio", "pairs",
                "pairs' range");
    for (const Scenario& scenario : scenarios) {
        {
            std::ofstream answers(work / "answers.txt", std::ios::binary | std::ios::trunc);
            answers << scenario.answers;
        }
        for (const bool earlier : {false, true}) {
            std::vector<double> wall[2], cpu[2];
            std::size_t files = 0;
            const fs::path bins[2] = {reference, current};
            for (int run = 0; run < runs; ++run)
                for (const int which : {run % 2, 1 - run % 2}) {
                    const fs::path folder = FreshDeepFolder(work, scenario);
                    if (earlier && Run(bins[which], scenario, folder, work).exitCode != 0) {
                        std::fprintf(stderr, "%s failed; see %s\n", scenario.program,
                                     (work / "output.txt").c_str());
                        return 1;
                    }
                    const bench::Figures figures = Run(bins[which], scenario, folder, work);
                    if (figures.exitCode != 0) {
                        std::fprintf(stderr, "%s failed; see %s\n", scenario.program,
                                     (work / "output.txt").c_str());
                        return 1;
                    }
                    wall[which].push_back(figures.wallSeconds);
                    cpu[which].push_back(figures.cpuSeconds);
                    files = FilesIn(folder);
                }
            const double wallBefore = Median(wall[0]), wallAfter = Median(wall[1]);
            const double cpuBefore = Median(cpu[0]), cpuAfter = Median(cpu[1]);
            std::vector<double> pairs;
            for (int run = 0; run < runs; ++run)
                pairs.push_back(cpu[1][run] / cpu[0][run]);
            const auto [lowest, highest] = std::minmax_element(pairs.begin(), pairs.end());
            std::printf(
                "%-20s %-8s %5zu %11.4f %11.4f %6.3f %11.4f %11.4f %6.3f %6.3f %6.3f-%6.3f\n",
                scenario.name, earlier ? "earlier" : "fresh", files, wallBefore, wallAfter,
                wallAfter / wallBefore, cpuBefore, cpuAfter, cpuAfter / cpuBefore, Median(pairs),
                *lowest, *highest);
        }
    }
    const std::optional<std::string> strace = bench::FindOnPath("strace");
    if (!strace) {
        std::printf("strace is not installed: no system calls counted\n");
        fs::remove_all(work);
        return 0;
    }
    std::printf("\n%-20s %-8s %11s %11s %6s %11s %11s\n", "run", "folder", "ref calls", "calls",
                "ratio", "ref readln", "readlink");
    for (const Scenario& scenario : scenarios) {
        {
            std::ofstream answers(work / "answers.txt", std::ios::binary | std::ios::trunc);
            answers << scenario.answers;
        }
        for (const bool earlier : {false, true}) {
            std::optional<CallCounts> counts[2];
            const fs::path bins[2] = {reference, current};
            for (int which = 0; which < 2; ++which) {
                const fs::path folder = FreshDeepFolder(work, scenario);
                if (earlier && Run(bins[which], scenario, folder, work).exitCode != 0)
                    return 1;
                counts[which] = CountCalls(*strace, bins[which], scenario, folder, work);
                if (!counts[which]) {
                    std::fprintf(stderr, "%s under strace failed\n", scenario.program);
                    return 1;
                }
            }
            std::printf("%-20s %-8s %11ld %11ld %6.3f %11ld %11ld\n", scenario.name,
                        earlier ? "earlier" : "fresh", counts[0]->total, counts[1]->total,
                        double(counts[1]->total) / double(counts[0]->total), counts[0]->readlinks,
                        counts[1]->readlinks);
        }
    }
    fs::remove_all(work);
    return 0;
}

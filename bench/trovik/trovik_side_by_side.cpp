// trovik beside a general layout tool on generated layouts:
//  - flat: 10^6 BOUNDARYs in one structure (64 MB) on 1, 4 and 1,000 layers, and
//    2 x 10^5 on 1 and 1,000 layers;
//  - hierarchy: a cell of 10 BOUNDARYs, a 100 x 100 array of it in a block and a
//    10 x 10 array of the block, turned, on top (under 1 KB): 10^7 polygons;
//  - chip: about 500 KB of cells, macros and blocks on 32 layers that flattens to
//    about 66 MB of polygon text.
// Runs the real trovik binary on each, five times, and prints the fastest run's wall
// time, CPU time and peak resident memory. Given an earlier trovik executable, it runs
// that one in turn with it and prints the CPU ratio. When klayout is on PATH, it also
// runs klayout's reading of the same file in turn (read, flatten the top cell, write the
// polygons back as GDSII) and prints the fastest net time, measured inside its script
// without its start-up, and the ratio.
// Then the time on 1,000 layers against one layer, and the memory a flat 4-point
// BOUNDARY costs: the growth of the peak from 10^6 to 3 x 10^6 of them, per BOUNDARY.
// The load average is printed first and last: other work on the machine skews every
// figure, the ratios least.
//   trovik_side_by_side [trovik executable] [work folder] [earlier trovik executable]
// The trovik executable defaults to the one beside this program.
#include "bench/support/find_on_path.h"
#include "bench/support/measured_run.h"
#include "bench/trovik/generated_layouts.h"
#include "gds_test_writer.h"
#include "platform/program_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using bench::Figures;

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// `count` rectangles on `layers` layers, taken in turn. Written in pieces, so that this
// program stays small: a child's peak memory counts the parent's at the moment it starts.
void WriteFlatLayout(const fs::path& path, int count, int layers) {
    std::ofstream out(path, std::ios::binary);
    gdstest::Writer head;
    head.BeginLibrary().BeginStructure("TOP");
    out << head.Bytes();
    for (int block = 0; block < count / 10000; ++block) {
        gdstest::Writer gds;
        for (int i = block * 10000; i < (block + 1) * 10000; ++i) {
            const int x = (i % 1000) * 2000, y = (i / 1000) * 2000;
            gds.Boundary(i % layers, {{x, y}, {x + 1000, y}, {x + 1000, y + 700}, {x, y + 700}});
        }
        out << gds.Bytes();
    }
    gdstest::Writer tail;
    tail.EndStructure().EndLibrary();
    out << tail.Bytes();
}

// The script prints its own net figures: its work without klayout's start-up.
constexpr const char* referenceScript = R"(import pya, time
wall, cpu = time.perf_counter(), time.process_time()
layout = pya.Layout()
layout.read(source)
top = layout.top_cell()
top.flatten(-1, True)
layout.write(target)
print("net", time.perf_counter() - wall, time.process_time() - cpu)
)";

void Print(const char* who, const Figures& f) {
    std::printf("  %-9s wall %7.2f s  cpu %7.2f s  peak %7.1f MiB%s\n", who, f.wallSeconds,
                f.cpuSeconds, f.peakMiB, f.exitCode == 0 ? "" : "  (failed)");
}

void PrintLoad(const char* when) {
    double load[3] = {};
    if (getloadavg(load, 3) == 3)
        std::printf("load average %s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
}

// The fastest of a program's runs by CPU time: other work on the machine only adds to a
// run. A failed run is kept, so that the failure shows.
void KeepFastest(std::optional<Figures>& best, const Figures& run) {
    if (!best || (best->exitCode == 0 && (run.exitCode != 0 || run.cpuSeconds < best->cpuSeconds)))
        best = run;
}

// The net wall and CPU time the reference script printed into its log.
std::optional<Figures> NetFigures(const fs::path& log) {
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        Figures net;
        if (std::sscanf(line.c_str(), "net %lf %lf", &net.wallSeconds, &net.cpuSeconds) == 2) {
            net.exitCode = 0;
            return net;
        }
    }
    return std::nullopt;
}

// Runs `trovik` on `input`; the output goes beside it and is removed after the run.
Figures RunTrovik(const std::string& trovik, const fs::path& input, const fs::path& folder) {
    const fs::path output = input.parent_path() / (input.stem().string() + ".txt");
    const Figures figures =
        bench::MeasureRun({.program = trovik,
                           .arguments = {input.string(), "-o", output.string()},
                           .log = folder / (input.stem().string() + ".trovik.log")});
    fs::remove(output);
    return figures;
}

// The reference's net figures, as its script printed them; none when it failed.
std::optional<Figures> RunReference(const std::string& klayout, const fs::path& script,
                                    const fs::path& input, const fs::path& folder) {
    const std::string name = input.stem().string();
    const fs::path flattened = folder / (name + ".flat.gds");
    const fs::path log = folder / (name + ".klayout.log");
    const Figures whole = bench::MeasureRun(
        {.program = klayout,
         .arguments = {"-b", "-r", script.string(), "-rd", "source=" + input.string(), "-rd",
                       "target=" + flattened.string()},
         .log = log});
    fs::remove(flattened);
    if (whole.exitCode != 0)
        return std::nullopt;
    return NetFigures(log);
}

} // namespace

int main(int argc, char** argv) {
    const std::string trovik = argc > 1 ? argv[1] : platform::SiblingProgram("trovik");
    const fs::path folder =
        argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "trovik-side";
    const std::optional<std::string> earlier =
        argc > 3 ? std::optional<std::string>(argv[3]) : std::nullopt;
    fs::create_directories(folder);
    const auto klayout = bench::FindOnPath("klayout");
    const fs::path script = folder / "reference.py";
    WriteFile(script, referenceScript);
    PrintLoad("at the start");

    struct Case {
        std::string name;
        std::function<void(const fs::path&)> write;
    };
    auto flat = [](int count, int layers) {
        return [=](const fs::path& path) { WriteFlatLayout(path, count, layers); };
    };
    const std::vector<Case> cases = {
        {"flat", flat(1000000, 4)},
        {"flat1", flat(1000000, 1)},
        {"flat1000", flat(1000000, 1000)},
        {"flat200k1", flat(200000, 1)},
        {"flat200k1000", flat(200000, 1000)},
        {"hierarchy", [](const fs::path& path) { WriteFile(path, HierarchyStreamBytes()); }},
        {"chip", [](const fs::path& path) { WriteFile(path, ChipStreamBytes()); }}};
    std::map<std::string, Figures> trovikFigures;
    for (const Case& c : cases) {
        const fs::path input = folder / (c.name + ".gds");
        c.write(input);
        std::printf("%s: %s, %ju bytes\n", c.name.c_str(), input.c_str(),
                    std::uintmax_t(fs::file_size(input)));
        const fs::path output = folder / (c.name + ".txt");
        // The programs take turns, so that changes in the machine's load fall on each.
        std::optional<Figures> mine, before, net;
        std::uintmax_t outputSize = 0;
        bool referenceFailed = false;
        for (int round = 0; round < 5; ++round) {
            // Which of the two trovik runs first alternates: a run right after another
            // that wrote much pays for some of its writing.
            if (earlier && round % 2 == 1)
                KeepFastest(before, RunTrovik(*earlier, input, folder));
            KeepFastest(mine,
                        bench::MeasureRun({.program = trovik,
                                           .arguments = {input.string(), "-o", output.string()},
                                           .log = folder / (c.name + ".trovik.log")}));
            if (mine->exitCode == 0)
                outputSize = fs::file_size(output);
            fs::remove(output);
            if (earlier && round % 2 == 0)
                KeepFastest(before, RunTrovik(*earlier, input, folder));
            if (klayout && !referenceFailed) {
                const auto reference = RunReference(*klayout, script, input, folder);
                referenceFailed = !reference;
                if (reference)
                    KeepFastest(net, *reference);
            }
        }
        fs::remove(input);
        trovikFigures[c.name] = *mine;
        Print("trovik", *mine);
        if (mine->exitCode == 0)
            std::printf("            output %ju bytes\n", outputSize);
        if (before) {
            Print("earlier", *before);
            if (before->cpuSeconds > 0)
                std::printf("  cpu ratio trovik/earlier %.2f, peak %.1f / %.1f MiB\n",
                            mine->cpuSeconds / before->cpuSeconds, mine->peakMiB, before->peakMiB);
        }
        if (!klayout)
            std::printf("  (klayout is not installed: no reference figures)\n");
        else if (referenceFailed)
            std::printf("  (the reference failed: see %s)\n",
                        (folder / (c.name + ".klayout.log")).c_str());
        else if (net) {
            std::printf("  reference net wall %7.2f s  cpu %7.2f s (without its start-up)\n",
                        net->wallSeconds, net->cpuSeconds);
            if (net->cpuSeconds > 0)
                std::printf("  cpu ratio trovik/reference net %.2f\n",
                            mine->cpuSeconds / net->cpuSeconds);
        }
    }
    std::printf("\n");
    for (const char* size : {"200k", ""}) {
        const Figures& one = trovikFigures[std::string("flat") + size + "1"];
        const Figures& many = trovikFigures[std::string("flat") + size + "1000"];
        if (one.cpuSeconds > 0)
            std::printf("layers: %s boxes, cpu on 1,000 layers / cpu on 1 layer = %.2f (wall "
                        "%.2f)\n",
                        *size ? "2 x 10^5" : "10^6", many.cpuSeconds / one.cpuSeconds,
                        many.wallSeconds / one.wallSeconds);
    }
    // Three times as many, so that the steps of 2 MiB in which huge pages grow the peak
    // blur the figure by less than a byte.
    const Figures& one = trovikFigures["flat1"];
    const fs::path tripled = folder / "flat3m.gds";
    WriteFlatLayout(tripled, 3000000, 1);
    const Figures larger = RunTrovik(trovik, tripled, folder);
    fs::remove(tripled);
    std::printf("memory: peak %.1f MiB for 10^6 BOUNDARYs, %.1f MiB for 3 x 10^6: %.1f bytes "
                "per 4-point BOUNDARY\n",
                one.peakMiB, larger.peakMiB, (larger.peakMiB - one.peakMiB) * 1048576 / 2e6);
    PrintLoad("at the end");
    return 0;
}

// trovik beside a general layout tool on two generated layouts:
//  - flat: 10^6 BOUNDARYs on 4 layers in one structure (64 MB);
//  - hierarchy: a cell of 10 BOUNDARYs, a 100 x 100 array of it in a block and a
//    10 x 10 array of the block, turned, on top (under 1 KB): 10^7 polygons.
// Runs the real trovik binary on each and prints wall time, CPU time and peak resident
// memory. When klayout is on PATH, it also runs klayout's reading of the same file
// (read, flatten the top cell, write the polygons back as GDSII) and prints the ratio.
//   trovik_side_by_side [trovik executable] [work folder]
// The trovik executable defaults to the one beside this program.
#include "bench/support/measured_run.h"
#include "bench/trovik/generated_layouts.h"
#include "gds_test_writer.h"

#include <unistd.h>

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

using bench::Figures;

std::optional<std::string> FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((fs::path(folder) / name).c_str(), X_OK) == 0)
            return (fs::path(folder) / name).string();
    return std::nullopt;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Written in pieces, so that this program stays small: a child's peak memory counts
// the parent's at the moment it starts.
void WriteFlatLayout(const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    gdstest::Writer head;
    head.BeginLibrary().BeginStructure("TOP");
    out << head.Bytes();
    for (int block = 0; block < 100; ++block) {
        gdstest::Writer gds;
        for (int i = block * 10000; i < (block + 1) * 10000; ++i) {
            const int x = (i % 1000) * 2000, y = (i / 1000) * 2000;
            gds.Boundary(i % 4, {{x, y}, {x + 1000, y}, {x + 1000, y + 700}, {x, y + 700}});
        }
        out << gds.Bytes();
    }
    gdstest::Writer tail;
    tail.EndStructure().EndLibrary();
    out << tail.Bytes();
}

void WriteHierarchicalLayout(const fs::path& path) {
    WriteFile(path, HierarchyStreamBytes());
}

constexpr const char* referenceScript = R"(import pya
layout = pya.Layout()
layout.read(source)
top = layout.top_cell()
top.flatten(-1, True)
layout.write(target)
)";

void Print(const char* who, const Figures& f) {
    std::printf("  %-9s wall %7.2f s  cpu %7.2f s  peak %7.1f MiB%s\n", who, f.wallSeconds,
                f.cpuSeconds, f.peakMiB, f.exitCode == 0 ? "" : "  (failed)");
}

} // namespace

int main(int argc, char** argv) {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const std::string trovik = argc > 1 ? argv[1] : (self.parent_path() / "trovik").string();
    const fs::path folder =
        argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "trovik-side";
    fs::create_directories(folder);
    const auto klayout = FindOnPath("klayout");
    const fs::path script = folder / "reference.py";
    WriteFile(script, referenceScript);

    struct Case {
        const char* name;
        void (*write)(const fs::path&);
    };
    for (const Case& c :
         {Case{"flat", WriteFlatLayout}, Case{"hierarchy", WriteHierarchicalLayout}}) {
        const fs::path input = folder / (std::string(c.name) + ".gds");
        const fs::path output = folder / (std::string(c.name) + ".txt");
        c.write(input);
        std::printf("%s: %s, %ju bytes\n", c.name, input.c_str(),
                    std::uintmax_t(fs::file_size(input)));
        const Figures mine =
            bench::MeasureRun({.program = trovik,
                               .arguments = {input.string(), "-o", output.string()},
                               .log = folder / (std::string(c.name) + ".trovik.log")});
        Print("trovik", mine);
        if (mine.exitCode == 0)
            std::printf("            output %ju bytes\n", std::uintmax_t(fs::file_size(output)));
        fs::remove(output);
        if (!klayout) {
            std::printf("  (klayout is not installed: no reference figures)\n");
            continue;
        }
        const fs::path flattened = folder / (std::string(c.name) + ".flat.gds");
        const Figures reference = bench::MeasureRun(
            {.program = *klayout,
             .arguments = {"-b", "-r", script.string(), "-rd", "source=" + input.string(), "-rd",
                           "target=" + flattened.string()},
             .log = folder / (std::string(c.name) + ".klayout.log")});
        Print("reference", reference);
        fs::remove(flattened);
        if (reference.cpuSeconds > 0)
            std::printf("  cpu ratio trovik/reference %.2f\n",
                        mine.cpuSeconds / reference.cpuSeconds);
    }
    return 0;
}

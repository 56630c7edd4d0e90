// The real union_driver on generated curve sets, with KLayout merging the same sets side by
// side: wall time, CPU time and peak resident memory of each run, and the ratio of the wall
// times (union_driver / KLayout).
//  - N disjoint squares on a grid: every pair is tried, each costs one box test;
//  - N squares overlapping in a row: they merge pass after pass into one outline;
//  - a regular polygon of 15900 points with a square inside it, and with a square that lies
//    in its box but outside it.
//   union_runs [union_driver executable] [work folder] [klayout executable]
// The driver defaults to the one beside this program, KLayout to "klayout" on the path.
#include "bench/support/measured_run.h"
#include "platform/program_folder.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using bench::Figures;

class CurveText {
public:
    explicit CurveText(const fs::path& path) : out_(path, std::ios::binary) { out_.precision(17); }
    void Point(double x, double y) { out_ << x << ' ' << y << '\n'; }
    void Square(double x, double y, double side) {
        Point(x, y);
        Point(x + side, y);
        Point(x + side, y + side);
        Point(x, y + side);
        End();
    }
    void End() { out_ << '\n'; }

private:
    std::ofstream out_;
};

void DisjointSquares(CurveText& text, long n) {
    const long perRow = static_cast<long>(std::ceil(std::sqrt(double(n))));
    for (long k = 0; k < n; ++k)
        text.Square(3.0 * (k % perRow), 3.0 * (k / perRow), 1);
}

void SquaresInARow(CurveText& text, long n) {
    for (long k = 0; k < n; ++k)
        text.Square(k, 0.25 * (k % 2), 1.5);
}

void RegularPolygon(CurveText& text, long n) {
    for (long k = 0; k < n; ++k) {
        const double a = 2 * M_PI * double(k) / double(n);
        text.Point(1000 * std::cos(a), 1000 * std::sin(a));
    }
}

void PolygonAroundSquare(CurveText& text, long n) {
    RegularPolygon(text, n);
    text.End();
    text.Square(-10, -10, 20);
}

void PolygonBesideSquare(CurveText& text, long n) {
    RegularPolygon(text, n);
    text.End();
    text.Square(900, 900, 50);
}

fs::path PathProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const fs::path candidate = fs::path(folders.substr(start, end - start)) / name;
        std::error_code ignored;
        if (end > start && fs::is_regular_file(candidate, ignored))
            return candidate;
        start = end + 1;
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    const std::string driver =
        fs::absolute(argc > 1 ? fs::path(argv[1])
                              : fs::path(platform::SiblingProgram("union_driver")))
            .string();
    const fs::path folder =
        fs::absolute(argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "union-runs");
    const std::string klayout = argc > 3 ? std::string(argv[3]) : PathProgram("klayout").string();
    fs::create_directories(folder);

    struct Set {
        const char* name;
        std::function<void(CurveText&, long)> write;
        long size;
    };
    const Set sets[] = {
        {"disjoint", DisjointSquares, 1000},    {"disjoint", DisjointSquares, 3000},
        {"disjoint", DisjointSquares, 6000},    {"row", SquaresInARow, 250},
        {"row", SquaresInARow, 1000},           {"row", SquaresInARow, 3000},
        {"around", PolygonAroundSquare, 15900}, {"beside", PolygonBesideSquare, 15900}};
    std::printf("%-9s %6s %9s %9s %10s %11s %8s\n", "set", "size", "wall s", "cpu s", "peak MiB",
                "klayout s", "ratio");
    for (const Set& set : sets) {
        const fs::path work = folder / (std::string(set.name) + std::to_string(set.size));
        fs::create_directories(work);
        {
            CurveText text(work / "curves.txt");
            set.write(text, set.size);
        }
        const Figures f = bench::MeasureRun({.program = driver,
                                             .log = work / "union.txt",
                                             .folder = work,
                                             .stdinFile = work / "curves.txt"});
        std::printf("%-9s %6ld %9.2f %9.2f %10.1f", set.name, set.size, f.wallSeconds, f.cpuSeconds,
                    f.peakMiB);
        if (!klayout.empty()) {
            const Figures k =
                bench::MeasureRun({.program = klayout,
                                   .arguments = {"-b", "-r", MERGE_SCRIPT, "-rd",
                                                 "curves=" + (work / "curves.txt").string()},
                                   .log = work / "klayout.txt",
                                   .folder = work});
            std::printf(" %11.2f %8.2f", k.wallSeconds, f.wallSeconds / k.wallSeconds);
        }
        std::printf("%s\n", f.exitCode == 0 ? "" : "  (failed, see union.txt)");
        std::fflush(stdout);
    }
    return 0;
}

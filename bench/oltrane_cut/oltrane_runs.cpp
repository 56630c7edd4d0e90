// The real oltrane binary on generated layouts, with every file written: wall time, CPU
// time and peak resident memory of each run (the peak includes this program's own few
// megabytes, which a child starts from).
//  - one polygon of 10^4, 10^5 and 10^6 points: a comb (fingers standing on a spine) and
//    a square spiral, each cut by 12 and by 1000 planes across it;
//  - 10^6 points in 250000 scattered rectangles, cut by 1000 planes.
//   oltrane_runs [oltrane executable] [work folder] [largest point count] [layout]
// The mask decks, up to gigabytes of openings for the 1000 planes, are removed after each run.
// The oltrane executable defaults to the one beside this program.
#include "bench/support/measured_run.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using bench::Figures;

// Writes the points of one polygon of the polygon text as they come.
class PolygonText {
public:
    PolygonText(const fs::path& path) : out_(path, std::ios::binary) {}
    void Begin(long points) { out_ << "polygon " << points << " 1 masklayer1\n"; }
    void Point(double x, double y) { out_ << x << ' ' << y << '\n'; }
    void End() { out_ << '\n'; }

private:
    std::ofstream out_;
};

struct Extent {
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

// F fingers of width 1 and height 10 on a spine of height 1: 4F points.
Extent WriteComb(PolygonText& text, long points) {
    const long F = points / 4;
    text.Begin(4 * F);
    text.Point(0, 0);
    text.Point(2 * F - 1, 0);
    for (long i = F - 1; i >= 0; --i) {
        text.Point(2 * i + 1, 11);
        text.Point(2 * i, 11);
        if (i > 0) {
            text.Point(2 * i, 1);
            text.Point(2 * i - 1, 1);
        }
    }
    text.End();
    return {-1, 2.0 * F, -1, 12};
}

// A square spiral path of width 1 and pitch 2, its inner wall out and its outer wall back:
// 8 points per turn.
Extent WriteSpiral(PolygonText& text, long points) {
    const long turns = points / 8;
    // The centre line turns left at every corner; its walls lie half a unit to either side.
    std::vector<double> cx{0}, cy{0};
    const int dx[] = {1, 0, -1, 0}, dy[] = {0, 1, 0, -1};
    double x = 0, y = 0, length = 2;
    for (long k = 0; k < 4 * turns; ++k) {
        x += dx[k % 4] * length;
        y += dy[k % 4] * length;
        cx.push_back(x);
        cy.push_back(y);
        if (k % 2 == 1)
            length += 2;
    }
    const std::size_t n = cx.size();
    // Point i of the wall on `side` (1 left, -1 right) of the centre line, mitred at the
    // corners: the sum of the unit normals of the two lines that meet there.
    auto wall = [&](std::size_t i, double side, double& wx, double& wy) {
        double nx = 0, ny = 0;
        auto addNormal = [&](std::size_t a, std::size_t b) {
            const double length = std::hypot(cx[b] - cx[a], cy[b] - cy[a]);
            nx -= (cy[b] - cy[a]) / length;
            ny += (cx[b] - cx[a]) / length;
        };
        if (i > 0)
            addNormal(i - 1, i);
        if (i + 1 < n)
            addNormal(i, i + 1);
        wx = cx[i] + side * 0.5 * nx;
        wy = cy[i] + side * 0.5 * ny;
    };
    text.Begin(static_cast<long>(2 * n));
    double wx = 0, wy = 0, reach = 0;
    for (std::size_t i = 0; i < n; ++i) {
        wall(i, 1, wx, wy);
        text.Point(wx, wy);
    }
    for (std::size_t i = n; i-- > 0;) {
        wall(i, -1, wx, wy);
        text.Point(wx, wy);
        reach = std::max({reach, std::fabs(wx), std::fabs(wy)});
    }
    text.End();
    return {-reach - 1, reach + 1, -reach - 1, reach + 1};
}

// `points` points in rectangles of 1 x 0.6 scattered over a square with overlaps.
Extent WriteRectangles(PolygonText& text, long points) {
    const long rectangles = points / 4;
    const double side = 2 * std::sqrt(static_cast<double>(rectangles));
    std::mt19937 random(1);
    std::uniform_real_distribution<double> where(0, side - 1);
    for (long r = 0; r < rectangles; ++r) {
        const double x = where(random), y = where(random);
        text.Begin(4);
        text.Point(x, y);
        text.Point(x + 1, y);
        text.Point(x + 1, y + 0.6);
        text.Point(x, y + 0.6);
        text.End();
    }
    return {0, side, 0, side};
}

// The control file: cuts along x, `planes` planes spread evenly over the y range (its
// two ends and planes - 2 added cuts inside it).
void WriteControl(const fs::path& path, const Extent& e, int planes) {
    std::ofstream out(path, std::ios::binary);
    out << "gdstxt_file poly.txt\nmask_outfile dev\nunit_factor 1.0\nvirtual_zspace 0.01\n"
           "begin_topview\ncut_dir x\nxrange "
        << e.x0 << ' ' << e.x1 << "\nyrange " << e.y0 << ' ' << e.y1 << '\n';
    out.precision(12);
    for (int i = 1; i < planes - 1; ++i)
        out << "add_cut " << e.y0 + (e.y1 - e.y0) * (i - 0.4321) / (planes - 1) << '\n';
    out << "end_topview\nbegin_layer\n1 p etch InP\nend_layer\nno_autocut\nquit\n";
}

} // namespace

int main(int argc, char** argv) {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const std::string oltrane =
        fs::absolute(argc > 1 ? fs::path(argv[1]) : self.parent_path() / "oltrane").string();
    const fs::path folder =
        fs::absolute(argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "oltrane-runs");
    const long largest = argc > 3 ? std::atol(argv[3]) : 1000000;
    const std::string only = argc > 4 ? argv[4] : "";
    fs::create_directories(folder);

    struct Shape {
        const char* name;
        Extent (*write)(PolygonText&, long);
        std::vector<long> sizes;
    };
    const Shape shapes[] = {{"comb", WriteComb, {10000, 100000, 1000000}},
                            {"spiral", WriteSpiral, {10000, 100000, 1000000}},
                            {"rectangles", WriteRectangles, {1000000}}};
    std::printf("%-11s %9s %6s %9s %9s %10s\n", "layout", "points", "planes", "wall s", "cpu s",
                "peak MiB");
    for (const Shape& shape : shapes) {
        for (long size : shape.sizes) {
            if (size > largest || (!only.empty() && only != shape.name))
                continue;
            const fs::path work = folder / (std::string(shape.name) + std::to_string(size));
            fs::create_directories(work);
            Extent extent;
            {
                PolygonText text(work / "poly.txt");
                extent = shape.write(text, size);
            }
            std::ofstream(work / "answers.txt", std::ios::binary) << "t.cut\nn\n\n\n\n\n\n";
            for (int planes : {12, 1000}) {
                if (shape.write == WriteRectangles && planes != 1000)
                    continue;
                WriteControl(work / "t.cut", extent, planes);
                const Figures f = bench::MeasureRun({.program = oltrane,
                                                     .log = work / "oltrane.log",
                                                     .folder = work,
                                                     .stdinFile = work / "answers.txt"});
                std::printf("%-11s %9ld %6d %9.2f %9.2f %10.1f%s\n", shape.name, size, planes,
                            f.wallSeconds, f.cpuSeconds, f.peakMiB,
                            f.exitCode == 0 ? "" : "  (failed, see oltrane.log)");
                std::fflush(stdout);
                fs::remove(work / "dev1.msk");
            }
        }
    }
    return 0;
}

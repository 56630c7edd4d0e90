// The real oltrane binary on generated layouts, with every file written: wall time, CPU
// time and peak resident memory of each run (the peak includes this program's own few
// megabytes, which a child starts from).
//  - one polygon of 10^4, 10^5 and 10^6 points: a comb (fingers standing on a spine) and
//    a square spiral, each cut by 12 and by 1000 planes across it;
//  - 10^6 points in 250000 scattered rectangles, cut by 1000 planes;
//  - tapers: a comb of 10^4 and 10^5 points cut by 100 planes with taper_connect, its
//    fingers growing with its width;
//  - wide combs: the comb of 10 high fingers, 1 wide and 2 apart, of 10^3 to 10^4 points
//    (up to 20 mm wide) cut by 100 planes about 0.13 apart, with taper_connect and without:
//    each taper joins a crossing to the crossing of the same edge on the next plane, so the
//    records per crossing stay the same however wide the comb, and the run with tapers is
//    printed beside the one without;
//  - arcs: 10^4, 10^5 and 10^6 points in rectangles cut by 200 mixed-coordinate arc cuts;
//  - layers: 10^6 points in rectangles spread over 1, 300 and 999 layers, 12 planes.
// Where a general layout tool does comparable work (klayout on PATH: the pieces of the cut
// lines inside the polygons), its net time, taken inside its own script without its
// start-up and the reading of the files, is printed beside oltrane's.
//   oltrane_runs [oltrane executable] [work folder] [largest point count] [layout]
// The mask decks, up to gigabytes of openings for the 1000 planes, are removed after each run.
// The oltrane executable defaults to the one beside this program.
#include "bench/support/find_on_path.h"
#include "bench/support/measured_run.h"
#include "platform/program_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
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
    void Begin(long points, int layer = 1) {
        out_ << "polygon " << points << ' ' << layer << " masklayer" << layer << '\n';
    }
    void Point(double x, double y) { out_ << x << ' ' << y << '\n'; }
    void End() { out_ << '\n'; }

private:
    std::ofstream out_;
};

struct Extent {
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

// F fingers of width 1 and height `height` on a spine of height 1: 4F points.
Extent Comb(PolygonText& text, long points, double height) {
    const long F = points / 4;
    text.Begin(4 * F);
    text.Point(0, 0);
    text.Point(2 * F - 1, 0);
    for (long i = F - 1; i >= 0; --i) {
        text.Point(2 * i + 1, height + 1);
        text.Point(2 * i, height + 1);
        if (i > 0) {
            text.Point(2 * i, 1);
            text.Point(2 * i - 1, 1);
        }
    }
    text.End();
    return {-1, 2.0 * F, -1, height + 2};
}

// The height of the fingers of WriteComb.
constexpr double kCombHeight = 10;

Extent WriteComb(PolygonText& text, long points) {
    return Comb(text, points, kCombHeight);
}

// A comb whose fingers are a two-hundred-and-fiftieth of its width high, 20 at 10^4
// points, with the planes in the upper half of the fingers.
Extent WriteScaledComb(PolygonText& text, long points) {
    const double height = static_cast<double>(points / 4) / 125;
    const Extent comb = Comb(text, points, height);
    return {comb.x0, comb.x1, 1 + 0.4 * height, 1 + 0.9 * height};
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

// `points` points in rectangles of 1 x 0.6 scattered over a square with overlaps, taking
// the layers 1 .. `layers` in turn.
Extent Rectangles(PolygonText& text, long points, int layers) {
    const long rectangles = points / 4;
    const double side = 2 * std::sqrt(static_cast<double>(rectangles));
    std::mt19937 random(1);
    std::uniform_real_distribution<double> where(0, side - 1);
    for (long r = 0; r < rectangles; ++r) {
        const double x = where(random), y = where(random);
        text.Begin(4, static_cast<int>(r % layers) + 1);
        text.Point(x, y);
        text.Point(x + 1, y);
        text.Point(x + 1, y + 0.6);
        text.Point(x, y + 0.6);
        text.End();
    }
    return {0, side, 0, side};
}

Extent WriteRectangles(PolygonText& text, long points) {
    return Rectangles(text, points, 1);
}

// The control file's layer list and its end.
void WriteLayersAndEnd(std::ofstream& out, int layers, bool taper) {
    out << "begin_layer\n";
    for (int layer = 1; layer <= layers; ++layer)
        out << layer << " p etch InP\n";
    out << "end_layer\n" << (taper ? "taper_connect\n" : "") << "no_autocut\nquit\n";
}

// The added cuts of `planes` planes spread evenly over the y range: planes - 2 inside it,
// beside its two ends.
double AddedCut(const Extent& e, int planes, int i) {
    return e.y0 + (e.y1 - e.y0) * (i - 0.4321) / (planes - 1);
}

// The control file: cuts along x, the two ends of the y range and the added cuts.
void WriteControl(const fs::path& path, const Extent& e, int planes, int layers = 1,
                  bool taper = false) {
    std::ofstream out(path, std::ios::binary);
    out << "gdstxt_file poly.txt\nmask_outfile dev\nunit_factor 1.0\nvirtual_zspace 0.01\n"
           "begin_topview\ncut_dir x\nxrange "
        << e.x0 << ' ' << e.x1 << "\nyrange " << e.y0 << ' ' << e.y1 << '\n';
    out.precision(12);
    for (int i = 1; i < planes - 1; ++i)
        out << "add_cut " << AddedCut(e, planes, i) << '\n';
    out << "end_topview\n";
    WriteLayersAndEnd(out, layers, taper);
}

// The control file of `cuts` arc cuts: a cylindrical section turning 60 degrees about a
// centre below the square, its cuts reaching across it.
void WriteArcControl(const fs::path& path, const Extent& e, int cuts) {
    std::ofstream out(path, std::ios::binary);
    const double width = e.x1 - e.x0, height = e.y1 - e.y0;
    out.precision(12);
    out << "gdstxt_file poly.txt\nmask_outfile dev\nunit_factor 1.0\n"
           "topview_mixcoord start_left_xy=("
        << e.x0 + 0.5 * width << ' ' << e.y0 - 0.2 * height
        << ") init_cut_angle=60\ncylindrical_cut total_angle=60 shift_origin=0\n"
           " left_side from=0 to=0\n right_side from="
        << 1.5 * (width + height) << " to=" << 1.5 * (width + height) << '\n';
    for (int i = 1; i <= cuts; ++i)
        out << " cut angle=" << 60.0 * (i - 0.37) / (cuts + 1) << '\n';
    out << "end_topview_mixcoord\n";
    WriteLayersAndEnd(out, 1, false);
}

// The reference's comparable work: the pieces of the cut lines of cut_zsegment.txt that
// lie inside the polygons of poly.txt; reading both files is not timed.
constexpr const char* referenceScript = R"(import pya, time
polygons = []
points = []
with open(folder + "/poly.txt") as f:
    for line in f:
        words = line.split()
        if words and words[0] == "polygon":
            points = []
        elif len(words) >= 2:
            points.append(pya.Point(round(float(words[0]) * 1000), round(float(words[1]) * 1000)))
        elif points:
            polygons.append(pya.Polygon(points))
            points = []
if points:
    polygons.append(pya.Polygon(points))
ends = []
with open(folder + "/cut_zsegment.txt") as f:
    for line in f:
        words = line.split()
        if len(words) >= 2:
            ends.append(pya.Point(round(float(words[0]) * 1000), round(float(words[1]) * 1000)))
cuts = [pya.Edge(ends[i], ends[i + 1]) for i in range(0, len(ends) - 1, 2)]
start = time.perf_counter()
region = pya.Region()
for p in polygons:
    region.insert(p)
inside = pya.Edges(cuts) & region
net = time.perf_counter() - start
print("net %.3f pieces %d" % (net, inside.count()))
)";

// The reference's net time from its log, or a negative number.
double ReferenceNet(const fs::path& log) {
    std::ifstream in(log);
    std::string word;
    double net = -1;
    while (in >> word)
        if (word == "net")
            in >> net;
    return net;
}

// The reference's net time on the files of `work`, as text; "-" without it.
std::string ReferenceText(const std::optional<std::string>& klayout, const fs::path& work) {
    if (!klayout)
        return "-";
    const fs::path script = work / "reference.py";
    std::ofstream(script, std::ios::binary) << referenceScript;
    bench::MeasureRun({.program = *klayout,
                       .arguments = {"-b", "-r", script.string(), "-rd", "folder=" + work.string()},
                       .log = work / "reference.log"});
    const double reference = ReferenceNet(work / "reference.log");
    char text[32] = "-";
    if (reference >= 0)
        std::snprintf(text, sizeof text, "%.2f", reference);
    return text;
}

// The crossings of the cuts of WriteControl with the comb of WriteComb: two on the spine's
// sides between its foot and its top, two on each finger between the spine and the tips.
long CombCrossings(long points, const Extent& e, int planes) {
    std::vector<double> cuts{e.y0, e.y1};
    for (int i = 1; i < planes - 1; ++i)
        cuts.push_back(AddedCut(e, planes, i));
    long crossings = 0;
    for (double y : cuts) {
        if (y > 0 && y < 1)
            crossings += 2;
        else if (y > 1 && y < 1 + kCombHeight)
            crossings += 2 * (points / 4);
    }
    return crossings;
}

// The taper records of a zmesh.zst.
long TaperRecords(const fs::path& zmesh) {
    std::ifstream in(zmesh, std::ios::binary);
    long records = 0;
    for (std::string line; std::getline(in, line);)
        records += line.starts_with("taper_between_segments") ? 1 : 0;
    return records;
}

// The wide combs, each run without tapers and with them.
void RunWideCombs(const std::string& oltrane, const fs::path& folder, long largest,
                  const std::optional<std::string>& klayout) {
    constexpr int planes = 100;
    std::printf("\n%-11s %9s %6s %10s %9s %9s %9s %9s %10s %6s %12s\n", "wide comb", "points",
                "planes", "crossings", "records", "per cross", "zmesh MiB", "cpu s", "no tapers",
                "ratio", "reference s");
    for (long size : {1000L, 2000L, 4000L, 10000L}) {
        if (size > largest)
            continue;
        const fs::path work = folder / ("widecomb" + std::to_string(size));
        fs::create_directories(work);
        Extent extent;
        {
            PolygonText text(work / "poly.txt");
            extent = WriteComb(text, size);
        }
        std::ofstream(work / "answers.txt", std::ios::binary) << "t.cut\nn\n\n\n\n\n\n";
        Figures without, with;
        for (bool taper : {false, true}) {
            WriteControl(work / "t.cut", extent, planes, 1, taper);
            (taper ? with : without) = bench::MeasureRun({.program = oltrane,
                                                          .log = work / "oltrane.log",
                                                          .folder = work,
                                                          .stdinFile = work / "answers.txt"});
        }
        const long crossings = CombCrossings(size, extent, planes);
        const long records = TaperRecords(work / "zmesh.zst");
        std::error_code error;
        const auto bytes = fs::file_size(work / "zmesh.zst", error);
        const bool ran = without.exitCode == 0 && with.exitCode == 0;
        std::printf("%-11s %9ld %6d %10ld %9ld %9.3f %9.1f %9.2f %10.2f %6.1f %12s%s\n", "widecomb",
                    size, planes, crossings, records,
                    static_cast<double>(records) / static_cast<double>(crossings),
                    error ? 0.0 : static_cast<double>(bytes) / (1 << 20), with.cpuSeconds,
                    without.cpuSeconds, with.cpuSeconds / without.cpuSeconds,
                    ReferenceText(ran ? klayout : std::nullopt, work).c_str(),
                    ran ? "" : "  (failed, see oltrane.log)");
        std::fflush(stdout);
        fs::remove(work / "dev1.msk");
        fs::remove(work / "zmesh.zst");
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string oltrane =
        fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path(platform::SiblingProgram("oltrane")))
            .string();
    const fs::path folder =
        fs::absolute(argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "oltrane-runs");
    const long largest = argc > 3 ? std::atol(argv[3]) : 1000000;
    const std::string only = argc > 4 ? argv[4] : "";
    fs::create_directories(folder);

    struct Shape {
        const char* name;
        Extent (*write)(PolygonText&, long);
        std::vector<long> sizes;
        std::vector<int> planes;
        int layers = 1;
        bool taper = false;
        bool arcs = false;
    };
    const Shape shapes[] = {
        {"comb", WriteComb, {10000, 100000, 1000000}, {12, 1000}},
        {"spiral", WriteSpiral, {10000, 100000, 1000000}, {12, 1000}},
        {"rectangles", WriteRectangles, {1000000}, {1000}},
        {"tapers", WriteScaledComb, {10000, 100000}, {100}, 1, true},
        {"arcs", WriteRectangles, {10000, 100000, 1000000}, {200}, 1, false, true},
        {"layers1", WriteRectangles, {1000000}, {12}, 1},
        {"layers300",
         [](PolygonText& t, long n) { return Rectangles(t, n, 300); },
         {1000000},
         {12},
         300},
        {"layers999",
         [](PolygonText& t, long n) { return Rectangles(t, n, 999); },
         {1000000},
         {12},
         999},
    };
    const auto klayout = bench::FindOnPath("klayout");
    std::printf("%-11s %9s %6s %9s %9s %10s %12s\n", "layout", "points", "planes", "wall s",
                "cpu s", "peak MiB", "reference s");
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
            for (int planes : shape.planes) {
                if (shape.arcs)
                    WriteArcControl(work / "t.cut", extent, planes);
                else
                    WriteControl(work / "t.cut", extent, planes, shape.layers, shape.taper);
                const Figures f = bench::MeasureRun({.program = oltrane,
                                                     .log = work / "oltrane.log",
                                                     .folder = work,
                                                     .stdinFile = work / "answers.txt"});
                // The reference where it does comparable work: the cuts of one layer.
                const bool compared =
                    f.exitCode == 0 && shape.layers == 1 && (shape.taper || shape.arcs);
                std::printf("%-11s %9ld %6d %9.2f %9.2f %10.1f %12s%s\n", shape.name, size, planes,
                            f.wallSeconds, f.cpuSeconds, f.peakMiB,
                            ReferenceText(compared ? klayout : std::nullopt, work).c_str(),
                            f.exitCode == 0 ? "" : "  (failed, see oltrane.log)");
                std::fflush(stdout);
                for (int layer = 1; layer <= shape.layers; ++layer)
                    fs::remove(work / ("dev" + std::to_string(layer) + ".msk"));
            }
        }
    }
    if (only.empty() || only == "widecomb")
        RunWideCombs(oltrane, folder, largest, klayout);
    return 0;
}

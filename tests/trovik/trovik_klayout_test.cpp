// trovik against an independent GDSII reader: klayout flattens the same streams, and
// every layer of trovik's polygon text must cover what klayout's covers. Skipped when
// klayout is not installed.
#include "trovik_run.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <sstream>

namespace gdstest {
namespace {

// The executable `name` in one of the folders of PATH, or "" when there is none.
std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty())
            continue;
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        std::error_code ignored;
        if (std::filesystem::is_regular_file(candidate, ignored))
            return candidate.string();
    }
    return {};
}

struct LayerAreas {
    double klayout = 0;
    double trovik = 0;
    double difference = 0; // covered by one and not by the other
    double gridBand = 0;   // klayout's outline length times the database unit
};

class KlayoutComparison : public TrovikTest {
protected:
    void SetUp() override {
        TrovikTest::SetUp();
        klayout_ = FindOnPath("klayout");
        if (klayout_.empty())
            GTEST_SKIP() << "klayout is not installed";
    }

    // Adds a stream to compare; `name` becomes "<name>.gds".
    void Add(const std::string& name, const Writer& stream) {
        Write(name + ".gds", stream.Bytes());
        names_.push_back(name);
    }

    // Converts every added stream with trovik, has klayout measure both readings in one
    // run, and expects them to cover the same area on every layer, up to what rounding
    // to the database unit grid moves: a band one grid step wide along the outline.
    void ExpectAgreement() {
        for (const auto& name : names_) {
            const auto run = Run({name + ".gds"});
            ASSERT_EQ(run.exitCode, 0) << name << ": " << run.output;
        }
        const platform::ChildProgram child{klayout_,
                                           {"-b", "-r",
                                            testsupport::FixtureFolder() + "trovik/layer_areas.py",
                                            "-rd", "folder=" + folder_.Text()},
                                           folder_.Text(),
                                           "",
                                           (folder_ / "klayout.log").string()};
        const auto result = platform::RunChild(child, 600);
        ASSERT_TRUE(result.finished && result.exitCode == 0) << Read("klayout.log");
        for (const auto& name : names_) {
            SCOPED_TRACE(name);
            const auto areas = ReadAreas(name + ".gds.areas");
            double total = 0;
            for (const auto& [layer, area] : areas) {
                SCOPED_TRACE("layer " + std::to_string(layer));
                EXPECT_NEAR(area.trovik, area.klayout, area.gridBand);
                EXPECT_LE(area.difference, area.gridBand);
                total += area.klayout;
            }
            EXPECT_GT(total, 0) << Read("klayout.log");
        }
    }

    std::map<int, LayerAreas> ReadAreas(const std::string& name) const {
        std::map<int, LayerAreas> areas;
        std::istringstream in(Read(name));
        int layer = 0;
        LayerAreas area;
        while (in >> layer >> area.klayout >> area.trovik >> area.difference >> area.gridBand)
            areas[layer] = area;
        return areas;
    }

    std::string klayout_;
    std::vector<std::string> names_;
};

// A bit cell with a shape on each of three layers, one of them a bent path.
Writer& BitCell(Writer& gds) {
    gds.BeginStructure("BIT");
    gds.Boundary(1, {{0, 0}, {1200, 0}, {1200, 800}, {600, 800}, {600, 500}, {0, 500}});
    gds.Boundary(2, {{100, 100}, {400, 100}, {500, 300}, {100, 300}});
    gds.Path(3, 100, 0, {{0, 650}, {900, 650}, {900, 100}});
    return gds.EndStructure();
}

TEST_F(KlayoutComparison, OneByOneArraysInPlacedTurnedCells) {
    // Macros of a process kit: the bit cell placed by arrays of one row and one column
    // whose three points are equal, plainly, mirrored and turned, beside a real array;
    // the macro placed by the top cell turned, mirrored, magnified and at 30 degrees.
    Writer gds;
    BitCell(gds.BeginLibrary());
    gds.BeginStructure("MACRO");
    gds.Aref("BIT", 1, 1, {5000, 3000}, {5000, 3000}, {5000, 3000});
    gds.Aref("BIT", 1, 1, {-2000, 7000}, {-2000, 7000}, {-2000, 7000}, 90, 1, true);
    gds.Aref("BIT", 1, 1, {9000, -4000}, {9000, -4000}, {9000, -4000}, 270);
    gds.Aref("BIT", 3, 2, {0, 10000}, {4500, 10000}, {0, 12000});
    gds.EndStructure();
    gds.BeginStructure("TOP");
    gds.Sref("MACRO", {20000, 10000}, 90);
    gds.Sref("MACRO", {-30000, 5000}, 180, 1, true);
    gds.Sref("MACRO", {0, -40000}, 30, 2);
    gds.Aref("MACRO", 1, 1, {60000, 60000}, {60000, 60000}, {60000, 60000}, 270, 1, true);
    gds.EndStructure().EndLibrary();
    Add("macros", gds);
    ExpectAgreement();
}

TEST_F(KlayoutComparison, SharpPathCorners) {
    // One path per layer: sharp turns both ways with long and short legs, a path that
    // turns straight back, repeated points at a corner, zigzags, extended ends, and a
    // cell of such paths placed turned, mirrored and magnified.
    const std::vector<std::vector<Point>> paths = {
        {{0, 0}, {100000, 0}, {0, 30}},
        {{0, 0}, {100000, 0}, {0, -30}},
        {{0, 0}, {100000, 0}, {0, 0}},
        {{0, 0}, {100000, 0}, {100000, 0}, {0, 30}},
        {{0, 0}, {2500, 0}, {-170705, 100000}},
        {{0, 0}, {3000, 0}, {-170205, 100000}},
        {{0, 0}, {100000, 0}, {-50000, 2000}},
        {{0, 0}, {1000, 0}, {-50000, 2000}},
        {{0, 0}, {50000, 0}, {49000, 100}},
        {{0, 0}, {10000, 0}, {-7000, 10000}, {3000, 10000}, {3000, 0}},
        {{0, 0}, {100000, 0}, {50000, 100}, {100000, 200}, {0, 300}},
        {{0, 0}, {3000, 1000}, {0, 1500}, {3000, 2000}, {0, 2500}},
        {{0, 0}, {20000, 0}, {20000, 20000}, {0, 0}, {0, 20000}},
        {{0, 0}, {40000, 3000}, {1000, 6000}, {41000, 9000}},
    };
    Writer gds;
    gds.BeginLibrary().BeginStructure("WIRES");
    for (std::size_t i = 0; i < paths.size(); ++i)
        gds.Path(int(i), 2000, 0, paths[i]);
    gds.Path(20, 20000, 2, {{0, 0}, {20000, 0}, {-153205, 100000}});
    gds.Path(21, 20000, 4, {{0, 0}, {20000, 0}, {-153205, 100000}}, 10000, 3000);
    gds.Path(22, 3000, 2, {{0, 0}, {9000, 500}, {0, 1000}, {9000, 1500}});
    gds.EndStructure();
    gds.BeginStructure("TOP");
    gds.Sref("WIRES", {0, 0});
    gds.Sref("WIRES", {500000, 0}, 90);
    gds.Sref("WIRES", {0, 500000}, 0, 1, true);
    gds.Sref("WIRES", {-500000, 0}, 45, 0.5);
    gds.EndStructure().EndLibrary();
    Add("wires", gds);
    ExpectAgreement();
}

TEST_F(KlayoutComparison, PhotonicsAndProcessKitShapes) {
    // A ring and a bent waveguide of many short segments, a taper, an octagonal via, a
    // grating of an array with a slanted lattice, shapes on two datatypes of one layer,
    // boxes, a layer above 255, texts, and cells placed at arbitrary angles.
    Writer gds;
    gds.BeginLibrary();
    std::vector<Point> ring, bend;
    for (int i = 0; i < 180; ++i) {
        const double t = 2 * std::numbers::pi * i / 180;
        ring.emplace_back(int(std::lround(10000 * std::cos(t))),
                          int(std::lround(10000 * std::sin(t))));
    }
    for (int i = 0; i < 180; ++i) {
        const double t = 2 * std::numbers::pi * i / 180;
        ring.emplace_back(int(std::lround(9500 * std::cos(-t))),
                          int(std::lround(9500 * std::sin(-t))));
    }
    for (int i = 0; i <= 45; ++i) {
        const double t = std::numbers::pi / 2 * i / 45;
        bend.emplace_back(int(std::lround(20000 * std::sin(t))),
                          int(std::lround(20000 * (1 - std::cos(t)))));
    }
    gds.BeginStructure("RING").Boundary(1, ring).Path(1, 450, 0,
                                                      {{-15000, -10600}, {15000, -10600}});
    gds.Text(10, {0, 0}, "ring").EndStructure();
    gds.BeginStructure("BEND")
        .Path(1, 500, 0, bend)
        .Path(1, 500, 4, {{20000, 20000}, {20000, 30000}}, 0, 250);
    gds.EndStructure();
    gds.BeginStructure("VIA");
    gds.Boundary(300, {{-200, -500},
                       {200, -500},
                       {500, -200},
                       {500, 200},
                       {200, 500},
                       {-200, 500},
                       {-500, 200},
                       {-500, -200}});
    gds.Box(2, {{-700, -700}, {700, -700}, {700, 700}, {-700, 700}});
    gds.Record(8, 0).Int16(13, {2}).Int16(14, {5});
    gds.Xy({{0, 0}, {1500, 0}, {1500, 300}, {0, 300}, {0, 0}}).EndElement();
    gds.EndStructure();
    gds.BeginStructure("TOP");
    gds.Boundary(1, {{-30000, -500}, {-20000, -250}, {-20000, 250}, {-30000, 500}});
    gds.Sref("RING", {0, 0});
    gds.Sref("RING", {40000, 5000}, 17.5, 1, true);
    gds.Sref("BEND", {-20000, 0}, 123.4);
    gds.Sref("BEND", {5000, -30000}, 0, 1.5, true);
    gds.Aref("VIA", 4, 3, {0, 30000}, {6000, 31000}, {-1000, 36000});
    gds.Aref("VIA", 2, 2, {-40000, 30000}, {-40000, 34000}, {-44000, 30000}, 90);
    gds.EndStructure().EndLibrary();
    Add("devices", gds);
    ExpectAgreement();
}

} // namespace
} // namespace gdstest

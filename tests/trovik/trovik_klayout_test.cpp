// trovik against an independent GDSII reader: klayout flattens the same streams, and
// every layer of trovik's polygon text must cover what klayout's covers. The streams are
// written by the tests' own writer and by klayout itself. Skipped when klayout is not
// installed.
#include "tests/klayout/klayout_run.h"
#include "trovik_run.h"

#include <cmath>
#include <numbers>

namespace gdstest {
namespace {

using klayouttest::LayerComparison;

// Every layer of trovik's polygon text covers the area of klayout's reading up to what
// rounding to the database unit grid moves: a band one grid step wide along the outline.
void ExpectWithinGridBand(const std::map<int, LayerComparison>& layers, const std::string& output) {
    long long total = 0;
    for (const auto& [layer, area] : layers) {
        SCOPED_TRACE("layer " + std::to_string(layer));
        EXPECT_NEAR(double(area.text), double(area.gds), double(area.band)) << output;
        EXPECT_LE(area.differ, area.band) << output;
        total += area.gds;
    }
    EXPECT_GT(total, 0) << output;
}

class KlayoutComparison : public TrovikTest {
protected:
    void SetUp() override {
        TrovikTest::SetUp();
        klayout_ = klayouttest::FindKLayout();
        if (klayout_.empty())
            GTEST_SKIP() << "klayout is not installed";
    }

    // Converts the stream with trovik and has klayout compare both readings.
    void ExpectAgreement(const Writer& stream) {
        Write("in.gds", stream.Bytes());
        const auto run = Run({"in.gds"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::string output = klayouttest::RunKLayout(
            klayout_, "layer_areas.py", {"gds=in.gds", "text=in.gds.txt", "rings=union"},
            folder_.Text());
        const auto compared = klayouttest::ParseComparisons(output);
        ASSERT_EQ(compared.count(""), 1u) << output;
        ExpectWithinGridBand(compared.at(""), output);
    }

    std::string klayout_;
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
    ExpectAgreement(gds);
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
        gds.Path(int(i) + 1, 2000, 0, paths[i]); // layer 0 is no layout layer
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
    ExpectAgreement(gds);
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
    ExpectAgreement(gds);
}

TEST_F(KlayoutComparison, StreamsMadeByKlayout) {
    // klayout writes the streams (see tests/klayout/made_by_klayout.py): a hierarchy of
    // arrays, one-column and one-row arrays among them, turned, mirrored and magnified;
    // and paths of every type with sharp corners in cells placed at arbitrary angles.
    const std::string output = klayouttest::RunKLayout(
        klayout_, "made_by_klayout.py",
        {"trovik=" + testsupport::BinFolder() + "trovik", "folder=" + folder_.Text()},
        folder_.Text());
    const auto compared = klayouttest::ParseComparisons(output);
    for (const std::string stream : {"hierarchy", "wires", "layer_zero", "layer_zero_only"}) {
        SCOPED_TRACE(stream);
        EXPECT_NE(output.find("stream " + stream + "\ntrovik 0\n"), std::string::npos) << output;
        ASSERT_EQ(compared.count(stream), 1u) << output;
        ExpectWithinGridBand(compared.at(stream), output);
    }
    EXPECT_EQ(compared.at("wires").size(), 36u) << output;
    // Layer 0 is converted like every other layer, as klayout reads it.
    for (const auto& [stream, layers] : std::map<std::string, std::vector<int>>{
             {"layer_zero", {0, 4}}, {"layer_zero_only", {0}}}) {
        std::vector<int> found;
        for (const auto& [layer, comparison] : compared.at(stream)) {
            found.push_back(layer);
            EXPECT_GT(comparison.text, 0) << stream << " layer " << layer;
        }
        EXPECT_EQ(found, layers) << stream;
    }
}

} // namespace
} // namespace gdstest

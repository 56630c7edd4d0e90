#include "app/geometry/stored_layout.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

using Zentri::Drawing::CPlanePoint;

namespace {

bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

void ExpectSamePolygon(const CPolyline& stored, const CPolyline& original) {
    ASSERT_EQ(stored.size(), original.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        EXPECT_TRUE(SameBits(stored[i].x, original[i].x));
        EXPECT_TRUE(SameBits(stored[i].y, original[i].y));
    }
    EXPECT_EQ(stored.isCircle, original.isCircle);
    EXPECT_EQ(stored.isHole, original.isHole);
    EXPECT_TRUE(SameBits(stored.startAngle, original.startAngle));
    EXPECT_TRUE(SameBits(stored.endAngle, original.endAngle));
    EXPECT_EQ(stored.fillMode, original.fillMode);
    EXPECT_EQ(stored.closed, original.closed);
    EXPECT_EQ(stored.visible, original.visible);
    EXPECT_EQ(stored.lineWidth, original.lineWidth);
    EXPECT_TRUE(SameBits(stored.minXCache, original.minXCache));
}

} // namespace

// Every polygon comes back bit for bit (flags, -0, NaN) and every layer under the
// number the layout files it by, with its settings, while the stored layout stays
// unchanged when the layout is edited afterwards.
TEST(CStoredLayout, UnpacksTheLayoutAsItWasStored) {
    CLayerMap layout;
    layout.fileName = "/p/chip.txt";
    CLayoutLayer& layer = layout.layers[7];
    layer.SetLayerNumber(7);
    layer.name = "poly";
    layer.SetColor(0x123456);
    layer.stipple = 2;
    layer.fillMode = 1;
    layer.polarity = 'p';
    CPolyline square;
    square.emplace_back(0, 0);
    square.emplace_back(1, 0);
    square.emplace_back(1, 1);
    square.emplace_back(-0.0, 1);
    layer.AddPolygon(square);
    CPolyline arc = square;
    arc.isCircle = 3;
    arc.startAngle = -0.0;
    arc.endAngle = std::nan("");
    arc.isHole = 1;
    arc.visible = 0;
    arc.lineWidth = 1.5f;
    arc.minXCache = -4;
    layer.AddPolygon(arc);
    layer.AddPolygon(square);
    layer.AddPolygon(CPolyline());
    layout.layers[9]; // filed under 9 with the default layer number

    const CLayerMap original = layout;
    const CStoredLayout stored(layout);
    layout.layers.at(7).polygons[0][0].x = 42; // later edits leave the stored copy alone
    layout.layers.erase(9);

    const CLayerMap unpacked = stored.Unpack();
    EXPECT_EQ(unpacked.fileName, "/p/chip.txt");
    ASSERT_EQ(unpacked.layers.size(), 2u);
    EXPECT_EQ(unpacked.layers.at(9).layerNumber, original.layers.at(9).layerNumber);
    const CLayoutLayer& back = unpacked.layers.at(7);
    const CLayoutLayer& before = original.layers.at(7);
    EXPECT_EQ(back.name, "poly");
    EXPECT_EQ(back.GetColor(), 0x123456u);
    EXPECT_EQ(back.stipple, 2);
    EXPECT_EQ(back.fillMode, 1);
    EXPECT_EQ(back.polarity, 'p');
    EXPECT_EQ(back.minX, before.minX);
    EXPECT_EQ(back.maxY, before.maxY);
    ASSERT_EQ(back.polygons.size(), before.polygons.size());
    for (std::size_t i = 0; i < back.polygons.size(); ++i)
        ExpectSamePolygon(back.polygons[i], before.polygons[i]);
    EXPECT_EQ(unpacked.FormatGdsText(), original.FormatGdsText());
    // The layer stored from keeps its polygons.
    EXPECT_EQ(layout.layers.at(7).polygons.size(), 4u);
}

namespace {

// A layer of `count` polygons from `vertex(polygon, k)`, a rectangle or a 20-vertex shape
// by turns, with its flag sets from `flags(polygon)`.
template <class Vertex, class Flags>
CLayoutLayer MakeLayer(std::size_t count, const Vertex& vertex, const Flags& flags) {
    CLayoutLayer layer;
    layer.polygons.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        CPolyline& polygon = layer.polygons[i];
        for (int k = 0; k < (i % 5 == 4 ? 20 : 4); ++k)
            polygon.push_back(vertex(i, k));
        flags(i, polygon);
    }
    return layer;
}

// Decimals of four digits as reading polygon text gives them (the nearest doubles).
CPlanePoint Decimal(std::size_t i, int k) {
    return {double((i % 1000 * 10 + k) * 10000 + 1234) / 10000, double(i / 1000 * 10) + 0.5};
}

void SameFlags(std::size_t, CPolyline&) {}

// Vertices and flags bit for bit; the first polygon that differs is named.
void ExpectSameLayer(const CLayoutLayer& back, const CLayoutLayer& before) {
    ASSERT_EQ(back.polygons.size(), before.polygons.size());
    const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int failures = result->total_part_count();
    for (std::size_t i = 0; i < back.polygons.size(); ++i) {
        ExpectSamePolygon(back.polygons[i], before.polygons[i]);
        if (result->total_part_count() != failures) {
            ADD_FAILURE() << "polygon " << i;
            return;
        }
    }
}

constexpr double ANY_SIZE = INFINITY;

struct RoundTrip {
    const char* name;
    CLayoutLayer layer;
    double bytesPerCoordinate; // the most the packed layer may take
};

std::vector<RoundTrip> RoundTrips() {
    const double inexact[] = {0.1 + 0.2, -0.0, std::nan(""), -INFINITY, 1e300, 3e9, 5e-324};
    std::vector<RoundTrip> trips;
    trips.push_back({"decimals", MakeLayer(300, Decimal, SameFlags), 5});
    trips.push_back({"empty layer", CLayoutLayer(), 0});
    trips.push_back({"mixed exact and inexact",
                     MakeLayer(
                         300,
                         [&](std::size_t i, int k) {
                             CPlanePoint point = Decimal(i, k);
                             if (i % 7 == 3 && k == 1)
                                 point.y = inexact[i / 7 % std::size(inexact)];
                             return point;
                         },
                         SameFlags),
                     6});
    trips.push_back({"empty polygons",
                     MakeLayer(300, Decimal,
                               [](std::size_t i, CPolyline& polygon) {
                                   if (i % 11 == 0)
                                       polygon.clear();
                               }),
                     ANY_SIZE});
    trips.push_back({"many flag sets",
                     MakeLayer(3000, Decimal,
                               [](std::size_t i, CPolyline& polygon) {
                                   polygon.lineWidth = float(i % 37);
                                   polygon.minXCache = i % 2 ? -0.0 : 0.0;
                                   polygon.isHole = int(i % 3);
                                   polygon.startAngle = double(i % 5);
                                   polygon.fillMode = std::uint8_t(i % 2);
                               }),
                     8});
    trips.push_back({"huge coordinates",
                     MakeLayer(
                         30,
                         [](std::size_t i, int k) {
                             return CPlanePoint{1e15 + double(i), -2147483648.0 - k};
                         },
                         SameFlags),
                     ANY_SIZE});
    // Large enough for several ranges: scattered inexact polygons and flag sets
    // that each range meets in another order.
    trips.push_back({"large layer",
                     MakeLayer(
                         70000,
                         [](std::size_t i, int k) {
                             CPlanePoint point = Decimal(i, k);
                             if (i % 997 == 0)
                                 point.x = 1.0 / 3;
                             return point;
                         },
                         [](std::size_t i, CPolyline& polygon) {
                             polygon.isCircle = int((70000 - i) / 14000);
                             polygon.visible = i % 4093 != 0;
                         }),
                     5});
    return trips;
}

} // namespace

// Unpacking gives back every bit, on one thread and on several, and decimals take the
// 32-bit form while the rest keep their doubles; a layout of all these layers too, its
// layers side by side.
TEST(CStoredLayer, UnpacksEveryBitOfTheLayerItStored) {
    CLayerMap layout;
    for (RoundTrip& trip : RoundTrips()) {
        layout.layers[int(layout.layers.size())] = trip.layer;
        SCOPED_TRACE(trip.name);
        const CLayoutLayer before = trip.layer;
        std::size_t coordinates = 0;
        for (const CPolyline& polygon : before.polygons)
            coordinates += 2 * polygon.size();
        for (std::size_t threads : {1, 4}) {
            SCOPED_TRACE(threads);
            const CStoredLayer stored(trip.layer, threads);
            ExpectSameLayer(trip.layer, before); // the layer keeps its polygons
            for (std::size_t unpackThreads : {1, 3})
                ExpectSameLayer(stored.Unpack(unpackThreads), before);
            EXPECT_LE(double(stored.PackedBytes()), trip.bytesPerCoordinate * coordinates);
        }
    }
    const CLayerMap before = layout;
    const CLayerMap unpacked = CStoredLayout(layout).Unpack();
    ASSERT_EQ(unpacked.layers.size(), before.layers.size());
    for (const auto& [number, layer] : before.layers) {
        SCOPED_TRACE(number);
        ExpectSameLayer(unpacked.layers.at(number), layer);
    }
}

// Dividing a 32-bit integer by 10^d gives the very double a reader makes of the decimal with
// those d digits (both are correctly rounded), so such decimals take the 32-bit form and come
// back bit for bit: checked against from_chars on random decimals of every length.
TEST(CStoredLayer, KeepsDecimalsAsTheIntegerMultiplesTheyAre) {
    std::mt19937_64 random(37);
    std::uniform_int_distribution<std::int32_t> any(-std::numeric_limits<std::int32_t>::max(),
                                                    std::numeric_limits<std::int32_t>::max());
    double power = 1;
    for (int decimals = 0; decimals <= 6; ++decimals, power *= 10) {
        CLayoutLayer layer;
        CPolyline& polygon = layer.polygons.emplace_back();
        for (int i = 0; i < 20000; ++i) {
            const std::int32_t k = any(random) >> (random() % 31); // of every length
            std::string digits = std::to_string(std::abs(std::int64_t(k)));
            digits.insert(0, std::max<int>(0, decimals + 1 - int(digits.size())), '0');
            if (decimals > 0)
                digits.insert(digits.size() - decimals, ".");
            const std::string text = (k < 0 ? "-" : "") + digits;
            double read = 0;
            std::from_chars(text.data(), text.data() + text.size(), read);
            ASSERT_TRUE(SameBits(double(k) / power, read)) << text;
            polygon.emplace_back(read, read);
        }
        const CLayoutLayer before = layer;
        const CStoredLayer stored(layer);
        ExpectSameLayer(stored.Unpack(), before);
        EXPECT_LT(stored.PackedBytes(), 5 * 2 * polygon.size()) << decimals;
    }
}

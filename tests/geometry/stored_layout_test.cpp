#include "app/geometry/stored_layout.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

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

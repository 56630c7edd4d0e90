// What the import dialog shows: its range texts and its thinned preview circle.
#include "app/document/import/import_dialog.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ImportDialogTexts, RangesUseTheCExponentForm) {
    EXPECT_EQ(ImportRangeText('x', 0, 100000), "x(0.000000e+00, 1.000000e+05)");
    // A factor of 0.001 on that range.
    EXPECT_EQ(ImportRangeText('x', 0 * 0.001, 100000 * 0.001), "x(0.000000e+00, 1.000000e+02)");
    EXPECT_EQ(ImportRangeText('y', -2.5, 1e300), "y(-2.500000e+00, 1.000000e+300)");
}

TEST(ImportDialogPreview, TheCircleFitsTheInsetRectangleAndThinsWithTheAngle) {
    const CPolyline full = ImportPreviewPolygon(180, 170, 180.0f);
    ASSERT_EQ(full.size(), 200u);
    EXPECT_EQ(full.closed, 1);
    // Centre (90, 85), radius half of the inset width 160.
    for (const auto& vertex : full)
        EXPECT_NEAR(std::hypot(vertex.x - 90, vertex.y - 85), 80, 1e-9);

    // Thinner with a smaller angle: about 360 / (180 - angle) points, never more.
    std::size_t previous = full.size();
    for (float angle : {179.0f, 170.0f, 150.0f, 120.0f, 60.0f}) {
        const std::size_t count = ImportPreviewPolygon(180, 170, angle).size();
        EXPECT_LE(count, previous) << angle;
        EXPECT_GE(count, 3u) << angle;
        previous = count;
    }
    const std::size_t at170 = ImportPreviewPolygon(180, 170, 170.0f).size();
    EXPECT_LT(at170, 100u);
    EXPECT_GT(at170, 18u);
}

TEST(ImportDialogPreview, AcceptedAnglesAreSixtyToOneHundredEighty) {
    for (float angle : {60.0f, 90.5f, 180.0f})
        EXPECT_TRUE(IsImportAngle(angle)) << angle;
    for (float angle : {59.99f, 180.01f, -120.0f, 0.0f, std::nanf("")})
        EXPECT_FALSE(IsImportAngle(angle)) << angle;
}

} // namespace

TEST(ImportDialogFactor, OnlyAFactorThatKeepsTheDataIsTaken) {
    ImportDialogRequest request;
    request.minX = -50, request.maxX = 100000, request.minY = 0, request.maxY = 20;
    const std::string positive = "The unit factor must be a positive number!";
    const struct {
        double factor;
        std::string problem; // its start; empty: taken
    } cases[] = {
        {1, ""},
        {0.001, ""},
        {1e30, ""}, // 1e35 um: still a number every file holds
        {1e-30, ""},
        {0, positive},
        {-0.0, positive},
        {-1, positive},
        {std::nan(""), positive},
        {INFINITY, positive},
        {1e34, "With this unit factor the imported data reach 1.000000e+39 um, more than a "
               "project can hold (3.402823e+38 um)!"},
        {1e-300, "With this unit factor the imported data shrink onto one point!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImportScaleProblem(request, c.factor), c.problem) << c.factor;
    // Data of no extent cannot shrink.
    EXPECT_EQ(ImportScaleProblem(ImportDialogRequest{}, 1e-300), "");
}

// The GDSII file a save writes carries the project's unit: a layout unit is unit_factor
// micrometres, so trovik converts the file to the physical size, and importing it back
// into the project gives the layout as it was, not scaled by the factor.
#include "app/document/import/import_dialog.h"
#include "app/document/import/import_merge.h"
#include "document_fixture.h"
#include "tests/geometry/gds_record_reader.h"

#include <cmath>

using testsupport::ReadFile;

namespace {

class GdsCopyUnitTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        std::filesystem::copy_file(std::string(TESSARY_BIN_DIR) + "trovik",
                                   programFolder + "trovik");
    }

    // A project of one rectangle on layer 1 in unit `factor`, saved as chip.cut.
    void SaveRectangleProject(float factor) {
        CLayoutLayer layer;
        layer.SetLayerNumber(1);
        CPolyline rectangle;
        for (auto [x, y] : RECTANGLE)
            rectangle.emplace_back(x, y);
        layer.AddPolygon(rectangle);
        document->editedLayout.layers[1] = layer;
        document->cutFile.AddMissingLayers({1});
        document->cutFile.SetUnitFactor(factor);
        document->RecordChange();
        ScriptedFileChoices choice({Project("chip.cut")});
        ASSERT_TRUE(document->OnFileSave());
    }

    static constexpr std::pair<double, double> RECTANGLE[] = {
        {0, 0}, {4000, 0}, {4000, 2500}, {0, 2500}};
};

TEST_F(GdsCopyUnitTest, TheSavedGdsiiFileHoldsThePhysicalSize) {
    for (const float factor : {0.5f, 2.0f, 1e-3f, 1.0f}) {
        SCOPED_TRACE(factor);
        document->OnNewDocument();
        std::filesystem::remove_all(projectFolder);
        std::filesystem::create_directories(projectFolder);
        SaveRectangleProject(factor);
        const double unit = factor == 1e-3f ? 1e-3 : double(factor); // as the .cut file says it
        EXPECT_NE(ReadProject("chip.cut")
                      .find("unit_factor " + std::string(factor == 1e-3f  ? "0.001"
                                                         : factor == 0.5f ? "0.5"
                                                         : factor == 2.0f ? "2"
                                                                          : "1")),
                  std::string::npos);

        // The stream in nanometres: every corner at its physical place.
        const auto boundaries = gdstest::ReadBoundaries(ReadProject("chip.gds"));
        ASSERT_EQ(boundaries.size(), 1u);
        ASSERT_EQ(boundaries[0].points.size(), 5u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(boundaries[0].points[i].first,
                      std::llround(RECTANGLE[i].first * unit * 1000));
            EXPECT_EQ(boundaries[0].points[i].second,
                      std::llround(RECTANGLE[i].second * unit * 1000));
        }

        // trovik, the project's own converter, gives micrometres of the physical size.
        const auto [width, height] = TrovikSize("chip.gds");
        EXPECT_DOUBLE_EQ(width, 4000 * unit);
        EXPECT_DOUBLE_EQ(height, 2500 * unit);

        // Imported back into the project, the layout keeps its size.
        messages.Answer(platform::IDYES); // merge
        CInitialImportAnswers dialog;
        ScriptedFileChoices choice({Project("chip.gds")});
        document->OnImportCommand(ID_IMPORT_GDSII_DATA, dialog);
        const auto& polygons = document->editedLayout.layers.at(1).polygons;
        ASSERT_EQ(polygons.size(), 2u);
        double minX, maxX, minY, maxY;
        polygons[1].GetExtents(minX, maxX, minY, maxY);
        EXPECT_NEAR(minX, 0, 1e-9);
        EXPECT_NEAR(maxX, 4000, 1e-9);
        EXPECT_NEAR(minY, 0, 1e-9);
        EXPECT_NEAR(maxY, 2500, 1e-9);
    }
}

} // namespace

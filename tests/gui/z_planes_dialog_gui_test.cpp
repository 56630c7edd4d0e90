// "Customize z planes" in the real window when the geometry decks cannot follow the planes:
// OK tells why, keeps the dialog open and changes no file; Cancel then brings the plane back.
#include "app/dialogs/cut_plane_dialogs.h"
#include "app/dialogs/grid_ctrl.h"
#include "tests/gui/project_frame_test.h"

#include <filesystem>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

class ZPlanesDialogTest : public ProjectFrameTest {};

} // namespace

TEST_F(ZPlanesDialogTest, OkThatCannotMoveADeckKeepsTheDialogAndTheFiles) {
    for (const char* name : {"layers.cut", "layers_polygon.txt"})
        CopyFixture(name);
    OpenProject("layers.cut");
    const std::string zmesh = "begin_zst\r\n"
                              "z_structure uniform_zseg_from=1 uniform_zseg_to=1 &&\r\n"
                              "zplanes=1 zseg_num=1\r\n"
                              "z_structure uniform_zseg_from=2 uniform_zseg_to=2 &&\r\n"
                              "zplanes=1 zseg_num=2\r\n"
                              "end_zst\r\n";
    const std::string deck = "mask segm=1 x1.from=0 x1.to=1\r\nmask segm=2 x1.from=1 x1.to=2\r\n";
    WriteFile(folder / "zmesh.zst", zmesh);
    WriteFile(folder / "layers_mask1.msk", deck);
    WriteFile(folder / "geo1.in", "deck of plane 1\r\n");
    std::filesystem::create_directory(folder / "geo2.in"); // would move to segment 1
    project.ReloadCutResults();

    CDlgCustomizeZPlanes planes(GetTessaryApp(), &frame);
    planes.show();
    planes.Fill();
    planes.Grid()->item(1, 0)->setCheckState(Qt::Unchecked);
    planes.accept();
    EXPECT_TRUE(planes.isVisible());
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts().front().find((folder / "geo2.in").string()), std::string::npos);
    EXPECT_EQ(ReadFile(folder / "zmesh.zst"), zmesh);
    EXPECT_EQ(ReadFile(folder / "layers_mask1.msk"), deck);
    EXPECT_EQ(ReadFile(folder / "geo1.in"), "deck of plane 1\r\n");
    EXPECT_FALSE(project.cutPlanes.IsPlaneEnabled(1));

    planes.reject();
    EXPECT_FALSE(planes.isVisible());
    EXPECT_TRUE(project.cutPlanes.IsPlaneEnabled(1));
}

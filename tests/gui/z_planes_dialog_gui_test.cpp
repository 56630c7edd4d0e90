// "Customize z planes" in the real window when the geometry decks cannot follow the planes,
// or when a conversion failed while it was open: OK tells why, keeps the dialog open and
// changes no file; Cancel then brings the plane back.
#include "app/dialogs/cut_plane_dialogs.h"
#include "app/dialogs/grid_ctrl.h"
#include "app/views/view_dialogs_qt.h"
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

// A conversion that fails while "Customize z planes" is open: the list forgets the planes of
// the run before, and OK says why and makes no zmesh.zst.
TEST_F(ZPlanesDialogTest, AFailedConversionEmptiesTheOpenListAndOkSaysWhy) {
    for (const char* name : {"layers.cut", "layers_polygon.txt"})
        CopyFixture(name);
    OpenProject("layers.cut");
    const std::string converter =
        "cat > /dev/null\n"
        "printf 'z_structure uniform_zseg_from=1 uniform_zseg_to=1 &&\\r\\nzplanes=1 "
        "zseg_num=1\\r\\n' > zmesh.zst\n";
    WriteProgram("oltrane", converter);
    ASSERT_TRUE(project.RunOltrane(project.cutFile, false));
    frame.Dialogs().CustomizeZPlanes();
    CDlgCustomizeZPlanes* planes = frame.Dialogs().ZPlanes();
    ASSERT_TRUE(planes->isVisible());
    EXPECT_EQ(planes->Grid()->GetItemText(1, 0), "zseg_1 (1)");

    WriteProgram("oltrane", converter + "exit 1\n");
    EXPECT_FALSE(project.RunOltrane(project.cutFile, false));
    EXPECT_EQ(planes->Grid()->GetItemText(1, 0), "");
    planes->accept();
    EXPECT_TRUE(planes->isVisible());
    ASSERT_EQ(messages.Texts().size(), 2u);
    EXPECT_NE(messages.Texts().back().find("no complete conversion"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "zmesh.zst"));
    planes->reject();
}

// "Customize z planes" in the real window when the geometry decks cannot follow the planes,
// when a conversion failed while it was open, or when a console run replaced the set it
// shows: OK tells why, keeps the dialog open and changes no file; Cancel then brings the
// plane back, and a replaced set is listed as it now is.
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
    testsupport::WriteSourceRecord(folder / "layers.cut", "layers_mask");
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
    // The converter writes its planes under a temporary name of the token the window gave it,
    // as the real one does, which takes its name when the run ends well.
    const std::string converter =
        "cat > /dev/null\nplanes=\"zmesh.zst.oltrane-${TESSARY_RUN_TOKEN#*:}.part\"\n"
        "printf 'z_structure uniform_zseg_from=1 uniform_zseg_to=1 &&\\r\\nzplanes=1 "
        "zseg_num=1\\r\\n' > \"$planes\"\n";
    WriteProgram("oltrane", converter + "mv \"$planes\" zmesh.zst\n");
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

// A console run replaces the set while "Customize z planes" shows it: OK refuses, changes no
// file and shows the set now on disk, which the dialog then lists; OK again applies to it.
TEST_F(ZPlanesDialogTest, ASetReplacedWhileShownIsListedAfterTheRefusal) {
    for (const char* name : {"layers.cut", "layers_polygon.txt"})
        CopyFixture(name);
    OpenProject("layers.cut");
    const auto planesText = [](int count) {
        std::string text = "begin_zst\r\n";
        for (int plane = 1; plane <= count; ++plane)
            text += "z_structure uniform_zseg_from=" + std::to_string(plane) +
                    " uniform_zseg_to=" + std::to_string(plane) +
                    " &&\r\nzplanes=1 zseg_num=" + std::to_string(plane) + "\r\n";
        return text + "end_zst\r\n";
    };
    WriteFile(folder / "zmesh.zst", planesText(2));
    testsupport::WriteSourceRecord(folder / "layers.cut", "layers_mask");
    project.ReloadCutResults();
    CDlgCustomizeZPlanes planes(GetTessaryApp(), &frame);
    planes.show();
    planes.Fill();
    planes.Grid()->item(1, 0)->setCheckState(Qt::Unchecked);

    WriteFile(folder / "zmesh.zst.new", planesText(3));
    std::filesystem::rename(folder / "zmesh.zst.new", folder / "zmesh.zst");
    planes.accept();
    EXPECT_TRUE(planes.isVisible());
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("changed since they were shown"), std::string::npos);
    EXPECT_EQ(ReadFile(folder / "zmesh.zst"), planesText(3));
    EXPECT_EQ(planes.Grid()->GetItemText(3, 0), "zseg_3 (3)");
    EXPECT_EQ(planes.Grid()->item(1, 0)->checkState(), Qt::Checked);

    planes.Grid()->item(3, 0)->setCheckState(Qt::Unchecked);
    planes.accept();
    EXPECT_FALSE(planes.isVisible());
    EXPECT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(ReadFile(folder / "zmesh.zst").find("zseg_num=3"), std::string::npos);
}

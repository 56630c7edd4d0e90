// The main program's run of the real varnel2d: the geometry deck comes back, and the
// project's own files (its process deck temp.in, its geo1.in) keep their bytes.
#include "app/document/korvex_app.h"
#include "app/document/mesh_block.h"
#include "platform/folder_lock.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

TEST(Varnel2dRun, ReturnsTheDeckAndKeepsTheProjectFiles) {
    TempFolder folder;
    WriteFile(folder / "temp.in", "the project's process deck\r\n");
    WriteFile(folder / "geo1.in", "the project's geometry\r\n");
    GetTessaryApp().SetExeDir(TESSARY_BIN_DIR);
    CMeshBlock block;
    block.texts[CMeshBlock::MATERIAL] = "silicon";
    block.texts[CMeshBlock::SIZE_X] = "5";
    block.texts[CMeshBlock::THICKNESS] = "5";
    block.texts[CMeshBlock::MESH_POINT_X] = "10";
    block.texts[CMeshBlock::MESH_RATIO_X] = "0.2";
    block.texts[CMeshBlock::DENSIFY_X] = "1 2.5";
    block.texts[CMeshBlock::MESH_POINT_Y] = "10";
    block.texts[CMeshBlock::MESH_RATIO_Y] = "0.25";
    block.texts[CMeshBlock::ELIMINATE_DEPTH] = "1";
    block.texts[CMeshBlock::ELIMINATE_TIMES] = "0";

    const std::string deck = GetTessaryApp().RunVarnel2d(block, folder.Text(), "temp");
    GetTessaryApp().SetExeDir({});

    EXPECT_EQ(deck, "line x loc=   0.00000     spacing=  0.735294     tag=lft\r\n"
                    "line x loc=   1.00000     spacing=  0.147059    \r\n"
                    "line x loc=   1.75000     spacing=  0.735294    \r\n"
                    "line x loc=   2.50000     spacing=  0.147059    \r\n"
                    "line x loc=   5.00000     spacing=  0.735294     tag=rht\r\n"
                    "\r\n"
                    "line y loc=   0.00000     spacing=  0.500000     tag=top\r\n"
                    "line y loc=   5.00000     spacing=  0.500000     tag=bot\r\n"
                    "\r\n"
                    "region silicon xlo=lft xhi=rht ylo=top yhi=bot\r\n"
                    "bound exposed xlo=lft xhi=rht ylo=top yhi=top\r\n"
                    "bound backside xlo=lft xhi=rht ylo=bot yhi=bot\r\n");
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        left.insert(entry.path().filename().string());
    // The run's own log stays beside the project's files, which are untouched, and the
    // folder's lock file.
    EXPECT_EQ(left, (std::set<std::string>{"temp.in", "geo1.in", "varnel2d.log",
                                           platform::kFolderLockFileName}));
    EXPECT_EQ(ReadFile(folder / "temp.in"), "the project's process deck\r\n");
    EXPECT_EQ(ReadFile(folder / "geo1.in"), "the project's geometry\r\n");
}

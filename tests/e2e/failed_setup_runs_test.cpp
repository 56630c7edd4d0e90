// The setup programs as the mesh editor runs them: the real programs do their job, and the
// same programs followed by a failing exit status have failed, whatever they wrote; the
// failure is shown with what they printed and why they failed. Runs stopped before their end
// leave nothing of their own.
#include "app/document/korvex_app.h"
#include "app/document/mesh_block.h"
#include "app/editing/mesh_dialog_rules.h"
#include "platform/message_box.h"
#include "tests/support/folder_entries.h"
#include "tests/support/paused_run.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

// A block varnel2d sets up without a question.
CMeshBlock SubstrateBlock() {
    CMeshBlock block;
    block.texts[CMeshBlock::MATERIAL] = "silicon";
    block.texts[CMeshBlock::SIZE_X] = "5";
    block.texts[CMeshBlock::THICKNESS] = "5";
    block.texts[CMeshBlock::MESH_POINT_X] = "10";
    block.texts[CMeshBlock::MESH_RATIO_X] = "0.2";
    block.texts[CMeshBlock::MESH_POINT_Y] = "10";
    block.texts[CMeshBlock::MESH_RATIO_Y] = "0.25";
    block.texts[CMeshBlock::ELIMINATE_DEPTH] = "1";
    block.texts[CMeshBlock::ELIMINATE_TIMES] = "0";
    return block;
}

TEST(FailedSetupRuns, AreReportedWhateverTheyWrote) {
    TempFolder programs;
    TempFolder project;
    for (const char* name : {"varnel2d", "varnel3d"}) {
        WriteFile(programs / name,
                  "#!/bin/sh\n\"" + std::string(TESSARY_BIN_DIR) + name + "\" \"$@\"\nexit 1\n");
        std::filesystem::permissions(programs / name, std::filesystem::perms::owner_all);
    }
    platform::ScriptedMessages messages;
    CKORVEXApp& app = GetTessaryApp();
    const std::vector<CMeshBlock> blocks{SubstrateBlock()};

    // The real programs succeed.
    app.SetExeDir(TESSARY_BIN_DIR);
    std::string folder = project.Text();
    std::string result = "old";
    EXPECT_TRUE(GenerateMesh2d(app, blocks[0], folder, "temp", result));
    EXPECT_NE(result, "old");
    folder = project.Text();
    EXPECT_TRUE(GenerateMesh3d(app, blocks, folder, "dev"));
    EXPECT_TRUE(std::filesystem::exists(project / "zmesh.zst"));
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();

    // Followed by exit 1, they have failed.
    app.SetExeDir(programs.Text());
    std::filesystem::remove(project / "zmesh.zst");
    folder = project.Text();
    result = "old";
    EXPECT_FALSE(GenerateMesh2d(app, blocks[0], folder, "temp", result));
    EXPECT_EQ(result, "old");
    folder = project.Text();
    EXPECT_FALSE(GenerateMesh3d(app, blocks, folder, "dev"));
    EXPECT_TRUE(std::filesystem::exists(project / "zmesh.zst")); // the real run wrote it
    app.SetExeDir({});

    ASSERT_EQ(messages.Texts().size(), 2u);
    for (const std::string name : {"varnel2d", "varnel3d"}) {
        const std::string shown = messages.Texts()[name == "varnel2d" ? 0 : 1];
        EXPECT_TRUE(shown.starts_with("The " + name +
                                      ".exe runs incorrectly,please check and run again!\n\nThe "
                                      "last lines of " +
                                      project.Text() + name + ".log:\n"))
            << shown;
        EXPECT_TRUE(shown.ends_with("\n" + name + " exited with status 1")) << shown;
    }
}

} // namespace

// The same runs stopped as the window stops a run (its Cancel, or a signal to the window),
// while they hold their decks under their temporary names: they are reported, and nothing
// of theirs stays but their logs, neither a temporary nor the 3D run's answer file, which a
// run that ends well keeps.
TEST(FailedSetupRuns, StoppedLeaveNothingOfTheirOwn) {
    TempFolder project;
    platform::ScriptedMessages messages;
    CKORVEXApp& app = GetTessaryApp();
    const std::vector<CMeshBlock> blocks{SubstrateBlock()};
    app.SetExeDir(TESSARY_BIN_DIR);
    {
        const testsupport::PauseAtRename pause(1);
        const testsupport::PausedRunObserver observer(
            [](platform::ChildRunWatch& watch) { watch.Stop(); });
        std::string folder = project.Text();
        std::string result = "old";
        EXPECT_FALSE(GenerateMesh2d(app, blocks[0], folder, "temp", result));
        EXPECT_EQ(result, "old");
        folder = project.Text();
        EXPECT_FALSE(GenerateMesh3d(app, blocks, folder, "dev"));
    }
    app.SetExeDir({});
    EXPECT_EQ(testsupport::NamesIn(project.Path()),
              (std::set<std::string>{"varnel2d.log", "varnel3d.log"}));
    ASSERT_EQ(messages.Texts().size(), 2u);
    for (const std::string& shown : messages.Texts())
        EXPECT_TRUE(shown.ends_with(" was stopped before its end")) << shown;

    // A run that ends well keeps its answer file.
    std::string folder = project.Text();
    app.SetExeDir(TESSARY_BIN_DIR);
    EXPECT_TRUE(GenerateMesh3d(app, blocks, folder, "dev"));
    app.SetExeDir({});
    EXPECT_TRUE(std::filesystem::exists(project / "screen_input_3d.txt"));
}

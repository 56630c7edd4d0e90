// The program started on a project: it opens the project named on the command line,
// shows its window, saves a picture of it and, closing, writes its placement.
#include "platform/profile.h"
#include "tests/support/test_files.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace testsupport;

namespace {

// The started program keeps its profile in the test's folder.
class StartupTest : public testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        saved = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("XDG_CONFIG_HOME", folder.Text().c_str(), 1);
        for (const char* name : {"layers.cut", "layers_polygon.txt"})
            std::filesystem::copy_file(
                std::string(TESSARY_TEST_SOURCE_DIR) + "gui/fixtures/" + name, folder / name);
    }
    void TearDown() override {
        if (saved)
            setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    TempFolder folder;
    std::optional<std::string> saved;
};

} // namespace

TEST_F(StartupTest, OpensTheProjectSavesAPictureAndWritesThePlacement) {
    const ProgramRun run =
        RunProgram("tessary", {"--screenshot", "window.png", "layers.cut"}, folder.Path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Screenshot saved to " + folder.Text() + "window.png"),
              std::string::npos);
    const QImage picture((folder / "window.png").c_str());
    EXPECT_GT(picture.width(), 400);
    EXPECT_GT(picture.height(), 300);

    const platform::Profile profile(folder.Text() + "Tessary/Tessary.ini");
    EXPECT_FALSE(profile.GetString("Window size", "Rect").empty());
    EXPECT_NE(profile.GetInt("Window size", "icon", -1), -1);
    EXPECT_EQ(profile.GetString("Recent File List", "File1"), folder.Text() + "layers.cut");
}

// XDG_CONFIG_HOME names a folder that is not there yet: the first start makes it, private
// to the user, and keeps its recent file; the second start, on another project, finds it and
// keeps both. Neither start says anything about the settings.
TEST_F(StartupTest, AMissingSettingsFolderIsMadeAndTheSettingsAreKeptAcrossStarts) {
    const std::filesystem::path config = folder / "missing/config";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    std::filesystem::copy_file(folder / "layers.cut", folder / "other.cut");
    for (const char* project : {"layers.cut", "other.cut"}) {
        SCOPED_TRACE(project);
        const ProgramRun run =
            RunProgram("tessary", {"--screenshot", "window.png", project}, folder.Path());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("setting"), std::string::npos) << run.output;
    }
    for (const std::filesystem::path& level : {folder / "missing", config, config / "Tessary"})
        EXPECT_EQ(std::filesystem::status(level).permissions(), std::filesystem::perms::owner_all)
            << level;
    const platform::Profile profile((config / "Tessary/Tessary.ini").string());
    EXPECT_EQ(profile.GetString("Recent File List", "File1"), folder.Text() + "other.cut");
    EXPECT_EQ(profile.GetString("Recent File List", "File2"), folder.Text() + "layers.cut");
    EXPECT_FALSE(profile.GetString("Window size", "Rect").empty());
}

TEST_F(StartupTest, RefusesASecondProjectOnTheCommandLine) {
    const ProgramRun run = RunProgram("tessary", {"layers.cut", "other.cut"}, folder.Path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("only one project file"), std::string::npos);
}

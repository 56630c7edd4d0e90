// The rings oltrane writes around an inserted layer's polygon are the rings the main
// program loads back into its cross-section layout.
#include "app/document/cutfile/cut_file.h"
#include "app/document/workflow/converter_results.h"
#include "platform/folder_wait.h"
#include "platform/message_box.h"
#include "tests/support/folder_entries.h"
#include "tests/support/hang_guard.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::RunProgram;
using testsupport::TempFolder;
using testsupport::WithCrLf;
using testsupport::WriteFile;

namespace {

const std::string RING_ANSWERS = "rings.cut\nn\n\n\n\n\n\n";

void WriteRingProject(const TempFolder& folder) {
    WriteFile(folder / "rings.cut",
              WithCrLf("gdstxt_file rings_polygon.txt\nmask_outfile rings_mask\n"
                       "begin_layer\ninsert 1 p\nend_layer\nbegin_topview\ncut_dir x\n"
                       "xrange 0 16\nyrange 0 10\nend_topview\nunit_factor 1\n"
                       "virtual_zspace 0.1\n"
                       "insert_control layer=1 side=in range=0.5 spacing_ratio=1 polyline=2\n"
                       "insert_control layer=1 side=out range=0.5 spacing_ratio=1 polyline=2\n"));
    WriteFile(folder / "rings_polygon.txt", "polygon 4 1\n2 3\n8 3\n8 7\n2 7\n\n");
}

// The layout changed: the polygon moved 2 to the right and 1 up.
void MoveThePolygon(const TempFolder& folder) {
    WriteFile(folder / "rings_polygon.txt", "polygon 4 1\n4 4\n10 4\n10 8\n4 8\n\n");
}

// What the window shows of the converter's results in `folder`, read as Open reads them.
struct Shown {
    std::vector<CPolyline> rings;
    std::size_t planes = 0;
    std::size_t plotLayers = 0;
    std::vector<std::string> messages;
    std::vector<std::string> waits; // the texts of the window's waits for the folder
};

Shown ReadAsTheWindowDoes(const TempFolder& folder, const std::function<void()>& whenWaiting = {}) {
    CCutFile cutFile;
    cutFile.Read((folder / "rings.cut").string());
    CLayerMap edited, sections, plotted;
    edited.layers[1].layerNumber = 1;
    CCutLineSet planes;
    results::ResultTargets targets;
    targets.projectFolder = folder.Text();
    targets.resultLayout = &plotted;
    targets.cutPlanes = &planes;
    platform::ScriptedMessages messages;
    platform::ScriptedFolderWaits waits;
    waits.whenWaiting = whenWaiting;
    results::ReloadCutResults(targets, cutFile, edited, sections);
    Shown shown;
    if (sections.layers.count(1))
        shown.rings = sections.layers.at(1).polygons;
    for (const CCutLine& line : planes.lines)
        shown.planes += line.segments.size();
    shown.plotLayers = plotted.layers.size();
    shown.messages = messages.Texts();
    shown.waits = waits.Texts();
    return shown;
}

// Starts oltrane in `folder` on the ring project with a test point set; standard output
// goes nowhere.
pid_t StartOltrane(const TempFolder& folder, const char* variable, const std::string& value) {
    WriteFile(folder / ".answers", RING_ANSWERS);
    const std::string program = testsupport::BinFolder() + "oltrane";
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(folder.Text().c_str()) != 0)
            ::_exit(127);
        const int in = ::open(".answers", O_RDONLY);
        const int out = ::open("/dev/null", O_WRONLY);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::setenv(platform::kTestRunVariable, std::to_string(::getppid()).c_str(), 1);
        ::setenv(variable, value.c_str(), 1);
        ::alarm(testsupport::HANG_GUARD_SECONDS); // never a hang
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

} // namespace

TEST(InsertRingsEndToEnd, TheMainProgramLoadsEveryRingOltraneWrote) {
    TempFolder folder;
    WriteRingProject(folder);
    auto oltrane = RunProgram("oltrane", {}, folder.Path(), RING_ANSWERS);
    ASSERT_EQ(oltrane.exitCode, 0) << oltrane.output;

    CCutFile cutFile;
    cutFile.Read((folder / "rings.cut").string());
    CLayerMap edited;
    edited.layers[1].layerNumber = 1;
    CLayerMap sections;
    results::ReloadInsertRingSections(platform::HeldFolder::Open(folder.Text()), cutFile, edited,
                                      sections);
    ASSERT_EQ(sections.layers.count(1), 1u);
    const auto& rings = sections.layers.at(1).polygons;
    ASSERT_EQ(rings.size(), 6u); // three inner, then three outer
    // Rings 0.1, 0.35 and 0.6 from the outline: the corner (2, 3) moves along its bisector.
    const double distances[] = {0.1, 0.35, 0.6, -0.1, -0.35, -0.6};
    for (std::size_t k = 0; k < 6; ++k) {
        ASSERT_EQ(rings[k].size(), 4u) << k;
        EXPECT_NEAR(rings[k][0].x, 2 + distances[k] / std::sqrt(2.0), 1e-6) << k;
        EXPECT_NEAR(rings[k][0].y, 3 + distances[k] / std::sqrt(2.0), 1e-6) << k;
    }
}

// The project converted, its layout changed and oltrane killed before its 11th rename: the
// folder holds results of both runs, and the window shows none of them, no planes and no
// plot layers, and says that the last conversion was interrupted.
TEST(InsertRingsEndToEnd, AConversionKilledInItsRenamesShowsNoRingsOfTwoRuns) {
    TempFolder folder;
    WriteRingProject(folder);
    ASSERT_EQ(RunProgram("oltrane", {}, folder.Path(), RING_ANSWERS).exitCode, 0);
    const Shown whole = ReadAsTheWindowDoes(folder);
    ASSERT_EQ(whole.rings.size(), 6u);
    ASSERT_GT(whole.planes, 0u);
    EXPECT_TRUE(whole.messages.empty());

    MoveThePolygon(folder);
    int status = 0;
    ::waitpid(StartOltrane(folder, "TESSARY_TEST_KILL_AT_RENAME", "11"), &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Results of both runs stand in the folder, and no marker.
    EXPECT_FALSE(std::filesystem::exists(folder / "zmesh.zst"));
    EXPECT_FALSE(std::filesystem::exists(folder / "viewlayer.gnu"));
    EXPECT_TRUE(std::filesystem::exists(folder / "layer1_ixz1.txt"));

    const Shown shown = ReadAsTheWindowDoes(folder);
    EXPECT_TRUE(shown.rings.empty());
    EXPECT_EQ(shown.planes, 0u);
    EXPECT_EQ(shown.plotLayers, 0u);
    ASSERT_EQ(shown.messages.size(), 1u);
    EXPECT_NE(shown.messages[0].find("was interrupted"), std::string::npos) << shown.messages[0];
}

// The ring project converted fully and then its plot files only, both by the console: the
// second run is whole, so the window shows its plot files and no planes (their marker went
// before its renames) and says nothing of an interrupted conversion, although the first
// run's ring cross-sections are still there. A full run killed before its last rename, the
// plot script's, is said to be interrupted, its planes whole.
TEST(InsertRingsEndToEnd, PlotFilesOnlyAfterAFullRunAreNoInterruptedConversion) {
    namespace fs = std::filesystem;
    TempFolder folder;
    WriteRingProject(folder);
    ASSERT_EQ(RunProgram("oltrane", {}, folder.Path(), RING_ANSWERS).exitCode, 0);
    MoveThePolygon(folder);
    const auto plotOnly = RunProgram("oltrane", {}, folder.Path(), "rings.cut\ny\n\n");
    ASSERT_EQ(plotOnly.exitCode, 0) << plotOnly.output;
    ASSERT_TRUE(fs::exists(folder / "layer1_ixz1.txt"));
    ASSERT_FALSE(fs::exists(folder / "zmesh.zst"));
    const Shown shown = ReadAsTheWindowDoes(folder);
    EXPECT_TRUE(shown.messages.empty()) << shown.messages[0];
    EXPECT_TRUE(shown.rings.empty());
    EXPECT_EQ(shown.planes, 0u);
    EXPECT_GT(shown.plotLayers, 0u);

    // The renames of a full run, counted by its temporaries when killed before the first.
    int renames = 0;
    {
        TempFolder copy;
        fs::copy(folder.Path(), copy.Path(), fs::copy_options::recursive);
        int status = 0;
        ::waitpid(StartOltrane(copy, "TESSARY_TEST_KILL_AT_RENAME", "1"), &status, 0);
        for (const std::string& name : testsupport::NamesIn(copy.Path()))
            renames += name.ends_with(".part");
    }
    ASSERT_GT(renames, 2);
    int status = 0;
    ::waitpid(StartOltrane(folder, "TESSARY_TEST_KILL_AT_RENAME", std::to_string(renames)), &status,
              0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(fs::exists(folder / "zmesh.zst"));
    EXPECT_FALSE(fs::exists(folder / "viewlayer.gnu"));
    const Shown killed = ReadAsTheWindowDoes(folder);
    ASSERT_EQ(killed.messages.size(), 1u);
    EXPECT_NE(killed.messages[0].find("was interrupted"), std::string::npos) << killed.messages[0];
    EXPECT_EQ(killed.rings.size(), 6u);
    EXPECT_GT(killed.planes, 0u);
    EXPECT_EQ(killed.plotLayers, 0u);
}

// A console run paused in its renames holds the folder: a reload waits for it once, through
// the window's wait that names it, and past its bound shows nothing and says why; once the run has
// put its set in place, the reload shows the new set whole.
TEST(InsertRingsEndToEnd, AReloadNeverShowsARunPuttingItsResultsInPlace) {
    TempFolder folder;
    WriteRingProject(folder);
    ASSERT_EQ(RunProgram("oltrane", {}, folder.Path(), RING_ANSWERS).exitCode, 0);
    MoveThePolygon(folder);
    const pid_t paused = StartOltrane(folder, "TESSARY_TEST_STOP_AT_RENAME", "5");
    int status = 0;
    ASSERT_EQ(::waitpid(paused, &status, WUNTRACED), paused);
    ASSERT_TRUE(WIFSTOPPED(status));

    testsupport::SetTestHook("TESSARY_TEST_LOCK_WAIT_MS", "300");
    const Shown timedOut = ReadAsTheWindowDoes(folder);
    EXPECT_TRUE(timedOut.rings.empty());
    EXPECT_EQ(timedOut.planes, 0u);
    ASSERT_EQ(timedOut.waits.size(), 1u);
    EXPECT_NE(timedOut.waits[0].find("Waiting for another run"), std::string::npos);
    ASSERT_EQ(timedOut.messages.size(), 1u);
    EXPECT_NE(timedOut.messages[0].find("not shown"), std::string::npos);

    testsupport::SetTestHook("TESSARY_TEST_LOCK_WAIT_MS",
                             std::to_string(testsupport::HANG_GUARD_MS));
    // The run goes on once the reload waits for it.
    const Shown after = ReadAsTheWindowDoes(folder, [paused] { ::kill(paused, SIGCONT); });
    ::unsetenv("TESSARY_TEST_LOCK_WAIT_MS");
    ::waitpid(paused, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The new layout's rings, every one: the first inner ring's corner at (4.07, 4.07).
    ASSERT_EQ(after.rings.size(), 6u);
    EXPECT_NEAR(after.rings[0][0].x, 4 + 0.1 / std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(after.rings[0][0].y, 4 + 0.1 / std::sqrt(2.0), 1e-6);
    EXPECT_GT(after.planes, 0u);
    EXPECT_TRUE(after.messages.empty());
    ASSERT_EQ(after.waits.size(), 1u);
    EXPECT_NE(after.waits[0].find("Waiting for another run"), std::string::npos);
}

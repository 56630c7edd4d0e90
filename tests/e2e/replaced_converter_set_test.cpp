// The window beside console runs of the real oltrane in its project folder: a command on the
// converter's per-plane files acts only on the set the window shows, and shows the set now on
// disk after it refused; and the window's clearing before a conversion, killed at any of its
// removals, never leaves a success marker over a set that lacks some of its files.
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "platform/converter_sets.h"
#include "platform/message_box.h"
#include "platform/test_hooks.h"
#include "tests/e2e/open_project.h"
#include "tests/support/folder_entries.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::TempFolder;
using testsupport::WithCrLf;
using testsupport::WriteFile;

namespace fs = std::filesystem;

namespace {

const std::string CUT = "rings.cut";

// A project of an inserted etch layer and a change-material layer; the planes around the
// edge of the etched ring lie `zspace` from it.
void WriteProject(const fs::path& folder, const std::string& zspace) {
    WriteFile(folder / CUT,
              WithCrLf("gdstxt_file rings_polygon.txt\nmask_outfile rings_mask\n"
                       "begin_layer\ninsert 1 p etch silicon\n2 n change_material poly /air\n"
                       "end_layer\nbegin_topview\ncut_dir x\nxrange 0 16\nyrange 0 10\n"
                       "end_topview\nunit_factor 1\nvirtual_zspace " +
                       zspace +
                       "\ntaper_connect\n"
                       "insert_control layer=1 side=in range=0.5 spacing_ratio=1 "
                       "polyline=1\n"));
    WriteFile(folder / "rings_polygon.txt",
              "polygon 4 1\n2 3\n8 3\n8 7\n2 7\n\npolygon 4 2\n4 1\n12 5\n12 9\n4 9\n\n");
}

// A console run of the converter on the project, as a user starts one beside the window.
void ConvertInConsole(const fs::path& folder) {
    const auto run = RunProgram("oltrane", {}, folder, CUT + "\r\nn\r\n\r\n\r\n\r\n\r\n\r\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
}

std::vector<std::string> GeoDecks(const fs::path& folder) {
    std::vector<std::string> decks;
    for (const auto& [name, bytes] : testsupport::EntriesIn(folder))
        if (name.starts_with("geo") && name.ends_with(".in"))
            decks.push_back(name);
    return decks;
}

// A document of the project in `folder`, opened as the window opens it.
struct OpenProject : e2e::OpenProject {
    explicit OpenProject(const fs::path& folder) : e2e::OpenProject(folder, CUT) {}
};

using e2e::Planes;

} // namespace

// "Save and generate meshes" after a console run replaced the set the window shows: the
// decks are refused with the reason and nothing is written; the window then shows the planes
// on disk, and the next "Save and generate meshes" writes a deck for each of them.
TEST(ReplacedConverterSet, MeshDecksAreRefusedAndThePlanesOnDiskShown) {
    TempFolder folder;
    WriteProject(folder.Path(), "0.1");
    ConvertInConsole(folder.Path());
    platform::ScriptedMessages messages;
    OpenProject window(folder.Path());
    ASSERT_TRUE(window.opened);
    ASSERT_TRUE(window.document.HasCutResults());
    const std::map<int, double> shown = Planes(window.document);

    WriteProject(folder.Path(), "0.3");
    ConvertInConsole(folder.Path());
    const auto onDisk = testsupport::EntriesIn(folder.Path());
    CMeshSegment segment;
    segment.block.from = -100;
    segment.block.to = 100;
    segment.templateFile.push_back(new Zentri::Command::CCommandBase("region silicon", "="));
    window.document.meshSegments.push_back(segment);

    EXPECT_FALSE(window.document.WriteGeoInputs());
    ASSERT_EQ(messages.Texts().size(), 1u) << testing::PrintToString(messages.Texts());
    EXPECT_EQ(messages.Texts()[0],
              "The converter's results in " + folder.Text() +
                  " changed since they were shown: another run has replaced or is replacing "
                  "them. The geometry decks geo*.in were not written.\n\nThe results now in "
                  "the folder are shown in their place.");
    EXPECT_EQ(testsupport::EntriesIn(folder.Path()), onDisk);

    // What the window shows now is what a window opening the project afresh shows.
    std::map<int, double> fresh;
    {
        OpenProject other(folder.Path());
        ASSERT_TRUE(other.opened);
        fresh = Planes(other.document);
    }
    GetTessaryApp().SetDocument(&window.document);
    EXPECT_NE(fresh, shown);
    EXPECT_EQ(Planes(window.document), fresh);
    EXPECT_TRUE(window.document.WriteGeoInputs());
    std::vector<std::string> expected;
    for (const auto& [plane, position] : fresh)
        expected.push_back("geo" + std::to_string(plane) + ".in");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(GeoDecks(folder.Path()), expected);
    EXPECT_EQ(messages.Texts().size(), 1u) << testing::PrintToString(messages.Texts());
}

// The window killed before each removal of its clearing of the converter's results: a
// success marker that still stands does so over every file of its set.
TEST(ReplacedConverterSet, AClearingKilledAtAnyRemovalLeavesNoMarkerOverAPartOfItsSet) {
    TempFolder converted;
    WriteProject(converted.Path(), "0.1");
    ConvertInConsole(converted.Path());
    const std::set<std::string> markers = {std::string(platform::PLANES_MARKER),
                                           std::string(platform::PLOT_MARKER)};
    for (const std::string& marker : markers)
        ASSERT_TRUE(fs::exists(converted.Path() / marker)) << marker;
    ::setenv(platform::kTestRunVariable, std::to_string(::getpid()).c_str(), 1);

    bool finished = false;
    for (int removal = 1; !finished; ++removal) {
        ASSERT_LT(removal, 1000);
        SCOPED_TRACE("killed before removal " + std::to_string(removal));
        TempFolder folder;
        for (const auto& entry : fs::directory_iterator(converted.Path()))
            fs::copy_file(entry.path(), folder.Path() / entry.path().filename());
        platform::ScriptedMessages messages;
        OpenProject window(folder.Path());
        ASSERT_TRUE(window.opened);
        const auto opened = testsupport::EntriesIn(folder.Path());
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("TESSARY_TEST_KILL_AT_CLEARING_REMOVAL", std::to_string(removal).c_str(), 1);
            ::_exit(window.document.DeleteOltraneOutputs().empty() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const auto after = testsupport::EntriesIn(folder.Path());
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
            finished = true;
            // Both markers and at least one file of the set went.
            for (const std::string& marker : markers)
                EXPECT_FALSE(after.count(marker)) << marker;
            EXPECT_GT(removal, 3);
            continue;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        for (const std::string& marker : markers) {
            if (!after.count(marker))
                continue;
            for (const auto& [name, bytes] : opened)
                EXPECT_TRUE(markers.count(name) || after.count(name))
                    << marker << " stands, " << name << " is gone";
        }
    }
    ::unsetenv(platform::kTestRunVariable);
}

// Several projects in one folder share the converter's result names: the real oltrane, run
// from the console or by the window, records which .cut it converted, and the window takes a
// set as the open project's only when that record names the project. Another project's set
// is said once, not shown, and no command writes the converter's files from it.
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "platform/converter_sets.h"
#include "platform/message_box.h"
#include "tests/e2e/open_project.h"
#include "tests/support/folder_entries.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::TempFolder;
using testsupport::WithCrLf;
using testsupport::WriteFile;

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> PROJECTS = {"a", "b", "c"};

// Project `name`: one layer whose rectangle's edges, and so the planes, lie where no other
// project's do.
void WriteProject(const fs::path& folder, const std::string& name) {
    const int shift = int(name[0] - 'a');
    WriteFile(folder / (name + ".cut"),
              WithCrLf("gdstxt_file " + name + "_polygon.txt\nmask_outfile " + name +
                       "_mask\nbegin_layer\n1 p change_material silicon /air\nend_layer\n"
                       "begin_topview\ncut_dir x\nxrange 0 16\nyrange 0 10\nend_topview\n"
                       "unit_factor 1\n"));
    const std::string x0 = std::to_string(2 + shift), x1 = std::to_string(6 + 2 * shift);
    WriteFile(folder / (name + "_polygon.txt"),
              "polygon 4 1\n" + x0 + " 3\n" + x1 + " 3\n" + x1 + " 7\n" + x0 + " 7\n\n");
}

void ConvertInConsole(const fs::path& folder, const std::string& name) {
    const auto run = RunProgram("oltrane", {}, folder, name + ".cut\r\nn\r\n\r\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
}

using e2e::Planes;

// A document of a project of `folder`, opened as the window opens it, that runs the real
// programs.
struct OpenProject : e2e::OpenProject {
    OpenProject(const fs::path& folder, const std::string& name)
        : e2e::OpenProject(folder, name + ".cut", testsupport::BinFolder()) {}
};

// Each project opened alone in the folder: the planes it shows and what it was told.
struct Shown {
    std::map<int, double> planes;
    std::vector<std::string> said;
};
Shown OpenAndLook(const fs::path& folder, const std::string& name) {
    platform::ScriptedMessages messages;
    OpenProject window(folder, name);
    EXPECT_TRUE(window.opened) << name;
    return {Planes(window.document), messages.Texts()};
}

std::string NotOwnText(const fs::path& folder, const std::string& convertedFrom) {
    return "The converter's results in " + (folder / "").string() +
           " are another project's: they were converted from " +
           (fs::canonical(folder) / (convertedFrom + ".cut")).string() + ".";
}

} // namespace

// The converter records the .cut it converted, its mask name and the folder of the results,
// in both of its modes, as one of the set's files.
TEST(ProjectOfSet, TheConverterRecordsWhatItConverted) {
    TempFolder folder;
    WriteProject(folder.Path(), "a");
    const std::string expected = "cut_file " + (fs::canonical(folder.Path()) / "a.cut").string() +
                                 "\r\nmask_outfile a_mask\r\nresult_folder " +
                                 (fs::canonical(folder.Path()) / "").string() + "\r\n";
    for (const char* mode : {"n", "y"}) {
        fs::remove(folder / std::string(platform::SOURCE_RECORD));
        const auto run = RunProgram("oltrane", {}, folder.Path(),
                                    "./a.cut\r\n" + std::string(mode) + "\r\n\r\n");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(ReadFile(folder / std::string(platform::SOURCE_RECORD)), expected) << mode;
    }
}

// A folder whose name holds a line feed or a carriage return: the converter's record names
// it in a form that reads back, and the window shows the set as the project's own.
TEST(ProjectOfSet, AFolderNamedWithLineEndsKeepsItsSet) {
    TempFolder base;
    for (const std::string name : {"two\nlines", "cr\rhere", "both\r\nand \\ \"quoted\""}) {
        SCOPED_TRACE(testing::PrintToString(name));
        const fs::path folder = base / name;
        fs::create_directory(folder);
        WriteProject(folder, "a");
        ConvertInConsole(folder, "a");
        const auto record =
            platform::ReadSourceRecord(ReadFile(folder / std::string(platform::SOURCE_RECORD)));
        ASSERT_TRUE(record);
        EXPECT_EQ(record->cutFile, (fs::canonical(folder) / "a.cut").string());
        EXPECT_EQ(record->resultFolder, (fs::canonical(folder) / "").string());
        const Shown shown = OpenAndLook(folder, "a");
        EXPECT_FALSE(shown.planes.empty());
        EXPECT_TRUE(shown.said.empty()) << testing::PrintToString(shown.said);
    }
}

// Three projects converted from the console in every order: only the last one converted
// shows the set, with the planes it shows when converted alone; each other one shows none and
// is told once whose results the folder holds.
TEST(ProjectOfSet, ConsoleRunsInEveryOrderShowOnlyTheLastProjectsSet) {
    std::map<std::string, std::map<int, double>> alone;
    for (const std::string& name : PROJECTS) {
        TempFolder folder;
        WriteProject(folder.Path(), name);
        ConvertInConsole(folder.Path(), name);
        alone[name] = OpenAndLook(folder.Path(), name).planes;
        ASSERT_FALSE(alone[name].empty()) << name;
    }
    for (std::size_t count : {2u, 3u}) {
        std::vector<std::string> order(PROJECTS.begin(), PROJECTS.begin() + count);
        do {
            SCOPED_TRACE(testing::PrintToString(order));
            TempFolder folder;
            for (const std::string& name : order) {
                WriteProject(folder.Path(), name);
                ConvertInConsole(folder.Path(), name);
            }
            for (const std::string& name : order) {
                const Shown shown = OpenAndLook(folder.Path(), name);
                if (name == order.back()) {
                    EXPECT_EQ(shown.planes, alone[name]) << name;
                    EXPECT_TRUE(shown.said.empty()) << testing::PrintToString(shown.said);
                    continue;
                }
                EXPECT_TRUE(shown.planes.empty()) << name;
                ASSERT_EQ(shown.said.size(), 1u) << testing::PrintToString(shown.said);
                EXPECT_TRUE(shown.said[0].starts_with(NotOwnText(folder.Path(), order.back())))
                    << shown.said[0];
            }
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

// The window's own "3D save and cut" of each project in turn, with the others open: the
// converting window shows its set; every other project, opened afresh or reloaded, shows none.
TEST(ProjectOfSet, WindowRunsInTurnTakeOnlyTheirOwnSet) {
    TempFolder folder;
    for (const std::string& name : PROJECTS)
        WriteProject(folder.Path(), name);
    for (const std::string& converted : {"b", "a", "c", "a"}) {
        SCOPED_TRACE(converted);
        {
            platform::ScriptedMessages messages;
            OpenProject window(folder.Path(), converted);
            ASSERT_TRUE(window.opened);
            ASSERT_TRUE(window.document.RunOltrane(window.document.cutFile, false));
            EXPECT_TRUE(window.document.HasCutResults());
            EXPECT_TRUE(window.document.ForeignSetReason().empty());
        }
        for (const std::string& name : PROJECTS) {
            const Shown shown = OpenAndLook(folder.Path(), name);
            EXPECT_EQ(shown.planes.empty(), name != converted) << name;
            EXPECT_EQ(shown.said.size(), name != converted ? 1u : 0u)
                << name << testing::PrintToString(shown.said);
        }
    }
}

// Two projects converted from the console in turn, the first with its own mask decks from its
// earlier run: opened, the first shows no planes, and "Z planes" and "Save and generate
// meshes" refuse with the reason and write nothing.
TEST(ProjectOfSet, ZPlanesAndMeshDecksRefuseAnotherProjectsSet) {
    TempFolder folder;
    WriteProject(folder.Path(), "a");
    WriteProject(folder.Path(), "b");
    ConvertInConsole(folder.Path(), "a");
    ConvertInConsole(folder.Path(), "b");
    ASSERT_TRUE(fs::exists(folder / "a_mask1.msk"));
    platform::ScriptedMessages messages;
    OpenProject window(folder.Path(), "a");
    ASSERT_TRUE(window.opened);
    ASSERT_EQ(messages.Texts().size(), 1u);
    const std::string reason = NotOwnText(folder.Path(), "b");
    EXPECT_TRUE(messages.Texts()[0].starts_with(reason)) << messages.Texts()[0];
    EXPECT_FALSE(window.document.HasCutResults());
    EXPECT_TRUE(window.document.cutPlanes.lines.empty());
    const auto before = testsupport::EntriesIn(folder.Path());

    EXPECT_FALSE(window.document.WriteKeptPlaneFiles());
    CMeshSegment segment;
    segment.block.from = -100;
    segment.block.to = 100;
    segment.templateFile.push_back(new Zentri::Command::CCommandBase("region silicon", "="));
    window.document.meshSegments.push_back(segment);
    window.document.WriteGeoInputs();
    ASSERT_EQ(messages.Texts().size(), 3u) << testing::PrintToString(messages.Texts());
    for (std::size_t i : {1u, 2u})
        EXPECT_NE(messages.Texts()[i].find(reason.substr(0, reason.size() - 1)), std::string::npos)
            << messages.Texts()[i];
    EXPECT_EQ(testsupport::EntriesIn(folder.Path()), before);

    // Reloaded, the set is still not the project's, and that is not said again.
    window.document.ReloadCutResults();
    EXPECT_EQ(messages.Texts().size(), 3u);
    EXPECT_TRUE(window.document.cutPlanes.lines.empty());
}

// A set whose record says it was converted in another folder (the folder copied since) is
// taken as no project's, with a word that says so.
TEST(ProjectOfSet, ASetCopiedFromAnotherFolderIsNotTaken) {
    TempFolder converted, copy;
    WriteProject(converted.Path(), "a");
    ConvertInConsole(converted.Path(), "a");
    for (const auto& entry : fs::directory_iterator(converted.Path()))
        fs::copy_file(entry.path(), copy.Path() / entry.path().filename());
    const Shown shown = OpenAndLook(copy.Path(), "a");
    EXPECT_TRUE(shown.planes.empty());
    ASSERT_EQ(shown.said.size(), 1u);
    EXPECT_NE(shown.said[0].find("were converted in another folder, " +
                                 (fs::canonical(converted.Path()) / "").string()),
              std::string::npos)
        << shown.said[0];
    EXPECT_FALSE(OpenAndLook(converted.Path(), "a").planes.empty());
}

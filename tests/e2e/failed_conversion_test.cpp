// The window's conversion with the real oltrane: a good run gives the converter's own files,
// every file the converter writes is one the window clears before a run, and a run that the
// real converter finished but that then failed (exit 1, or killed on its last rename) leaves
// no result in the folder or the document, also after the project is opened again.
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/document/workflow/converter_outputs.h"
#include "app/editing/cut_plane_rules.h"
#include "platform/folder_lock.h"
#include "platform/message_box.h"
#include "tests/support/folder_entries.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using testsupport::BinFolder;
using testsupport::FixtureFolder;
using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::TempFolder;
using testsupport::WithCrLf;
using testsupport::WriteFile;

namespace {

const fs::path DEMO = fs::path(FixtureFolder()) / "../examples/demo";

using Files = testsupport::Entries;

// The demo project, or a project with an insert layer and tapers, in `folder`.
void WriteDemo(const fs::path& folder) {
    for (const char* name : {"demo.gds", "demo.cut", "demo_polygon.txt", "temp.in"})
        fs::copy_file(DEMO / name, folder / name);
}

void WriteRings(const fs::path& folder) {
    WriteFile(folder / "rings.cut",
              WithCrLf("gdstxt_file rings_polygon.txt\nmask_outfile rings_mask\n"
                       "begin_layer\ninsert 1 p etch silicon\n2 n change_material poly /air\n"
                       "end_layer\nbegin_topview\ncut_dir x\nxrange 0 16\nyrange 0 10\n"
                       "end_topview\nunit_factor 1\nvirtual_zspace 0.1\ntaper_connect\n"
                       "substrate\ninsert_control layer=1 side=in range=0.5 "
                       "spacing_ratio=1 polyline=1\n"));
    WriteFile(folder / "rings_polygon.txt",
              "polygon 4 1\n2 3\n8 3\n8 7\n2 7\n\npolygon 4 2\n4 1\n12 5\n12 9\n4 9\n\n");
}

struct Project {
    const char* cut;
    void (*write)(const fs::path&);
    const char* maskBase;
};
const Project PROJECTS[] = {{"demo.cut", WriteDemo, "demo_mask"},
                            {"rings.cut", WriteRings, "rings_mask"}};

// A document on a project folder whose program folder holds `oltrane`: the real converter
// behind a stand-in script that runs it and then ends as `end` says.
class WindowConversion {
public:
    WindowConversion() {
        fs::create_directories(bin);
        GetTessaryApp().SetExeDir(bin.string() + "/");
        GetTessaryApp().SetProfilePath((profile / "Tessary.ini").string());
        GetTessaryApp().SetDocument(&document);
    }
    ~WindowConversion() {
        GetTessaryApp().SetDocument(nullptr);
        GetTessaryApp().SetExeDir({});
        GetTessaryApp().SetProfilePath({});
    }
    void SetConverterEnd(const std::string& end) {
        const fs::path path = bin / "oltrane";
        WriteFile(path, "#!/bin/sh\n\"" + BinFolder() + "oltrane\" \"$@\" || exit\n" + end);
        fs::permissions(path, fs::perms::owner_all);
    }
    bool Open(const fs::path& cut) { return document.OnOpenDocument(cut.string()); }
    bool Convert() { return document.RunOltrane(document.cutFile, false); }

    TempFolder profile;
    fs::path bin = profile / "bin";
    platform::ScriptedMessages messages;
    CKORVEXDoc document{GetTessaryApp()};
};

} // namespace

// A good conversion in the window leaves exactly the converter's own files (and its log);
// each of them is on the list the window clears before a run.
TEST(WindowConversion, AGoodRunGivesTheConvertersFilesAndEachIsCleared) {
    for (const Project& project : PROJECTS) {
        SCOPED_TRACE(project.cut);
        TempFolder alone, windowed;
        project.write(alone.Path());
        project.write(windowed.Path());
        const Files before = testsupport::EntriesIn(alone.Path());
        const auto run = RunProgram("oltrane", {}, alone.Path(),
                                    std::string(project.cut) + "\r\nn\r\n\r\n\r\n\r\n\r\n\r\n");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const Files converted = testsupport::EntriesIn(alone.Path());
        EXPECT_TRUE(converted.contains("fabrion_taper_label.txt"));
        for (const auto& [name, bytes] : converted)
            if (!before.contains(name)) {
                EXPECT_TRUE(results::IsConverterOutput(name, project.maskBase)) << name;
            }

        WindowConversion window;
        window.SetConverterEnd("");
        ASSERT_TRUE(window.Open(windowed / project.cut));
        ASSERT_TRUE(window.Convert());
        EXPECT_TRUE(window.messages.Texts().empty());
        EXPECT_TRUE(window.document.HasCutResults());
        // Beside the converter's files only the window's own: the log and the process deck
        // it makes when there is none.
        Files result = testsupport::EntriesIn(windowed.Path());
        for (const auto& [name, bytes] : converted)
            EXPECT_EQ(result[name], bytes) << name;
        for (const auto& [name, bytes] : result)
            EXPECT_TRUE(converted.contains(name) || name == "oltrane.log" || name == "temp.in")
                << name;
    }
}

// After a good conversion of the demo, one whose converter was killed on its last rename:
// reported, no planes in the window, and "Z planes" OK refuses, leaving the folder as it is.
// What the killed run put in place stays as it left it: the window cannot prove which files
// its converter placed. Opening the project again takes the folder by its markers: the
// planes set, whole under its own, is read; the plot files, without theirs, are not.
TEST(WindowConversion, AFailedRunAfterAGoodOneLeavesNoResultInTheWindow) {
    struct Case {
        const char* name;
        const char* end;
        const char* reason;
    };
    const Case cases[] = {
        {"killed on its last rename",
         "mv viewlayer.gnu \"viewlayer.gnu.oltrane-=k3x9q0z7a1.part\"\nkill -9 $$\n",
         "oltrane was ended by signal 9 (Killed)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteDemo(folder.Path());
        WindowConversion window;
        window.SetConverterEnd("");
        ASSERT_TRUE(window.Open(folder / "demo.cut"));
        const Files opened = testsupport::EntriesIn(folder.Path());
        ASSERT_TRUE(window.Convert());
        CCutLineSet::PlaneMap planes;
        window.document.cutPlanes.MapPlanesByPosition(planes);
        ASSERT_EQ(planes.size(), 10u);
        ASSERT_FALSE(window.document.resultLayout.layers.empty());

        window.SetConverterEnd(c.end);
        EXPECT_FALSE(window.Convert());
        ASSERT_EQ(window.messages.Texts().size(), 1u);
        EXPECT_NE(window.messages.Texts()[0].find(c.reason), std::string::npos)
            << window.messages.Texts()[0];
        const Files left = testsupport::EntriesIn(folder.Path());
        for (const auto& [name, bytes] : opened)
            EXPECT_EQ(left.count(name) ? left.at(name) : "(missing)", bytes) << name;
        EXPECT_TRUE(left.contains("zmesh.zst"));
        EXPECT_FALSE(left.contains("viewlayer.gnu"));
        EXPECT_TRUE(window.document.cutPlanes.lines.empty());
        EXPECT_TRUE(window.document.resultLayout.layers.empty());

        EXPECT_FALSE(ApplyZPlanes(window.document));
        ASSERT_EQ(window.messages.Texts().size(), 2u);
        EXPECT_NE(window.messages.Texts()[1].find("no complete conversion"), std::string::npos);
        EXPECT_EQ(testsupport::EntriesIn(folder.Path()), left);

        ASSERT_TRUE(window.Open(folder / "demo.cut"));
        ASSERT_EQ(window.messages.Texts().size(), 3u);
        EXPECT_NE(window.messages.Texts()[2].find("was interrupted"), std::string::npos)
            << window.messages.Texts()[2];
        planes.clear();
        window.document.cutPlanes.MapPlanesByPosition(planes);
        EXPECT_EQ(planes.size(), 10u);
        EXPECT_TRUE(window.document.resultLayout.layers.empty());
    }
}

// A console run of the demo finishes its set in the folder while the window's conversion is
// under way, and the window's converter fails (exit 1, or ended by SIGTERM) without having
// put anything in place: the console run's set and its markers stay as they were, and the
// window shows no result and says that the set is left.
TEST(WindowConversion, AFailedRunLeavesASetAConsoleRunFinishedMeanwhile) {
    for (const char* end : {"exit 1\n", "kill -TERM $$\n"}) {
        SCOPED_TRACE(end);
        TempFolder folder;
        WriteDemo(folder.Path());
        WindowConversion window;
        // The window's converter fails before it has put anything in place, while a console
        // run of the demo, started meanwhile, finishes its set in the folder.
        WriteFile(window.bin / "oltrane",
                  "#!/bin/sh\ncat > /dev/null\nprintf 'demo.cut\\nn\\n\\n' | \"" + BinFolder() +
                      "oltrane\" > console.out || exit 3\n" + end);
        fs::permissions(window.bin / "oltrane", fs::perms::owner_all);
        ASSERT_TRUE(window.Open(folder / "demo.cut"));
        EXPECT_FALSE(window.Convert());
        const Files left = testsupport::EntriesIn(folder.Path());
        // The console run's set, as it finished it.
        TempFolder alone;
        WriteDemo(alone.Path());
        ASSERT_EQ(RunProgram("oltrane", {}, alone.Path(), "demo.cut\nn\n\n").exitCode, 0);
        for (const auto& [name, bytes] : testsupport::EntriesIn(alone.Path()))
            EXPECT_EQ(left.count(name) ? left.at(name) : "(missing)", bytes) << name;
        ASSERT_EQ(window.messages.Texts().size(), 1u);
        EXPECT_TRUE(window.messages.Texts()[0].ends_with(" meanwhile, is left as it is."))
            << window.messages.Texts()[0];
        EXPECT_TRUE(window.document.cutPlanes.lines.empty());
        EXPECT_FALSE(window.document.HasCutResults());
    }
}

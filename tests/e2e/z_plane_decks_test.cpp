// "Customize z planes" after a real oltrane conversion of the demo, whose substrate line has
// oltrane write one geometry deck geo<n>.in per plane: after OK, geo<t>.in is the deck of
// the kept plane that is now segment t, byte for byte, and no deck is left beyond the kept
// planes; with no plane dropped every file of the project stays as it was.
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/editing/cut_plane_rules.h"
#include "platform/message_box.h"
#include "tests/support/folder_entries.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

using testsupport::FixtureFolder;
using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace fs = std::filesystem;

namespace {

const fs::path DEMO = fs::path(FixtureFolder()) / "../examples/demo";
constexpr int PLANES = 10; // the demo's planes

std::string Deck(const fs::path& folder, int plane) {
    return ReadFile(folder / ("geo" + std::to_string(plane) + ".in"));
}

class ZPlaneDecks : public ::testing::Test {
protected:
    // The demo converted once; each case works on a copy.
    static void SetUpTestSuite() {
        converted = new TempFolder;
        for (const char* name : {"demo.gds", "demo.cut", "demo_polygon.txt"})
            fs::copy_file(DEMO / name, converted->Path() / name);
        const auto run =
            RunProgram("oltrane", {}, converted->Path(), "demo.cut\r\nn\r\n\r\n\r\n\r\n\r\n\r\n");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // The demo's planes all have the width of the x range, so their decks are alike; as
        // with a segmented mesh, each plane gets a deck of its own: the converter's deck with
        // the plane's own substrate depth.
        for (int plane = 1; plane <= PLANES; ++plane) {
            std::string deck = Deck(converted->Path(), plane);
            ASSERT_FALSE(deck.empty()) << plane;
            deck += "$ substrate of plane " + std::to_string(plane) + "\r\n";
            WriteFile(converted->Path() / ("geo" + std::to_string(plane) + ".in"), deck);
        }
        ASSERT_FALSE(fs::exists(converted->Path() / ("geo" + std::to_string(PLANES + 1) + ".in")));
    }
    static void TearDownTestSuite() {
        delete converted;
        converted = nullptr;
    }

    // Opens a copy of the converted demo, switches `dropped` off and presses OK.
    void DropPlanes(const std::set<int>& dropped) {
        for (const auto& entry : fs::directory_iterator(converted->Path()))
            fs::copy_file(entry.path(), folder / entry.path().filename().string());
        // The copy is the set of the project in its new folder.
        testsupport::WriteSourceRecord(folder / "demo.cut", "demo_mask");
        GetTessaryApp().SetProfilePath((folder / "Tessary.ini").string());
        CKORVEXDoc document{GetTessaryApp()};
        GetTessaryApp().SetDocument(&document);
        ASSERT_TRUE(document.OnOpenDocument((folder / "demo.cut").string()));
        // The open's own files (the processed polygon text) are not the planes' business.
        before = testsupport::EntriesIn(folder.Path());
        CZPlaneSwitches switches;
        for (int plane : dropped)
            ASSERT_TRUE(switches.Switch(document.cutPlanes, plane, false));
        EXPECT_TRUE(ApplyZPlanes(document));
        CCutLineSet::PlaneMap planes;
        document.cutPlanes.MapPlanesByPosition(planes);
        EXPECT_EQ(planes.size(), static_cast<std::size_t>(PLANES) - dropped.size());
        GetTessaryApp().SetDocument(nullptr);
        GetTessaryApp().SetProfilePath({});
    }

    static TempFolder* converted;
    TempFolder folder;
    std::map<std::string, std::string> before;
    platform::ScriptedMessages messages;
};

TempFolder* ZPlaneDecks::converted = nullptr;

} // namespace

TEST_F(ZPlaneDecks, NothingDroppedChangesNoFile) {
    DropPlanes({});
    EXPECT_EQ(testsupport::EntriesIn(folder.Path()), before);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ZPlaneDecks, EachSegmentGetsTheDeckOfItsKeptPlane) {
    const std::set<int> cases[] = {
        {1},                         // the first
        {PLANES},                    // the last
        {4, 5},                      // neighbours
        {2, 9},                      // apart
        {1, 2, 3, 4, 5, 6, 8, 9, 10} // every plane but one
    };
    for (const std::set<int>& dropped : cases) {
        SCOPED_TRACE(testing::PrintToString(dropped) + " dropped");
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            fs::remove_all(entry.path());
        DropPlanes(dropped);
        std::vector<int> kept;
        for (int plane = 1; plane <= PLANES; ++plane)
            if (!dropped.count(plane))
                kept.push_back(plane);
        const std::string zmesh = ReadFile(folder / "zmesh.zst");
        for (int segment = 1; segment <= PLANES; ++segment) {
            const std::string name = "geo" + std::to_string(segment) + ".in";
            const std::string mesh = "load_mesh mesh_inf=f" + std::to_string(segment) + ".msh";
            if (segment <= static_cast<int>(kept.size())) {
                EXPECT_EQ(ReadFile(folder / name),
                          before.at("geo" + std::to_string(kept[segment - 1]) + ".in"))
                    << name;
                EXPECT_NE(zmesh.find(mesh), std::string::npos) << mesh;
            } else {
                EXPECT_FALSE(fs::exists(folder / name)) << name;
                EXPECT_EQ(zmesh.find(mesh), std::string::npos) << mesh;
            }
        }
        // The other files are either as they were or the renumbered zmesh.zst and mask decks.
        for (const auto& [name, bytes] : testsupport::EntriesIn(folder.Path())) {
            if (name.starts_with("geo") && name != "geoX.in")
                continue;
            EXPECT_TRUE(before.count(name) &&
                        (bytes == before.at(name) || name == "zmesh.zst" || name.ends_with(".msk")))
                << name;
        }
        EXPECT_TRUE(messages.Texts().empty());
    }
}
